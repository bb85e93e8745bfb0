#include "historywindow/historydialog.h"

#include "data/displayname.h"
#include "core/errorpath.h"
#include "data/dberror.h"
#include "history/league.h"
#include "history/pasttournament.h"
#include "publish/bigscreen.h"
#include "publish/csvexport.h"
#include "publish/historydocuments.h"
#include "publish/publishactions.h"
#include "round/scoring.h"
#include "ui/layout.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// "History…"'s leagues: choosing one, its tournaments, saving and removing it.

namespace Zuvi {

using Core::guarded;

void HistoryDialog::reloadLeagues()
{
    m_leagues = m_archive.leagues();
    const QSignalBlocker blockChoice(m_leagueChoice);
    m_leagueChoice->clear();
    m_leagueChoice->addItem(QStringLiteral("Every tournament"), 0);
    for (const History::League &league : std::as_const(m_leagues))
        m_leagueChoice->addItem(league.name, league.id);
    chooseLeague();
}

void HistoryDialog::chooseLeague()
{
    const qint64 id = m_leagueChoice->currentData().toLongLong();
    History::League shown;
    shown.from = m_tournaments.isEmpty() ? QDate::currentDate() : m_tournaments.constLast().played;
    shown.to = m_tournaments.isEmpty() ? QDate::currentDate() : m_tournaments.constFirst().played;
    for (const History::League &league : std::as_const(m_leagues)) {
        if (league.id == id)
            shown = league;
    }
    const QSignalBlocker blockFrom(m_from);
    const QSignalBlocker blockTo(m_to);
    const QSignalBlocker blockScheme(m_scheme);
    const QSignalBlocker blockBest(m_bestOf);
    const QSignalBlocker blockPlacement(m_placement);
    const QSignalBlocker blockChoosing(m_choosing);
    if (shown.from.isValid())
        m_from->setDate(shown.from);
    if (shown.to.isValid())
        m_to->setDate(shown.to);
    m_choosing->setCurrentIndex(shown.oneByOne ? 1 : 0);
    m_scheme->setCurrentIndex(int(shown.scheme.kind));
    m_bestOf->setValue(shown.scheme.bestOf);
    QStringList points;
    for (double value : shown.scheme.placementPoints)
        points.append(Round::powerText(value));
    m_placement->setText(points.join(QStringLiteral(", ")));
    if (m_tabs->currentIndex() != 2) {
        m_pendingLeague = shown;
        return;
    }
    showLeagueTournaments(shown);
    showLeague();
}

void HistoryDialog::showLeagueTournaments(const History::League &league)
{
    const QSignalBlocker block(m_leagueTournaments);
    m_from->setEnabled(!league.oneByOne);
    m_to->setEnabled(!league.oneByOne);
    QSet<qint64> counted;
    for (const History::ArchivedTournament &t : History::tournamentsOf(league, m_tournaments))
        counted.insert(t.id);
    // One item per tournament, newest first as in the history's list.
    if (m_leagueTournaments->count() != m_tournaments.size()) {
        m_leagueTournaments->clear();
        for (const History::ArchivedTournament &t : std::as_const(m_tournaments)) {
            auto *item = new QListWidgetItem(
                QStringLiteral("%1  %2").arg(t.played.toString(Qt::ISODate), t.name),
                m_leagueTournaments);
            item->setData(Qt::UserRole, t.id);
        }
    }
    for (int i = 0; i < m_leagueTournaments->count(); ++i) {
        QListWidgetItem *item = m_leagueTournaments->item(i);
        const qint64 id = m_tournaments.at(i).id;
        item->setText(QStringLiteral("%1  %2").arg(m_tournaments.at(i).played.toString(Qt::ISODate),
                                                   m_tournaments.at(i).name));
        item->setData(Qt::UserRole, id);
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        if (league.oneByOne)
            flags |= Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        item->setFlags(flags);
        item->setCheckState(counted.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
}

History::League HistoryDialog::leagueShown() const
{
    History::League league;
    league.from = m_from->date();
    league.to = m_to->date();
    league.oneByOne = m_choosing->currentIndex() == 1;
    if (league.oneByOne) {
        for (int i = 0; i < m_leagueTournaments->count(); ++i) {
            const QListWidgetItem *item = m_leagueTournaments->item(i);
            if (item->checkState() == Qt::Checked)
                league.chosen.append(item->data(Qt::UserRole).toLongLong());
        }
    }
    league.scheme.kind = History::LeagueScheme::Kind(m_scheme->currentIndex());
    league.scheme.bestOf = m_bestOf->value();
    if (const auto points = History::parsePlacementPoints(m_placement->text()))
        league.scheme.placementPoints = *points;
    return league;
}

void HistoryDialog::saveLeague()
{
    if (refusedHere())
        return;
    if (!History::parsePlacementPoints(m_placement->text())) {
        Ui::message(this, QStringLiteral("Please enter the placement points as numbers from 0 to "
                                         "1000000 separated by commas, such as 10, 8, 6, 5."));
        return;
    }
    History::League league = leagueShown();
    if (league.oneByOne && league.chosen.isEmpty()) {
        Ui::message(this, QStringLiteral("Please tick the tournaments of the league."));
        return;
    }
    if (!league.oneByOne && league.from > league.to) {
        Ui::message(this, QStringLiteral("The league's first day comes after its last."));
        return;
    }
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("LeagueName"));
    dialog.setWindowTitle(QStringLiteral("Save league"));
    dialog.setLabelText(QStringLiteral("Name of the league:"));
    if (m_leagueChoice->currentIndex() > 0)
        dialog.setTextValue(m_leagueChoice->currentText());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<QString> name = History::checkedName(dialog.textValue());
    if (!name) {
        Ui::message(this, QStringLiteral("Please enter a name of 1 to 200 letters."));
        return;
    }
    league.name = *name;
    // Another league of that name would be replaced by this one: asked first.
    const qint64 current = m_leagueChoice->currentData().toLongLong();
    if (const std::optional<History::League> other =
            History::otherLeagueNamed(m_leagues, league.name, current)) {
        if (!Ui::ask(this,
                     QStringLiteral("A league named \"%1\" is kept already. Replace it with "
                                    "this one?")
                         .arg(isolated(other->name)),
                     Ui::DefaultAnswer::No))
            return;
    }
    const qint64 id = m_archive.saveLeague(league);
    reloadLeagues();
    m_leagueChoice->setCurrentIndex(std::max(0, m_leagueChoice->findData(id)));
    chooseLeague();
}

void HistoryDialog::removeLeague()
{
    if (refusedHere())
        return;
    if (m_leagueChoice->currentIndex() <= 0)
        return;
    if (!Ui::ask(this,
                 QStringLiteral("Delete the league \"%1\"? Its tournaments stay in the history.")
                     .arg(m_leagueChoice->currentText()),
                 Ui::DefaultAnswer::No))
        return;
    m_archive.removeLeague(m_leagueChoice->currentData().toLongLong());
    reloadLeagues();
}

} // namespace Zuvi
