#include "round/topcut.h"

namespace Zuvi::Round {

QList<int> cutSizes()
{
    return {2, 4, 8, 16, 32};
}

bool isCutSize(int size)
{
    return cutSizes().contains(size);
}

CutSeeding seedTopCut(const QList<CutStandingsRow> &standings, int size)
{
    CutSeeding result;
    if (!isCutSize(size)) {
        result.errorString =
            QStringLiteral("A top cut has 2, 4, 8, 16 or 32 entrants, not %1.").arg(size);
        return result;
    }
    QStringList seeds;
    for (const CutStandingsRow &row : standings) {
        if (row.dropped)
            continue;
        seeds.append(row.name);
        if (seeds.size() == size)
            break;
    }
    if (seeds.size() < size) {
        result.errorString =
            QStringLiteral("A top %1 needs %1 entrants who have not dropped; there %2 %3.")
                .arg(size)
                .arg(seeds.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                .arg(seeds.size());
        return result;
    }
    result.seeds = seeds;
    return result;
}

QList<std::pair<int, int>> firstRoundOrder(int size)
{
    if (!isCutSize(size))
        return {};
    // Each step doubles the field: every seed s of the smaller bracket keeps its place and
    // takes on the seed that makes the sum one more than the new field, so the better seeds
    // stay as far apart as the smaller bracket had them.
    QList<int> order{1};
    for (int field = 2; field <= size; field *= 2) {
        QList<int> next;
        next.reserve(field);
        for (const int seed : std::as_const(order)) {
            next.append(seed);
            next.append(field + 1 - seed);
        }
        order = next;
    }
    QList<std::pair<int, int>> games;
    games.reserve(size / 2);
    for (qsizetype i = 0; i < order.size(); i += 2)
        games.append({order.at(i), order.at(i + 1)});
    return games;
}

} // namespace Zuvi::Round
