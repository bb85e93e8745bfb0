#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Zuvi::Round {

/// How the top cut is played.
enum class BracketKind {
    /// One loss and out.
    SingleElimination,
    /// One loss and out; the two semifinal losers play a game for third place.
    SingleEliminationWithThirdPlace,
    /// Two losses and out: a winners' bracket, a losers' bracket and a grand final.
    DoubleElimination,
};

/// The side of a bracket a game belongs to.
enum class BracketSide {
    /// The main bracket (single elimination) or the winners' bracket (double elimination).
    Winners,
    /// The losers' bracket of a double elimination.
    Losers,
    /// The game for third place of a single elimination.
    ThirdPlace,
    /// The grand final of a double elimination: round 1 is its first game, round 2 the second
    /// one, played only when the losers' bracket winner wins the first.
    GrandFinal,
};

/// A game of a bracket: its side, its round within the side and its place within the round,
/// both counted from 1. The same game keeps the same id however the games go.
struct GameId
{
    BracketSide side = BracketSide::Winners;
    int round = 1;
    int index = 1;

    friend bool operator==(const GameId &, const GameId &) = default;
};

/// A hash of the game id, so that ids can key a QHash or fill a QSet.
inline size_t qHash(const GameId &id, size_t seed = 0)
{
    return qHashMulti(seed, int(id.side), id.round, id.index);
}

/// Who takes one side of a game: a seed, or the winner or the loser of an earlier game.
struct GameSlot
{
    enum class Source { Seed, WinnerOf, LoserOf };

    Source source = Source::Seed;
    /// The seed (counted from 1) when source is Seed.
    int seed = 0;
    /// The earlier game when source is WinnerOf or LoserOf.
    GameId game;

    friend bool operator==(const GameSlot &, const GameSlot &) = default;
};

/// One game of a bracket and where its two players come from.
struct BracketGame
{
    GameId id;
    GameSlot first;
    GameSlot second;
};

/// A final place of a seed; seeds who went out in the same round share a place.
struct Placing
{
    int place = 0;
    int seed = 0;

    friend bool operator==(const Placing &, const Placing &) = default;
};

/// A top cut of 2 to 32 seeds as a value: its games, who plays in each and the winners
/// recorded so far. A game of the cut always has a winner; there is no draw.
///
/// Single elimination: the winners' side has rounds 1 to k for 2^k seeds, the first round in
/// firstRoundOrder(), and game i of round r + 1 is played by the winners of games 2i - 1 and
/// 2i of round r. The game for third place (4 seeds or more) is played by the losers of the
/// two semifinals.
///
/// Double elimination: the winners' side as above. The losers' side (4 seeds or more) has
/// rounds 1 to 2(k - 1). Round 1 pairs the losers of winners' round 1, game i taking the
/// losers of winners' games 2i - 1 and 2i. Round 2j (j = 1 to k - 1) is where the losers of
/// winners' round j + 1 drop in: game i is played by the winner of losers' game i of round
/// 2j - 1 and a loser of winners' round j + 1, which enter reversed when j is odd (the
/// loser of winners' game m + 1 - i of the m games, so that the losers of winners' round 2
/// do not meet at once the players they beat in round 1) and with their halves swapped when
/// j is even (the loser of winners' game (i - 1 + m/2) mod m + 1). Round 2j + 1 pairs the
/// winners of round 2j, game i taking those of games 2i - 1 and 2i. The grand final's first
/// game is played by the winners' side winner (first) and the losers' side winner (second;
/// with 2 seeds, the loser of the only winners' game); its second game, by the same two,
/// is played only when the second won the first. The cut has 2N - 2 games, or 2N - 1 with
/// the second game of the grand final.
class Bracket final
{
public:
    /// Why a winner was not recorded.
    enum class RecordRefusal {
        None,
        /// The bracket has no game of that id.
        NoSuchGame,
        /// Not both players of the game are known yet, or it is a second game of the grand
        /// final that is not played.
        NotReady,
        /// The seed does not play in the game.
        NotInGame,
        /// The game had a different winner and a game that followed from it is decided: that
        /// one must be taken back first.
        LaterGamesDecided,
    };

