#pragma once

// Model tests that play "the game at row N of the round window's lists", as an organiser
// picks it: the row is turned into the game it shows before the model is asked.

#include "tournament/tournamentprogress.h"

namespace Zuvi::Test {

/// The game the round window shows at row of its lists; a null game past the last row.
inline Progress::GameRef gameAtRow(const TournamentProgress &model, int row)
{
    const QList<int> &open = model.openSeats();
    if (row < 0 || row >= open.size())
        return {};
    return model.openRoundGame(open.at(row) + 1);
}

/// Records the game at row as "Game Over" records it; false where the model refused it.
inline bool recordAtRow(TournamentProgress &model, int row, const QString &result1, double power1,
                        double power2)
{
    return model.recordGame(gameAtRow(model, row), result1, power1, power2) ==
           TournamentProgress::RecordRefusal::None;
}

/// Plays a two-round tournament of A, B, C and D to its end, the draw taking the first
/// entrant left and every power 1: A beats B by a Modified Win and C beats D; then A beats C
/// and D beats B. C and D end level on score (3) and power (2); C's opponents average 4
/// points, D's 2. The tiebreakers are the model's as chosen before.
inline void playTwoRoundsWithATie(TournamentProgress &model)
{
    model.setRandomSource([] { return 0.0; });
    for (const char *name : {"A", "B", "C", "D"})
        model.addEntrant(QString::fromLatin1(name), QStringLiteral("Stark"));
    model.startRound(QStringLiteral("2"));
    recordAtRow(model, 0, QStringLiteral("Modified Win"), 1, 1); // A-B
    recordAtRow(model, 0, QStringLiteral("Full Win"), 1, 1);     // C-D
    model.endRound();
    model.startRound(QStringLiteral("2"));
    recordAtRow(model, 0, QStringLiteral("Full Loss"), 1, 1); // C-A
    recordAtRow(model, 0, QStringLiteral("Full Loss"), 1, 1); // B-D
    model.endRound();
}

} // namespace Zuvi::Test
