// Entrants registered from stored players of one group are kept apart by the tournament's
// pairing, in the first round's draw and in every later round, whether or not rematches are
// avoided; and the tournament says of a table whose players met before or are kept apart.

#include "support/memorytournamentstore.h"
#include "tournament/tournamentprogress.h"

#include <QTest>

using namespace Zuvi;

namespace {

/// A tournament over a store in memory whose draw takes the first entrant left each time;
/// the entrants are named by single letters and come from stored players 1, 2, 3, ….
struct Field
{
    explicit Field(const QString &names)
    {
        progress.setRandomSource([] { return 0.0; });
        qint64 id = 0;
        for (const QChar name : names)
            progress.addEntrant(QString(name), QStringLiteral("Stark"), ++id);
    }

    /// "A-B C-D": the open round's tables.
    QString tables() const
    {
        QStringList shown;
        for (const Progress::Seat &seat : progress.seats())
            shown.append(seat.player1 + u'-' + seat.player2);
        return shown.join(u' ');
    }

    /// Player 1 wins at every table of the open round, then the round ends.
    void playerOnesWin()
    {
        for (int table = 1; table <= progress.seats().size(); ++table)
            progress.recordGame(progress.openRoundGame(table), QStringLiteral("Full Win"), 1, 0);
        progress.endRound();
    }

    Test::MemoryTournamentStore store;
    TournamentProgress progress{&store};
};

} // namespace

class TestKeepingApart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRoundDrawKeepsGroupsApart_data();
    void firstRoundDrawKeepsGroupsApart();
    void laterRoundsKeepGroupsApart_data();
    void laterRoundsKeepGroupsApart();
    void aTableSaysWhatItsPlayersShare();
};

void TestKeepingApart::firstRoundDrawKeepsGroupsApart_data()
{
    QTest::addColumn<QString>("entrants");
    QTest::addColumn<QList<QList<qint64>>>("groups");
    QTest::addColumn<QString>("tables");

    QTest::newRow("no group: the draw as drawn") << "ABCD" << QList<QList<qint64>>{} << "A-B C-D";
    QTest::newRow("a group the draw keeps apart anyway")
        << "ABCD" << QList<QList<qint64>>{{1, 3}} << "A-B C-D";
    QTest::newRow("a pair drawn together is moved apart")
        << "ABCD" << QList<QList<qint64>>{{1, 2}} << "A-C B-D";
    QTest::newRow("a group of three and the bye")
        << "ABCDE" << QList<QList<qint64>>{{1, 2, 3}} << "A-E C-D B-Bye";
    QTest::newRow("a group of players not entered changes nothing")
        << "ABCD" << QList<QList<qint64>>{{7, 8}} << "A-B C-D";
}

void TestKeepingApart::firstRoundDrawKeepsGroupsApart()
{
    QFETCH(QString, entrants);
    QFETCH(QList<QList<qint64>>, groups);
    QFETCH(QString, tables);

    Field field(entrants);
    field.progress.setKeptApart(groups);
    field.progress.startRound(QStringLiteral("3"));
    QCOMPARE(field.tables(), tables);
}

void TestKeepingApart::laterRoundsKeepGroupsApart_data()
{
    QTest::addColumn<bool>("avoidRematches");
    QTest::addColumn<QList<QList<qint64>>>("groups");
    QTest::addColumn<QString>("tables");

    // Round 1 is A-B C-D and player 1 wins: the standings are A, C (3), B, D (0).
    QTest::newRow("nothing set: the standings' pairing")
        << false << QList<QList<qint64>>{} << "A-C B-D";
    QTest::newRow("a group keeps the leaders apart, a rematch allowed")
        << false << QList<QList<qint64>>{{1, 3}} << "A-B C-D";
    QTest::newRow("a group and rematches both avoided")
        << true << QList<QList<qint64>>{{1, 3}} << "A-D C-B";
    QTest::newRow("rematches avoided, no group") << true << QList<QList<qint64>>{} << "A-C B-D";
    QTest::newRow("a group whose member dropped keeps no one apart")
        << false << QList<QList<qint64>>{{3, 1}} << "A-B D-Bye";
}

void TestKeepingApart::laterRoundsKeepGroupsApart()
{
    QFETCH(bool, avoidRematches);
    QFETCH(QList<QList<qint64>>, groups);
    QFETCH(QString, tables);

    Field field(QStringLiteral("ABCD"));
    field.progress.setAvoidRematches(avoidRematches);
    field.progress.startRound(QStringLiteral("3"));
    QCOMPARE(field.tables(), QStringLiteral("A-B C-D"));
    field.playerOnesWin();
    if (QByteArrayView(QTest::currentDataTag()).contains("dropped"))
        QVERIFY(field.progress.removeEntrantNamed(QStringLiteral("C")));
    field.progress.setKeptApart(groups);
    field.progress.startRound(QStringLiteral("3"));
    QCOMPARE(field.tables(), tables);
}

void TestKeepingApart::aTableSaysWhatItsPlayersShare()
{
    // Round 1 is A-B C-D E-F, player 1 wins; round 2 pairs A-C E-D B-F.
    Field field(QStringLiteral("ABCDEF"));
    field.progress.startRound(QStringLiteral("3"));
    field.playerOnesWin();
    field.progress.setKeptApart({{2, 4}});
    field.progress.startRound(QStringLiteral("3"));
    QCOMPARE(field.tables(), QStringLiteral("A-C E-D B-F"));
    QCOMPARE(field.progress.meetingAt(1).rounds, QList<int>{});
    QVERIFY(!field.progress.meetingAt(1).keptApart);

    // Up/Down makes E-F (who met in round 1) and B-D (kept apart); both are allowed.
    field.progress.swapOpponents(2, 3);
    QCOMPARE(field.tables(), QStringLiteral("A-C E-F B-D"));
    QCOMPARE(field.progress.meetingAt(2).rounds, QList<int>{1});
    QVERIFY(!field.progress.meetingAt(2).keptApart);
    QCOMPARE(field.progress.meetingAt(3).rounds, QList<int>{});
    QVERIFY(field.progress.meetingAt(3).keptApart);
    // No such table: nothing shared.
    QCOMPARE(field.progress.meetingAt(4).rounds, QList<int>{});
    QVERIFY(!field.progress.meetingAt(0).keptApart);
}

QTEST_GUILESS_MAIN(TestKeepingApart)
#include "tst_keepingapart.moc"
