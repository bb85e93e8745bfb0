#include "round/bracket.h"

#include "round/topcut.h"

#include <QSet>

#include <algorithm>

namespace Zuvi::Round {

namespace {

GameSlot seedSlot(int seed)
{
    GameSlot slot;
    slot.source = GameSlot::Source::Seed;
    slot.seed = seed;
    return slot;
}

GameSlot winnerSlot(BracketSide side, int round, int index)
{
    GameSlot slot;
    slot.source = GameSlot::Source::WinnerOf;
    slot.game = {side, round, index};
    return slot;
}

GameSlot loserSlot(BracketSide side, int round, int index)
{
    GameSlot slot;
    slot.source = GameSlot::Source::LoserOf;
    slot.game = {side, round, index};
    return slot;
}

int log2Of(int power)
{
    int k = 0;
    while ((1 << k) < power)
        ++k;
    return k;
}

// Which of the m losers of a winners' round enters game i of losers' drop-in round 2j:
// reversed for odd j, halves swapped for even j, so that a player who drops down does not
// meet at once someone it has just beaten where the bracket's size allows.
int dropInIndex(int j, int i, int m)
{
    if (j % 2 == 1)
        return m + 1 - i;
    return (i - 1 + m / 2) % m + 1;
}

constexpr std::pair<BracketKind, const char *> kKindNames[] = {
    {BracketKind::SingleElimination, "single"},
    {BracketKind::SingleEliminationWithThirdPlace, "single-third"},
    {BracketKind::DoubleElimination, "double"},
};

constexpr std::pair<BracketSide, char> kSideLetters[] = {
    {BracketSide::Winners, 'W'},
    {BracketSide::Losers, 'L'},
    {BracketSide::ThirdPlace, 'T'},
    {BracketSide::GrandFinal, 'G'},
};

} // namespace

QString Bracket::toText() const
{
    QString text = QString::number(m_seedCount);
    for (const auto &[kind, name] : kKindNames) {
        if (kind == m_kind)
            text += QLatin1Char(' ') + QLatin1String(name);
    }
    // In the order of games(): read back, every game's players are known when its winner
    // is recorded again.
    for (const BracketGame &g : m_games) {
        const std::optional<int> won = winner(g.id);
        if (!won)
            continue;
        for (const auto &[side, letter] : kSideLetters) {
            if (side == g.id.side)
                text += QStringLiteral(" %1%2.%3=%4")
                            .arg(QLatin1Char(letter))
                            .arg(g.id.round)
                            .arg(g.id.index)
                            .arg(*won);
        }
    }
    return text;
}

std::optional<Bracket> Bracket::fromText(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    bool ok = false;
    const int size = words.at(0).toInt(&ok);
    if (!ok)
        return std::nullopt;
    std::optional<Bracket> bracket;
    for (const auto &[kind, name] : kKindNames) {
        if (words.at(1) == QLatin1String(name))
            bracket = build(size, kind);
    }
    if (!bracket)
        return std::nullopt;
    for (qsizetype w = 2; w < words.size(); ++w) {
        const QString &word = words.at(w);
        const qsizetype dot = word.indexOf(QLatin1Char('.'));
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        if (word.size() < 2 || dot < 2 || equals < dot + 2)
            return std::nullopt;
        std::optional<BracketSide> side;
        for (const auto &[s, letter] : kSideLetters) {
            if (word.at(0) == QLatin1Char(letter))
                side = s;
        }
        bool roundOk = false;
        bool indexOk = false;
        bool seedOk = false;
        const int round = word.mid(1, dot - 1).toInt(&roundOk);
        const int index = word.mid(dot + 1, equals - dot - 1).toInt(&indexOk);
        const int seed = word.mid(equals + 1).toInt(&seedOk);
        if (!side || !roundOk || !indexOk || !seedOk)
            return std::nullopt;
        const GameId id{*side, round, index};
        // Each game once: a second winner of one game is a damaged text, not a change.
        if (bracket->isDecided(id) || bracket->recordWinner(id, seed) != RecordRefusal::None)
            return std::nullopt;
    }
    return bracket;
}

Bracket::Bracket(int seedCount, BracketKind kind) : m_kind(kind), m_seedCount(seedCount) {}

std::optional<Bracket> Bracket::build(int seedCount, BracketKind kind)
{
    if (!isCutSize(seedCount))
        return std::nullopt;
    Bracket bracket(seedCount, kind);
    const int k = bracket.roundCount();
    auto add = [&bracket](GameId id, GameSlot first, GameSlot second) {
        bracket.m_indexOf.insert(id, bracket.m_games.size());
        bracket.m_games.append({id, first, second});
    };

    const QList<std::pair<int, int>> order = firstRoundOrder(seedCount);
    for (qsizetype i = 0; i < order.size(); ++i) {
        add({BracketSide::Winners, 1, int(i) + 1}, seedSlot(order.at(i).first),
            seedSlot(order.at(i).second));
    }
    for (int r = 2; r <= k; ++r) {
        for (int i = 1; i <= seedCount >> r; ++i) {
            add({BracketSide::Winners, r, i}, winnerSlot(BracketSide::Winners, r - 1, 2 * i - 1),
                winnerSlot(BracketSide::Winners, r - 1, 2 * i));
        }
    }

    if (kind == BracketKind::SingleEliminationWithThirdPlace && k >= 2) {
        add({BracketSide::ThirdPlace, 1, 1}, loserSlot(BracketSide::Winners, k - 1, 1),
            loserSlot(BracketSide::Winners, k - 1, 2));
    }

    if (kind == BracketKind::DoubleElimination) {
        if (k >= 2) {
            for (int i = 1; i <= seedCount / 4; ++i) {
                add({BracketSide::Losers, 1, i}, loserSlot(BracketSide::Winners, 1, 2 * i - 1),
                    loserSlot(BracketSide::Winners, 1, 2 * i));
            }
            for (int j = 1; j <= k - 1; ++j) {
                const int m = seedCount >> (j + 1);
                for (int i = 1; i <= m; ++i) {
                    add({BracketSide::Losers, 2 * j, i},
                        winnerSlot(BracketSide::Losers, 2 * j - 1, i),
                        loserSlot(BracketSide::Winners, j + 1, dropInIndex(j, i, m)));
                }
                if (j <= k - 2) {
                    for (int i = 1; i <= m / 2; ++i) {
                        add({BracketSide::Losers, 2 * j + 1, i},
                            winnerSlot(BracketSide::Losers, 2 * j, 2 * i - 1),
                            winnerSlot(BracketSide::Losers, 2 * j, 2 * i));
                    }
                }
            }
        }
        const GameSlot losersChampion = k >= 2 ? winnerSlot(BracketSide::Losers, 2 * (k - 1), 1)
                                               : loserSlot(BracketSide::Winners, 1, 1);
        add({BracketSide::GrandFinal, 1, 1}, winnerSlot(BracketSide::Winners, k, 1),
            losersChampion);
        add({BracketSide::GrandFinal, 2, 1}, winnerSlot(BracketSide::GrandFinal, 1, 1),
            loserSlot(BracketSide::GrandFinal, 1, 1));
    }
    return bracket;
}

int Bracket::roundCount() const
{
    return log2Of(m_seedCount);
}

std::optional<BracketGame> Bracket::game(const GameId &id) const
{
    const auto it = m_indexOf.constFind(id);
    if (it == m_indexOf.cend())
        return std::nullopt;
    return m_games.at(*it);
}

std::optional<int> Bracket::player(const GameSlot &slot) const
{
    switch (slot.source) {
    case GameSlot::Source::Seed:
        return slot.seed;
    case GameSlot::Source::WinnerOf:
        return winner(slot.game);
    case GameSlot::Source::LoserOf:
        return loser(slot.game);
    }
    return std::nullopt;
}

std::optional<int> Bracket::winner(const GameId &id) const
{
    const auto it = m_winners.constFind(id);
    if (it == m_winners.cend())
        return std::nullopt;
    return *it;
}

std::optional<int> Bracket::loser(const GameId &id) const
{
    const std::optional<int> won = winner(id);
    const std::optional<BracketGame> played = game(id);
    if (!won || !played)
        return std::nullopt;
    const std::optional<int> first = player(played->first);
    return first == won ? player(played->second) : first;
}

bool Bracket::isGrandFinalReplayNeeded() const
{
    const GameId first{BracketSide::GrandFinal, 1, 1};
    const std::optional<BracketGame> final = game(first);
    return final && winner(first) && winner(first) == player(final->second);
}

bool Bracket::isPlayed(const BracketGame &game) const
{
    if (game.id.side == BracketSide::GrandFinal && game.id.round == 2)
        return isGrandFinalReplayNeeded();
    return true;
}

QList<GameId> Bracket::readyGames() const
{
    QList<GameId> ready;
    for (const BracketGame &g : m_games) {
        if (!isDecided(g.id) && isPlayed(g) && player(g.first) && player(g.second))
            ready.append(g.id);
    }
    return ready;
}

Bracket::RecordRefusal Bracket::recordWinner(const GameId &id, int seed)
{
    const std::optional<BracketGame> played = game(id);
    if (!played)
        return RecordRefusal::NoSuchGame;
    const std::optional<int> first = player(played->first);
    const std::optional<int> second = player(played->second);
    if (!isPlayed(*played) || !first || !second)
        return RecordRefusal::NotReady;
    if (seed != *first && seed != *second)
        return RecordRefusal::NotInGame;
    if (winner(id) == seed)
        return RecordRefusal::None;
    if (isDecided(id) && !decidedLaterGames(id).isEmpty())
        return RecordRefusal::LaterGamesDecided;
    m_winners.insert(id, seed);
    return RecordRefusal::None;
}

QList<GameId> Bracket::laterGames(const GameId &id) const
{
    // games() lists every game after the games its players come from, so one pass finds
    // everything that follows, however far down.
    QSet<GameId> reached{id};
    QList<GameId> later;
    for (const BracketGame &g : m_games) {
        const auto follows = [&reached](const GameSlot &slot) {
            return slot.source != GameSlot::Source::Seed && reached.contains(slot.game);
        };
        if (follows(g.first) || follows(g.second)) {
            reached.insert(g.id);
            later.append(g.id);
        }
    }
    return later;
}

QList<GameId> Bracket::decidedLaterGames(const GameId &id) const
{
    QList<GameId> decided = laterGames(id);
    decided.removeIf([this](const GameId &later) { return !isDecided(later); });
    return decided;
}

QList<GameId> Bracket::clearWinner(const GameId &id)
{
    if (!isDecided(id))
        return {};
    QList<GameId> cleared{id};
    cleared.append(decidedLaterGames(id));
    for (const GameId &game : std::as_const(cleared))
        m_winners.remove(game);
    return cleared;
}

bool Bracket::isFinished() const
{
    if (m_kind == BracketKind::DoubleElimination) {
        const GameId first{BracketSide::GrandFinal, 1, 1};
        if (!isDecided(first))
            return false;
        return !isGrandFinalReplayNeeded() || isDecided({BracketSide::GrandFinal, 2, 1});
    }
    if (!isDecided({BracketSide::Winners, roundCount(), 1}))
        return false;
    const GameId thirdPlace{BracketSide::ThirdPlace, 1, 1};
    return !m_indexOf.contains(thirdPlace) || isDecided(thirdPlace);
}

QList<int> Bracket::losersRoundSizes() const
{
    QList<int> sizes;
    const int k = roundCount();
    if (m_kind != BracketKind::DoubleElimination || k < 2)
        return sizes;
    sizes.append(m_seedCount / 4);
    for (int j = 1; j <= k - 1; ++j) {
        sizes.append(m_seedCount >> (j + 1));
        if (j <= k - 2)
            sizes.append(m_seedCount >> (j + 2));
    }
    return sizes;
}

QList<Placing> Bracket::placings() const
{
    QList<Placing> placings;
    auto place = [&placings](int place, std::optional<int> seed) {
        if (seed)
            placings.append({place, *seed});
    };
    const int k = roundCount();

    if (m_kind == BracketKind::DoubleElimination) {
        // A losers' game puts its loser out after everyone still in or out later: the two
        // who reach the grand final and every player of the losers' rounds after it.
        const QList<int> sizes = losersRoundSizes();
        for (const BracketGame &g : m_games) {
            if (g.id.side != BracketSide::Losers)
                continue;
            int better = 2;
            for (qsizetype r = g.id.round; r < sizes.size(); ++r)
                better += sizes.at(r);
            place(better + 1, loser(g.id));
        }
        const GameId first{BracketSide::GrandFinal, 1, 1};
        const GameId deciding =
            isGrandFinalReplayNeeded() ? GameId{BracketSide::GrandFinal, 2, 1} : first;
        place(1, winner(deciding));
        place(2, loser(deciding));
    } else {
        const bool thirdPlaceGame = m_indexOf.contains({BracketSide::ThirdPlace, 1, 1});
        for (const BracketGame &g : m_games) {
            if (g.id.side != BracketSide::Winners || g.id.round == k)
                continue;
            if (thirdPlaceGame && g.id.round == k - 1)
                continue;
            place((m_seedCount >> g.id.round) + 1, loser(g.id));
        }
        if (thirdPlaceGame) {
            place(3, winner({BracketSide::ThirdPlace, 1, 1}));
            place(4, loser({BracketSide::ThirdPlace, 1, 1}));
        }
        place(1, winner({BracketSide::Winners, k, 1}));
        place(2, loser({BracketSide::Winners, k, 1}));
    }

    std::sort(placings.begin(), placings.end(), [](const Placing &a, const Placing &b) {
        return a.place != b.place ? a.place < b.place : a.seed < b.seed;
    });
    return placings;
}

QString Bracket::label(const GameId &id) const
{
    switch (id.side) {
    case BracketSide::Winners:
        if (m_kind == BracketKind::DoubleElimination)
            return QStringLiteral("Winners' round %1 game %2").arg(id.round).arg(id.index);
        switch (roundCount() - id.round) {
        case 0:
            return QStringLiteral("Final");
        case 1:
            return QStringLiteral("Semifinal %1").arg(id.index);
        case 2:
            return QStringLiteral("Quarterfinal %1").arg(id.index);
        default:
            return QStringLiteral("Round of %1 game %2")
                .arg(m_seedCount >> (id.round - 1))
                .arg(id.index);
        }
    case BracketSide::Losers:
        return QStringLiteral("Losers' round %1 game %2").arg(id.round).arg(id.index);
    case BracketSide::ThirdPlace:
        return QStringLiteral("Third place");
    case BracketSide::GrandFinal:
        return id.round == 1 ? QStringLiteral("Grand final")
                             : QStringLiteral("Grand final (second game)");
    }
    return {};
}

QString Bracket::slotLabel(const GameSlot &slot) const
{
    switch (slot.source) {
    case GameSlot::Source::Seed:
        return QStringLiteral("Seed %1").arg(slot.seed);
    case GameSlot::Source::WinnerOf:
        return QStringLiteral("Winner of %1").arg(label(slot.game));
    case GameSlot::Source::LoserOf:
        return QStringLiteral("Loser of %1").arg(label(slot.game));
    }
    return {};
}

} // namespace Zuvi::Round
