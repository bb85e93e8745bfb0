#pragma once

#include "round/bracket.h"

#include <QLineF>
#include <QList>
#include <QRectF>

#include <optional>

namespace Zuvi::Publish {

/// One game's box in a drawn bracket.
struct BracketBox
{
    Round::GameId game;
    QRectF rect;
};

/// The line from a game to the game its winner goes on to, as horizontal and vertical pieces
/// from the middle of the first box's right edge to the middle of the second box's left edge.
struct BracketLink
{
    Round::GameId from;
    Round::GameId to;
    QList<QLineF> lines;
};

/// Where the games of a bracket and the lines between them go, in units of one box height:
/// rounds as columns from left to right, each game level with the middle of the games that
/// feed it. A loser's move into the losers' side or to the third-place game has no line; the
/// game's slot names it.
struct BracketLayout
{
    /// Every game's box, in the order of the bracket's games().
    QList<BracketBox> boxes;
    /// A line for each game whose winner goes on to another game.
    QList<BracketLink> links;
    /// The rectangle holding every box and line, its top left corner at (0, 0).
    QRectF bounds;

    /// The box of the game, or nothing when the layout has none.
    std::optional<QRectF> boxOf(const Round::GameId &game) const;
};

/// The width of a game's box in units of its height.
inline constexpr qreal kBracketBoxWidth = 5.0;

/// Lays out the bracket: single elimination as one tree with the third-place game under the
/// final; double elimination with the winners' side on top, the losers' side under it and the
/// grand final (and its second game) to the right of both.
BracketLayout bracketLayout(const Round::Bracket &bracket);

} // namespace Zuvi::Publish
