// A station owns where it keeps things: its choice, remembered for the next start without
// the password; on a shared server its one kept connection, over which its tournament, its
// stored players and its archive all go, and which listens again for the other stations
// after it was lost; and the connect dialog, which builds a station of its own and changes
// nothing else until that station is taken.

#include "support/testserver.h"
#include "support/teststation.h"
#include "support/testsupport.h"

#include "app/identity.h"
#include "core/errorpath.h"
#include "data/serverlink.h"
#include "history/archiveaccess.h"
#include "players/playerfile.h"
#include "players/playerimport.h"
#include "players/playerstore.h"
#include "registration/stationdialog.h"
#include "station/station.h"
#include "tournament/tournamentprogress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Zuvi;

namespace {

/// The stored players as a station's list shows them: "id name" in order.
QStringList namesOf(Players::PlayerStore &players)
{
    QStringList rows;
    players.readNames([&](qint64 id, std::initializer_list<QByteArrayView> name) {
        QByteArray joined;
        for (const QByteArrayView piece : name)
            joined.append(piece);
        rows.append(QStringLiteral("%1 %2").arg(id).arg(QString::fromUtf8(joined)));
    });
    return rows;
}

History::ArchivedTournament evening(const QString &name)
{
    History::ArchivedTournament tournament;
    tournament.name = name;
    tournament.played = QDate(2026, 10, 1);
    tournament.rounds = 1;
    tournament.entrants = {{QStringLiteral("Lovelace, Ada"), QStringLiteral("Stark"), 1, 1, 3, 14}};
    return tournament;
}

} // namespace

class TestStation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aChoiceIsRememberedWithoutItsPassword();
    void aFilesStationKeepsEverythingOnThisComputer();
    void aServerStationDoesEverythingOverItsOneConnection();
    void aStationHearsTheOthersAgainAfterItsConnectionWasLost();
    void anImportOnTheServerWritesAllOrNoneWhileTheTournamentMoves();
    void theConnectDialogBuildsAStationOfItsOwn_data();
    void theConnectDialogBuildsAStationOfItsOwn();

private:
    QTemporaryDir m_settings;
    std::optional<Test::TestServer> m_server;
    std::unique_ptr<Test::MessageLog> m_messages;
};

void TestStation::initTestCase()
{
    // The remembered choice goes to a settings file of this test's own.
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    App::setApplicationIdentity();
}

void TestStation::init()
{
    QString problem;
    m_server = Test::TestServer::find(&problem);
    if (!m_server)
        QFAIL(qPrintable(problem));
    m_server->reset();
    QSettings().clear();
    m_messages = std::make_unique<Test::MessageLog>();
}

void TestStation::cleanup()
{
    m_messages.reset();
    Core::resetEnding();
}

void TestStation::aChoiceIsRememberedWithoutItsPassword()
{
    QCOMPARE(Station::Choice::remembered().server.has_value(), false);

    Station::Choice shared = Test::serverChoice(m_server->address, QStringLiteral("Desk 2"));
    shared.resultsOnly = true;
    shared.remember();
    const Station::Choice remembered = Station::Choice::remembered();
    QVERIFY(remembered.server);
    QCOMPARE(remembered.server->url(), m_server->address.url());
    QCOMPARE(remembered.server->password, QString());
    {
        QSettings settings;
        settings.sync();
        QFile written(settings.fileName());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(!written.readAll().contains(m_server->address.password.toUtf8()));
    }
    QCOMPARE(remembered.station, QStringLiteral("Desk 2"));
    QCOMPARE(remembered.resultsOnly, true);

    // Working on this computer again forgets the server and the role; the name stays for
    // the next connection.
    Station::Choice().remember();
    const Station::Choice files = Station::Choice::remembered();
    QCOMPARE(files.server.has_value(), false);
    QCOMPARE(files.resultsOnly, false);
    QCOMPARE(files.station, QStringLiteral("Desk 2"));
}

