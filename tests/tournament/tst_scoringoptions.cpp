// How the tournament scores and what the next tournament starts with, on the model over a
// store kept in memory: the draw rule, the bye's Full Win recorded with the pairing, the
// options remembered for the next tournament, and a new tournament begun afresh.

#include "support/memoryoptiondefaults.h"
#include "support/memorytournamentstore.h"
#include "support/modeltexts.h"
#include "support/rowgame.h"

#include "tournament/reportdesk.h"
#include "tournament/tournamentprogress.h"

#include <QSignalSpy>
#include <QTest>

using namespace Zuvi;
using namespace Zuvi::Test;
using Round::DrawRule;

namespace {

/// A model over a store in memory whose draw takes the first entrant left each time, with
/// the remembered options given and the entrants registered in order.
struct Fixture
{
    explicit Fixture(const QStringList &names = {}, QHash<QString, int> remembered = {})
    {
        defaults.values = std::move(remembered);
        model.setRandomSource([] { return 0.0; });
        model.setOptionDefaults(&defaults);
        for (const QString &name : names)
            model.addEntrant(name, QStringLiteral("Stark"));
    }

    MemoryOptionDefaults defaults;
    MemoryTournamentStore store;
    TournamentProgress model{&store};
    ReportDesk desk{model};
};

/// The options of a state as "avoid review reports draws bye" flags.
QString optionsOf(const Progress::State &state)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(int(state.avoidRematches))
        .arg(int(state.reviewPairings))
        .arg(int(state.takeReports))
        .arg(int(state.draws))
        .arg(int(state.byeFullWin));
}

} // namespace

class TestScoringOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawRuleScoresEveryWayOfRecording_data();
    void drawRuleScoresEveryWayOfRecording();
    void drawRuleIsRefusedOnceAGameIsRecorded();
    void byeFullWinIsRecordedWithThePairing();
    void byeFullWinIsTakenBackAsAnyGame();
    void pairAgainTakesTheByesGameWithIt();
    void optionsAreRememberedForTheNextTournament_data();
    void optionsAreRememberedForTheNextTournament();
    void resumedTournamentKeepsItsOwnOptions();
    void newTournamentAfterTheLastRoundArchivesNothingAgain();
    void newTournamentMidwayStartsAfresh();
};

void TestScoringOptions::drawRuleScoresEveryWayOfRecording_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("standings");

    // A plays B at table 1, C plays D at table 2; table 1 is drawn, table 2 a Full Win.
    const QStringList split{"A 2 5", "B 1 2", "C 3 1", "D 0 1"};
    const QStringList each{"A 1 5", "B 1 2", "C 3 1", "D 0 1"};
    QTest::newRow("split, game over") << int(DrawRule::Split) << "record" << split;
    QTest::newRow("one each, game over") << int(DrawRule::OnePointEach) << "record" << each;
    QTest::newRow("one each, amended from a win") << int(DrawRule::OnePointEach) << "amend" << each;
    QTest::newRow("split, amended from a win") << int(DrawRule::Split) << "amend" << split;
    QTest::newRow("one each, recorded late") << int(DrawRule::OnePointEach) << "late" << each;
    QTest::newRow("one each, undone")
        << int(DrawRule::OnePointEach) << "undo" << QStringList{"C 3 1", "A 0 0", "B 0 0", "D 0 1"};
}

