#pragma once

// What recording a game writes: the game with its result, and the standings changes it
// makes. Shared by the pairing (a bye's Full Win recorded with it) and the games' steps.

#include "round/pairing.h"
#include "round/scoring.h"
#include "tournament/progresstables.h"
#include "tournament/progresstypes.h"

#include <QList>
#include <QString>

namespace Zuvi {

/// A game played at a seat of a pairing, with player 1's result and both powers (a bye has
/// no power): what "Game Over", a game recorded late and an amend record.
inline Progress::Game gameWithResult(Progress::Game game, const QString &result1, double power1,
                                     double power2, const QString &station, Round::DrawRule draws)
{
    game.station = station;
    game.result1 = result1;
    game.points1 = Round::player1Points(result1, draws);
    game.power1 = power1;
    game.power2 = game.player2 == Round::bye() ? 0 : power2;
    return game;
}

/// The standings changes of a game: player 1's points and power, and player 2's unless
/// the game is against the bye; sign -1 takes them back.
inline QList<StandingsChange> changesOf(const Progress::Game &game, int sign)
{
    QList<StandingsChange> changes{{game.player1, sign * game.points1, sign * game.power1}};
    if (game.player2 != Round::bye())
        changes.append({game.player2, sign * Round::player2PointsOf(game.result1, game.points1),
                        sign * game.power2});
    return changes;
}

} // namespace Zuvi