    /// The empty bracket for N seeds of the kind; nothing when N is not one of cutSizes().
    static std::optional<Bracket> build(int seedCount, BracketKind kind);

    /// How the cut is played.
    BracketKind kind() const { return m_kind; }
    /// The number of seeds.
    int seedCount() const { return m_seedCount; }
    /// Every game of the bracket, each once: the winners' side by round and index, then the
    /// losers' side, the third-place game and the grand final's two games.
    const QList<BracketGame> &games() const { return m_games; }
    /// The game of that id, or nothing when the bracket has none.
    std::optional<BracketGame> game(const GameId &id) const;

    /// The seed who takes a side of a game, when known by now.
    std::optional<int> player(const GameSlot &slot) const;
    /// The winner recorded for the game, if any.
    std::optional<int> winner(const GameId &id) const;
    /// The player of the game who lost it, once it has a winner.
    std::optional<int> loser(const GameId &id) const;
    /// Whether the game has a winner.
    bool isDecided(const GameId &id) const { return m_winners.contains(id); }

    /// The games to be played now: both players known, no winner yet, in the order of games().
    QList<GameId> readyGames() const;
    /// Records seed as the winner of the game. A decided game takes another winner only while
    /// no game that followed from it is decided (recording the same winner again changes
    /// nothing). Nothing changes when refused.
    RecordRefusal recordWinner(const GameId &id, int seed);

    /// Every later game whose players depend on the game's result, directly or through other
    /// games, in the order of games().
    QList<GameId> laterGames(const GameId &id) const;
    /// The games of laterGames() that are decided: those a change of the game's winner would
    /// take back.
    QList<GameId> decidedLaterGames(const GameId &id) const;
    /// Takes back the game's winner and the winners of every decided game that followed from
    /// it; returns the games taken back, in the order of games() (empty when the game was not
    /// decided).
    QList<GameId> clearWinner(const GameId &id);

    /// Whether the cut is over: the final (single elimination, and the third-place game when
    /// there is one) or the grand final (its second game when it is played) is decided.
    bool isFinished() const;
    /// The places known so far, best first and by seed within a place: every seed who is out
    /// by now and, once the final (or the grand final's deciding game) is decided, the winner
    /// (1st) and the other finalist (2nd).
    /// Single elimination: the losers of the round before the final share 3rd (or the game for
    /// third place gives 3rd and 4th), those of the round before that share 5th, and so on:
    /// the losers of a round with g games placed after the 2g who went further. Double
    /// elimination: a seed is out at its second loss; the losers' final loser is 3rd, and the
    /// losers of each losers' round share the place after everyone who went out later.
    QList<Placing> placings() const;

    /// The game's name as the organiser reads it, e.g. "Quarterfinal 1", "Final",
    /// "Winners' round 1 game 3", "Grand final (second game)".
    QString label(const GameId &id) const;
    /// Who takes a side of a game as the organiser reads it: "Seed 3", "Winner of
    /// Semifinal 1", "Loser of Winners' round 2 game 1".
    QString slotLabel(const GameSlot &slot) const;

    /// The bracket as the tournament keeps it: its size, its kind and the winners recorded,
    /// in the order of games(), as text ("8 single W1.1=1 W1.2=5"; the kinds "single",
    /// "single-third" and "double"; the sides W, L, T and G).
    QString toText() const;
    /// The bracket a text of toText() keeps; nothing for a damaged text (an unknown size or
    /// kind, a game the bracket does not have, a winner that could not have been recorded).
    static std::optional<Bracket> fromText(const QString &text);

private:
    Bracket(int seedCount, BracketKind kind);

    int roundCount() const;
    bool isPlayed(const BracketGame &game) const;
    bool isGrandFinalReplayNeeded() const;
    QList<int> losersRoundSizes() const;

    BracketKind m_kind = BracketKind::SingleElimination;
    int m_seedCount = 0;
    QList<BracketGame> m_games;
    QHash<GameId, qsizetype> m_indexOf;
    QHash<GameId, int> m_winners;
};

} // namespace Zuvi::Round