void TestScoringOptions::drawRuleScoresEveryWayOfRecording()
{
    QFETCH(int, rule);
    QFETCH(QString, how);
    QFETCH(QStringList, standings);

    Fixture f({"A", "B", "C", "D"});
    QCOMPARE(f.model.setDraws(DrawRule(rule)), TournamentProgress::DrawsRefusal::None);
    f.model.startRound(QStringLiteral("3"));
    QVERIFY(recordAtRow(f.model, 1, QStringLiteral("Full Win"), 1, 1));
    if (how == QLatin1String("record") || how == QLatin1String("undo")) {
        QVERIFY(recordAtRow(f.model, 0, QStringLiteral("True Draw"), 5, 2));
        if (how == QLatin1String("undo"))
            QVERIFY(f.model.undoLastGame());
    } else if (how == QLatin1String("amend")) {
        QVERIFY(recordAtRow(f.model, 0, QStringLiteral("Full Win"), 5, 2));
        f.model.endRound();
        f.model.amendGame(f.model.games().last().id, QStringLiteral("True Draw"), 5, 2);
    } else {
        f.model.endRound();
        QCOMPARE(f.model.missedGames().size(), 1);
        f.model.recordMissedGame(f.model.missedGames().first(), QStringLiteral("True Draw"), 5, 2);
    }
    QStringList sorted = standingsOf(f.store);
    sorted.sort();
    QStringList expected = standings;
    expected.sort();
    QCOMPARE(sorted, expected);
    // The score stays whole: the standings pairing groups entrants by it.
    for (const Progress::StandingsRow &row : f.store.standings())
        QCOMPARE(row.score, double(qint64(row.score)));
}

void TestScoringOptions::drawRuleIsRefusedOnceAGameIsRecorded()
{
    Fixture f({"A", "B", "C", "D"});
    f.model.startRound(QStringLiteral("3"));
    QCOMPARE(f.model.setDraws(DrawRule::OnePointEach), TournamentProgress::DrawsRefusal::None);
    QVERIFY(recordAtRow(f.model, 0, QStringLiteral("True Draw"), 1, 1));
    const int changes = f.store.changes;
    QCOMPARE(f.model.setDraws(DrawRule::Split), TournamentProgress::DrawsRefusal::GamesRecorded);
    QCOMPARE(f.model.draws(), DrawRule::OnePointEach);
    QCOMPARE(f.store.stored.draws, DrawRule::OnePointEach);
    QCOMPARE(f.store.changes, changes);
    // The game keeps the rule it was recorded by, in the documents' points too.
    const Progress::Game game = f.model.games().first();
    QCOMPARE(game.points1, 1);
    QCOMPARE(Round::player2PointsOf(game.result1, game.points1), 1);
}

void TestScoringOptions::byeFullWinIsRecordedWithThePairing()
{
    Fixture f({"A", "B", "C"});
    f.model.setByeFullWin(true);
    QSignalSpy games(&f.model, &TournamentProgress::gamesChanged);
    const int changes = f.store.changes;
    f.model.startRound(QStringLiteral("3"));
    // The pairing and the bye's game are one change.
    QCOMPARE(f.store.changes, changes + 1);
    QCOMPARE(games.count(), 1);
    QCOMPARE(openGames(f.model), (QStringList{"A-B"}));
    QCOMPARE(gamesOf(f.model), (QStringList{"1/1/1 C-Bye Full Win 3 0 0"}));
    QCOMPARE(f.store.stored.games.size(), 1);
    QVERIFY(f.store.stored.seats.at(1).recorded);
    QCOMPARE(standingsOf(f.store), (QStringList{"C 3 0", "A 0 0", "B 0 0"}));
    // The next round's bye too, from the standings.
    QVERIFY(recordAtRow(f.model, 0, QStringLiteral("Full Win"), 2, 1));
    f.model.endRound();
    f.model.startRound(QStringLiteral("3"));
    QCOMPARE(f.model.openRoundGames().size(), 1);
    QCOMPARE(f.model.openRoundGames().first().player2, QStringLiteral("Bye"));
    // Off, a bye waits for its result as the standing rule has it.
    Fixture off({"A", "B", "C"});
    off.model.startRound(QStringLiteral("3"));
    QCOMPARE(openGames(off.model), (QStringList{"A-B", "C-Bye"}));
    QVERIFY(off.model.games().isEmpty());
}

