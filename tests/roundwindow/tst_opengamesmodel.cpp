// The round window's lists over the games that wait for their results: each row shows the
// game of its table, whatever order the tournament's changes come in (recorded, taken back,
// swapped, paired again, or read again after another station's change), and rows turn into
// games and back without the tournament hearing of rows.

#include "roundwindow/opengamesmodel.h"
#include "support/memorytournamentstore.h"
#include "support/rowgame.h"
#include "tournament/tournamentprogress.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Zuvi;
using Test::recordAtRow;

namespace {

/// The lists over a model of seven entrants (four tables, the last against the bye), each
/// following the tournament's pairing changes as the round window does.
struct Lists
{
    Lists()
    {
        progress.setRandomSource([] { return 0.0; });
        for (const char *name : {"A", "B", "C", "D", "E", "F", "G"})
            progress.addEntrant(QString::fromLatin1(name), QStringLiteral("Stark"));
        QObject::connect(&progress, &TournamentProgress::pairingChanged, &left,
                         [this](const Progress::PairingChange &change) {
                             left.follow(change);
                             right.follow(change);
                         });
    }

    Test::MemoryTournamentStore store;
    TournamentProgress progress{&store};
    OpenGamesModel left{&progress, OpenGamesModel::Side::Player1};
    OpenGamesModel right{&progress, OpenGamesModel::Side::Player2};
    QAbstractItemModelTester leftTester{&left,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester rightTester{&right,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest};
};

/// Checks that both lists show exactly the waiting games, in table order, each row its own
/// game's players, and that rows and games map to each other.
void checkShowsWaitingGames(const Lists &lists)
{
    const QList<int> &open = lists.progress.openSeats();
    QCOMPARE(lists.left.rowCount(), open.size());
    QCOMPARE(lists.right.rowCount(), open.size());
    for (int row = 0; row < open.size(); ++row) {
        const Progress::Seat &seat = lists.progress.seats().at(open.at(row));
        QCOMPARE(lists.left.data(lists.left.index(row)).toString(), seat.player1);
        QCOMPARE(lists.right.data(lists.right.index(row)).toString(), seat.player2);
        const Progress::GameRef game = lists.left.gameAt(row);
        QCOMPARE(game.table, open.at(row) + 1);
        QVERIFY(lists.progress.isOpen(game));
        QCOMPARE(lists.left.rowOf(game), row);
        QCOMPARE(lists.right.rowOfTable(game.table), row);
    }
    QVERIFY(lists.left.gameAt(int(open.size())).isNull());
}

} // namespace

class TestOpenGamesModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsEveryChangeOfTheRound();
    void followsChangesReadFromTheStore();
    void aGameOfAnotherPairingShowsNowhere();
};

void TestOpenGamesModel::followsEveryChangeOfTheRound()
{
    Lists lists;
    lists.progress.startRound(QStringLiteral("3"));
    checkShowsWaitingGames(lists);
    QCOMPARE(lists.left.rowCount(), 4);

    QVERIFY(recordAtRow(lists.progress, 1, QStringLiteral("Full Win"), 3, 1));
    checkShowsWaitingGames(lists);
    QVERIFY(recordAtRow(lists.progress, 2, QStringLiteral("True Draw"), 2, 2));
    checkShowsWaitingGames(lists);
    QCOMPARE(lists.left.rowOfTable(2), -1);
    QCOMPARE(lists.left.rowOfTable(4), -1);

    // The game recorded first comes back between the two that wait.
    const qint64 first = lists.progress.openRoundGames().first().id;
    const std::optional<Progress::GameRef> back = lists.progress.reopenGame(first);
    QVERIFY(back);
    QCOMPARE(lists.left.rowOf(*back), 1);
    checkShowsWaitingGames(lists);

    // Up/Down changes the second players in place.
    lists.progress.swapOpponents(1, 3);
    checkShowsWaitingGames(lists);
    QCOMPARE(lists.right.data(lists.right.index(0)).toString(), QStringLiteral("F"));

    QVERIFY(lists.progress.undoLastGame());
    checkShowsWaitingGames(lists);
    QCOMPARE(lists.left.rowCount(), 4);

    QCOMPARE(lists.progress.repairRound(), TournamentProgress::RepairRefusal::None);
    checkShowsWaitingGames(lists);
    lists.progress.endRound();
    checkShowsWaitingGames(lists);
    QCOMPARE(lists.left.rowCount(), 0);
}

void TestOpenGamesModel::followsChangesReadFromTheStore()
{
    Lists lists;
    lists.progress.startRound(QStringLiteral("3"));
    QVERIFY(recordAtRow(lists.progress, 0, QStringLiteral("Full Win"), 3, 1));
    // Another station records tables 3 and 4 and takes back table 1 at once: the lists
    // follow, game by game, when the tournament is read again.
    Progress::State elsewhere = lists.store.stored;
    elsewhere.seats[0].recorded = false;
    elsewhere.seats[2].recorded = true;
    elsewhere.seats[3].recorded = true;
    elsewhere.games.clear();
    lists.store.stored = elsewhere;
    lists.progress.reload();
    checkShowsWaitingGames(lists);
    QCOMPARE(lists.left.rowCount(), 2);
    QCOMPARE(lists.left.gameAt(0).table, 1);
    QCOMPARE(lists.left.gameAt(1).table, 2);
}

void TestOpenGamesModel::aGameOfAnotherPairingShowsNowhere()
{
    Lists lists;
    lists.progress.startRound(QStringLiteral("3"));
    const Progress::GameRef before = lists.left.gameAt(0);
    QCOMPARE(lists.progress.repairRound(), TournamentProgress::RepairRefusal::None);
    // The same table of the new pairing is another game.
    QCOMPARE(lists.left.rowOf(before), -1);
    QCOMPARE(lists.left.rowOf(lists.progress.openRoundGame(1)), 0);
}

QTEST_GUILESS_MAIN(TestOpenGamesModel)
#include "tst_opengamesmodel.moc"
