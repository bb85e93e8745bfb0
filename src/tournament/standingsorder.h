#pragma once

#include "round/tiebreakers.h"
#include "tournament/progresstypes.h"

#include <QList>

namespace Zuvi::Progress {

/// The standings rows (given as stored: score descending, power descending, name
/// ascending) in the order of the chosen tiebreakers, each row's tiebreaks holding one value
/// per chosen tiebreaker (NaN where it does not apply). The games are every recorded game;
/// games of entrants who have dropped still count for their opponents. With power alone
/// chosen the rows come back in the order given.
QList<Progress::StandingsRow> orderStandings(const QList<Progress::StandingsRow> &rows,
                                             const QList<Progress::Game> &games,
                                             const QList<Round::Tiebreaker> &chosen);

/// The ranks of rows in the order orderStandings() gives: a row with the same score and the
/// same value of every chosen tiebreaker as the row above shares its rank, and the next
/// different row takes its position (1, 2, 2, 4).
QList<int> tiebreakRanks(const QList<Progress::StandingsRow> &ordered,
                         const QList<Round::Tiebreaker> &chosen);

} // namespace Zuvi::Progress
