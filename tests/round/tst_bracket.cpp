// A top cut's bracket: its games, recording and taking back winners, and the final places.

#include "round/bracket.h"
#include "round/topcut.h"

#include <QTest>

#include <functional>
#include <random>

using namespace Zuvi::Round;

Q_DECLARE_METATYPE(Zuvi::Round::BracketKind)
Q_DECLARE_METATYPE(Zuvi::Round::BracketSide)
Q_DECLARE_METATYPE(Zuvi::Round::Bracket::RecordRefusal)

class TestBracket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyCutSizesBuild();
    void everyCutPlaysToItsEnd_data();
    void everyCutPlaysToItsEnd();
    void singleEliminationOf16PlacesEverySeed_data();
    void singleEliminationOf16PlacesEverySeed();
    void doubleEliminationOf16PlacesEverySeed_data();
    void doubleEliminationOf16PlacesEverySeed();
    void losersDropInOrder_data();
    void losersDropInOrder();
    void recordingIsRefused_data();
    void recordingIsRefused();
    void changingAWinnerTakesBackWhatFollowed();
    void changingAWinnerWithNothingDecidedAfterIt();
    void takingBackTheFirstGrandFinalTakesBackTheSecond();
    void labelsNameTheGames_data();
    void labelsNameTheGames();
    void keptAsTextAndReadBack_data();
    void keptAsTextAndReadBack();
    void damagedTextReadsAsNoBracket_data();
    void damagedTextReadsAsNoBracket();
};

namespace {

// Picks the winner of a ready game from its two players.
using Chooser = std::function<int(const Bracket &, const GameId &, int first, int second)>;

int betterSeed(const Bracket &, const GameId &, int first, int second)
{
    return std::min(first, second);
}

int worseSeed(const Bracket &, const GameId &, int first, int second)
{
    return std::max(first, second);
}

// Plays the bracket round by round: every game ready now, then those ready after them, until
// none is left. Returns the number of passes, or -1 when a winner is refused.
int playOut(Bracket &bracket, const Chooser &choose)
{
    int passes = 0;
    for (QList<GameId> ready = bracket.readyGames(); !ready.isEmpty();
         ready = bracket.readyGames()) {
        for (const GameId &id : ready) {
            const BracketGame game = *bracket.game(id);
            const int first = *bracket.player(game.first);
            const int second = *bracket.player(game.second);
            if (bracket.recordWinner(id, choose(bracket, id, first, second)) !=
                Bracket::RecordRefusal::None)
                return -1;
        }
        ++passes;
    }
    return passes;
}

// Records the winners of the first count ready games, the better seed winning each.
void playFirstGames(Bracket &bracket, int count)
{
    for (int i = 0; i < count; ++i) {
        const QList<GameId> ready = bracket.readyGames();
        if (ready.isEmpty())
            return;
        const BracketGame game = *bracket.game(ready.first());
        bracket.recordWinner(game.id,
                             std::min(*bracket.player(game.first), *bracket.player(game.second)));
    }
}

QList<GameId> decidedGames(const Bracket &bracket)
{
    QList<GameId> decided;
    for (const BracketGame &game : bracket.games()) {
        if (bracket.isDecided(game.id))
            decided.append(game.id);
    }
    return decided;
}

// Every decided game as "label: winner", to compare a whole bracket's state.
QStringList results(const Bracket &bracket)
{
    QStringList lines;
    for (const GameId &id : decidedGames(bracket))
        lines.append(QStringLiteral("%1: %2").arg(bracket.label(id)).arg(*bracket.winner(id)));
    return lines;
}

// The places as "place:seed" in order.
QStringList placesText(const QList<Placing> &placings)
{
    QStringList text;
    for (const Placing &placing : placings)
        text.append(QStringLiteral("%1:%2").arg(placing.place).arg(placing.seed));
    return text;
}

QList<int> lossesBySeed(const Bracket &bracket)
{
    QList<int> losses(bracket.seedCount() + 1, 0);
    for (const GameId &id : decidedGames(bracket))
        ++losses[*bracket.loser(id)];
    return losses;
}

// The pairs of seeds who played each other in the decided games.
QSet<std::pair<int, int>> meetings(const Bracket &bracket, const QList<GameId> &games)
{
    QSet<std::pair<int, int>> met;
    for (const GameId &id : games) {
        if (!bracket.isDecided(id))
            continue;
        const int a = *bracket.winner(id);
        const int b = *bracket.loser(id);
        met.insert({std::min(a, b), std::max(a, b)});
    }
    return met;
}

const GameId kGrandFinal{BracketSide::GrandFinal, 1, 1};
const GameId kGrandFinalSecond{BracketSide::GrandFinal, 2, 1};

} // namespace

