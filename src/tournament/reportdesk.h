#pragma once

#include "tournament/progresstypes.h"
#include "tournament/tablereports.h"

#include <QObject>
#include <QStringList>

namespace Zuvi {

class TournamentProgress;

/// The desk where results reported from the tables on the players' page arrive: the
/// personal codes, the reports and what they come to, and the players' wishes to drop. It
/// sits above the tournament model and changes it only through the model's operations:
/// a game through recordReportedGame(), an entrant's drop through removeEntrantNamed(),
/// and the reports themselves through storeReports(), which writes nothing else. The model
/// announces every change of the reports with reportsChanged().
class ReportDesk final : public QObject
{
    Q_OBJECT

public:
    /// The desk over progress, which must outlive it.
    explicit ReportDesk(TournamentProgress &progress, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ReportDesk)

    /// The model the desk works on.
    TournamentProgress &progress() const { return m_progress; }

    /// "Take results from the players' page": players report their table's result with
    /// their personal codes.
    bool takeReports() const;
    void setTakeReports(bool on);
    /// "Confirm reports at the desk": an agreed report waits for recordReport().
    bool confirmReports() const;
    void setConfirmReports(bool on);

    /// The personal code of an entrant (by name), empty where it has none yet.
    QString playerCode(const QString &name) const;
    /// The entrant whose personal code is code (as typed), or empty.
    QString ownerOfCode(const QString &code) const;
    /// Gives every entrant who has none a personal code, drawn from the system's random
    /// source, and stores them; codes of names no longer entered go. Nothing is stored where
    /// every entrant has a code.
    void ensurePlayerCodes();
    /// "New code for this player": the entrant's code (a lost card's) stops working and a
    /// new one is stored in its place. Returns the new code, or empty for a name not entered.
    QString renewPlayerCode(const QString &name);

    using ReportRequest = Progress::ReportRequest;
    enum class ReportOutcome {
        Taken,           ///< kept; it waits for the other player or the organiser
        Recorded,        ///< both players agreed and the game is recorded
        NotTaking,       ///< reports are not taken, or no round is open
        NoSuchTable,     ///< the code's owner has no game of the round waiting (or a bye)
        AlreadyRecorded, ///< the table's game is recorded: a report never changes it
        WrongCode,       ///< the code is no entrant's
        BadReport,       ///< the result or a power is not one the desk would take
        AlreadyDropped,  ///< the player has dropped already
    };
    /// Takes a report from the page. The reporter is the owner of the code, at that owner's
    /// table; a wrong code is refused and counted at the table the request named. Where
    /// the two players of the table, each with their own code, agree and the desk need not
    /// confirm, the game is recorded as "Game Over" records it.
    ReportOutcome takeReport(const ReportRequest &request);
    /// The (1-based) table of the open round where an entrant plays, or 0.
    int tableOf(const QString &name) const;
    /// Reports refused for a wrong code that named a table (1-based) of the open round.
    int refusedReports(int table) const;
    /// Where the reports of a table (1-based) stand, and its pending result reports.
    Progress::TableReports tableReports(int table) const;
    QList<Progress::Report> pendingReports(int table) const;
    /// Records the agreed report of a table (1-based) of the open round; false where its
    /// reports do not agree.
    bool recordReport(int table);
    /// Rejects the pending reports of a table (1-based) of the open round.
    void rejectReports(int table);
    /// The entrants who asked from their table to drop, not yet settled (nor dropped).
    QStringList dropRequests() const;
    /// Settles an entrant's request to drop: with drop, the entrant is dropped as "Remove
    /// From Tournament" drops one (kept in the standings, paired no more); else the
    /// request is declined.
    void settleDropRequest(const QString &name, bool drop);

private:
    const Progress::State &state() const;
    /// The stored book belongs to the open round's pairing.
    bool bookIsCurrent() const;
    /// Records the agreed report of a table and keeps its reports as recorded.
    void recordFromReports(int table, const Progress::Report &agreed);

    TournamentProgress &m_progress;
};

} // namespace Zuvi
