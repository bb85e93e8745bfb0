#include "tournament/tournamentprogress.h"

#include "round/numbertext.h"
#include "round/pairing.h"
#include "round/scoring.h"
#include "tournament/tablereports.h"
#include "tournament/tournamentstore.h"

#include <algorithm>

// Results reported from the tables on the players' page: the personal codes, the reports
// and what they come to, and the players' wishes to drop.

namespace Zuvi {

using Progress::Entrant;
using Progress::Game;
using Progress::Seat;
using Progress::State;
using Check = StoreStep::Check;

// ---- Results reported from the tables -------------------------------------------------

bool TournamentProgress::bookIsCurrent() const
{
    return Progress::bookIsCurrent(m_state);
}

void TournamentProgress::storeReports(const State &next)
{
    // Only the reports, their options and the codes: a report taken while another station
    // changes the tournament changes nothing else.
    store({"reports kept", Check::Unchecked, false},
          [&](ProgressTables &tables) { tables.writeValues(Progress::reportStateValues(next)); });
    m_state.takeReports = next.takeReports;
    m_state.confirmReports = next.confirmReports;
    m_state.reports = next.reports;
    m_state.playerCodes = next.playerCodes;
    Q_EMIT reportsChanged();
}

void TournamentProgress::setTakeReports(bool on)
{
    if (m_state.takeReports == on)
        return;
    State next = m_state;
    next.takeReports = on;
    // The open round takes reports from now on; every entrant has a code for them.
    if (on && m_state.roundOpen && !bookIsCurrent())
        next.reports = Progress::newReportBook(next);
    if (on)
        Progress::giveMissingCodes(next, Progress::systemPersonalCode);
    storeReports(next);
}

void TournamentProgress::setConfirmReports(bool on)
{
    if (m_state.confirmReports == on)
        return;
    State next = m_state;
    next.confirmReports = on;
    storeReports(next);
}

void TournamentProgress::ensurePlayerCodes()
{
    State next = m_state;
    if (Progress::giveMissingCodes(next, Progress::systemPersonalCode))
        storeReports(next);
}

QString TournamentProgress::renewPlayerCode(const QString &name)
{
    const bool entered = std::any_of(m_state.entrants.cbegin(), m_state.entrants.cend(),
                                     [&](const Entrant &e) { return e.name == name; });
    if (!entered)
        return QString();
    State next = m_state;
    next.playerCodes.remove(name);
    Progress::giveMissingCodes(next, Progress::systemPersonalCode);
    const QString code = next.playerCodes.value(name);
    storeReports(next);
    return code;
}

QString TournamentProgress::ownerOfCode(const QString &code) const
{
    return Progress::ownerOfCode(m_state, code);
}

int TournamentProgress::tableOf(const QString &name) const
{
    if (!m_state.roundOpen || name.isEmpty())
        return 0;
    for (qsizetype i = 0; i < m_state.seats.size(); ++i) {
        const Seat &seat = m_state.seats.at(i);
        if (seat.player1 == name || seat.player2 == name)
            return int(i) + 1;
    }
    return 0;
}

int TournamentProgress::refusedReports(int table) const
{
    return bookIsCurrent() ? m_state.reports.refused.value(table) : 0;
}

TournamentProgress::ReportOutcome TournamentProgress::takeReport(const ReportRequest &request)
{
    using Progress::Report;
    if (!m_state.takeReports || !bookIsCurrent())
        return ReportOutcome::NotTaking;
    State next = m_state;
    // The code alone says who reports: the player at whose table the report counts.
    const QString name = ownerOfCode(request.code);
    if (name.isEmpty()) {
        if (request.table >= 1 && request.table <= m_state.seats.size()) {
            next.reports.refused[request.table] += 1;
            storeReports(next);
        }
        return ReportOutcome::WrongCode;
    }
    const int table = tableOf(name);
    if (table == 0)
        return ReportOutcome::NoSuchTable;
    const Seat &seat = m_state.seats.at(table - 1);
    Report report;
    report.table = table;
    report.reporter = seat.player1 == name ? 1 : 2;
    report.drop = request.drop;
    report.at = nowMs();
    if (request.drop) {
        for (const Entrant &entrant : m_state.entrants) {
            if (entrant.name == name && entrant.dropped)
                return ReportOutcome::AlreadyDropped;
        }
    } else {
        // The player with the bye has no result to report (but may drop).
        if (seat.player2 == Round::bye())
            return ReportOutcome::NoSuchTable;
        if (seat.recorded)
            return ReportOutcome::AlreadyRecorded;
        const std::optional<std::pair<double, double>> powers =
            Round::parseGamePowers(request.power1, request.power2, false);
        if (!Round::resultTexts().contains(request.result1) || !powers)
            return ReportOutcome::BadReport;
        report.result1 = request.result1;
        report.power1 = powers->first;
        report.power2 = powers->second;
    }
    // A player's later report takes the place of the earlier one still pending.
    for (Report &earlier : next.reports.reports) {
        if (earlier.table == table && earlier.reporter == report.reporter &&
            earlier.drop == report.drop && earlier.fate == Report::Fate::Pending)
            earlier.fate = Report::Fate::Replaced;
    }
    next.reports.reports.append(report);
    const std::optional<Report> agreed = Progress::agreedReport(next.reports, table);
    if (!agreed || report.drop || m_state.confirmReports) {
        storeReports(next);
        return ReportOutcome::Taken;
    }
    // Both players agree: the game is recorded as "Game Over" records it, and the reports
    // are kept as recorded. Should the game not be recorded, they stay pending.
    storeReports(next);
    recordFromReports(table, *agreed);
    return ReportOutcome::Recorded;
}

void TournamentProgress::recordFromReports(int table, const Progress::Report &agreed)
{
    // Refused (the game was recorded meanwhile), the reports stay pending.
    recordReportedGame(openRoundGame(table), agreed);
}

Progress::TableReports TournamentProgress::tableReports(int table) const
{
    return bookIsCurrent() ? Progress::tableReports(m_state.reports, table)
                           : Progress::TableReports::None;
}

QList<Progress::Report> TournamentProgress::pendingReports(int table) const
{
    return bookIsCurrent() ? Progress::pendingResults(m_state.reports, table)
                           : QList<Progress::Report>();
}

bool TournamentProgress::recordReport(int table)
{
    const std::optional<Progress::Report> agreed =
        bookIsCurrent() ? Progress::agreedReport(m_state.reports, table) : std::nullopt;
    if (!agreed)
        return false;
    recordFromReports(table, *agreed);
    return true;
}

void TournamentProgress::rejectReports(int table)
{
    if (table < 1 || pendingReports(table).isEmpty())
        return;
    State next = m_state;
    if (Progress::settleResults(next.reports, table, Progress::Report::Fate::Rejected))
        storeReports(next);
}

QStringList TournamentProgress::dropRequests() const
{
    QStringList names;
    if (!bookIsCurrent())
        return names;
    for (const Progress::Report &r : m_state.reports.reports) {
        if (!r.drop || r.fate != Progress::Report::Fate::Pending || r.table < 1 ||
            r.table > m_state.seats.size())
            continue;
        const Seat &seat = m_state.seats.at(r.table - 1);
        const QString &name = r.reporter == 1 ? seat.player1 : seat.player2;
        const bool dropped =
            std::any_of(m_state.entrants.cbegin(), m_state.entrants.cend(),
                        [&](const Entrant &e) { return e.name == name && e.dropped; });
        if (!dropped && !names.contains(name))
            names.append(name);
    }
    return names;
}

void TournamentProgress::settleDropRequest(const QString &name, bool drop)
{
    // Dropped as "Remove From Tournament" drops an entrant of a started tournament.
    if (drop && m_state.started)
        removeEntrantNamed(name);
    State next = m_state;
    bool changed = false;
    for (Progress::Report &r : next.reports.reports) {
        if (!r.drop || r.fate != Progress::Report::Fate::Pending || r.table < 1 ||
            r.table > next.seats.size())
            continue;
        const Seat &seat = next.seats.at(r.table - 1);
        if ((r.reporter == 1 ? seat.player1 : seat.player2) == name) {
            r.fate = drop ? Progress::Report::Fate::Recorded : Progress::Report::Fate::Rejected;
            changed = true;
        }
    }
    if (changed)
        storeReports(next);
}

} // namespace Zuvi
