#pragma once

#include "round/pairing.h"
#include "round/roundclock.h"
#include "round/topcut.h"
#include "tournament/optiondefaults.h"
#include "tournament/progresstypes.h"
#include "tournament/tablereports.h"
#include "tournament/tournamentstore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace Zuvi {

/// The tournament in progress, without widgets: the entrants, the number of rounds, the
/// round counter, the first-round flag, the open round's pairing, every recorded game and
/// the round clock. Each operation is one of the organiser's actions: it computes the next
/// state, has its store write the change in one transaction before anything is shown (a
/// failure throws and changes nothing in memory), takes the state over and announces it
/// through the signals below, which the windows (and the big screen) follow.
class TournamentProgress final : public QObject
{
    Q_OBJECT

public:
    /// The model over store (the station's, or a test's), which must outlive it.
    explicit TournamentProgress(TournamentStore *store, QObject *parent = nullptr);
    ~TournamentProgress() override;
    Q_DISABLE_COPY_MOVE(TournamentProgress)

    // ---- Reading ------------------------------------------------------------------

    const Progress::State &state() const { return m_state; }
    const QList<Progress::Entrant> &entrants() const { return m_state.entrants; }
    const QList<Progress::Seat> &seats() const { return m_state.seats; }
    const QList<Progress::Game> &games() const { return m_state.games; }
    qint16 roundcounter() const { return m_state.roundcounter; }
    qint16 RandomFirst() const { return m_state.randomFirst; }
    bool roundOpen() const { return m_state.roundOpen; }
    const QString &roundsText() const { return m_state.roundsText; }
    /// When the tournament was first started (ms since the epoch; 0 before that, or for a
    /// tournament stored before the start was kept): names its backups' folder.
    qint64 startedAtMs() const { return m_state.startedAtMs; }
    bool avoidRematches() const { return m_state.avoidRematches; }
    /// What orders entrants of equal score, in the organiser's order (power alone unless
    /// chosen otherwise).
    const QList<Round::Tiebreaker> &tiebreakers() const { return m_state.tiebreakers; }
    /// The number of rounds as last started, or nothing before the start.
    std::optional<qint16> rounds() const;
    /// True once the last round has ended.
    bool over() const;

    /// The seats (0-based) of the open round whose game is not yet recorded, in seat order.
    const QList<int> &openSeats() const { return m_openSeats; }
    /// The games recorded at the open round's pairing, oldest first.
    QList<Progress::Game> openRoundGames() const;

    /// The standings: score descending, then the chosen tiebreakers (power descending
    /// unless chosen otherwise), then the name ascending, each row with its tiebreakers'
    /// values. Reads the database: may throw DbError.
    QList<Progress::StandingsRow> standings() const;
    /// The seeds of a top cut of size entrants from the standings as they stand (in their
    /// order with the chosen tiebreakers, dropped entrants left out), or why there can be
    /// none. Reads the database: may throw DbError.
    Round::CutSeeding cutSeeding(int size) const;

    /// The round clock's counters; the round window's timer ticks it through tickClock().
    Round::RoundClock &clock() { return m_clock; }

    // ---- Start-up -------------------------------------------------------------------

    /// What a start-up finds stored that can be resumed.
    struct StoredTournament
    {
        bool started = false;         ///< false: a registration not yet started
        qsizetype entrants = 0;       ///< entrants registered
        qint16 round = 1;             ///< the round open or next
        std::optional<qint16> rounds; ///< the number of rounds, where it is a number
        bool roundOpen = false;       ///< a round was being played
        int recorded = 0;             ///< games of the open round recorded
        int games = 0;                ///< games of the open round
    };
    /// Reads the stored progress. Returns what there is to resume, or nothing (an empty
    /// or finished tournament); memory stays as it is until resume(), which takes over
    /// what was read whether it was offered or not (the exports read a finished
    /// tournament so).
    std::optional<StoredTournament> loadStored();
    /// Takes over what loadStored() read.
    void resume();
    /// Drops the stored progress (the standings table stays as it is).
    void discard();
    /// True where other stations share the stored tournament: a start-up takes over what
    /// is stored without asking, and the model follows the other stations' changes.
    bool isShared() const { return m_store->isShared(); }
    /// This station's name where stations share the tournament; empty otherwise.
    QString station() const { return m_store->station(); }
    /// True where this station takes results only: registration, options, pairing and the
    /// end of a round are refused here before anything is asked.
    bool resultsOnly() const { return m_store->resultsOnly(); }
    /// Reads the tournament again as stored (another station changed it, or refused a
    /// change of this one) and announces what changed. Where only games of the open
    /// pairing were recorded or taken back, the rows change one by one, so that the
    /// lists keep their selection.
    void reload();

    // ---- Registration ---------------------------------------------------------------

