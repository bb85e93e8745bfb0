#include "roundwindow/tournament.h"

#include "data/displayname.h"
#include "core/errorpath.h"
#include "round/numbertext.h"
#include "round/pairing.h"
#include "roundwindow/gameentry.h"
#include "roundwindow/opengamesmodel.h"
#include "roundwindow/recordedgames.h"
#include "round/roundclock.h"
#include "round/scoring.h"
#include "tournament/reportdesk.h"
#include "tournament/tablereports.h"
#include "tournament/tournamentprogress.h"
#include "ui/accessibility.h"
#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/listutil.h"
#include "ui/messagebox.h"
#include "ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

// The reports from the tables in the round window: each waiting game's reports marked on
// its row, and the agreed report taken or the reports rejected for the selected game.

namespace Zuvi {

void Tournament::showReports()
{
    if (m_roundEnded)
        return;
    // Without reports (the usual case) nothing is marked: the lists are left alone, so
    // that "Game Over" and the undo cost nothing here.
    const Progress::State &state = m_progress->state();
    const bool current = state.takeReports && Progress::bookIsCurrent(state);
    if (!current && !m_reportsShown)
        return;
    QHash<int, QString> notes;
    const QList<int> &open = m_progress->openSeats();
    const QList<Progress::Seat> &seats = m_progress->seats();
    const QHash<int, QList<Progress::Report>> pending =
        current ? Progress::pendingResultsByTable(state.reports)
                : QHash<int, QList<Progress::Report>>();
    const QStringList asking = current ? m_desk->dropRequests() : QStringList();
    for (const int seat : open) {
        const int table = seat + 1;
        const auto reports = pending.constFind(table);
        // Reports refused for a wrong code that named the table: someone tried its players'
        // codes, or a player mistyped one.
        const int refused = current ? state.reports.refused.value(table) : 0;
        if (reports == pending.cend() && asking.isEmpty() && refused == 0)
            continue;
        const Progress::Seat &players = seats.at(seat);
        QStringList said;
        QString note;
        if (reports != pending.cend()) {
            for (const Progress::Report &report : *reports)
                said.append(Progress::reportText(report, players));
            switch (Progress::tableReportsOf(*reports)) {
            case Progress::TableReports::None:
                break;
            case Progress::TableReports::Reported:
                note = QStringLiteral("Reported: %1").arg(said.join(QStringLiteral("; ")));
                break;
            case Progress::TableReports::Agreed:
                note = QStringLiteral("Both reports agree (F8 records): %1")
                           .arg(said.join(QStringLiteral("; ")));
                break;
            case Progress::TableReports::Disputed:
                note =
                    QStringLiteral("The reports differ: %1").arg(said.join(QStringLiteral("; ")));
                break;
            }
        }
        for (const QString &name : {players.player1, players.player2}) {
            if (asking.contains(name))
                note += (note.isEmpty() ? QString() : QStringLiteral(". ")) +
                        QStringLiteral("%1 asks to drop").arg(isolated(name));
        }
        if (refused > 0)
            note +=
                (note.isEmpty() ? QString() : QStringLiteral(". ")) +
                (refused == 1 ? QStringLiteral("1 report refused for a wrong code")
                              : QStringLiteral("%1 reports refused for a wrong code").arg(refused));
        notes.insert(table, note);
    }
    m_list1Model->setNotes(notes);
    m_list2Model->setNotes(notes);
    m_reportsShown = current;
}

void Tournament::takeReport()
{
    const int row = Ui::selectedRow(m_matchList1);
    if (row < 0) {
        Ui::message(this, QStringLiteral("Please select a game"));
        return;
    }
    const Progress::GameRef game = gameOfRow(row);
    const int table = game.table;
    const QList<Progress::Report> reports = m_desk->pendingReports(table);
    if (reports.isEmpty()) {
        Ui::message(this, QStringLiteral("No result has been reported from table %1.").arg(table));
        return;
    }
    if (m_desk->tableReports(table) == Progress::TableReports::Agreed) {
        const Progress::Report &agreed = reports.last();
        const QString recorded =
            QStringLiteral("Game #%1 recorded as reported: %2.")
                .arg(table)
                .arg(Progress::reportText(agreed, m_progress->seats().at(table - 1)));
        {
            const QScopedValueRollback own(m_ownStep, true);
            if (!m_desk->recordReport(table))
                return;
        }
        goOnAfterRecording(row, recorded);
        return;
    }
    // One report, or two that differ: the latest fills the panel for the organiser to check
    // and record with "Game Over".
    const Progress::Report &latest = reports.last();
    m_gameFrame->show();
    showGame(row);
    fillPanel(latest.result1, latest.power1, latest.power2);
    m_player1Win->setFocus(Qt::OtherFocusReason);
    m_announcer->announce(
        QStringLiteral("%1: the panel shows the report of %2. Check it, then "
                       "Game Over.")
            .arg(m_gameNumber->text(),
                 isolated(latest.reporter == 1 ? m_player1->text() : m_player2->text())));
}

void Tournament::rejectReports()
{
    const int row = Ui::selectedRow(m_matchList1);
    if (row < 0) {
        Ui::message(this, QStringLiteral("Please select a game"));
        return;
    }
    m_desk->rejectReports(gameOfRow(row).table);
}

} // namespace Zuvi
