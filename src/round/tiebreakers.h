#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Zuvi::Round {

/// What orders entrants of equal score in the standings, in the order the organiser chose
/// them; the name decides last.
enum class Tiebreaker {
    /// The accumulated power, higher first.
    Power,
    /// The average over the games played of the opponent's current score (byes left out).
    OpponentsScore,
    /// The average over the games played of the opponent's own OpponentsScore.
    ExtendedOpponentsScore,
    /// The average over the games played of the opponent's share of its games won (a Full or
    /// Modified Win; byes left out), each share at least one third, as a percentage.
    OpponentsWinPercentage,
    /// Between exactly two entrants equal on everything before it who met: the one with
    /// more points from their games against each other goes first.
    HeadToHead,
};

/// Every tiebreaker, in the order a choice lists them.
QList<Tiebreaker> allTiebreakers();

/// The tiebreakers of a tournament whose organiser chose none: power alone.
QList<Tiebreaker> defaultTiebreakers();

/// The tiebreaker's name as the organiser reads it in the dialog and the footnotes.
QString tiebreakerName(Tiebreaker tiebreaker);

/// The short heading of the tiebreaker's column in the standings.
QString tiebreakerHeading(Tiebreaker tiebreaker);

/// The chosen list as it is stored ("power,opponents,extended,winpercentage,headtohead").
QString tiebreakersText(const QList<Tiebreaker> &chosen);

/// The chosen list read back from its stored text: unknown or repeated words are left out,
/// and an empty result (nothing stored) is the default.
QList<Tiebreaker> tiebreakersFromText(const QString &text);

/// The tiebreakers of the chosen list that are shown as columns of their own (power has its
/// column already).
QList<Tiebreaker> tiebreakColumns(const QList<Tiebreaker> &chosen);

/// A tiebreaker's value as a standings column shows it: two decimals, or nothing where the
/// tiebreaker did not apply (head-to-head outside a tied pair who met).
QString tiebreakText(double value);

} // namespace Zuvi::Round