    enum class AddResult { Added, AlreadyEntered };
    /// Appends an entrant with score "0(0)". After the start the entrant also enters the
    /// standings with score and power 0 and is paired from the next round on. playerId is
    /// the stored player it comes from (0: not known); an entrant of the same name or from
    /// the same stored player is already entered.
    AddResult addEntrant(const QString &name, const QString &house, qint64 playerId = 0);
    /// The name a stored player enters under: its display name, or, where a different
    /// stored player of that name has entered, the name with the city added ("Lovelace,
    /// Ada (London)"), or a number where that is taken too or there is no city ("Lovelace,
    /// Ada (2)"). Nothing when this player has entered already.
    std::optional<QString> entrantNameFor(const QString &displayName, qint64 playerId,
                                          const QString &city) const;
    /// "Remove From Tournament" for the entrant of that name, wherever the lists show it:
    /// before the start the entrant goes, after it the entrant is dropped. False when no
    /// entrant still in the tournament has that name (removed or dropped meanwhile).
    bool removeEntrantNamed(const QString &name);
    /// The names of the entrants still in the tournament (not dropped), in list order.
    QStringList playingNames() const;
    /// Brings the dropped entrant of that name back into the pairing; false where no
    /// dropped entrant has that name.
    bool reinstate(const QString &name);
    void setAvoidRematches(bool on);

    /// How a True Draw scores in this tournament.
    Round::DrawRule draws() const { return m_state.draws; }
    enum class DrawsRefusal { None, GamesRecorded };
    /// "Draws": the rule for this tournament's True Draws. Refused once a game is recorded,
    /// so that every game of a tournament scores by one rule.
    DrawsRefusal setDraws(Round::DrawRule rule);
    /// "A bye scores as a Full Win": whether the bye's game is recorded with the pairing.
    bool byeFullWin() const { return m_state.byeFullWin; }
    /// Turns the bye's Full Win on or off from the next pairing on.
    void setByeFullWin(bool on);

    /// Where the options a new tournament starts with are remembered (null: nowhere), which
    /// must outlive the model. A tournament not yet begun (no entrants, not started) takes
    /// the remembered choices at once; every later choice of an option is remembered.
    void setOptionDefaults(OptionDefaults *defaults);
    /// "New tournament…": the tournament shown goes (a finished one stays in the club's
    /// archive, where its last round's end put it; an unfinished one is not archived), the
    /// standings empty, and registration starts afresh at round 1 with the remembered
    /// options, as a start-up that declines to resume would. The stored players stay.
    void newTournament();
    /// Chooses what orders entrants of equal score (an empty list: power alone). After the
    /// start the entrant lists take the new order at once. Refused at a station that takes
    /// results only.
    void setTiebreakers(const QList<Round::Tiebreaker> &chosen);
    /// Whether the big screen is open, kept with the tournament so that a resume opens it
    /// again.
    bool bigScreenOpen() const { return m_state.bigScreenOpen; }
    /// Where the players' page is served ("address port", empty: nowhere), kept with the
    /// tournament so that a resume serves it there again.
    QString pageServedAt() const { return m_state.pageServedAt; }
    void setPageServedAt(const QString &place);

    /// "Review pairings before publishing": a new pairing reaches the players' page and
    /// the big screen only with publishPairing(). Turned on, the pairing shown now stays
    /// shown.
    bool reviewPairings() const { return m_state.reviewPairings; }
    void setReviewPairings(bool on);
    /// Whether the room is shown the open round's pairing.
    bool pairingPublished() const { return Progress::pairingPublished(m_state); }
    /// "Publish pairings": the open round's pairing, as it stands, goes to the room.
    void publishPairing();
    void setBigScreenOpen(bool open);

    // ---- Rounds -----------------------------------------------------------------------

    /// Uniform numbers in [0, 1) for the first-round draw.
    using RandomSource = std::function<double()>;
    void setRandomSource(RandomSource source) { m_randomSource = std::move(source); }

    /// Why a start is refused: no number of rounds (empty or below 0), not a whole number
    /// from 1 to 99, fewer rounds than the tournament has reached, or the tournament over.
    enum class StartRefusal { None, NoRounds, NotWholeInRange, FewerThanReached, Over };
    /// Checks the typed number of rounds as "Start Tournament" does.
    StartRefusal checkStart(const QString &roundsText) const;
    /// The fewest rounds the tournament can be set to: the round being played, or the
    /// rounds ended when none is open (0 before the first start).
    qint16 fewestRounds() const;
    /// True when the typed number of rounds, accepted by checkStart, would change the
    /// number stored with a started tournament.
    bool changesRounds(const QString &roundsText) const;
    /// Stores the number of rounds, writes the standings at the first start, and pairs
    /// the round (the draw first, the standings after) unless a round is open.
    void startRound(const QString &roundsText);
    /// Swaps the second players of two tables (1-based) of the open round whose games wait
    /// for their results; nothing where either does not.
    void swapOpponents(int table, int otherTable);

