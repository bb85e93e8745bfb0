// The registration window's commands beyond its buttons: the context menus of the window and
// its lists, and the dialogs they open.
#include "registration/throne.h"

#include "data/displayname.h"
#include "history/playerrecord.h"
#include "historywindow/historydialog.h"
#include "historywindow/playerrecorddialog.h"
#include "page/pagedialog.h"
#include "page/pageserver.h"
#include "registration/keepapartdialog.h"
#include "registration/stationdialog.h"
#include "registration/tiebreakerdialog.h"

#include "core/errorpath.h"
#include "data/dberror.h"
#include "playereditor/playerinfo.h"
#include "players/playerfileactions.h"
#include "publish/publishactions.h"
#include "roundwindow/recordedgames.h"
#include "station/station.h"
#include "tournament/reportdesk.h"
#include "tournament/tournamentprogress.h"
#include "ui/layout.h"
#include "ui/listutil.h"
#include "ui/messagebox.h"
#include "ui/textlistmodel.h"
#include "ui/utf8listmodel.h"

#include <QAction>
#include <QInputDialog>
#include <QKeySequence>
#include <QListView>

namespace Zuvi {

using Core::guarded;

void Throne::buildActions()
{
    m_reinstate = new QAction(QStringLiteral("Reinstate"), this);
    m_reinstate->setObjectName(QStringLiteral("Reinstate"));
    m_avoidRematches = new QAction(QStringLiteral("Avoid rematches"), this);
    m_avoidRematches->setObjectName(QStringLiteral("AvoidRematches"));
    m_avoidRematches->setCheckable(true);
    m_recordedGames = new QAction(QStringLiteral("Recorded games\u2026"), this);
    m_recordedGames->setObjectName(QStringLiteral("RecordedGames"));
    m_tournyPlayers->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_tournyPlayers->addAction(m_reinstate);
    // A player's record over the club's archive, for an entrant or a stored player.
    auto *entrantRecord = new QAction(QStringLiteral("Player's record\u2026"), this);
    entrantRecord->setObjectName(QStringLiteral("EntrantRecord"));
    entrantRecord->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    entrantRecord->setShortcutContext(Qt::WidgetShortcut);
    m_tournyPlayers->addAction(entrantRecord);
    connect(entrantRecord, &QAction::triggered, this, guarded([this] {
                const int index = entrantAtRow(Ui::selectedRow(m_tournyPlayers));
                if (index < 0) {
                    Ui::message(this, QStringLiteral("Please select a player"));
                    return;
                }
                const Progress::Entrant &entrant = m_progress->entrants().at(index);
                showPlayerRecord(entrant.playerId, entrant.name);
            }));
    auto *merge = new QAction(QStringLiteral("Merge history into\u2026"), this);
    merge->setObjectName(QStringLiteral("MergeHistory"));
    m_storedPlayers->addAction(merge);
    connect(merge, &QAction::triggered, this, guarded([this] { mergeHistory(); }));
    auto *storedRecord = new QAction(QStringLiteral("Player's record\u2026"), this);
    storedRecord->setObjectName(QStringLiteral("StoredPlayerRecord"));
    storedRecord->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    storedRecord->setShortcutContext(Qt::WidgetShortcut);
    m_storedPlayers->addAction(storedRecord);
    connect(storedRecord, &QAction::triggered, this, guarded([this] {
                const int row = Ui::selectedRow(m_storedPlayers);
                if (row < 0 || row >= m_storedIds.size()) {
                    Ui::message(this, QStringLiteral("Please select a player"));
                    return;
                }
                showPlayerRecord(m_storedIds.at(row), m_storedModel->text(row));
            }));
    m_storedPlayers->setContextMenuPolicy(Qt::ActionsContextMenu);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addContextActions({m_avoidRematches, m_recordedGames});
    addContextActions(scoringActions());
    addContextActions(Publish::createPublishActions(this, m_progress));
    addContextActions(Publish::createReviewActions(this, m_progress));
    addContextActions(Publish::createReportActions(this, m_desk));
    auto *history = new QAction(QStringLiteral("History\u2026"), this);
    history->setObjectName(QStringLiteral("History"));
    history->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    connect(history, &QAction::triggered, this, guarded([this] { showHistory(); }));
    auto *page = new QAction(QStringLiteral("Players' page on the network\u2026"), this);
    page->setObjectName(QStringLiteral("PlayersPage"));
    page->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    connect(page, &QAction::triggered, this, guarded([this] { showPageDialog(); }));
    m_pageAction = page;
    // Players who asked from their table, on the players' page, to leave the tournament.
    auto *drops = new QAction(QStringLiteral("Drop requests\u2026"), this);
    drops->setObjectName(QStringLiteral("DropRequests"));
    drops->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    connect(drops, &QAction::triggered, this, guarded([this] { settleDropRequests(); }));
    connect(m_progress, &TournamentProgress::reportsChanged, this,
            guarded([this] { showDropRequests(); }));
    // While the first round is played the entrant list is empty (the draw took every name
    // into the pairing): a player is dropped by name from a list of its own.
    auto *dropAction = new QAction(QStringLiteral("Drop a player\u2026"), this);
    dropAction->setObjectName(QStringLiteral("DropPlayer"));
    dropAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    connect(dropAction, &QAction::triggered, this, guarded([this] { dropPlayer(); }));
    // Stored players who should not meet (a family, a team, a club), in every tournament.
    auto *keepApart = new QAction(QStringLiteral("Keep apart\u2026"), this);
    keepApart->setObjectName(QStringLiteral("KeepApart"));
    keepApart->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")));
    connect(keepApart, &QAction::triggered, this, guarded([this] { showKeepApart(); }));
    addContextActions({history, page, drops, dropAction, keepApart});
    addContextActions(stationActions());
    // Phones that gave wrong personal codes wait; the organiser may let them report again.
    auto *lift = new QAction(QStringLiteral("Lift waits for wrong codes\u2026"), this);
    lift->setObjectName(QStringLiteral("LiftWaits"));
    lift->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+W")));
    connect(lift, &QAction::triggered, this, guarded([this] { liftWaits(); }));
    m_liftWaitsAction = lift;
    addContextActions({lift});
    addContextActions(Publish::createCardActions(this, m_desk));
    // A lost card: its code stops working and the entrant gets a new one.
    auto *newCode = new QAction(QStringLiteral("New code for this player\u2026"), this);
    newCode->setObjectName(QStringLiteral("NewPlayerCode"));
    newCode->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    newCode->setShortcutContext(Qt::WidgetShortcut);
    connect(newCode, &QAction::triggered, this, guarded([this] { renewPlayerCode(); }));
    m_tournyPlayers->addAction(newCode);
    m_playerScores->addAction(newCode);
    // Importing refills the stored players at once.
    addStoredPlayersActions(Players::createPlayerFileActions(
        this, m_station.players(), [this] { Core::runGuarded([this] { FillNames(); }); }));

    connect(m_reinstate, &QAction::triggered, this, guarded([this] { reinstate(); }));
    connect(m_avoidRematches, &QAction::toggled, this, [this](bool on) {
        Core::runGuarded([this, on] { m_progress->setAvoidRematches(on); });
        // A change refused (a station that takes results only, another station first)
        // leaves the option as it is stored.
        const QSignalBlocker block(m_avoidRematches);
        m_avoidRematches->setChecked(m_progress->avoidRematches());
    });
    connect(m_recordedGames, &QAction::triggered, this, guarded([this] { showRecordedGames(); }));
    // What orders the standings' ties, chosen and put in order in a dialog of its own.
    m_tiebreakers = new QAction(QStringLiteral("Tiebreakers\u2026"), this);
    m_tiebreakers->setObjectName(QStringLiteral("Tiebreakers"));
    m_tiebreakers->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    connect(m_tiebreakers, &QAction::triggered, this, guarded([this] { chooseTiebreakers(); }));
    addContextActions({m_tiebreakers});
    connect(m_progress, &TournamentProgress::entrantsChanged, this,
            guarded([this] { showEntrants(); }));
    connect(m_progress, &TournamentProgress::roundChanged, this, guarded([this] { showRound(); }));
}

QList<QAction *> Throne::stationActions()
{
    auto *connectAction = new QAction(QStringLiteral("Connect to a shared tournament\u2026"), this);
    connectAction->setObjectName(QStringLiteral("ConnectShared"));
    connectAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    connect(connectAction, &QAction::triggered, this, guarded([this] {
                StationDialog dialog(m_station.choice(), this);
                if (dialog.exec() == QDialog::Accepted) {
                    m_chosenStation = dialog.takeStation();
                    Q_EMIT stationChosen();
                }
            }));
    auto *reconnect = new QAction(QStringLiteral("Reconnect"), this);
    reconnect->setObjectName(QStringLiteral("Reconnect"));
    reconnect->setShortcut(QKeySequence(Qt::Key_F5));
    reconnect->setVisible(m_progress->isShared());
    // The stored players are read again too: another station may have added some.
    connect(reconnect, &QAction::triggered, this, guarded([this] {
                m_progress->reload();
                FillNames();
            }));
    auto *local = new QAction(QStringLiteral("Work on this computer only"), this);
    local->setObjectName(QStringLiteral("WorkLocally"));
    local->setVisible(m_progress->isShared());
    connect(local, &QAction::triggered, this, guarded([this] {
                const Station::Choice files;
                files.remember();
                m_chosenStation = std::make_unique<Station::Station>(files);
                Q_EMIT stationChosen();
            }));
    return {connectAction, reconnect, local};
}

void Throne::chooseTiebreakers()
{
    // An option of the tournament: refused where this station takes results only.
    if (m_progress->resultsOnly()) {
        Ui::message(this, resultsOnlyRefusal(m_progress->station()));
        return;
    }
    TiebreakerDialog dialog(m_progress->tiebreakers(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_progress->setTiebreakers(dialog.chosen());
}

std::unique_ptr<Station::Station> Throne::takeChosenStation()
{
    return std::move(m_chosenStation);
}

void Throne::showPageDialog()
{
    if (!m_pageServer)
        m_pageServer = new PageServer(m_desk, this);
    PageDialog dialog(m_pageServer, this);
    dialog.exec();
}

void Throne::liftWaits()
{
    QStringList waiting;
    if (m_pageServer) {
        for (const ReportWaits::Sender &sender : m_pageServer->wrongCodeSenders()) {
            if (sender.leftMs > 0)
                waiting.append(QStringLiteral("%1 (%2 wrong codes, %3 min. left)")
                                   .arg(sender.address)
                                   .arg(sender.wrong)
                                   .arg((sender.leftMs + 59999) / 60000));
        }
    }
    if (waiting.isEmpty()) {
        Ui::message(this, QStringLiteral("No phone waits after wrong codes."));
        return;
    }
    if (!Ui::ask(this,
                 QStringLiteral("These phones wait after wrong codes: %1. Let them report again?")
                     .arg(waiting.join(QStringLiteral("; "))),
                 Ui::DefaultAnswer::No))
        return;
    const int lifted = m_pageServer->liftWaits();
    Ui::message(this, lifted == 1 ? QStringLiteral("1 phone may report again.")
                                  : QStringLiteral("%1 phones may report again.").arg(lifted));
}

void Throne::showPlayerRecord(qint64 playerId, const QString &name)
{
    const QList<History::ArchivedTournament> archive = m_station.archive().list(true);
    PlayerRecordDialog dialog(History::playerRecord(archive, playerId, name), name, this);
    dialog.exec();
}

void Throne::mergeHistory()
{
    const int row = Ui::selectedRow(m_storedPlayers);
    if (row < 0 || row >= m_storedIds.size() || m_storedIds.at(row) == 0) {
        Ui::message(this, QStringLiteral("Please select a player"));
        return;
    }
    QStringList others;
    QList<qint64> otherIds;
    for (int i = 0; i < m_storedModel->rowCount() && i < m_storedIds.size(); ++i) {
        if (i != row && m_storedIds.at(i) != 0) {
            others.append(QStringLiteral("%1 (no. %2)")
                              .arg(isolated(m_storedModel->text(i)))
                              .arg(m_storedIds.at(i)));
            otherIds.append(m_storedIds.at(i));
        }
    }
    if (others.isEmpty()) {
        Ui::message(this, QStringLiteral("There is no other stored player to merge with."));
        return;
    }
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("MergeHistoryDialog"));
    dialog.setWindowTitle(QStringLiteral("Merge history"));
    dialog.setLabelText(
        QStringLiteral("%1 is the same person as:").arg(isolated(m_storedModel->text(row))));
    dialog.setComboBoxItems(others);
    dialog.setComboBoxEditable(false);
    Ui::plainTextLabels(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const qsizetype chosen = others.indexOf(dialog.textValue());
    if (chosen < 0)
        return;
    const QString into = m_storedModel->text(int(m_storedIds.indexOf(otherIds.at(chosen))));
    if (!Ui::ask(this,
                 QStringLiteral("Give the history of %1 to %2? Their tournaments then count as "
                                "one person's. The stored players themselves stay as they are.")
                     .arg(isolated(m_storedModel->text(row)), isolated(into)),
                 Ui::DefaultAnswer::No))
        return;
    const qint64 moved = m_station.archive().mergePlayer(m_storedIds.at(row), otherIds.at(chosen));
    Ui::message(this, moved == 1
                          ? QStringLiteral("1 archived tournament moved to %1.").arg(isolated(into))
                          : QStringLiteral("%1 archived tournaments moved to %2.")
                                .arg(moved)
                                .arg(isolated(into)));
}

void Throne::showHistory()
{
    HistoryDialog dialog(m_station.archive(), this);
    dialog.setStation(m_progress->station(), m_progress->resultsOnly());
    dialog.exec();
}

void Throne::showKeepApart()
{
    if (m_station.players().isShared()) {
        Ui::message(this, QStringLiteral("Players are kept apart among the players stored on "
                                         "this computer, not those of a shared tournament."));
        return;
    }
    KeepApartDialog dialog(m_storedModel, m_storedIds, this);
    connect(&dialog, &KeepApartDialog::groupsChanged, this, guarded([this] { loadKeptApart(); }));
    dialog.exec();
}

void Throne::loadKeptApart()
{
    if (m_station.players().isShared()) {
        m_progress->setKeptApart({});
        return;
    }
    try {
        m_progress->setKeptApart(KeepApartDialog::storedGroups());
    } catch (const Data::DbError &) {
        // The groups read last stay: a stored players' file that cannot be read now is
        // reported by the stored players' own list, and the round is paired all the same.
    }
}

void Throne::addContextActions(const QList<QAction *> &actions)
{
    addActions(actions);
    for (QListView *list : {m_tournyPlayers, m_playerHouses, m_playerScores}) {
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        list->addActions(actions);
    }
}

void Throne::addStoredPlayersActions(const QList<QAction *> &actions)
{
    m_storedPlayers->addActions(actions);
}

void Throne::openPlayerEditor()
{
    if (!m_playerEditor) {
        m_playerEditor = new PlayerInfo(m_station);
        // Each receiver runs under the error path itself: no exception crosses a signal.
        connect(m_playerEditor, &PlayerInfo::playersChanged, this,
                guarded([this] { FillNames(); }));
        connect(m_playerEditor, &PlayerInfo::historyRequested, this,
                guarded([this] { showHistory(); }));
        connect(m_playerEditor, &PlayerInfo::recordRequested, this,
                [this](qint64 id, const QString &name) {
                    Core::runGuarded([this, id, &name] { showPlayerRecord(id, name); });
                });
    }
    // The editor opens at the player selected in the stored players' list.
    const int row = Ui::selectedRow(m_storedPlayers);
    if (row >= 0 && row < m_storedIds.size() && m_storedIds.at(row) != 0)
        m_playerEditor->showPlayer(m_storedIds.at(row));
    m_playerEditor->show();
    m_playerEditor->raise();
    m_playerEditor->activateWindow();
}

void Throne::showRecordedGames()
{
    RecordedGamesDialog dialog(m_progress, this);
    dialog.exec();
}

} // namespace Zuvi
