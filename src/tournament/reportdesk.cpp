#include "tournament/reportdesk.h"

#include "round/numbertext.h"
#include "round/pairing.h"
#include "round/scoring.h"
#include "tournament/tournamentprogress.h"

#include <QDateTime>

#include <algorithm>

namespace Zuvi {

using Progress::Entrant;
using Progress::Report;
using Progress::Seat;
using Progress::State;

ReportDesk::ReportDesk(TournamentProgress &progress, QObject *parent)
    : QObject(parent), m_progress(progress)
{
}

const State &ReportDesk::state() const
{
    return m_progress.state();
}

bool ReportDesk::bookIsCurrent() const
{
    return Progress::bookIsCurrent(state());
}

bool ReportDesk::takeReports() const
{
    return state().takeReports;
}

bool ReportDesk::confirmReports() const
{
    return state().confirmReports;
}

void ReportDesk::setTakeReports(bool on)
{
    if (state().takeReports == on)
        return;
    State next = state();
    next.takeReports = on;
    // The open round takes reports from now on; every entrant has a code for them.
    if (on && next.roundOpen && !bookIsCurrent())
        next.reports = Progress::newReportBook(next);
    if (on)
        Progress::giveMissingCodes(next, Progress::systemPersonalCode);
    m_progress.storeReports(next, true);
}

void ReportDesk::setConfirmReports(bool on)
{
    if (state().confirmReports == on)
        return;
    State next = state();
    next.confirmReports = on;
    m_progress.storeReports(next, true);
}

QString ReportDesk::playerCode(const QString &name) const
{
    return state().playerCodes.value(name);
}

QString ReportDesk::ownerOfCode(const QString &code) const
{
    return Progress::ownerOfCode(state(), code);
}

void ReportDesk::ensurePlayerCodes()
{
    State next = state();
    if (Progress::giveMissingCodes(next, Progress::systemPersonalCode))
        m_progress.storeReports(next);
}

QString ReportDesk::renewPlayerCode(const QString &name)
{
    const QList<Entrant> &entrants = state().entrants;
    const bool entered = std::any_of(entrants.cbegin(), entrants.cend(),
                                     [&](const Entrant &e) { return e.name == name; });
    if (!entered)
        return QString();
    State next = state();
    next.playerCodes.remove(name);
    Progress::giveMissingCodes(next, Progress::systemPersonalCode);
    const QString code = next.playerCodes.value(name);
    m_progress.storeReports(next);
    return code;
}

int ReportDesk::tableOf(const QString &name) const
{
    if (!state().roundOpen || name.isEmpty())
        return 0;
    const QList<Seat> &seats = state().seats;
    for (qsizetype i = 0; i < seats.size(); ++i) {
        if (seats.at(i).player1 == name || seats.at(i).player2 == name)
            return int(i) + 1;
    }
    return 0;
}

int ReportDesk::refusedReports(int table) const
{
    return bookIsCurrent() ? state().reports.refused.value(table) : 0;
}

ReportDesk::ReportOutcome ReportDesk::takeReport(const ReportRequest &request)
{
    if (!state().takeReports || !bookIsCurrent())
        return ReportOutcome::NotTaking;
    State next = state();
    // The code alone says who reports: the player at whose table the report counts.
    const QString name = ownerOfCode(request.code);
    if (name.isEmpty()) {
        if (request.table >= 1 && request.table <= next.seats.size()) {
            next.reports.refused[request.table] += 1;
            m_progress.storeReports(next);
        }
        return ReportOutcome::WrongCode;
    }
    const int table = tableOf(name);
    if (table == 0)
        return ReportOutcome::NoSuchTable;
    const Seat &seat = next.seats.at(table - 1);
    Report report;
    report.table = table;
    report.reporter = seat.player1 == name ? 1 : 2;
    report.drop = request.drop;
    report.at = QDateTime::currentMSecsSinceEpoch();
    if (request.drop) {
        for (const Entrant &entrant : next.entrants) {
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
    m_progress.storeReports(next);
    if (!agreed || report.drop || next.confirmReports)
        return ReportOutcome::Taken;
    // Both players agree: the game is recorded as "Game Over" records it, and the reports
    // are kept as recorded. Should the game not be recorded, they stay pending.
    recordFromReports(table, *agreed);
    return ReportOutcome::Recorded;
}

void ReportDesk::recordFromReports(int table, const Report &agreed)
{
    m_progress.recordReportedGame(m_progress.openRoundGame(table), agreed);
}

Progress::TableReports ReportDesk::tableReports(int table) const
{
    return bookIsCurrent() ? Progress::tableReports(state().reports, table)
                           : Progress::TableReports::None;
}

QList<Report> ReportDesk::pendingReports(int table) const
{
    return bookIsCurrent() ? Progress::pendingResults(state().reports, table) : QList<Report>();
}

bool ReportDesk::recordReport(int table)
{
    const std::optional<Report> agreed =
        bookIsCurrent() ? Progress::agreedReport(state().reports, table) : std::nullopt;
    if (!agreed)
        return false;
    recordFromReports(table, *agreed);
    return true;
}

void ReportDesk::rejectReports(int table)
{
    if (table < 1 || pendingReports(table).isEmpty())
        return;
    State next = state();
    if (Progress::settleResults(next.reports, table, Report::Fate::Rejected))
        m_progress.storeReports(next);
}

QStringList ReportDesk::dropRequests() const
{
    QStringList names;
    if (!bookIsCurrent())
        return names;
    const State &now = state();
    for (const Report &r : now.reports.reports) {
        if (!r.drop || r.fate != Report::Fate::Pending || r.table < 1 || r.table > now.seats.size())
            continue;
        const Seat &seat = now.seats.at(r.table - 1);
        const QString &name = r.reporter == 1 ? seat.player1 : seat.player2;
        const bool dropped =
            std::any_of(now.entrants.cbegin(), now.entrants.cend(),
                        [&](const Entrant &e) { return e.name == name && e.dropped; });
        if (!dropped && !names.contains(name))
            names.append(name);
    }
    return names;
}

void ReportDesk::settleDropRequest(const QString &name, bool drop)
{
    // Dropped as "Remove From Tournament" drops an entrant of a started tournament.
    if (drop && state().started)
        m_progress.removeEntrantNamed(name);
    State next = state();
    bool changed = false;
    for (Report &r : next.reports.reports) {
        if (!r.drop || r.fate != Report::Fate::Pending || r.table < 1 ||
            r.table > next.seats.size())
            continue;
        const Seat &seat = next.seats.at(r.table - 1);
        if ((r.reporter == 1 ? seat.player1 : seat.player2) == name) {
            r.fate = drop ? Report::Fate::Recorded : Report::Fate::Rejected;
            changed = true;
        }
    }
    if (changed)
        m_progress.storeReports(next);
}

} // namespace Zuvi