    /// The groups of stored players (PlayerInfo ids) kept apart: entrants registered from
    /// two players of one group are paired against each other only where the pairing
    /// cannot avoid it. Kept with the stored players, not the tournament; set in memory by
    /// whoever reads them.
    void setKeptApart(QList<QList<qint64>> groups) { m_keptApart = std::move(groups); }
    const QList<QList<qint64>> &keptApart() const { return m_keptApart; }
    /// What the two players of a table (1-based) of the open round share from before: the
    /// rounds in which they met, and whether they are kept apart.
    struct Meeting
    {
        QList<int> rounds;
        bool keptApart = false;
    };
    Meeting meetingAt(int table) const;
    /// The game at a table (1-based) of the open round's pairing, as the round window's
    /// panel holds it.
    Progress::GameRef openRoundGame(int table) const
    {
        return {m_state.roundcounter, m_state.pairingNumber, table};
    }
    /// Whether the game waits for its result: a table of the open round's pairing whose game
    /// is not recorded.
    bool isOpen(const Progress::GameRef &game) const;
    /// The game recorded at that table of that pairing, where it is recorded.
    std::optional<Progress::Game> recordedGame(const Progress::GameRef &game) const;
    /// Whether the game was recorded from its players' agreeing reports.
    bool recordedFromReports(const Progress::GameRef &game) const;

    enum class RecordRefusal {
        None,        ///< recorded
        NotOpen,     ///< no round is open, or the game belongs to another round or pairing
        NoSuchTable, ///< the pairing has no such table
        Recorded,    ///< the table's game is recorded already
    };
    /// "Game Over" for exactly the game named: recorded where it still waits for its result,
    /// else refused (nothing changes), so that a result is never stored for another table.
    RecordRefusal recordGame(const Progress::GameRef &game, const QString &result1, double power1,
                             double power2);
    /// Records the game as its players' agreeing report gives it, as recordGame() does, and
    /// keeps the table's pending result reports as recorded in the same change.
    RecordRefusal recordReportedGame(const Progress::GameRef &game, const Progress::Report &agreed);
    /// Games of ended rounds that were not recorded, in round and table order.
    const QList<Progress::MissedGame> &missedGames() const { return m_state.missed; }
    /// Records a game of an ended round that was not recorded in time: its points and
    /// powers join the standings in one transaction, as an amend changes them.
    void recordMissedGame(const Progress::MissedGame &missed, const QString &result1, double power1,
                          double power2);
    /// Takes back the open round's last recorded game; returns the game, which waits for
    /// its result again, or nothing when there is no game to undo.
    std::optional<Progress::GameRef> undoLastGame();
    /// Takes back one game of the open round's pairing; returns the game, waiting again.
    std::optional<Progress::GameRef> reopenGame(qint64 gameId);
    /// Changes a game of an ended round; the standings change by the difference.
    void amendGame(qint64 gameId, const QString &result1, double power1, double power2);
    /// "End Round": the entrant lists show the standings, the counter goes up, a copy of
    /// the file is kept in the backups folder.
    void endRound();
    /// Leaves the open round without ending it: no seats, the clock stopped; the next
    /// start pairs the round again.
    void abandonRound();
    enum class RepairRefusal { None, NoRound, GamesRecorded };
    /// "Pair this round again": the open round's pairing is made anew, as the start of the
    /// round would make it now (the first round is drawn again). Refused while any game of
    /// the pairing is recorded.
    RepairRefusal repairRound();

    // ---- The reports' state -----------------------------------------------------------

    /// Stores the reports' values of next (the two options, the book of reports and the
    /// personal codes) and nothing else, takes them over and announces them with
    /// reportsChanged(). The report desk (ReportDesk) changes them only so: a report taken
    /// while another station changes the tournament changes nothing else. organising: the
    /// reports' options changed (refused at a station that takes results only).
    void storeReports(const Progress::State &next, bool organising = false);

    // ---- Clock --------------------------------------------------------------------------

    void startClock(qint16 minutes);
    Round::RoundClock::Tick tickClock();
    bool clockRunning() const { return m_clock.running(); }

