#include "tournament/tournamentprogress.h"

#include "data/dberror.h"
#include "round/firstdraw.h"
#include "round/numbertext.h"
#include "round/pairing.h"
#include "round/rematchpairing.h"
#include "round/scoring.h"
#include "round/standingspairing.h"
#include "tournament/gamechanges.h"
#include "tournament/standingsorder.h"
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

// The rounds of the tournament: the start and the pairing of a round, Up and Down, and the
// end of a round. The games of a round are in tournamentgames.cpp.

namespace Zuvi {

using Progress::Entrant;
using Progress::Game;
using Progress::Seat;
using Progress::State;
using Check = StoreStep::Check;

namespace {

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
            tables.writeValues(Progress::stateValues(next, codesOf(next)));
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
    // A draw takes every name out of the entrant list and changes nothing else of the lists:
    // one statement rather than thousands of rows written again.
    if (pairRound(next, redraw, [&tables] { return tables.standings(); }))
        tables.hideEntrantNames();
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
            tables.writeValues(Progress::reportStateValues(next, codesOf(next)));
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
              tables.writeValues(Progress::stateValues(next, codesOf(next)));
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
                          row.power, entrant ? entrant->dropped : false, false, row.tiebreaks});
    }
    // The archive ranks the entrants as the live standings did at the end: ties the chosen
    // tiebreakers broke stay broken.
    const QList<int> ranks = Progress::tiebreakRanks(rows, finished.tiebreakers);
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
                              std::move(games), unrecorded, finished.tiebreakers, ranks);
}

void TournamentProgress::abandonRound()
{
    if (!m_state.roundOpen)
        return;
    State next = withRoundClosed();
    store({"round left", Check::Pairing, true}, [&](ProgressTables &tables) {
        tables.writeSeats(next.seats);
        tables.writeValues(Progress::stateValues(next, codesOf(next)));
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
        tables.writeValues(Progress::stateValues(next, codesOf(next)));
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
