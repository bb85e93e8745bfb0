#include "tournament/standingsorder.h"

#include "round/pairing.h"
#include "round/scoring.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace Zuvi::Progress {

using namespace Round;

namespace {

/// A value kept to nine decimals, so that averages of equal standing made in a different
/// order compare equal and the sort's order is strict.
double settled(double value)
{
    return std::round(value * 1e9) / 1e9;
}

bool isWin(const QString &result)
{
    return result == QLatin1String("Full Win") || result == QLatin1String("Modified Win");
}

bool isLoss(const QString &result)
{
    return result == QLatin1String("Full Loss") || result == QLatin1String("Modified Loss");
}

/// One game between two entrants (byes are no such game), by their places in the table of
/// everyone who played.
struct Meeting
{
    int a = 0;
    int b = 0;
    int pointsA = 0;
    int pointsB = 0;
};

} // namespace

QList<Progress::StandingsRow> orderStandings(const QList<Progress::StandingsRow> &rows,
                                             const QList<Progress::Game> &games,
                                             const QList<Tiebreaker> &chosen)
{
    if (chosen == defaultTiebreakers())
        return rows;

    // Everyone who played, the standings' rows first: a game's player missing from the
    // standings still counts for the opponent, with no score.
    const int n = int(rows.size());
    QHash<QString, int> place;
    place.reserve(n);
    for (int i = 0; i < n; ++i)
        place.insert(rows.at(i).name, i);
    std::vector<double> score(rows.size());
    for (int i = 0; i < n; ++i)
        score[i] = rows.at(i).score;
    const auto placeOf = [&](const QString &name) {
        const auto it = place.constFind(name);
        if (it != place.cend())
            return it.value();
        const int at = int(score.size());
        place.insert(name, at);
        score.push_back(0);
        return at;
    };

    std::vector<Meeting> meetings;
    meetings.reserve(games.size());
    std::vector<int> winners;
    winners.reserve(games.size());
    for (const Progress::Game &game : games) {
        if (game.player2 == bye())
            continue;
        const Meeting meeting{placeOf(game.player1), placeOf(game.player2), game.points1,
                              player2PointsOf(game.result1, game.points1)};
        meetings.push_back(meeting);
        // A Full or Modified Win is a game won; a draw or a result typed otherwise is not.
        winners.push_back(isWin(game.result1) ? meeting.a : isLoss(game.result1) ? meeting.b : -1);
    }
    const std::size_t everyone = score.size();
    std::vector<int> played(everyone, 0);
    std::vector<int> won(everyone, 0);
    std::vector<double> opponentsScore(everyone, 0);
    std::vector<double> extended(everyone, 0);
    std::vector<double> winShare(everyone, 0);
    for (std::size_t m = 0; m < meetings.size(); ++m) {
        ++played[meetings[m].a];
        ++played[meetings[m].b];
        if (winners[m] >= 0)
            ++won[winners[m]];
    }
    for (const Meeting &meeting : meetings) {
        opponentsScore[meeting.a] += score[meeting.b];
        opponentsScore[meeting.b] += score[meeting.a];
    }
    const auto share = [&](int p) {
        return std::max(1.0 / 3.0, played[p] > 0 ? double(won[p]) / played[p] : 0.0);
    };
    for (const Meeting &meeting : meetings) {
        winShare[meeting.a] += share(meeting.b);
        winShare[meeting.b] += share(meeting.a);
    }
    for (std::size_t p = 0; p < everyone; ++p) {
        if (played[p] > 0) {
            opponentsScore[p] /= played[p];
            winShare[p] = winShare[p] * 100 / played[p];
        }
    }
    for (const Meeting &meeting : meetings) {
        extended[meeting.a] += opponentsScore[meeting.b];
        extended[meeting.b] += opponentsScore[meeting.a];
    }
    for (std::size_t p = 0; p < everyone; ++p) {
        if (played[p] > 0)
            extended[p] /= played[p];
    }

    const QList<Tiebreaker> columns = tiebreakColumns(chosen);
    const double none = std::numeric_limits<double>::quiet_NaN();
    QList<Progress::StandingsRow> out = rows;
    for (int i = 0; i < n; ++i) {
        Progress::StandingsRow &row = out[i];
        row.tiebreaks.clear();
        row.tiebreaks.reserve(columns.size());
        for (const Tiebreaker tiebreaker : columns) {
            switch (tiebreaker) {
            case Tiebreaker::OpponentsScore:
                row.tiebreaks.append(settled(opponentsScore[i]));
                break;
            case Tiebreaker::ExtendedOpponentsScore:
                row.tiebreaks.append(settled(extended[i]));
                break;
            case Tiebreaker::OpponentsWinPercentage:
                row.tiebreaks.append(settled(winShare[i]));
                break;
            case Tiebreaker::HeadToHead:
            case Tiebreaker::Power:
                row.tiebreaks.append(none);
                break;
            }
        }
    }

    // The value a tiebreaker compares (higher first); head-to-head is settled afterwards.
    const auto valueOf = [&](const Progress::StandingsRow &row, qsizetype chosenAt) {
        const Tiebreaker tiebreaker = chosen.at(chosenAt);
        if (tiebreaker == Tiebreaker::Power)
            return row.power;
        if (tiebreaker == Tiebreaker::HeadToHead)
            return 0.0;
        return row.tiebreaks.at(columns.indexOf(tiebreaker));
    };
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        const Progress::StandingsRow &a = out.at(x);
        const Progress::StandingsRow &b = out.at(y);
        if (a.score != b.score)
            return a.score > b.score;
        for (qsizetype c = 0; c < chosen.size(); ++c) {
            const double va = valueOf(a, c);
            const double vb = valueOf(b, c);
            if (va != vb)
                return va > vb;
        }
        const int byName = a.name.compare(b.name);
        if (byName != 0)
            return byName < 0;
        return x < y;
    });

    const qsizetype headToHead = chosen.indexOf(Tiebreaker::HeadToHead);
    if (headToHead >= 0) {
        const qsizetype column = columns.indexOf(Tiebreaker::HeadToHead);
        // The points each of two entrants took from their games against each other, the
        // lower place's first.
        const auto pairKey = [](int x, int y) {
            return (quint64(quint32(std::min(x, y))) << 32) | quint32(std::max(x, y));
        };
        QHash<quint64, std::pair<int, int>> between;
        for (const Meeting &meeting : meetings) {
            std::pair<int, int> &points = between[pairKey(meeting.a, meeting.b)];
            points.first += meeting.a < meeting.b ? meeting.pointsA : meeting.pointsB;
            points.second += meeting.a < meeting.b ? meeting.pointsB : meeting.pointsA;
        }
        // The rows equal on the score and every tiebreaker before head-to-head.
        const auto tied = [&](int x, int y) {
            const Progress::StandingsRow &a = out.at(x);
            const Progress::StandingsRow &b = out.at(y);
            if (a.score != b.score)
                return false;
            for (qsizetype c = 0; c < headToHead; ++c) {
                if (valueOf(a, c) != valueOf(b, c))
                    return false;
            }
            return true;
        };
        std::size_t start = 0;
        while (start < order.size()) {
            std::size_t end = start + 1;
            while (end < order.size() && tied(order[start], order[end]))
                ++end;
            if (end - start == 2) {
                const int a = order[start];
                const int b = order[start + 1];
                const auto it = between.constFind(pairKey(a, b));
                const bool met = it != between.cend();
                const int pointsA = met ? (a < b ? it->first : it->second) : 0;
                const int pointsB = met ? (a < b ? it->second : it->first) : 0;
                if (met) {
                    out[a].tiebreaks[column] = pointsA;
                    out[b].tiebreaks[column] = pointsB;
                    if (pointsB > pointsA)
                        std::swap(order[start], order[start + 1]);
                }
            }
            start = end;
        }
    }

    QList<Progress::StandingsRow> ordered;
    ordered.reserve(out.size());
    for (const int index : order)
        ordered.append(std::move(out[index]));
    return ordered;
}

QList<int> tiebreakRanks(const QList<Progress::StandingsRow> &ordered,
                         const QList<Tiebreaker> &chosen)
{
    const bool byPower = chosen.contains(Tiebreaker::Power);
    const auto same = [&](const Progress::StandingsRow &a, const Progress::StandingsRow &b) {
        if (a.score != b.score || (byPower && a.power != b.power))
            return false;
        if (a.tiebreaks.size() != b.tiebreaks.size())
            return false;
        for (qsizetype c = 0; c < a.tiebreaks.size(); ++c) {
            const double va = a.tiebreaks.at(c);
            const double vb = b.tiebreaks.at(c);
            if (va != vb && !(std::isnan(va) && std::isnan(vb)))
                return false;
        }
        return true;
    };
    QList<int> ranks;
    ranks.reserve(ordered.size());
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        if (i > 0 && same(ordered.at(i), ordered.at(i - 1)))
            ranks.append(ranks.constLast());
        else
            ranks.append(int(i) + 1);
    }
    return ranks;
}

} // namespace Zuvi::Progress
