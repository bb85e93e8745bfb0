// A top cut's bracket under any sequence of recorded, changed and taken-back winners, of any
// size and kind. After every step: each decided game's winner is one of its two players, each
// ready game has two different players known and no winner, no seed is in two ready games,
// nobody has lost more often than the kind allows, a refused step changed nothing, and once
// the cut is over nothing is ready and every seed has its one place, each place one more
// than the seeds placed above it.

#include "check.h"

#include "round/bracket.h"
#include "round/topcut.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QHash>
#include <QSet>

#include <cstdint>

using Zuvi::Round::Bracket;
using Zuvi::Round::BracketGame;
using Zuvi::Round::BracketKind;
using Zuvi::Round::GameId;
using Zuvi::Round::Placing;

namespace {

QHash<GameId, int> winners(const Bracket &bracket)
{
    QHash<GameId, int> decided;
    for (const BracketGame &game : bracket.games()) {
        if (const std::optional<int> winner = bracket.winner(game.id))
            decided.insert(game.id, *winner);
    }
    return decided;
}

void checkBracket(const Bracket &bracket)
{
    const int seeds = bracket.seedCount();
    QList<int> losses(seeds + 1, 0);
    for (const BracketGame &game : bracket.games()) {
        if (!bracket.isDecided(game.id))
            continue;
        const std::optional<int> first = bracket.player(game.first);
        const std::optional<int> second = bracket.player(game.second);
        ZUVI_CHECK(first && second && *first != *second);
        ZUVI_CHECK(bracket.winner(game.id) == first || bracket.winner(game.id) == second);
        const std::optional<int> loser = bracket.loser(game.id);
        ZUVI_CHECK(loser && loser != bracket.winner(game.id) && *loser >= 1 && *loser <= seeds);
        if (game.id.side != Zuvi::Round::BracketSide::ThirdPlace)
            ++losses[*loser];
    }
    const int allowed = bracket.kind() == BracketKind::DoubleElimination ? 2 : 1;
    for (const int count : std::as_const(losses))
        ZUVI_CHECK(count <= allowed);

    QSet<int> playing;
    for (const GameId &id : bracket.readyGames()) {
        const BracketGame game = *bracket.game(id);
        const std::optional<int> first = bracket.player(game.first);
        const std::optional<int> second = bracket.player(game.second);
        ZUVI_CHECK(!bracket.isDecided(id));
        ZUVI_CHECK(first && second && *first != *second);
        ZUVI_CHECK(!playing.contains(*first) && !playing.contains(*second));
        playing << *first << *second;
    }

    const QList<Placing> placings = bracket.placings();
    QSet<int> placed;
    for (const Placing &placing : placings) {
        ZUVI_CHECK(placing.seed >= 1 && placing.seed <= seeds);
        ZUVI_CHECK(!placed.contains(placing.seed));
        placed.insert(placing.seed);
        ZUVI_CHECK(placing.place >= 1 && placing.place <= seeds);
    }
    if (bracket.isFinished()) {
        ZUVI_CHECK(bracket.readyGames().isEmpty());
        ZUVI_CHECK(placings.size() == seeds);
        for (const Placing &placing : placings) {
            qsizetype better = 0;
            for (const Placing &other : placings)
                better += other.place < placing.place ? 1 : 0;
            ZUVI_CHECK(placing.place == better + 1);
        }
    } else {
        ZUVI_CHECK(!bracket.readyGames().isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const QList<int> sizes = Zuvi::Round::cutSizes();
    const int seeds = sizes.at(data.ConsumeIntegralInRange<int>(0, int(sizes.size()) - 1));
    const auto kind = BracketKind(data.ConsumeIntegralInRange<int>(0, 2));
    Bracket bracket = *Bracket::build(seeds, kind);
    checkBracket(bracket);

    // Up to 200 steps: enough to play a cut of 32 to its end twice over.
    for (int step = 0; step < 200 && data.remaining_bytes() > 0; ++step) {
        const QHash<GameId, int> before = winners(bracket);
        switch (data.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
        case 1: {
            // A winner for a ready game, mostly; sometimes any game and seed at all.
            const QList<GameId> ready = bracket.readyGames();
            GameId id;
            int seed = 0;
            if (!ready.isEmpty() && data.ConsumeBool()) {
                id = ready.at(data.ConsumeIntegralInRange<qsizetype>(0, ready.size() - 1));
                const BracketGame game = *bracket.game(id);
                seed = *bracket.player(data.ConsumeBool() ? game.first : game.second);
            } else {
                const BracketGame &game = bracket.games().at(
                    data.ConsumeIntegralInRange<qsizetype>(0, bracket.games().size() - 1));
                id = game.id;
                seed = data.ConsumeIntegralInRange<int>(0, seeds + 1);
            }
            const bool wasReady = ready.contains(id);
            const bool laterDecided = !bracket.decidedLaterGames(id).isEmpty();
            const Bracket::RecordRefusal refusal = bracket.recordWinner(id, seed);
            if (refusal == Bracket::RecordRefusal::None) {
                ZUVI_CHECK(bracket.winner(id) == seed);
                ZUVI_CHECK(wasReady || before.contains(id));
                ZUVI_CHECK(!laterDecided || before.value(id) == seed);
            } else {
                ZUVI_CHECK(winners(bracket) == before);
                ZUVI_CHECK(refusal != Bracket::RecordRefusal::LaterGamesDecided || laterDecided);
            }
            break;
        }
        case 2: {
            const BracketGame &game = bracket.games().at(
                data.ConsumeIntegralInRange<qsizetype>(0, bracket.games().size() - 1));
            const QList<GameId> later = bracket.decidedLaterGames(game.id);
            const QList<GameId> cleared = bracket.clearWinner(game.id);
            if (before.contains(game.id))
                ZUVI_CHECK(cleared == QList<GameId>{game.id} + later);
            else
                ZUVI_CHECK(cleared.isEmpty() && later.isEmpty());
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                ZUVI_CHECK(bracket.isDecided(it.key()) == !cleared.contains(it.key()));
            break;
        }
        default: {
            // Plays every ready game, the first player winning, as a round would.
            for (const GameId &id : bracket.readyGames()) {
                const int seed = *bracket.player(bracket.game(id)->first);
                ZUVI_CHECK(bracket.recordWinner(id, seed) == Bracket::RecordRefusal::None);
            }
            break;
        }
        }
        checkBracket(bracket);
    }
    return 0;
}
