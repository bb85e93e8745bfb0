#include "tournament/tournamentprogress.h"

#include "data/dberror.h"
#include "data/serverlink.h"
#include "round/pairing.h"
#include "round/scoring.h"
#include "tournament/gamechanges.h"
#include "tournament/tablereports.h"
#include "tournament/tournamentstore.h"

#include <algorithm>

// The games of a round: recorded from the desk or from the players' reports, taken back,
// reopened, amended, or recorded late after their round ended.

namespace Zuvi {

using Progress::Entrant;
using Progress::Game;
using Progress::Seat;
using Progress::State;
using Check = StoreStep::Check;

namespace {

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

} // namespace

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
          [&](ProgressTables &tables) {
              tables.writeValues(Progress::reportStateValues(next, codesOf(next)));
          });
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
            tables.writeValues(Progress::reportStateValues(reports, codesOf(reports)));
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

} // namespace Zuvi
