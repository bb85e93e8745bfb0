#pragma once

#include "round/pairing.h"

#include <functional>

namespace Zuvi::Round {

/// A random source giving numbers uniform in [0, 1).
using UniformRandom = std::function<double()>;

/// The first-round draw. With n entrants and h = n / 2 rounded half to even, it runs h + 1
/// passes; each pass draws one entrant into left and, if any remain, a second into right,
/// else "Bye". Each draw takes index floor(r * c) of the c entrants left and removes that
/// entrant from `entrants`, so the list is empty afterwards and every entrant is drawn
/// exactly once. A source that returns a value outside [0, 1) is clamped into range.
/// Pairs in keptApart that the draw put at one table are then moved apart as
/// keepApartInDraw() does; a draw without such a pair stays exactly as drawn.
Pairing drawFirstRound(QStringList &entrants, const UniformRandom &random,
                       const QList<ApartPair> &keptApart = {});

/// Moves apart, where one exchange of two players between two tables can, every pair of
/// keptApart that sits at one table: table by table from the first, the player 2 (then
/// the player 1) of such a table changes places with player 1 or player 2 of the first other
/// table where, after it, neither table seats a pair kept apart; where there is none the
/// table stays as drawn. "Bye" stays
/// where it is. Deterministic: the same draw and pairs give the same result.
void keepApartInDraw(Pairing &pairing, const QList<ApartPair> &keptApart);

} // namespace Zuvi::Round
