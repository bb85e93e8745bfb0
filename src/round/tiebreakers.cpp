#include "round/tiebreakers.h"

#include "round/pairing.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace Zuvi::Round {

namespace {

struct Known
{
    Tiebreaker tiebreaker;
    const char *word;
    const char *name;
    const char *heading;
};

constexpr Known kKnown[] = {
    {Tiebreaker::Power, "power", "Power", "Power"},
    {Tiebreaker::OpponentsScore, "opponents", "Opponents' average score", "Opp. score"},
    {Tiebreaker::ExtendedOpponentsScore, "extended", "Extended strength of schedule",
     "Ext. opp. score"},
    {Tiebreaker::OpponentsWinPercentage, "winpercentage", "Opponents' win percentage",
     "Opp. win %"},
    {Tiebreaker::HeadToHead, "headtohead", "Head-to-head", "Head-to-head"},
};

const Known &known(Tiebreaker tiebreaker)
{
    for (const Known &k : kKnown) {
        if (k.tiebreaker == tiebreaker)
            return k;
    }
    return kKnown[0];
}

} // namespace

QList<Tiebreaker> allTiebreakers()
{
    QList<Tiebreaker> all;
    for (const Known &k : kKnown)
        all.append(k.tiebreaker);
    return all;
}

QList<Tiebreaker> defaultTiebreakers()
{
    return {Tiebreaker::Power};
}

QString tiebreakerName(Tiebreaker tiebreaker)
{
    return QString::fromLatin1(known(tiebreaker).name);
}

QString tiebreakerHeading(Tiebreaker tiebreaker)
{
    return QString::fromLatin1(known(tiebreaker).heading);
}

QString tiebreakersText(const QList<Tiebreaker> &chosen)
{
    QStringList words;
    for (const Tiebreaker tiebreaker : chosen)
        words.append(QString::fromLatin1(known(tiebreaker).word));
    return words.join(QLatin1Char(','));
}

QList<Tiebreaker> tiebreakersFromText(const QString &text)
{
    QList<Tiebreaker> chosen;
    for (const QString &word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (const Known &k : kKnown) {
            if (word.trimmed() == QLatin1String(k.word) && !chosen.contains(k.tiebreaker))
                chosen.append(k.tiebreaker);
        }
    }
    return chosen.isEmpty() ? defaultTiebreakers() : chosen;
}

QList<Tiebreaker> tiebreakColumns(const QList<Tiebreaker> &chosen)
{
    QList<Tiebreaker> columns;
    for (const Tiebreaker tiebreaker : chosen) {
        if (tiebreaker != Tiebreaker::Power)
            columns.append(tiebreaker);
    }
    return columns;
}

QString tiebreakText(double value)
{
    if (std::isnan(value))
        return QString();
    return QString::number(value, 'f', 2);
}

} // namespace Zuvi::Round