void TestScoringOptions::byeFullWinIsTakenBackAsAnyGame()
{
    Fixture f({"A", "B", "C"});
    f.model.setByeFullWin(true);
    f.model.startRound(QStringLiteral("3"));
    const std::optional<Progress::GameRef> back = f.model.undoLastGame();
    QVERIFY(back);
    QCOMPARE(back->table, 2);
    QCOMPARE(openGames(f.model), (QStringList{"A-B", "C-Bye"}));
    QVERIFY(f.store.stored.games.isEmpty());
    QCOMPARE(standingsOf(f.store), (QStringList{"A 0 0", "B 0 0", "C 0 0"}));
}

void TestScoringOptions::pairAgainTakesTheByesGameWithIt()
{
    Fixture f({"A", "B", "C"});
    f.model.setByeFullWin(true);
    f.model.startRound(QStringLiteral("3"));
    QCOMPARE(f.model.repairRound(), TournamentProgress::RepairRefusal::None);
    // One bye game, for the bye of the new pairing; the old one's points are gone.
    QCOMPARE(f.model.games().size(), 1);
    QCOMPARE(f.store.stored.games.size(), 1);
    QStringList scores = standingsOf(f.store);
    QCOMPARE(scores.filter(QStringLiteral(" 3 ")).size(), 1);
    // Any other game recorded still blocks it.
    QVERIFY(recordAtRow(f.model, 0, QStringLiteral("Full Win"), 1, 1));
    QCOMPARE(f.model.repairRound(), TournamentProgress::RepairRefusal::GamesRecorded);
}

void TestScoringOptions::optionsAreRememberedForTheNextTournament_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("options");

    QTest::newRow("untouched: all off") << ""
                                        << "0 0 0 0 0";
    QTest::newRow("avoid rematches") << "avoidRematches"
                                     << "1 0 0 0 0";
    QTest::newRow("review pairings") << "reviewPairings"
                                     << "0 1 0 0 0";
    QTest::newRow("take reports") << "takeReports"
                                  << "0 0 1 0 0";
    QTest::newRow("draws one each") << "draws"
                                    << "0 0 0 1 0";
    QTest::newRow("bye full win") << "byeFullWin"
                                  << "0 0 0 0 1";
}

void TestScoringOptions::optionsAreRememberedForTheNextTournament()
{
    QFETCH(QString, option);
    QFETCH(QString, options);

    Fixture first({"A", "B"});
    if (option == QLatin1String("avoidRematches"))
        first.model.setAvoidRematches(true);
    else if (option == QLatin1String("reviewPairings"))
        first.model.setReviewPairings(true);
    else if (option == QLatin1String("takeReports"))
        first.desk.setTakeReports(true);
    else if (option == QLatin1String("draws"))
        first.model.setDraws(DrawRule::OnePointEach);
    else if (option == QLatin1String("byeFullWin"))
        first.model.setByeFullWin(true);
    QCOMPARE(optionsOf(first.model.state()), options);

    // The next tournament, in the same session or after a restart, starts with them.
    first.model.newTournament();
    QCOMPARE(optionsOf(first.model.state()), options);
    QCOMPARE(optionsOf(first.store.stored), options);
    Fixture next({}, first.defaults.values);
    QCOMPARE(optionsOf(next.model.state()), options);
    // Registration stores them with its first entrant, so that a resume finds them.
    next.model.addEntrant(QStringLiteral("A"), QStringLiteral("Stark"));
    QCOMPARE(optionsOf(next.store.stored), options);
    // Turned off again, off is what the tournament after remembers.
    first.model.setAvoidRematches(false);
    first.model.setReviewPairings(false);
    first.desk.setTakeReports(false);
    first.model.setDraws(DrawRule::Split);
    first.model.setByeFullWin(false);
    Fixture after({}, first.defaults.values);
    QCOMPARE(optionsOf(after.model.state()), QStringLiteral("0 0 0 0 0"));
}