void TestBracket::onlyCutSizesBuild()
{
    for (const int size : {-4, 0, 1, 3, 6, 12, 64}) {
        QVERIFY2(!Bracket::build(size, BracketKind::SingleElimination),
                 qPrintable(QString::number(size)));
        QVERIFY(!Bracket::build(size, BracketKind::DoubleElimination));
    }
    for (const int size : cutSizes())
        QVERIFY(Bracket::build(size, BracketKind::DoubleElimination));
}

void TestBracket::everyCutPlaysToItsEnd_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<BracketKind>("kind");
    QTest::addColumn<unsigned>("randomSeed");

    const std::pair<BracketKind, const char *> kinds[] = {
        {BracketKind::SingleElimination, "single"},
        {BracketKind::SingleEliminationWithThirdPlace, "single with third place"},
        {BracketKind::DoubleElimination, "double"},
    };
    for (const auto &[kind, name] : kinds) {
        for (const int size : cutSizes()) {
            for (unsigned seed = 1; seed <= 6; ++seed)
                QTest::addRow("%s of %d, results %u", name, size, seed) << size << kind << seed;
        }
    }
}

// Random results through every kind and size: the cut ends with the expected number of
// games, every seed placed once, each place one more than the seeds placed above it, and in
// double elimination every seed but the winner out at its second loss.
void TestBracket::everyCutPlaysToItsEnd()
{
    QFETCH(int, size);
    QFETCH(BracketKind, kind);
    QFETCH(unsigned, randomSeed);

    std::mt19937 generator(randomSeed);
    Bracket bracket = *Bracket::build(size, kind);
    bool finishedEarly = false;
    const int passes =
        playOut(bracket, [&](const Bracket &b, const GameId &, int first, int second) {
            finishedEarly = finishedEarly || b.isFinished();
            return (generator() % 2) ? first : second;
        });
    QVERIFY(passes > 0);
    QVERIFY(!finishedEarly);
    QVERIFY(bracket.isFinished());
    QVERIFY(bracket.readyGames().isEmpty());

    const qsizetype played = decidedGames(bracket).size();
    switch (kind) {
    case BracketKind::SingleElimination:
        QCOMPARE(played, size - 1);
        break;
    case BracketKind::SingleEliminationWithThirdPlace:
        QCOMPARE(played, size == 2 ? 1 : size);
        break;
    case BracketKind::DoubleElimination:
        QCOMPARE(played, bracket.isDecided(kGrandFinalSecond) ? 2 * size - 1 : 2 * size - 2);
        break;
    }

    const QList<Placing> placings = bracket.placings();
    QCOMPARE(placings.size(), size);
    QList<int> seen(size + 1, 0);
    for (const Placing &placing : placings) {
        ++seen[placing.seed];
        const auto better =
            std::count_if(placings.cbegin(), placings.cend(),
                          [&](const Placing &p) { return p.place < placing.place; });
        QCOMPARE(placing.place, int(better) + 1);
    }
    QCOMPARE(seen.count(1), size);
    QCOMPARE(placings.first().place, 1);

    if (kind == BracketKind::DoubleElimination) {
        const QList<int> losses = lossesBySeed(bracket);
        const int champion = placings.first().seed;
        for (int seed = 1; seed <= size; ++seed)
            QCOMPARE(losses.at(seed), seed == champion ? losses.at(champion) : 2);
        QVERIFY(losses.at(champion) <= 1);

        // Whoever drops down from winners' round 2 does not meet at once anyone it has
        // played before, where there are at least two such games.
        QList<GameId> before;
        QList<GameId> dropIn;
        for (const BracketGame &game : bracket.games()) {
            if (game.id.side == BracketSide::Losers && game.id.round == 2)
                dropIn.append(game.id);
            else if ((game.id.side == BracketSide::Winners && game.id.round <= 2) ||
                     (game.id.side == BracketSide::Losers && game.id.round == 1))
                before.append(game.id);
        }
        if (dropIn.size() >= 2) {
            const auto earlier = meetings(bracket, before);
            for (const auto &pair : meetings(bracket, dropIn))
                QVERIFY2(
                    !earlier.contains(pair),
                    qPrintable(
                        QStringLiteral("%1 and %2 meet again").arg(pair.first).arg(pair.second)));
        }
    }
}