void TestStation::aFilesStationKeepsEverythingOnThisComputer()
{
    Test::TempInstall install;
    install.addPlayers({{QStringLiteral("Ada"), QStringLiteral("Lovelace")},
                        {QStringLiteral("Alan"), QStringLiteral("Turing")}});
    install.exec(Data::playersDatabase(),
                 QStringLiteral("UPDATE PlayerInfo SET City = 'London' WHERE rowid = 1"));

    Station::Station station;
    QVERIFY(!station.isShared());
    QVERIFY(!station.link());
    QVERIFY(!station.tournamentStore().isShared());
    QCOMPARE(namesOf(station.players()), (QStringList{"1 Lovelace, Ada", "2 Turing, Alan"}));
    QCOMPARE(station.players().cityOf(1), QStringLiteral("London"));
    QCOMPARE(station.players().cityOf(2), QString());
    station.archive().add(evening(QStringLiteral("Autumn")));
    QCOMPARE(History::ArchiveAccess().list().size(), 1);
    // The server was never asked.
    Data::ServerLink admin(m_server->address, QStringLiteral("admin"));
    QSqlQuery &tables = admin.exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                  "schemaname = 'public'"));
    QVERIFY(admin.next(tables));
    QCOMPARE(tables.value(0).toInt(), 0);
}