void TestScoringOptions::resumedTournamentKeepsItsOwnOptions()
{
    Fixture f({"A", "B"});
    f.model.setAvoidRematches(true);
    f.model.startRound(QStringLiteral("2"));
    // Another tournament's choice since does not reach the tournament stored.
    MemoryOptionDefaults later;
    TournamentProgress resumed(&f.store);
    resumed.setOptionDefaults(&later);
    QVERIFY(resumed.loadStored());
    resumed.resume();
    QVERIFY(resumed.avoidRematches());
}

void TestScoringOptions::newTournamentAfterTheLastRoundArchivesNothingAgain()
{
    Fixture f({"A", "B", "C", "D"});
    f.model.startRound(QStringLiteral("1"));
    QVERIFY(recordAtRow(f.model, 0, QStringLiteral("Full Win"), 1, 1));
    QVERIFY(recordAtRow(f.model, 0, QStringLiteral("True Draw"), 1, 1));
    f.model.endRound();
    QVERIFY(f.model.over());
    QCOMPARE(f.store.archives.size(), 1);
    const History::ArchivedTournament archived = f.store.archives.first();

    f.model.newTournament();
    QCOMPARE(f.store.archives.size(), 1);
    QCOMPARE(f.store.archives.first().entrants.size(), archived.entrants.size());
    QCOMPARE(f.store.archives.first().games.size(), archived.games.size());
    // Registration afresh, as after a restart.
    QVERIFY(f.model.entrants().isEmpty());
    QVERIFY(f.model.games().isEmpty());
    QCOMPARE(f.model.roundcounter(), qint16(1));
    QCOMPARE(f.model.RandomFirst(), qint16(0));
    QVERIFY(!f.model.over());
    QVERIFY(f.store.standings().isEmpty());
    QVERIFY(!f.model.loadStored());
    // The next tournament plays and archives as the first did.
    f.model.addEntrant(QStringLiteral("E"), QStringLiteral("Stark"));
    f.model.addEntrant(QStringLiteral("F"), QStringLiteral("Stark"));
    f.model.startRound(QStringLiteral("1"));
    QCOMPARE(openGames(f.model), (QStringList{"E-F"}));
    QVERIFY(recordAtRow(f.model, 0, QStringLiteral("Full Win"), 1, 1));
    f.model.endRound();
    QCOMPARE(f.store.archives.size(), 2);
    QCOMPARE(f.store.archives.last().entrants.size(), 2);
}

void TestScoringOptions::newTournamentMidwayStartsAfresh()
{
    Fixture f({"A", "B", "C"});
    f.model.startRound(QStringLiteral("3"));
    QVERIFY(recordAtRow(f.model, 0, QStringLiteral("Full Win"), 1, 1));
    QSignalSpy entrants(&f.model, &TournamentProgress::entrantsChanged);
    QSignalSpy pairing(&f.model, &TournamentProgress::pairingChanged);
    f.model.newTournament();
    QCOMPARE(entrants.count(), 1);
    QCOMPARE(pairing.count(), 1);
    QVERIFY(!f.model.roundOpen());
    QVERIFY(f.model.openSeats().isEmpty());
    QVERIFY(f.model.entrants().isEmpty());
    QVERIFY(f.store.archives.isEmpty());
    QVERIFY(f.store.stored.entrants.isEmpty());
    QVERIFY(f.store.stored.games.isEmpty());
    QVERIFY(f.store.stored.seats.isEmpty());
    QVERIFY(!f.store.stored.started);
    QVERIFY(f.store.standings().isEmpty());
    // The same players enter the new tournament.
    QCOMPARE(f.model.addEntrant(QStringLiteral("A"), QStringLiteral("Stark")),
             TournamentProgress::AddResult::Added);
}

QTEST_GUILESS_MAIN(TestScoringOptions)
#include "tst_scoringoptions.moc"