    /// Sets the counters in memory only, for tests and the benchmark that play from a
    /// given round.
    void setCounters(qint16 roundcounter, qint16 randomFirst)
    {
        m_state.roundcounter = roundcounter;
        m_state.randomFirst = randomFirst;
    }

Q_SIGNALS:
    /// The room's view of the pairing changed: published, or the option turned.
    void publishedChanged();
    /// The entrant lists changed (add, remove, drop, draw, end of round, resume).
    void entrantsChanged();
    /// The open round's pairing changed, as change says.
    void pairingChanged(const Zuvi::Progress::PairingChange &change);
    /// A game was recorded, undone or amended.
    void gamesChanged();
    /// The round counter changed (end of round, resume).
    void roundChanged();
    /// The clock shows a new caption.
    void clockChanged(const QString &caption);
    /// The clock was started, stopped or set at another station: clock() runs or stands as
    /// it does there.
    void clockFollowed();
    /// A report came from a table, or one was recorded, rejected or settled; or the report
    /// options changed.
    void reportsChanged();

private:
    /// True once the state's last round has ended.
    static bool isOver(const Progress::State &state);
    static qint64 nowMs();
    void rebuildOpenSeats();
    /// Records a game of the open round; the table's pending result reports take
    /// reportsBecome in the same change.
    RecordRefusal record(const Progress::GameRef &game, const QString &result1, double power1,
                         double power2, Progress::Report::Fate reportsBecome);
    /// The options of state set to the remembered choices (off where none is remembered).
    void takeDefaults(Progress::State &state) const;
    /// Remembers the organiser's choice of an option for the next tournament.
    void rememberOption(const QString &key, int value);
    /// An option of the tournament set: change applied to a copy of the state, stored as
    /// storeOptions() stores it, then applied to the state, and value remembered under key.
    void setOption(const std::function<void(Progress::State &)> &change, const QString &key,
                   int value);
    /// The index of a recorded game in the state, or -1.
    qsizetype gameIndex(qint64 gameId) const;
    /// Stores the entrants as given, then takes them over and announces them.
    void replaceEntrants(QList<Progress::Entrant> next);
    /// The entrant lists of the standings given, each entrant keeping what the lists knew
    /// of it (dropped, its stored player, whether its name shows).
    QList<Progress::Entrant> entrantsFromStandings(const QList<Progress::StandingsRow> &rows,
                                                   bool showAllNames) const;
    /// The stored standings rows in the order of the state's tiebreakers, with their values.
    static QList<Progress::StandingsRow> ordered(const Progress::State &state,
                                                 const QList<Progress::StandingsRow> &stored);
    /// The standings as a change reads them inside its transaction.
    using StandingsReader = std::function<QList<Progress::StandingsRow>()>;
    /// Pairs the round of next: the draw first (redraw: the first round drawn again), the
    /// standings (read through standings) after. Returns true for a draw, which changes
    /// the entrants.
    bool pairRound(Progress::State &next, bool redraw, const StandingsReader &standings) const;
    /// Pairs next inside a change, with the standings as the change reads them, and writes
    /// its seats and, where the draw changed them, its entrants.
    void pairAndWrite(ProgressTables &tables, Progress::State &next, bool redraw) const;

    /// Whether a change may be a new tournament's first step, which replaces the record of
    /// a finished tournament still stored.
    enum class Fresh { Keep, ReplaceFinished };
    /// The one way a change reaches the store: write's reads and writes run as one change,
    /// stored whole or not at all (a failure throws and nothing in memory has changed; the
    /// caller takes its next state over only afterwards).
    void store(const StoreStep &step, const TournamentStore::Write &write,
               Fresh fresh = Fresh::Keep);
    /// Whether next's personal codes are to be written: only where they differ from the
    /// stored state's (m_state), since their text is the largest of the values.
    Progress::Codes codesOf(const Progress::State &next) const;
    /// The options, counters and reports of next stored. organising: an option of the
    /// tournament (refused at a station that takes results only), not one of this
    /// station's screens.
    void storeOptions(const Progress::State &next, Fresh fresh, bool organising);
    /// The clock's values of next stored.
    void storeClock(const Progress::State &next);
    /// The finished tournament of the state given, with its final standings, as the club's
    /// archive keeps it.
    History::ArchivedTournament
    archiveOfTournament(const Progress::State &finished,
                        const QList<Progress::StandingsRow> &rows) const;
    /// The state with the open round closed: no seats, the clock stopped at its time left.
    Progress::State withRoundClosed() const;
    /// Takes over a state whose round is closed and brings the clock to its time left.
    void takeClosedRound(Progress::State next);

    /// The pairs of entrants of the state registered from two stored players of one group
    /// kept apart (dropped entrants left out).
    QList<Round::ApartPair> apartPairs(const Progress::State &state) const;

    TournamentStore *m_store;
    Progress::State m_state;
    QList<QList<qint64>> m_keptApart;
    std::optional<Progress::State> m_stored;
    bool m_staleStored = false;
    QList<int> m_openSeats;
    Round::RoundClock m_clock;
    RandomSource m_randomSource;
    OptionDefaults *m_defaults = nullptr;
};

} // namespace Zuvi