void TestStation::aServerStationDoesEverythingOverItsOneConnection()
{
    Test::TempInstall install;
    Station::Station station(Test::serverChoice(m_server->address, QStringLiteral("Desk 7")));
    QVERIFY(station.isShared());
    station.open();
    QVERIFY(station.tournamentStore().isShared());
    QCOMPARE(station.tournamentStore().station(), QStringLiteral("Desk 7"));
    Test::addPlayers(station, {{QStringLiteral("Ada"), QStringLiteral("Lovelace")}});
    station.archive().add(evening(QStringLiteral("Autumn")));
    QCOMPARE(namesOf(station.players()), QStringList{"1 Lovelace, Ada"});

    // Tables of this session alone, in front of the shared ones: what the station reads
    // then comes from them only where it reads over its own kept connection.
    Data::ServerLink &link = *station.link();
    link.exec(QStringLiteral("CREATE TEMP TABLE PlayerInfo (LIKE public.PlayerInfo)"));
    link.exec(QStringLiteral("INSERT INTO PlayerInfo ([First Name], [Last Name], City, ID) "
                             "VALUES ('Session', 'Only', 'Here', 9)"));
    link.exec(QStringLiteral("CREATE TEMP TABLE ZuviArchive (LIKE public.ZuviArchive)"));
    QCOMPARE(namesOf(station.players()), QStringList{"9 Only, Session"});
    QCOMPARE(station.players().cityOf(9), QStringLiteral("Here"));
    QCOMPARE(station.archive().list().size(), 0);
    Data::ServerLink other(m_server->address, QStringLiteral("Desk 8"));
    QCOMPARE(History::ArchiveAccess(other).list().size(), 1);

    // The tournament goes over the same connection, and is the server's, not the files'.
    TournamentProgress model(&station.tournamentStore());
    model.addEntrant(QStringLiteral("Lovelace, Ada"), QStringLiteral("Stark"));
    QSqlQuery &entrants = other.exec(QStringLiteral("SELECT count(*) FROM ZuviEntrant"));
    QVERIFY(other.next(entrants));
    QCOMPARE(entrants.value(0).toInt(), 1);
    QCOMPARE(
        install.rows(Data::tournyDatabase(), QStringLiteral("SELECT * FROM ZuviEntrant")).size(),
        0);
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

void TestStation::aStationHearsTheOthersAgainAfterItsConnectionWasLost()
{
    Test::TestStation desk1(m_server->address, QStringLiteral("Desk 1"));
    Test::TestStation desk2(m_server->address, QStringLiteral("Desk 2"));
    desk1.model.addEntrant(QStringLiteral("A"), QStringLiteral("Stark"));
    desk2.join();
    QCOMPARE(desk2.model.entrants().size(), 1);

    // Desk 2's one connection ends while the stored players are read, not the tournament.
    Data::ServerLink admin(m_server->address, QStringLiteral("admin"));
    QSqlQuery &ended = admin.exec(
        QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
                       "application_name = ?"),
        {QStringLiteral("Zuvi: Desk 2")});
    QVERIFY(admin.next(ended));
    QVERIFY(ended.value(0).toBool());
    ended.finish();
    try {
        namesOf(desk2.station.players());
        QFAIL("the players were read over a connection the server had ended");
    } catch (const Data::ServerError &error) {
        QVERIFY2(error.description().contains(QStringLiteral("was lost")),
                 qPrintable(error.description()));
    }
    // Read again, the players open the connection again: the tournament on it hears the
    // other stations' changes as before.
    QCOMPARE(namesOf(desk2.station.players()), QStringList());
    desk1.model.addEntrant(QStringLiteral("B"), QStringLiteral("Greyjoy"));
    QTRY_COMPARE(desk2.model.entrants().size(), 2);
    desk1.model.addEntrant(QStringLiteral("C"), QStringLiteral("Lannister"));
    QTRY_COMPARE(desk2.model.entrants().size(), 3);
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

void TestStation::anImportOnTheServerWritesAllOrNoneWhileTheTournamentMoves()
{
    Test::TestStation desk1(m_server->address, QStringLiteral("Desk 1"));
    Test::TestStation desk2(m_server->address, QStringLiteral("Desk 2"));
    desk2.join();
    // More players than the import writes between two reports of its progress.
    Players::PlayerTable table;
    for (int i = 0; i < 2500; ++i) {
        QVariantList values(Players::playerColumns().size());
        values[Players::kFirstName] = QStringLiteral("First %1").arg(i);
        values[Players::kLastName] = QStringLiteral("Last %1").arg(i);
        table.rows.append(values);
    }

    // While desk 2 imports, its window goes on answering (the progress dialog): a change of
    // the tournament is made there (a report from a table lands, say); then the organiser
    // cancels the import.
    const Players::ImportResult cancelled =
        Players::runImport(desk2.station.players(), table, [&](qsizetype done, qsizetype) {
            if (done == 0)
                return true;
            desk2.model.addEntrant(QStringLiteral("A"), QStringLiteral("Stark"));
            return false;
        });
    QVERIFY(cancelled.canceled);
    // The change is stored and reaches the other station; of the import nothing is.
    QTRY_COMPARE(desk1.model.entrants().size(), 1);
    Data::ServerLink admin(m_server->address, QStringLiteral("admin"));
    QSqlQuery &count = admin.exec(QStringLiteral("SELECT count(*) FROM PlayerInfo"));
    QVERIFY(admin.next(count));
    QCOMPARE(count.value(0).toInt(), 0);
    count.finish();

    // Imported again to the end, every player is written.
    QCOMPARE(Players::runImport(desk2.station.players(), table).imported, 2500);
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

void TestStation::theConnectDialogBuildsAStationOfItsOwn_data()
{
    QTest::addColumn<bool>("rightPassword");
    QTest::newRow("the server answers") << true;
    QTest::newRow("a wrong password") << false;
}

void TestStation::theConnectDialogBuildsAStationOfItsOwn()
{
    QFETCH(bool, rightPassword);
    Test::TempInstall install;
    const Data::ServerAddress &address = m_server->address;
    StationDialog dialog(install.station().choice());
    dialog.findChild<QLineEdit *>(QStringLiteral("ServerHost"))->setText(address.host);
    dialog.findChild<QSpinBox *>(QStringLiteral("ServerPort"))->setValue(address.port);
    dialog.findChild<QLineEdit *>(QStringLiteral("ServerDatabase"))->setText(address.database);
    dialog.findChild<QLineEdit *>(QStringLiteral("ServerUser"))->setText(address.user);
    dialog.findChild<QLineEdit *>(QStringLiteral("ServerPassword"))
        ->setText(rightPassword ? address.password : QStringLiteral("not the password"));
    dialog.findChild<QComboBox *>(QStringLiteral("ServerTls"))
        ->setCurrentText(QStringLiteral("disable"));
    dialog.findChild<QLineEdit *>(QStringLiteral("StationName"))->setText(QStringLiteral("Desk 5"));
    dialog.findChild<QCheckBox *>(QStringLiteral("ResultsOnly"))->setChecked(true);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);

    // The station the windows have is the files' as it was.
    QVERIFY(!install.station().isShared());
    if (!rightPassword) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_messages->texts().size(), 1);
        QVERIFY2(m_messages->last().contains(QStringLiteral("cannot be reached")),
                 qPrintable(m_messages->last()));
        QVERIFY(!dialog.takeStation());
        QCOMPARE(Station::Choice::remembered().server.has_value(), false);
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    const std::unique_ptr<Station::Station> chosen = dialog.takeStation();
    QVERIFY(chosen);
    QVERIFY(!dialog.takeStation());
    QVERIFY(chosen->isShared());
    QVERIFY(chosen->link()->isConnected());
    QCOMPARE(chosen->choice().resultsOnly, true);
    QCOMPARE(chosen->tournamentStore().station(), QStringLiteral("Desk 5"));
    // The tables were made by the dialog's connection, and the choice is remembered.
    TournamentProgress model(&chosen->tournamentStore());
    QCOMPARE(model.loadStored().has_value(), false);
    const Station::Choice remembered = Station::Choice::remembered();
    QVERIFY(remembered.server);
    QCOMPARE(remembered.server->database, address.database);
    QCOMPARE(remembered.station, QStringLiteral("Desk 5"));
}

QTEST_MAIN(TestStation)
#include "tst_station.moc"
