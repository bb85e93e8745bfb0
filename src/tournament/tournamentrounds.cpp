#include "tournament/tournamentprogress.h"

#include "data/dberror.h"
#include "data/serverlink.h"
#include "round/firstdraw.h"
#include "round/numbertext.h"
#include "round/pairing.h"
#include "round/rematchpairing.h"
#include "round/scoring.h"
#include "round/standingspairing.h"
#include "tournament/tablereports.h"
#include "tournament/tournamentstore.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>

// The rounds of the tournament: the start and the pairing of a round, Up and Down, the
// games recorded, taken back, amended or recorded late, and the end of a round.

namespace Zuvi {

using Progress::Entrant;
using Progress::Game;
using Progress::Seat;
using Progress::State;
using Check = StoreStep::Check;

namespace {

/// A game played at a seat of a pairing, with player 1's result and both powers (a bye has
/// no power): what "Game Over", a game recorded late and an amend record.
Game gameWithResult(Game game, const QString &result1, double power1, double power2,
                    const QString &station, Round::DrawRule draws)
{
    game.station = station;
    game.result1 = result1;
    game.points1 = Round::player1Points(result1, draws);
    game.power1 = power1;
    game.power2 = game.player2 == Round::bye() ? 0 : power2;
    return game;
}

/// The standings changes of a game: player 1's points and power, and player 2's unless
/// the game is against the bye; sign -1 takes them back.
QList<StandingsChange> changesOf(const Game &game, int sign)
{
    QList<StandingsChange> changes{{game.player1, sign * game.points1, sign * game.power1}};
    if (game.player2 != Round::bye())
        changes.append({game.player2, sign * Round::player2PointsOf(game.result1, game.points1),
                        sign * game.power2});
    return changes;
}

/// The table must still be open in the pairing this station shows. On a shared server the
/// check runs under the change counter's lock, so that two stations never both record it.
void checkStillOpen(ProgressTables &tables, const Game &game)
{
    const bool samePairing = tables.value(QStringLiteral("roundOpen")).toInt() != 0 &&
                             tables.value(QStringLiteral("roundcounter")).toInt() == game.round &&
                             tables.value(QStringLiteral("pairing")).toInt() == game.pairing;
    const std::optional<Seat> seat = samePairing ? tables.seat(game.seat) : std::nullopt;
    if (!seat || seat->player1 != game.player1 || seat->player2 != game.player2) {
        throw Data::ServerConflict(QStringLiteral("The pairing of round %1 was changed at another "
                                                  "station a moment ago. It is shown as it is now.")
                                       .arg(game.round));
    }
    if (seat->recorded) {
        throw Data::ServerConflict(
            QStringLiteral("Table %1 was recorded at another station a moment ago.")
                .arg(game.seat + 1));
    }
}

qsizetype gameIndexIn(const QList<Game> &games, qint64 id)
{
    for (qsizetype i = 0; i < games.size(); ++i) {
        if (games.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

// ---- Rounds ----------------------------------------------------------------------------

TournamentProgress::StartRefusal TournamentProgress::checkStart(const QString &roundsText) const
{
    // Only a whole number of rounds from 1 to 99 counts; anything else is refused before
    // anything is written or opened. An empty box or a number below 0 is asked for again.
    const std::optional<double> typed = Round::parseDecimal(roundsText);
    if (roundsText.trimmed().isEmpty() || (typed && *typed < 0))
        return StartRefusal::NoRounds;
    const std::optional<qint16> rounds = Round::parseTypedRounds(roundsText);
    if (!rounds)
        return StartRefusal::NotWholeInRange;
    // Fewer rounds than the tournament has reached would never equal the rounds ended,
    // and the tournament would go on for ever.
    if (*rounds < fewestRounds())
        return StartRefusal::FewerThanReached;
    if (*rounds == m_state.roundcounter - 1)
        return StartRefusal::Over;
    return StartRefusal::None;
}

qint16 TournamentProgress::fewestRounds() const
{
    return qint16(m_state.roundOpen ? m_state.roundcounter : m_state.roundcounter - 1);
}

bool TournamentProgress::changesRounds(const QString &roundsText) const
{
    return m_state.started &&
           Round::parseTypedRounds(roundsText) != Round::parseRounds(m_state.roundsText);
}

void TournamentProgress::startRound(const QString &roundsText)
{
    const qsizetype previousCodes = m_state.playerCodes.size();
    State next = m_state;
    next.roundsText = roundsText;
    const bool firstStart = next.randomFirst == 0 && !next.roundOpen;
    const bool pair = !next.roundOpen;
    if (firstStart) {
        next.started = true;
        // The tournament's own name for its backups: no later tournament writes over them.
        next.startedAtMs = nowMs();
        next.games.clear();
        next.missed.clear();
    }
    // Every entrant has a personal code by the start, stored with it.
    Progress::giveMissingCodes(next, Progress::systemPersonalCode);
    store(
        {"round started", Check::Pairing, true},
        [&](ProgressTables &tables) {
            // The first start writes the standings; the pairing reads them inside the
            // transaction that stores it.
            if (firstStart)
                tables.startStandings(next.entrants);
            if (pair)
                pairAndWrite(tables, next, false);
            tables.writeValues(Progress::stateValues(next));
        },
        Fresh::ReplaceFinished);
    m_state = std::move(next);
    if (pair) {
        m_clock.reset();
        rebuildOpenSeats();
    }
    if (firstStart || pair)
        Q_EMIT entrantsChanged();
    if (pair)
        Q_EMIT pairingChanged({});
    // The bye's game recorded with the pairing.
    if (pair && m_state.byeFullWin)
        Q_EMIT gamesChanged();
    if ((pair && m_state.takeReports) || m_state.playerCodes.size() != previousCodes)
        Q_EMIT reportsChanged();
}

void TournamentProgress::pairAndWrite(ProgressTables &tables, State &next, bool redraw) const
{
    if (pairRound(next, redraw, [&tables] { return tables.standings(); }))
        tables.writeEntrants(next.entrants);
    // With the option on, the bye's game is a Full Win recorded with the pairing, so that
    // it is stored, shown and taken back as any other game.
    if (next.byeFullWin) {
        for (int i = 0; i < next.seats.size(); ++i) {
            Seat &seat = next.seats[i];
            if (seat.player2 != Round::bye() || seat.recorded)
                continue;
            Game game;
            game.round = next.roundcounter;
            game.pairing = next.pairingNumber;
            game.seat = i;
            game.player1 = seat.player1;
            game.player2 = seat.player2;
            game = gameWithResult(std::move(game), QStringLiteral("Full Win"), 0, 0,
                                  m_store->station(), next.draws);
            tables.changeStandings(changesOf(game, 1));
            game.id = tables.insertGame(game);
            next.games.append(game);
            seat.recorded = true;
        }
    }
    tables.writeSeats(next.seats);
}

bool TournamentProgress::pairRound(State &next, bool redraw, const StandingsReader &standings) const
{
    Round::Pairing pairing;
    const bool draw = next.randomFirst == 0 || redraw;
    if (draw) {
        // The flag is raised before anything is drawn.
        if (next.randomFirst == 0)
            next.randomFirst = qint16(next.randomFirst + 1);
        QStringList names;
        names.reserve(next.entrants.size());
        // A first round drawn again takes everyone who is in it: the names the first draw
        // took out of the list as well as those entered since.
        for (Entrant &entrant : next.entrants) {
            if ((entrant.nameShown || redraw) && !entrant.dropped)
                names.append(entrant.name);
            // Every entrant is drawn: the entrant list empties, its companion lists stay
            // as they are until the round ends.
            entrant.nameShown = false;
        }
        RandomSource random = m_randomSource;
        if (!random) {
            auto generator = std::make_shared<QRandomGenerator>(
                quint32(QDateTime::currentMSecsSinceEpoch() & 0xffffffff));
            random = [generator] { return generator->generateDouble(); };
        }
        pairing = Round::drawFirstRound(names, random, apartPairs(next));
    } else {
        // The standings as stored (a first start always draws).
        // The order inside a score group follows the chosen tiebreakers.
        const QList<Progress::StandingsRow> stored = ordered(next, standings());
        QList<Round::StandingsRow> rows;
        rows.reserve(stored.size());
        for (const Progress::StandingsRow &row : stored)
            rows.append({row.name, row.score});
        // The pairing covers every score present, whatever the number of rounds says.
        // Dropped entrants are left out; with the option on, entrants who met are kept
        // apart, and so are entrants of a group kept apart.
        QSet<QString> dropped;
        for (const Entrant &entrant : std::as_const(next.entrants)) {
            if (entrant.dropped)
                dropped.insert(entrant.name);
        }
        QList<Round::PlayedGame> played;
        if (next.avoidRematches) {
            played.reserve(next.games.size());
            for (const Game &game : std::as_const(next.games))
                played.append({game.player1, game.player2});
        }
        pairing =
            Round::pairNextRound(rows, dropped, played, next.avoidRematches, apartPairs(next));
    }
    next.seats.clear();
    next.seats.reserve(pairing.left.size());
    for (qsizetype i = 0; i < pairing.left.size(); ++i)
        next.seats.append({pairing.left.at(i),
                           i < pairing.right.size() ? pairing.right.at(i) : QString(), false});
    next.roundOpen = true;
    ++next.pairingNumber;
    // A new pairing has new codes, stored with it, where results come from the tables.
    if (next.takeReports)
        next.reports = Progress::newReportBook(next);
    // A new round's clock stands still at 00:00:00: no time left from the round before
    // carries over.
    next.clockRunning = false;
    next.clockLeftSeconds = 0;
    return draw;
}

void TournamentProgress::swapOpponents(int table, int otherTable)
{
    const int seatA = table - 1;
    const int seatB = otherTable - 1;
    if (!m_openSeats.contains(seatA) || !m_openSeats.contains(seatB) || seatA == seatB)
        return;
    Seat a = m_state.seats.at(seatA);
    Seat b = m_state.seats.at(seatB);
    std::swap(a.player2, b.player2);
    // Reports name a table's first or second player: results reported at either table lapse
    // and a second player's wish to drop moves with the player, in the same change as the
    // seats, so that no report is ever left on the wrong game.
    State next = m_state;
    const bool reportsMoved = Progress::bookIsCurrent(m_state) &&
                              Progress::swapSecondPlayers(next.reports, table, otherTable);
    store({"opponents swapped", Check::Pairing, true}, [&](ProgressTables &tables) {
        tables.writeSeat(seatA, a);
        tables.writeSeat(seatB, b);
        if (reportsMoved)
            tables.writeValues(Progress::reportStateValues(next));
    });
    if (reportsMoved)
        m_state.reports = std::move(next.reports);
    m_state.seats[seatA] = a;
    m_state.seats[seatB] = b;
    Q_EMIT pairingChanged({Progress::PairingChange::Kind::Swapped, table, otherTable});
    if (reportsMoved)
        Q_EMIT reportsChanged();
}

QList<Round::ApartPair> TournamentProgress::apartPairs(const State &state) const
{
    QList<Round::ApartPair> pairs;
    if (m_keptApart.isEmpty())
        return pairs;
    QHash<qint64, QStringList> namesOf;
    for (const Entrant &entrant : state.entrants) {
        if (entrant.playerId != 0 && !entrant.dropped)
            namesOf[entrant.playerId].append(entrant.name);
    }
    for (const QList<qint64> &group : m_keptApart) {
        QStringList names;
        for (const qint64 id : group)
            names.append(namesOf.value(id));
        for (qsizetype a = 0; a < names.size(); ++a) {
            for (qsizetype b = a + 1; b < names.size(); ++b) {
                if (names.at(a) != names.at(b))
                    pairs.append({names.at(a), names.at(b)});
            }
        }
    }
    return pairs;
}

TournamentProgress::Meeting TournamentProgress::meetingAt(int table) const
{
    Meeting meeting;
    if (table < 1 || table > m_state.seats.size())
        return meeting;
    const Seat &seat = m_state.seats.at(table - 1);
    if (seat.player2 == Round::bye())
        return meeting;
    for (const Game &game : m_state.games) {
        const bool same = (game.player1 == seat.player1 && game.player2 == seat.player2) ||
                          (game.player1 == seat.player2 && game.player2 == seat.player1);
        if (same && !meeting.rounds.contains(game.round))
            meeting.rounds.append(game.round);
    }
    for (const Round::ApartPair &pair : apartPairs(m_state)) {
        if ((pair.first == seat.player1 && pair.second == seat.player2) ||
            (pair.first == seat.player2 && pair.second == seat.player1))
            meeting.keptApart = true;
    }
    return meeting;
}

bool TournamentProgress::isOpen(const Progress::GameRef &game) const
{
    return m_state.roundOpen && game.round == m_state.roundcounter &&
           game.pairing == m_state.pairingNumber && game.table >= 1 &&
           game.table <= m_state.seats.size() && !m_state.seats.at(game.table - 1).recorded;
}

std::optional<Game> TournamentProgress::recordedGame(const Progress::GameRef &game) const
{
    for (auto it = m_state.games.crbegin(); it != m_state.games.crend(); ++it) {
        if (it->round == game.round && it->pairing == game.pairing && it->seat + 1 == game.table)
            return *it;
    }
    return std::nullopt;
}

bool TournamentProgress::recordedFromReports(const Progress::GameRef &game) const
{
    const Progress::ReportBook &book = m_state.reports;
    if (book.round != game.round || book.pairing != game.pairing)
        return false;
    return std::any_of(book.reports.cbegin(), book.reports.cend(), [&](const Progress::Report &r) {
        return r.table == game.table && !r.drop && r.fate == Progress::Report::Fate::Recorded;
    });
}

void TournamentProgress::storeReports(const State &next, bool organising)
{
    const bool takeChanged = next.takeReports != m_state.takeReports;
    store({organising ? "report options set" : "reports kept", Check::Unchecked, organising},
          [&](ProgressTables &tables) { tables.writeValues(Progress::reportStateValues(next)); });
    m_state.takeReports = next.takeReports;
    m_state.confirmReports = next.confirmReports;
    m_state.reports = next.reports;
    m_state.playerCodes = next.playerCodes;
    if (organising && takeChanged)
        rememberOption(QStringLiteral("takeReports"), int(m_state.takeReports));
    Q_EMIT reportsChanged();
}

TournamentProgress::RecordRefusal TournamentProgress::recordGame(const Progress::GameRef &ref,
                                                                 const QString &result1,
                                                                 double power1, double power2)
{
    // Reports of the table still pending lapse: the desk's result stands.
    return record(ref, result1, power1, power2, Progress::Report::Fate::Replaced);
}

TournamentProgress::RecordRefusal
TournamentProgress::recordReportedGame(const Progress::GameRef &game,
                                       const Progress::Report &agreed)
{
    return record(game, agreed.result1, agreed.power1, agreed.power2,
                  Progress::Report::Fate::Recorded);
}

TournamentProgress::RecordRefusal TournamentProgress::record(const Progress::GameRef &ref,
                                                             const QString &result1, double power1,
                                                             double power2,
                                                             Progress::Report::Fate reportsBecome)
{
    if (!m_state.roundOpen || ref.round != m_state.roundcounter ||
        ref.pairing != m_state.pairingNumber)
        return RecordRefusal::NotOpen;
    if (ref.table < 1 || ref.table > m_state.seats.size())
        return RecordRefusal::NoSuchTable;
    const int seatIndex = ref.table - 1;
    const int row = int(m_openSeats.indexOf(seatIndex));
    if (m_state.seats.at(seatIndex).recorded || row < 0)
        return RecordRefusal::Recorded;
    Seat seat = m_state.seats.at(seatIndex);
    Game game;
    game.round = m_state.roundcounter;
    game.pairing = m_state.pairingNumber;
    game.seat = seatIndex;
    game.player1 = seat.player1;
    game.player2 = seat.player2;
    game =
        gameWithResult(std::move(game), result1, power1, power2, m_store->station(), m_state.draws);
    seat.recorded = true;
    // The table's pending result reports are settled with the game.
    State reports = m_state;
    const bool settled = Progress::bookIsCurrent(m_state) &&
                         Progress::settleResults(reports.reports, ref.table, reportsBecome);
    // Both players' rows, the game, its seat and its reports change together or not at all.
    store({"game recorded", Check::Unchecked, false}, [&](ProgressTables &tables) {
        if (m_store->isShared())
            checkStillOpen(tables, game);
        tables.changeStandings(changesOf(game, 1));
        game.id = tables.insertGame(game);
        tables.writeSeat(seatIndex, seat);
        if (settled)
            tables.writeValues(Progress::reportStateValues(reports));
    });
    m_state.seats[seatIndex] = seat;
    m_state.games.append(game);
    // While the game is announced, its reports already say how they were settled, so that a
    // view can tell the organiser where the result came from.
    if (settled)
        m_state.reports = std::move(reports.reports);
    m_openSeats.removeAt(row);
    Q_EMIT pairingChanged({Progress::PairingChange::Kind::Recorded, ref.table});
    Q_EMIT gamesChanged();
    if (settled)
        Q_EMIT reportsChanged();
    return RecordRefusal::None;
}

std::optional<Progress::GameRef> TournamentProgress::undoLastGame()
{
    const QList<Game> games = openRoundGames();
    if (games.isEmpty())
        return std::nullopt;
    return reopenGame(games.last().id);
}

std::optional<Progress::GameRef> TournamentProgress::reopenGame(qint64 gameId)
{
    const qsizetype at = gameIndex(gameId);
    if (at < 0)
        return std::nullopt;
    const Game game = m_state.games.at(at);
    if (!m_state.roundOpen || game.round != m_state.roundcounter ||
        game.pairing != m_state.pairingNumber || game.seat < 0 || game.seat >= m_state.seats.size())
        return std::nullopt;
    Seat seat = m_state.seats.at(game.seat);
    seat.recorded = false;
    store({"game taken back", Check::Unchecked, false}, [&](ProgressTables &tables) {
        if (!tables.deleteGame(game.id) && m_store->isShared()) {
            throw Data::ServerConflict(QStringLiteral("The game of table %1 was taken back at "
                                                      "another station a moment ago.")
                                           .arg(game.seat + 1));
        }
        tables.changeStandings(changesOf(game, -1));
        tables.writeSeat(game.seat, seat);
    });
    m_state.seats[game.seat] = seat;
    m_state.games.removeAt(at);
    rebuildOpenSeats();
    Q_EMIT pairingChanged({Progress::PairingChange::Kind::Reopened, game.seat + 1});
    Q_EMIT gamesChanged();
    return openRoundGame(game.seat + 1);
}

void TournamentProgress::amendGame(qint64 gameId, const QString &result1, double power1,
                                   double power2)
{
    const qsizetype at = gameIndex(gameId);
    if (at < 0)
        return;
    const Game old = m_state.games.at(at);
    const Game game =
        gameWithResult(old, result1, power1, power2, m_store->station(), m_state.draws);

    QList<StandingsChange> changes{
        {game.player1, game.points1 - old.points1, game.power1 - old.power1}};
    if (game.player2 != Round::bye())
        changes.append({game.player2,
                        Round::player2PointsOf(game.result1, game.points1) -
                            Round::player2PointsOf(old.result1, old.points1),
                        game.power2 - old.power2});
    // A finished tournament's archived results follow the amended game.
    const bool over = isOver(m_state);
    State after = m_state;
    after.games[at] = game;
    QList<Entrant> entrants;
    store({"game amended", Check::Counter, false, over}, [&](ProgressTables &tables) {
        tables.changeStandings(changes);
        tables.updateGame(game);
        const QList<Progress::StandingsRow> standings = ordered(after, tables.standings());
        entrants = entrantsFromStandings(standings, false);
        tables.writeEntrants(entrants);
        if (over)
            tables.rewriteArchive(archiveOfTournament(after, standings));
    });
    m_state.games[at] = game;
    m_state.entrants = std::move(entrants);
    Q_EMIT gamesChanged();
    Q_EMIT entrantsChanged();
}

void TournamentProgress::recordMissedGame(const Progress::MissedGame &missed,
                                          const QString &result1, double power1, double power2)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_state.missed.size(); ++i) {
        const Progress::MissedGame &g = m_state.missed.at(i);
        if (g.round == missed.round && g.pairing == missed.pairing && g.seat == missed.seat)
            at = i;
    }
    if (at < 0)
        return;
    const Progress::MissedGame kept = m_state.missed.at(at);
    Game game;
    game.round = kept.round;
    game.pairing = kept.pairing;
    game.seat = kept.seat;
    game.player1 = kept.player1;
    game.player2 = kept.player2;
    game =
        gameWithResult(std::move(game), result1, power1, power2, m_store->station(), m_state.draws);

    // Both players' rows, the game, the missing game's row and the lists' scores change
    // together or not at all.
    const bool over = isOver(m_state);
    QList<Entrant> entrants;
    store({"game recorded late", Check::Unchecked, false, over}, [&](ProgressTables &tables) {
        if (!tables.deleteMissed(kept) && m_store->isShared()) {
            throw Data::ServerConflict(
                QStringLiteral("Table %1 of round %2 was recorded at another station a moment ago.")
                    .arg(kept.seat + 1)
                    .arg(kept.round));
        }
        tables.changeStandings(changesOf(game, 1));
        game.id = tables.insertGame(game);
        State after = m_state;
        after.missed.removeAt(at);
        after.games.append(game);
        const QList<Progress::StandingsRow> standings = ordered(after, tables.standings());
        entrants = entrantsFromStandings(standings, false);
        tables.writeEntrants(entrants);
        if (over)
            tables.rewriteArchive(archiveOfTournament(after, standings));
    });
    m_state.missed.removeAt(at);
    m_state.games.append(game);
    m_state.entrants = std::move(entrants);
    Q_EMIT gamesChanged();
    Q_EMIT entrantsChanged();
}

QList<Entrant> TournamentProgress::entrantsFromStandings(const QList<Progress::StandingsRow> &rows,
                                                         bool showAllNames) const
{
    QHash<QString, const Entrant *> known;
    for (const Entrant &entrant : m_state.entrants)
        known.insert(entrant.name, &entrant);
    QList<Entrant> entrants;
    entrants.reserve(rows.size());
    for (const Progress::StandingsRow &row : rows) {
        // "score(power)": a power of 23 as "23", a fractional one with its fraction but
        // without the binary noise of summed decimals.
        Entrant entrant{
            row.name, row.house,
            QStringLiteral("%1(%2)").arg(qint64(row.score)).arg(Round::powerText(row.power)), true,
            false};
        if (const Entrant *before = known.value(entrant.name)) {
            entrant.dropped = before->dropped;
            entrant.nameShown = showAllNames || before->nameShown;
            entrant.playerId = before->playerId;
        }
        entrants.append(std::move(entrant));
    }
    return entrants;
}

void TournamentProgress::endRound()
{
    // The round counter is a 16-bit number: one round more than it can hold is a failure
    // on the error path, never a wrap to a negative round.
    if (m_state.roundcounter == std::numeric_limits<qint16>::max())
        throw Failure(6, QStringLiteral("Overflow"));
    State next = withRoundClosed();
    next.roundcounter = qint16(next.roundcounter + 1);
    // The games not recorded are kept, so that they can still be recorded late.
    QList<Progress::MissedGame> missed;
    if (m_state.roundOpen) {
        for (int seat : std::as_const(m_openSeats)) {
            const Seat &open = m_state.seats.at(seat);
            missed.append(
                {m_state.roundcounter, m_state.pairingNumber, seat, open.player1, open.player2});
        }
    }
    next.missed.append(missed);
    // The store keeps a copy of the round where it keeps copies; the last round's end puts
    // the finished tournament in the club's archive in the same transaction.
    const bool over = isOver(next);
    store({"round ended", Check::Pairing, true, over,
           StoreStep::RoundCopy{next.startedAtMs, next.roundcounter - 1}},
          [&](ProgressTables &tables) {
              tables.insertMissed(missed);
              const QList<Progress::StandingsRow> standings = ordered(next, tables.standings());
              if (over)
                  tables.writeArchive(archiveOfTournament(next, standings));
              next.entrants = entrantsFromStandings(standings, true);
              tables.writeEntrants(next.entrants);
              tables.writeSeats(next.seats);
              tables.writeValues(Progress::stateValues(next));
          });
    takeClosedRound(std::move(next));
    Q_EMIT entrantsChanged();
    Q_EMIT pairingChanged({});
    Q_EMIT roundChanged();
}

History::ArchivedTournament
TournamentProgress::archiveOfTournament(const State &finished,
                                        const QList<Progress::StandingsRow> &rows) const
{
    QHash<QString, const Entrant *> byName;
    for (const Entrant &entrant : finished.entrants)
        byName.insert(entrant.name, &entrant);
    QList<History::ArchivedEntrant> standings;
    standings.reserve(rows.size());
    for (const Progress::StandingsRow &row : rows) {
        const Entrant *entrant = byName.value(row.name);
        standings.append({row.name, row.house, entrant ? entrant->playerId : 0, 0, row.score,
                          row.power, entrant ? entrant->dropped : false});
    }
    QList<History::ArchivedGame> games;
    games.reserve(finished.games.size());
    for (const Game &game : finished.games) {
        games.append({game.round, game.seat + 1, game.player1, game.player2, game.result1,
                      game.points1, game.power1, game.power2});
    }
    // Everyone paired in the first round has a game of it, recorded or missed: the others
    // entered late.
    QStringList unrecorded;
    for (const Progress::MissedGame &missed : finished.missed) {
        if (missed.round == 1)
            unrecorded << missed.player1 << missed.player2;
    }
    return History::archiveOf(QDate::currentDate(), finished.roundcounter - 1, std::move(standings),
                              std::move(games), unrecorded);
}

void TournamentProgress::abandonRound()
{
    if (!m_state.roundOpen)
        return;
    State next = withRoundClosed();
    store({"round left", Check::Pairing, true}, [&](ProgressTables &tables) {
        tables.writeSeats(next.seats);
        tables.writeValues(Progress::stateValues(next));
    });
    takeClosedRound(std::move(next));
    Q_EMIT pairingChanged({});
}

TournamentProgress::RepairRefusal TournamentProgress::repairRound()
{
    if (!m_state.roundOpen)
        return RepairRefusal::NoRound;
    // A bye's game recorded with the pairing goes with it; any other game blocks.
    QList<Game> byeGames;
    for (const Game &game : openRoundGames()) {
        if (game.player2 != Round::bye())
            return RepairRefusal::GamesRecorded;
        byeGames.append(game);
    }
    State next = withRoundClosed();
    for (const Game &game : std::as_const(byeGames))
        next.games.removeAt(gameIndexIn(next.games, game.id));
    const bool redraw = next.roundcounter == 1;
    store({"round left", Check::Pairing, true}, [&](ProgressTables &tables) {
        for (const Game &game : std::as_const(byeGames)) {
            tables.deleteGame(game.id);
            tables.changeStandings(changesOf(game, -1));
        }
        pairAndWrite(tables, next, redraw);
        tables.writeValues(Progress::stateValues(next));
    });
    m_state = std::move(next);
    m_clock.restore(m_state.clockLeftSeconds, false);
    rebuildOpenSeats();
    Q_EMIT entrantsChanged();
    Q_EMIT pairingChanged({});
    if (m_state.byeFullWin || !byeGames.isEmpty())
        Q_EMIT gamesChanged();
    if (m_state.takeReports)
        Q_EMIT reportsChanged();
    return RepairRefusal::None;
}

State TournamentProgress::withRoundClosed() const
{
    State next = m_state;
    next.roundOpen = false;
    next.seats.clear();
    next.clockRunning = false;
    next.clockLeftSeconds = m_clock.remainingSeconds();
    return next;
}

void TournamentProgress::takeClosedRound(State next)
{
    m_state = std::move(next);
    m_openSeats.clear();
    m_clock.restore(m_state.clockLeftSeconds, false);
}

} // namespace Zuvi