void TestBracket::singleEliminationOf16PlacesEverySeed_data()
{
    QTest::addColumn<BracketKind>("kind");
    QTest::addColumn<bool>("betterWins");
    QTest::addColumn<QList<int>>("readyPerRound");
    QTest::addColumn<QString>("places");

    QTest::newRow("better seeds win, no third-place game")
        << BracketKind::SingleElimination << true << QList<int>{8, 4, 2, 1}
        << "1:1 2:2 3:3 3:4 5:5 5:6 5:7 5:8 9:9 9:10 9:11 9:12 9:13 9:14 9:15 9:16";
    QTest::newRow("better seeds win, third-place game")
        << BracketKind::SingleEliminationWithThirdPlace << true << QList<int>{8, 4, 2, 2}
        << "1:1 2:2 3:3 4:4 5:5 5:6 5:7 5:8 9:9 9:10 9:11 9:12 9:13 9:14 9:15 9:16";
    QTest::newRow("worse seeds win, no third-place game")
        << BracketKind::SingleElimination << false << QList<int>{8, 4, 2, 1}
        << "1:16 2:15 3:13 3:14 5:9 5:10 5:11 5:12 9:1 9:2 9:3 9:4 9:5 9:6 9:7 9:8";
    QTest::newRow("worse seeds win, third-place game")
        << BracketKind::SingleEliminationWithThirdPlace << false << QList<int>{8, 4, 2, 2}
        << "1:16 2:15 3:14 4:13 5:9 5:10 5:11 5:12 9:1 9:2 9:3 9:4 9:5 9:6 9:7 9:8";
}

void TestBracket::singleEliminationOf16PlacesEverySeed()
{
    QFETCH(BracketKind, kind);
    QFETCH(bool, betterWins);
    QFETCH(QList<int>, readyPerRound);
    QFETCH(QString, places);

    Bracket bracket = *Bracket::build(16, kind);
    QList<int> readyCounts;
    for (QList<GameId> ready = bracket.readyGames(); !ready.isEmpty();
         ready = bracket.readyGames()) {
        readyCounts.append(int(ready.size()));
        QVERIFY(!bracket.isFinished());
        QVERIFY(bracket.placings().size() < 16);
        for (const GameId &id : ready) {
            const BracketGame game = *bracket.game(id);
            const int first = *bracket.player(game.first);
            const int second = *bracket.player(game.second);
            const int winner = betterWins ? betterSeed(bracket, id, first, second)
                                          : worseSeed(bracket, id, first, second);
            QCOMPARE(bracket.recordWinner(id, winner), Bracket::RecordRefusal::None);
        }
    }
    QCOMPARE(readyCounts, readyPerRound);
    QVERIFY(bracket.isFinished());
    QCOMPARE(placesText(bracket.placings()).join(QLatin1Char(' ')), places);
}

void TestBracket::doubleEliminationOf16PlacesEverySeed_data()
{
    QTest::addColumn<bool>("losersWinnerTakesFirstGame");
    QTest::addColumn<bool>("losersWinnerTakesSecondGame");
    QTest::addColumn<int>("gameCount");
    QTest::addColumn<QString>("places");

    const QString rest =
        QStringLiteral("3:3 4:4 5:5 5:6 7:7 7:8 9:9 9:10 9:11 9:12 13:13 13:14 13:15 13:16");
    QTest::newRow("winners' winner takes the grand final")
        << false << false << 30 << "1:1 2:2 " + rest;
    QTest::newRow("losers' winner takes both grand final games")
        << true << true << 31 << "1:2 2:1 " + rest;
    QTest::newRow("losers' winner takes the first, winners' winner the second")
        << true << false << 31 << "1:1 2:2 " + rest;
}

