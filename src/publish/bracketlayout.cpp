#include "publish/bracketlayout.h"

#include <QHash>

#include <algorithm>

namespace Zuvi::Publish {

using Round::BracketGame;
using Round::BracketSide;
using Round::GameId;
using Round::GameSlot;

namespace {

constexpr qreal kBoxHeight = 1.0;
// From one game's top to the next one's in a first round: a third of a box between them.
constexpr qreal kRowPitch = 1.3;
// From one round's left edge to the next one's: room for the lines between the boxes.
constexpr qreal kColumnGap = 1.2;
constexpr qreal kColumnPitch = kBracketBoxWidth + kColumnGap;
// Between the winners' side and the losers' side, and above the third-place game.
constexpr qreal kSideGap = 1.0;

qreal columnLeft(int column)
{
    return column * kColumnPitch;
}

QRectF boxAt(int column, qreal top)
{
    return {columnLeft(column), top, kBracketBoxWidth, kBoxHeight};
}

// The tops of the games of one side, by round: the first round listed from top, each later
// game level with the middle of the games that feed it from the same side.
class SideTops final
{
public:
    qreal &at(int round, int index) { return m_tops[round][index]; }
    qreal value(int round, int index) const { return m_tops.value(round).value(index); }
    qreal bottom() const
    {
        qreal bottom = 0;
        for (const auto &round : m_tops) {
            for (const qreal top : round)
                bottom = std::max(bottom, top + kBoxHeight);
        }
        return bottom;
    }

private:
    QHash<int, QHash<int, qreal>> m_tops;
};

// The winners' side (or the single tree): round r has gameCount >> (r - 1) games.
SideTops winnersTops(int firstRoundGames, int rounds, qreal top)
{
    SideTops tops;
    for (int i = 1; i <= firstRoundGames; ++i)
        tops.at(1, i) = top + (i - 1) * kRowPitch;
    for (int r = 2; r <= rounds; ++r) {
        for (int i = 1; i <= firstRoundGames >> (r - 1); ++i)
            tops.at(r, i) = (tops.value(r - 1, 2 * i - 1) + tops.value(r - 1, 2 * i)) / 2;
    }
    return tops;
}

// The losers' side: odd rounds after the first pair the winners of the round before, even
// rounds take the winner of the game level with them and a player who drops in.
SideTops losersTops(const QList<BracketGame> &games, qreal top)
{
    SideTops tops;
    for (const BracketGame &g : games) {
        if (g.id.side != BracketSide::Losers)
            continue;
        const int r = g.id.round;
        const int i = g.id.index;
        if (r == 1)
            tops.at(r, i) = top + (i - 1) * kRowPitch;
        else if (r % 2 == 0)
            tops.at(r, i) = tops.value(r - 1, i);
        else
            tops.at(r, i) = (tops.value(r - 1, 2 * i - 1) + tops.value(r - 1, 2 * i)) / 2;
    }
    return tops;
}

// From the middle of from's right edge across to the gap before to, down or up to the
// middle of to's left edge.
QList<QLineF> elbow(const QRectF &from, const QRectF &to)
{
    const QPointF start(from.right(), from.center().y());
    const QPointF end(to.left(), to.center().y());
    if (qFuzzyCompare(start.y(), end.y()))
        return {QLineF(start, end)};
    const qreal turn = to.left() - kColumnGap / 2;
    return {QLineF(start, QPointF(turn, start.y())),
            QLineF(QPointF(turn, start.y()), QPointF(turn, end.y())),
            QLineF(QPointF(turn, end.y()), end)};
}

} // namespace

std::optional<QRectF> BracketLayout::boxOf(const GameId &game) const
{
    for (const BracketBox &box : boxes) {
        if (box.game == game)
            return box.rect;
    }
    return std::nullopt;
}

BracketLayout bracketLayout(const Round::Bracket &bracket)
{
    const QList<BracketGame> &games = bracket.games();
    int winnersRounds = 0;
    int losersRounds = 0;
    for (const BracketGame &g : games) {
        if (g.id.side == BracketSide::Winners)
            winnersRounds = std::max(winnersRounds, g.id.round);
        if (g.id.side == BracketSide::Losers)
            losersRounds = std::max(losersRounds, g.id.round);
    }
    const SideTops winners = winnersTops(bracket.seedCount() / 2, winnersRounds, 0);
    const SideTops losers = losersTops(games, winners.bottom() + kSideGap);

    QHash<GameId, QRectF> rects;
    // The grand final stands right of the later of the two sides' last rounds.
    const int grandFinalColumn = std::max(winnersRounds, losersRounds);
    for (const BracketGame &g : games) {
        const GameId &id = g.id;
        switch (id.side) {
        case BracketSide::Winners:
            rects.insert(id, boxAt(id.round - 1, winners.value(id.round, id.index)));
            break;
        case BracketSide::Losers:
            rects.insert(id, boxAt(id.round - 1, losers.value(id.round, id.index)));
            break;
        case BracketSide::ThirdPlace: {
            const qreal finalTop = winners.value(winnersRounds, 1);
            rects.insert(id, boxAt(winnersRounds - 1, finalTop + kBoxHeight + kSideGap));
            break;
        }
        case BracketSide::GrandFinal:
            break;
        }
    }
    // The grand final level with the middle of the two sides' winners; its second game beside it.
    const GameId winnersFinal{BracketSide::Winners, winnersRounds, 1};
    const GameId losersFinal{BracketSide::Losers, losersRounds, 1};
    for (const BracketGame &g : games) {
        if (g.id.side != BracketSide::GrandFinal)
            continue;
        qreal top = rects.value(winnersFinal).top();
        if (rects.contains(losersFinal))
            top = (top + rects.value(losersFinal).top()) / 2;
        rects.insert(g.id, boxAt(grandFinalColumn + g.id.round - 1, top));
    }

    BracketLayout layout;
    for (const BracketGame &g : games) {
        layout.boxes.append({g.id, rects.value(g.id)});
        layout.bounds |= rects.value(g.id);
    }
    for (const BracketGame &g : games) {
        for (const GameSlot &slot : {g.first, g.second}) {
            if (slot.source != GameSlot::Source::WinnerOf || !rects.contains(slot.game))
                continue;
            layout.links.append(
                {slot.game, g.id, elbow(rects.value(slot.game), rects.value(g.id))});
        }
    }
    layout.bounds.setTopLeft(QPointF(0, 0));
    return layout;
}

} // namespace Zuvi::Publish
