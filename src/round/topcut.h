#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace Zuvi::Round {

/// One row of the final standings as the top cut reads it.
struct CutStandingsRow
{
    QString name;
    bool dropped = false;
};

/// The seeds of a top cut, or why none could be made.
struct CutSeeding
{
    /// The entrants by seed: seed 1 first. Empty when refused.
    QStringList seeds;
    /// Why the cut was refused, as a message shows it; empty when made.
    QString errorString;

    /// Whether the seeds were made.
    bool isValid() const { return errorString.isEmpty(); }
};

/// The sizes a top cut can have: 2, 4, 8, 16 and 32.
QList<int> cutSizes();

/// Whether size is one of cutSizes().
bool isCutSize(int size);

/// The seeds of a top cut of size entrants: from standings, already in their final order,
/// the first size entrants who did not drop, in that order (a dropped entrant's place goes to
/// the next one). Refused, with a reason, for a size that is not one of cutSizes() or larger
/// than the number of entrants who did not drop.
CutSeeding seedTopCut(const QList<CutStandingsRow> &standings, int size);

/// The first-round games of a bracket of size seeds (seeds counted from 1), in bracket order:
/// the winners of games 2i and 2i + 1 (counted from 0) meet next, and so on up to the final.
/// Each game's seeds add up to size + 1, seeds 1 and 2 can meet only in the final, seeds 1 to
/// 4 only from the semifinals on, seeds 1 to 8 only from the quarterfinals on. For 8 seeds:
/// 1-8, 4-5, 2-7, 3-6. Empty when size is not one of cutSizes().
QList<std::pair<int, int>> firstRoundOrder(int size);

} // namespace Zuvi::Round
