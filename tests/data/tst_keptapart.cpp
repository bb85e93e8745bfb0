// The groups of stored players kept apart: stored beside the players in players.db, read
// back after a new start, refused whole for a bad group, and left by a player who is removed.

#include "support/testsupport.h"

#include "data/dbconnection.h"
#include "data/installfolder.h"
#include "data/keptapartstore.h"
#include "data/schema.h"

#include <QTest>

using namespace Zuvi;
using namespace Zuvi::Test;
namespace Store = Zuvi::Data::KeptApartStore;

Q_DECLARE_METATYPE(Zuvi::Data::KeptApartStore::AddRefusal)

namespace {

/// Stores players in players.db itself (whatever store the station uses), by last and
/// first name; returns their ids in order.
QList<qint64> storePlayers(const QStringList &names)
{
    Data::DbConnection players(Data::playersDatabase());
    QList<qint64> ids;
    for (const QString &name : names) {
        players.exec(
            QStringLiteral("INSERT INTO PlayerInfo (\"Last Name\", \"First Name\") "
                           "VALUES (?, ?)"),
            {name.section(QStringLiteral(", "), 0, 0), name.section(QStringLiteral(", "), 1)});
        QSqlQuery last = players.exec(QStringLiteral("SELECT max(rowid) FROM PlayerInfo"));
        players.next(last);
        ids.append(last.value(0).toLongLong());
    }
    return ids;
}

QList<Store::Group> storedGroups()
{
    Data::DbConnection players(Data::playersDatabase());
    return Store::groups(players);
}

Store::AddRefusal add(const QList<qint64> &ids)
{
    Data::DbConnection players(Data::playersDatabase());
    return Store::addGroup(players, ids);
}

void removePlayer(qint64 id)
{
    Data::DbConnection players(Data::playersDatabase());
    players.exec(QStringLiteral("DELETE FROM PlayerInfo WHERE rowid = ?"), {id});
}

} // namespace

class TestKeptApart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupsSurviveANewStart();
    void badGroupsAreRefusedWhole_data();
    void badGroupsAreRefusedWhole();
    void aRemovedPlayerLeavesItsGroups();
    void aGroupIsRemovedAlone();
};

void TestKeptApart::groupsSurviveANewStart()
{
    TempInstall install;
    const QList<qint64> ids =
        storePlayers({"Lovelace, Ada", "Lovelace, Byron", "Turing, Alan", "Babbage, Charles"});
    QCOMPARE(add({ids[1], ids[0]}), Store::AddRefusal::None);
    QCOMPARE(add({ids[2], ids[3], ids[0], ids[2]}), Store::AddRefusal::None);

    // A new start upgrades the file again: the groups stay as they were.
    install.restartStation();
    Data::ensureDatabases();
    const QList<Store::Group> groups = storedGroups();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0].names, (QStringList{"Lovelace, Ada", "Lovelace, Byron"}));
    QCOMPARE(groups[0].players, (QList<qint64>{ids[0], ids[1]}));
    QCOMPARE(groups[1].names, (QStringList{"Babbage, Charles", "Lovelace, Ada", "Turing, Alan"}));
    QCOMPARE(Store::memberIds(groups),
             (QList<QList<qint64>>{{ids[0], ids[1]}, {ids[3], ids[0], ids[2]}}));
}

void TestKeptApart::badGroupsAreRefusedWhole_data()
{
    QTest::addColumn<QList<int>>("members"); // indices of the stored players; -1: unknown
    QTest::addColumn<Store::AddRefusal>("refusal");

    QTest::newRow("nobody") << QList<int>{} << Store::AddRefusal::TooFew;
    QTest::newRow("one player") << QList<int>{0} << Store::AddRefusal::TooFew;
    QTest::newRow("one player twice") << QList<int>{1, 1} << Store::AddRefusal::TooFew;
    QTest::newRow("a player not stored") << QList<int>{0, -1} << Store::AddRefusal::UnknownPlayer;
    QTest::newRow("a player not stored after two stored")
        << QList<int>{0, 1, -1} << Store::AddRefusal::UnknownPlayer;
}

void TestKeptApart::badGroupsAreRefusedWhole()
{
    QFETCH(QList<int>, members);
    QFETCH(Store::AddRefusal, refusal);

    const TempInstall install;
    const QList<qint64> ids = storePlayers({"Lovelace, Ada", "Turing, Alan"});
    QList<qint64> chosen;
    for (const int member : std::as_const(members))
        chosen.append(member < 0 ? ids.last() + 1000 : ids.at(member));
    QCOMPARE(add(chosen), refusal);
    // Nothing of the refused group is written, not even its stored members.
    Data::DbConnection players(Data::playersDatabase());
    QSqlQuery rows = players.exec(QStringLiteral("SELECT count(*) FROM ZuviKeptApart"));
    QVERIFY(players.next(rows));
    QCOMPARE(rows.value(0).toInt(), 0);
    QVERIFY(storedGroups().isEmpty());
}

void TestKeptApart::aRemovedPlayerLeavesItsGroups()
{
    TempInstall install;
    const QList<qint64> ids = storePlayers({"Lovelace, Ada", "Lovelace, Byron", "Turing, Alan"});
    QCOMPARE(add({ids[0], ids[1], ids[2]}), Store::AddRefusal::None);

    removePlayer(ids[2]);
    QCOMPARE(Store::memberIds(storedGroups()), (QList<QList<qint64>>{{ids[0], ids[1]}}));

    // A player stored later under the removed player's id is in no group.
    const QList<qint64> later = storePlayers({"Hopper, Grace"});
    QCOMPARE(later[0], ids[2]);
    QCOMPARE(Store::memberIds(storedGroups()), (QList<QList<qint64>>{{ids[0], ids[1]}}));

    // A group left with one player keeps no one apart.
    removePlayer(ids[1]);
    QVERIFY(storedGroups().isEmpty());
}

void TestKeptApart::aGroupIsRemovedAlone()
{
    TempInstall install;
    const QList<qint64> ids = storePlayers({"A, A", "B, B", "C, C", "D, D"});
    QCOMPARE(add({ids[0], ids[1]}), Store::AddRefusal::None);
    QCOMPARE(add({ids[2], ids[3]}), Store::AddRefusal::None);
    const QList<Store::Group> before = storedGroups();
    {
        Data::DbConnection players(Data::playersDatabase());
        Store::removeGroup(players, before[0].id);
        Store::removeGroup(players, before[0].id + 1000); // no such group: nothing
    }
    QCOMPARE(Store::memberIds(storedGroups()), (QList<QList<qint64>>{{ids[2], ids[3]}}));
}

QTEST_GUILESS_MAIN(TestKeptApart)
#include "tst_keptapart.moc"