// The better seed wins every game outside the grand final, so seed 1 wins the winners' side
// and seed 2 the losers' side; the grand final goes as the row says.
void TestBracket::doubleEliminationOf16PlacesEverySeed()
{
    QFETCH(bool, losersWinnerTakesFirstGame);
    QFETCH(bool, losersWinnerTakesSecondGame);
    QFETCH(int, gameCount);
    QFETCH(QString, places);

    Bracket bracket = *Bracket::build(16, BracketKind::DoubleElimination);
    QCOMPARE(bracket.games().size(), 31);
    const int passes =
        playOut(bracket, [&](const Bracket &, const GameId &id, int first, int second) {
            if (id == kGrandFinal)
                return losersWinnerTakesFirstGame ? second : first;
            if (id == kGrandFinalSecond) {
                // The second game's first player is the first game's winner: the losers' winner.
                return losersWinnerTakesSecondGame ? first : second;
            }
            return std::min(first, second);
        });
    QVERIFY(passes > 0);
    QVERIFY(bracket.isFinished());
    QCOMPARE(decidedGames(bracket).size(), gameCount);
    QCOMPARE(bracket.isDecided(kGrandFinalSecond), losersWinnerTakesFirstGame);

    const QList<int> losses = lossesBySeed(bracket);
    const int champion = bracket.placings().first().seed;
    for (int seed = 1; seed <= 16; ++seed) {
        if (seed != champion)
            QCOMPARE(losses.at(seed), 2);
    }
    QCOMPARE(losses.at(champion), losersWinnerTakesFirstGame ? 1 : 0);
    QCOMPARE(placesText(bracket.placings()).join(QLatin1Char(' ')), places);
}

void TestBracket::losersDropInOrder_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("losersRound");
    QTest::addColumn<int>("winnersRound");
    QTest::addColumn<QList<int>>("winnersGames");

    QTest::newRow("4: the winners' final") << 4 << 2 << 2 << QList<int>{1};
    QTest::newRow("8: winners' round 2 reversed") << 8 << 2 << 2 << QList<int>{2, 1};
    QTest::newRow("8: the winners' final") << 8 << 4 << 3 << QList<int>{1};
    QTest::newRow("16: winners' round 2 reversed") << 16 << 2 << 2 << QList<int>{4, 3, 2, 1};
    QTest::newRow("16: winners' round 3 halves swapped") << 16 << 4 << 3 << QList<int>{2, 1};
    QTest::newRow("32: winners' round 2 reversed")
        << 32 << 2 << 2 << QList<int>{8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("32: winners' round 3 halves swapped") << 32 << 4 << 3 << QList<int>{3, 4, 1, 2};
    QTest::newRow("32: winners' round 4 reversed") << 32 << 6 << 4 << QList<int>{2, 1};
    QTest::newRow("32: the winners' final") << 32 << 8 << 5 << QList<int>{1};
}

// Which winners' game's loser drops into each game of a losers' round, the winner of the
// losers' game before it on the other side.
void TestBracket::losersDropInOrder()
{
    QFETCH(int, size);
    QFETCH(int, losersRound);
    QFETCH(int, winnersRound);
    QFETCH(QList<int>, winnersGames);

    const Bracket bracket = *Bracket::build(size, BracketKind::DoubleElimination);
    QList<int> dropped;
    for (const BracketGame &game : bracket.games()) {
        if (game.id.side != BracketSide::Losers || game.id.round != losersRound)
            continue;
        QCOMPARE(game.first, (GameSlot{GameSlot::Source::WinnerOf,
                                       0,
                                       {BracketSide::Losers, losersRound - 1, game.id.index}}));
        QCOMPARE(game.second.source, GameSlot::Source::LoserOf);
        QCOMPARE(game.second.game.side, BracketSide::Winners);
        QCOMPARE(game.second.game.round, winnersRound);
        dropped.append(game.second.game.index);
    }
    QCOMPARE(dropped, winnersGames);
}

