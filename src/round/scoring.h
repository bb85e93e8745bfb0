#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Zuvi::Round {

/// The five results of player 1's list, in list order.
QStringList resultTexts();

/// How a True Draw scores: the 3 points of a game split 2 to 1 with player 1 the 2 (the
/// standing rule), or 1 point for each player. Either way a score stays a whole number.
enum class DrawRule { Split = 0, OnePointEach = 1 };

/// The rule as the organiser reads it: "3 points split 2 to 1" or "1 point each".
QString drawRuleText(DrawRule rule);

/// The rule of a stored value (0 or 1); anything else is the standing rule.
DrawRule drawRuleFromValue(qint64 value);

/// Player 1's points for a result text compared exactly: Full Win 3, Full Loss 0,
/// Modified Win 2, Modified Loss 1, True Draw 2 (1.5 rounded half to even) or 1 where each
/// player gets 1; any other text, the empty one included, 0.
int player1Points(const QString &result, DrawRule rule = DrawRule::Split);

/// Player 2's points for player 1's result: 3 minus player 1's, or 1 for a True Draw where
/// each player gets 1.
int player2Points(const QString &result, DrawRule rule = DrawRule::Split);

/// Player 2's points in a game recorded with player 1's result and points: a True Draw
/// that gave player 1 one point was scored one each; any other game shares its 3 points.
int player2PointsOf(const QString &result1, int points1);

/// What a result gives both players, as the round window says it ("Player 1 gets 2,
/// player 2 gets 1"); empty for a text that is not one of the five.
QString pointsSentence(const QString &result, DrawRule rule);

/// The result shown for player 2 when player 1's result is chosen from the list, or
/// nothing for a text that is not one of the five (the caption then stays as it was).
std::optional<QString> player2Result(const QString &result);

/// A player's accumulated power as the standings show it: written out without an
/// exponent, to at most 15 significant digits (what a double holds of a decimal number),
/// without trailing zeros, so that powers typed as 0.1 and 0.2 add up to "0.3" and a
/// power of 1e15 shows all its digits.
QString powerText(double power);

} // namespace Zuvi::Round
