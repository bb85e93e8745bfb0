#include "round/firstdraw.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zuvi::Round {

namespace {

// Index floor(r * count) of a list of count entries, kept inside the list whatever the
// source returns (a value of 1, a negative one or NaN would otherwise point outside it).
qsizetype drawIndex(const UniformRandom &random, qsizetype count)
{
    const double scaled = std::floor(random() * static_cast<double>(count));
    if (!(scaled >= 0.0))
        return 0;
    if (scaled >= static_cast<double>(count))
        return count - 1;
    return static_cast<qsizetype>(scaled);
}

// The entrants not drawn yet, in their order. Taking the k-th of them costs O(log n)
// through a Fenwick tree of "still there" counts; removing from the middle of a list
// each time would move the rest of it at every draw (quadratic in the entrants).
class Remaining
{
public:
    explicit Remaining(QStringList &entrants)
        : m_entrants(entrants), m_tree(entrants.size() + 1, 0), m_count(entrants.size())
    {
        for (qsizetype i = 1; i <= m_count; ++i) {
            m_tree[i] += 1;
            const qsizetype parent = i + (i & -i);
            if (parent <= m_count)
                m_tree[parent] += m_tree[i];
        }
        m_top = 1;
        while (m_top * 2 <= m_count)
            m_top *= 2;
    }

    qsizetype count() const { return m_count; }

    QString take(qsizetype k)
    {
        // The position whose prefix count is k + 1.
        qsizetype position = 0;
        qsizetype left = k + 1;
        for (qsizetype step = m_top; step > 0; step /= 2) {
            const qsizetype next = position + step;
            if (next < m_tree.size() && m_tree[next] < left) {
                position = next;
                left -= m_tree[next];
            }
        }
        for (qsizetype i = position + 1; i < m_tree.size(); i += i & -i)
            m_tree[i] -= 1;
        --m_count;
        return std::move(m_entrants[position]);
    }

private:
    QStringList &m_entrants;
    QList<qsizetype> m_tree;
    qsizetype m_count;
    qsizetype m_top = 1;
};

QString takeDrawn(Remaining &remaining, const UniformRandom &random)
{
    return remaining.take(drawIndex(random, remaining.count()));
}

} // namespace

Pairing drawFirstRound(QStringList &entrants, const UniformRandom &random,
                       const QList<ApartPair> &keptApart)
{
    Pairing pairing;
    const qsizetype passes =
        static_cast<qsizetype>(roundHalfEven(static_cast<double>(entrants.size()) / 2.0)) + 1;
    pairing.left.reserve(passes);
    pairing.right.reserve(passes);
    Remaining remaining(entrants);
    for (qsizetype pass = 0; pass < passes; ++pass) {
        if (remaining.count() == 0)
            continue;
        pairing.left.append(takeDrawn(remaining, random));
        if (remaining.count() == 0)
            pairing.right.append(bye());
        else
            pairing.right.append(takeDrawn(remaining, random));
    }
    entrants.clear();
    if (!keptApart.isEmpty())
        keepApartInDraw(pairing, keptApart);
    return pairing;
}

void keepApartInDraw(Pairing &pairing, const QList<ApartPair> &keptApart)
{
    QSet<std::pair<QString, QString>> apart;
    apart.reserve(keptApart.size() * 2);
    for (const ApartPair &pair : keptApart) {
        apart.insert({pair.first, pair.second});
        apart.insert({pair.second, pair.first});
    }
    const auto clash = [&](qsizetype table) {
        return apart.contains({pairing.left.at(table), pairing.right.at(table)});
    };
    const qsizetype tables = std::min(pairing.left.size(), pairing.right.size());
    for (qsizetype i = 0; i < tables; ++i) {
        if (!clash(i))
            continue;
        // The four exchanges between table i and table j: i's player 2 or player 1 with j's
        // player 1 or player 2; "Bye" never moves.
        bool moved = false;
        for (qsizetype j = 0; j < tables && !moved; ++j) {
            if (j == i)
                continue;
            const bool byeAtJ = pairing.right.at(j) == bye();
            for (int exchange = 0; exchange < 4 && !moved; ++exchange) {
                QString &mine = exchange < 2 ? pairing.right[i] : pairing.left[i];
                const bool theirsRight = exchange % 2 == 1;
                if (theirsRight && byeAtJ)
                    continue;
                QString &theirs = theirsRight ? pairing.right[j] : pairing.left[j];
                std::swap(mine, theirs);
                moved = !clash(i) && !clash(j);
                if (!moved)
                    std::swap(mine, theirs);
            }
        }
    }
}

} // namespace Zuvi::Round