void TestBracket::recordingIsRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<BracketKind>("kind");
    QTest::addColumn<int>("gamesBefore");
    QTest::addColumn<BracketSide>("side");
    QTest::addColumn<int>("round");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("seed");
    QTest::addColumn<Bracket::RecordRefusal>("refusal");

    using R = Bracket::RecordRefusal;
    const auto single = BracketKind::SingleElimination;
    const auto dbl = BracketKind::DoubleElimination;
    const auto w = BracketSide::Winners;

    QTest::newRow("semifinal before its quarterfinals")
        << 8 << single << 0 << w << 2 << 1 << 1 << R::NotReady;
    QTest::newRow("semifinal with one side known")
        << 8 << single << 1 << w << 2 << 1 << 1 << R::NotReady;
    QTest::newRow("seed not in the game") << 8 << single << 0 << w << 1 << 1 << 4 << R::NotInGame;
    QTest::newRow("seed 0") << 8 << single << 0 << w << 1 << 1 << 0 << R::NotInGame;
    QTest::newRow("seed beyond the cut") << 8 << single << 0 << w << 1 << 1 << 9 << R::NotInGame;
    QTest::newRow("winner of the other semifinal")
        << 8 << single << 4 << w << 2 << 1 << 2 << R::NotInGame;
    QTest::newRow("losers' game in a single elimination")
        << 8 << single << 0 << BracketSide::Losers << 1 << 1 << 1 << R::NoSuchGame;
    QTest::newRow("third-place game without one")
        << 8 << single << 6 << BracketSide::ThirdPlace << 1 << 1 << 3 << R::NoSuchGame;
    QTest::newRow("round past the final") << 8 << single << 0 << w << 4 << 1 << 1 << R::NoSuchGame;
    QTest::newRow("game past the round") << 8 << single << 0 << w << 1 << 5 << 1 << R::NoSuchGame;
    QTest::newRow("game 0") << 8 << single << 0 << w << 1 << 0 << 1 << R::NoSuchGame;
    QTest::newRow("losers' game before its winners' games")
        << 8 << dbl << 1 << BracketSide::Losers << 1 << 1 << 8 << R::NotReady;
    QTest::newRow("second grand final game when the winners' winner took the first")
        << 4 << dbl << 6 << BracketSide::GrandFinal << 2 << 1 << 1 << R::NotReady;
    QTest::newRow("grand final before the losers' final")
        << 4 << dbl << 4 << BracketSide::GrandFinal << 1 << 1 << 1 << R::NotReady;
    QTest::newRow("another winner for a quarterfinal whose semifinal is decided")
        << 8 << single << 5 << w << 1 << 1 << 8 << R::LaterGamesDecided;
    QTest::newRow("another winner for a winners' game whose next game is decided")
        << 8 << dbl << 5 << w << 1 << 1 << 8 << R::LaterGamesDecided;
}

void TestBracket::recordingIsRefused()
{
    QFETCH(int, size);
    QFETCH(BracketKind, kind);
    QFETCH(int, gamesBefore);
    QFETCH(BracketSide, side);
    QFETCH(int, round);
    QFETCH(int, index);
    QFETCH(int, seed);
    QFETCH(Bracket::RecordRefusal, refusal);

    Bracket bracket = *Bracket::build(size, kind);
    playFirstGames(bracket, gamesBefore);
    QCOMPARE(decidedGames(bracket).size(), gamesBefore);
    const QStringList before = results(bracket);
    const QList<GameId> readyBefore = bracket.readyGames();

    QCOMPARE(bracket.recordWinner({side, round, index}, seed), refusal);
    QCOMPARE(results(bracket), before);
    QCOMPARE(bracket.readyGames(), readyBefore);
}

void TestBracket::changingAWinnerTakesBackWhatFollowed()
{
    const GameId quarterfinal1{BracketSide::Winners, 1, 1};
    const GameId semifinal1{BracketSide::Winners, 2, 1};
    const GameId final{BracketSide::Winners, 3, 1};
    const GameId thirdPlace{BracketSide::ThirdPlace, 1, 1};

    Bracket bracket = *Bracket::build(8, BracketKind::SingleEliminationWithThirdPlace);
    QVERIFY(playOut(bracket, betterSeed) > 0);
    const QStringList played = results(bracket);

    QCOMPARE(bracket.laterGames(quarterfinal1), (QList<GameId>{semifinal1, final, thirdPlace}));
    QCOMPARE(bracket.decidedLaterGames(quarterfinal1),
             (QList<GameId>{semifinal1, final, thirdPlace}));
    QCOMPARE(bracket.recordWinner(quarterfinal1, 8), Bracket::RecordRefusal::LaterGamesDecided);
    QCOMPARE(results(bracket), played);

    QCOMPARE(bracket.clearWinner(quarterfinal1),
             (QList<GameId>{quarterfinal1, semifinal1, final, thirdPlace}));
    QVERIFY(!bracket.isFinished());
    QCOMPARE(decidedGames(bracket).size(), 4);
    QCOMPARE(bracket.readyGames(), QList<GameId>{quarterfinal1});
    QCOMPARE(bracket.placings().size(), 3); // the other quarterfinals' losers keep their 5th

    QCOMPARE(bracket.recordWinner(quarterfinal1, 8), Bracket::RecordRefusal::None);
    QCOMPARE(bracket.player(bracket.game(semifinal1)->first), std::optional<int>(8));
    QCOMPARE(bracket.player(bracket.game(semifinal1)->second), std::optional<int>(4));
    QCOMPARE(bracket.readyGames(), QList<GameId>{semifinal1});

    // In double elimination a winners' game is followed on both sides: its winner goes on,
    // its loser drops down, and clearing it takes back both paths but nothing else.
    Bracket twice = *Bracket::build(8, BracketKind::DoubleElimination);
    QVERIFY(playOut(twice, betterSeed) > 0);
    const GameId winners2{BracketSide::Winners, 2, 2};
    const QList<GameId> later = twice.decidedLaterGames(winners2);
    QVERIFY(later.contains(GameId{BracketSide::Winners, 3, 1}));
    QVERIFY(later.contains(GameId{BracketSide::Losers, 2, 1})); // entered reversed
    QVERIFY(!later.contains(GameId{BracketSide::Losers, 2, 2}));
    QVERIFY(later.contains(kGrandFinal));
    const QList<GameId> decidedBefore = decidedGames(twice);
    const QList<GameId> cleared = twice.clearWinner(winners2);
    QCOMPARE(cleared, QList<GameId>{winners2} + later);
    for (const GameId &id : decidedBefore)
        QCOMPARE(twice.isDecided(id), !cleared.contains(id));
    QVERIFY(!twice.isFinished());
    QCOMPARE(twice.readyGames(), QList<GameId>{winners2});
}

void TestBracket::changingAWinnerWithNothingDecidedAfterIt()
{
    Bracket bracket = *Bracket::build(8, BracketKind::SingleElimination);
    const GameId quarterfinal1{BracketSide::Winners, 1, 1};
    const GameId semifinal1{BracketSide::Winners, 2, 1};
    QVERIFY(bracket.clearWinner(quarterfinal1).isEmpty());

    QCOMPARE(bracket.recordWinner(quarterfinal1, 1), Bracket::RecordRefusal::None);
    QCOMPARE(bracket.recordWinner(quarterfinal1, 1), Bracket::RecordRefusal::None);
    QCOMPARE(bracket.recordWinner(quarterfinal1, 8), Bracket::RecordRefusal::None);
    QCOMPARE(bracket.winner(quarterfinal1), std::optional<int>(8));
    QCOMPARE(bracket.loser(quarterfinal1), std::optional<int>(1));
    QCOMPARE(bracket.placings(), (QList<Placing>{{5, 1}}));
    QCOMPARE(bracket.player(bracket.game(semifinal1)->first), std::optional<int>(8));
    QVERIFY(!bracket.player(bracket.game(semifinal1)->second));
}

void TestBracket::takingBackTheFirstGrandFinalTakesBackTheSecond()
{
    Bracket bracket = *Bracket::build(4, BracketKind::DoubleElimination);
    QVERIFY(playOut(bracket, [](const Bracket &, const GameId &id, int first, int second) {
                return id.side == BracketSide::GrandFinal ? second : std::min(first, second);
            }) > 0);
    QVERIFY(bracket.isDecided(kGrandFinalSecond));
    QCOMPARE(bracket.placings().first(), (Placing{1, 1}));

    QCOMPARE(bracket.recordWinner(kGrandFinal, 1), Bracket::RecordRefusal::LaterGamesDecided);
    QCOMPARE(bracket.clearWinner(kGrandFinal), (QList<GameId>{kGrandFinal, kGrandFinalSecond}));
    QCOMPARE(bracket.readyGames(), QList<GameId>{kGrandFinal});
    QCOMPARE(bracket.placings().size(), 2);

    // The winners' winner takes the first game now: no second game, and the cut is over.
    QCOMPARE(bracket.recordWinner(kGrandFinal, 1), Bracket::RecordRefusal::None);
    QVERIFY(bracket.isFinished());
    QVERIFY(bracket.readyGames().isEmpty());
    QCOMPARE(placesText(bracket.placings()), (QStringList{"1:1", "2:2", "3:3", "4:4"}));

    // Changed to the losers' winner, the second game is to be played again.
    QCOMPARE(bracket.recordWinner(kGrandFinal, 2), Bracket::RecordRefusal::None);
    QVERIFY(!bracket.isFinished());
    QCOMPARE(bracket.readyGames(), QList<GameId>{kGrandFinalSecond});
    QCOMPARE(placesText(bracket.placings()), (QStringList{"3:3", "4:4"}));
}

void TestBracket::labelsNameTheGames_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<BracketKind>("kind");
    QTest::addColumn<BracketSide>("side");
    QTest::addColumn<int>("round");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("firstSlot");

    const auto single = BracketKind::SingleElimination;
    const auto third = BracketKind::SingleEliminationWithThirdPlace;
    const auto dbl = BracketKind::DoubleElimination;
    const auto w = BracketSide::Winners;
    const auto l = BracketSide::Losers;

    QTest::newRow("quarterfinal") << 8 << single << w << 1 << 1 << "Quarterfinal 1"
                                  << "Seed 1";
    QTest::newRow("semifinal") << 8 << single << w << 2 << 2 << "Semifinal 2"
                               << "Winner of Quarterfinal 3";
    QTest::newRow("final") << 8 << single << w << 3 << 1 << "Final"
                           << "Winner of Semifinal 1";
    QTest::newRow("third place") << 8 << third << BracketSide::ThirdPlace << 1 << 1 << "Third place"
                                 << "Loser of Semifinal 1";
    QTest::newRow("final of two") << 2 << single << w << 1 << 1 << "Final"
                                  << "Seed 1";
    QTest::newRow("round of 16") << 16 << single << w << 1 << 3 << "Round of 16 game 3"
                                 << "Seed 4";
    QTest::newRow("round of 32") << 32 << single << w << 1 << 5 << "Round of 32 game 5"
                                 << "Seed 4";
    QTest::newRow("round of 16 of 32") << 32 << single << w << 2 << 1 << "Round of 16 game 1"
                                       << "Winner of Round of 32 game 1";
    QTest::newRow("winners' round") << 8 << dbl << w << 1 << 3 << "Winners' round 1 game 3"
                                    << "Seed 2";
    QTest::newRow("losers' first round") << 8 << dbl << l << 1 << 1 << "Losers' round 1 game 1"
                                         << "Loser of Winners' round 1 game 1";
    QTest::newRow("losers' drop-in round") << 8 << dbl << l << 2 << 1 << "Losers' round 2 game 1"
                                           << "Winner of Losers' round 1 game 1";
    QTest::newRow("grand final") << 8 << dbl << BracketSide::GrandFinal << 1 << 1 << "Grand final"
                                 << "Winner of Winners' round 3 game 1";
    QTest::newRow("grand final second game")
        << 8 << dbl << BracketSide::GrandFinal << 2 << 1 << "Grand final (second game)"
        << "Winner of Grand final";
}

void TestBracket::labelsNameTheGames()
{
    QFETCH(int, size);
    QFETCH(BracketKind, kind);
    QFETCH(BracketSide, side);
    QFETCH(int, round);
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QString, firstSlot);

    const Bracket bracket = *Bracket::build(size, kind);
    const std::optional<BracketGame> game = bracket.game({side, round, index});
    QVERIFY(game);
    QCOMPARE(bracket.label(game->id), label);
    QCOMPARE(bracket.slotLabel(game->first), firstSlot);
}

void TestBracket::keptAsTextAndReadBack_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<BracketKind>("kind");
    QTest::addColumn<int>("games");
    QTest::addColumn<unsigned>("randomSeed");
    const std::pair<BracketKind, const char *> kinds[] = {
        {BracketKind::SingleElimination, "single"},
        {BracketKind::SingleEliminationWithThirdPlace, "third place"},
        {BracketKind::DoubleElimination, "double"}};
    for (const auto &[kind, name] : kinds) {
        for (const int size : {2, 8, 32}) {
            QTest::addRow("%s %d, nothing played", name, size) << size << kind << 0 << 1u;
            QTest::addRow("%s %d, part played", name, size) << size << kind << size / 2 + 1 << 2u;
            QTest::addRow("%s %d, played out", name, size) << size << kind << 4 * size << 3u;
        }
    }
}

void TestBracket::keptAsTextAndReadBack()
{
    QFETCH(int, size);
    QFETCH(BracketKind, kind);
    QFETCH(int, games);
    QFETCH(unsigned, randomSeed);
    std::mt19937 generator(randomSeed);
    Bracket kept = *Bracket::build(size, kind);
    for (int played = 0; played < games && !kept.readyGames().isEmpty(); ++played) {
        const GameId id = kept.readyGames().at(generator() % kept.readyGames().size());
        const BracketGame game = *kept.game(id);
        const int winner = generator() % 2 ? *kept.player(game.first) : *kept.player(game.second);
        QCOMPARE(kept.recordWinner(id, winner), Bracket::RecordRefusal::None);
    }
    const QString text = kept.toText();
    const std::optional<Bracket> read = Bracket::fromText(text);
    QVERIFY2(read, qPrintable(text));
    QCOMPARE(read->seedCount(), size);
    QCOMPARE(read->kind(), kind);
    for (const BracketGame &game : kept.games())
        QCOMPARE(read->winner(game.id), kept.winner(game.id));
    QCOMPARE(read->readyGames(), kept.readyGames());
    QCOMPARE(read->placings(), kept.placings());
    QCOMPARE(read->toText(), text);
}

void TestBracket::damagedTextReadsAsNoBracket_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("no kind") << QStringLiteral("8");
    QTest::newRow("not a cut size") << QStringLiteral("6 single");
    QTest::newRow("not a number") << QStringLiteral("eight single");
    QTest::newRow("unknown kind") << QStringLiteral("8 triple");
    QTest::newRow("unknown side") << QStringLiteral("8 single X1.1=1");
    QTest::newRow("no such game") << QStringLiteral("8 single W4.1=1");
    QTest::newRow("a losers' game of a single elimination") << QStringLiteral("8 single L1.1=1");
    QTest::newRow("a seed not in the game") << QStringLiteral("8 single W1.1=2");
    QTest::newRow("a game not ready") << QStringLiteral("8 single W2.1=1");
    QTest::newRow("one game twice") << QStringLiteral("8 single W1.1=1 W1.1=8");
    QTest::newRow("no seed") << QStringLiteral("8 single W1.1=");
    QTest::newRow("no round") << QStringLiteral("8 single W.1=1");
    QTest::newRow("no equals sign") << QStringLiteral("8 single W1.1");
    QTest::newRow("a second game of the grand final not played")
        << QStringLiteral("2 double W1.1=1 G1.1=1 G2.1=1");
}

void TestBracket::damagedTextReadsAsNoBracket()
{
    QFETCH(QString, text);
    QVERIFY(!Bracket::fromText(text));
}

QTEST_APPLESS_MAIN(TestBracket)
#include "tst_bracket.moc"
