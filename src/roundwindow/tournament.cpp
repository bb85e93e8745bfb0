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
#include "ui/apptitle.h"
#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/listutil.h"
#include "ui/messagebox.h"
#include "ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace Zuvi {

using Core::guarded;
using Ui::place;

namespace {

QLabel *label(const QString &text, QWidget *parent, const char *name, int left, int top, int width,
              int height)
{
    auto *result = place(new QLabel(text, parent), name, left, top, width, height);
    Ui::styleLabel(result, false);
    return result;
}

} // namespace

Tournament::Tournament(ReportDesk *desk, bool resumed)
    : QWidget(nullptr), m_desk(desk), m_progress(&desk->progress())
{
    setObjectName(QStringLiteral("Tournament"));
    showTitle();
    // Closing the window by its frame only hides it: the round stays open as it stands,
    // with its pairing, its recorded games and its clock (which goes on running), and the
    // start button brings the same window back. Only "End Round" ends it.
    setFont(Ui::defaultFont());
    resize(Ui::twips(9165), Ui::twips(5850));
    buildControls();
    buildActions();
    connectHandlers();
    // Every caption fits its box whichever sans-serif face the system has.
    Ui::fitTexts(this);
    showPairing({});
    showReports();
    if (resumed) {
        const Round::RoundClock &clock = m_progress->clock();
        m_fullTime->setText(
            Round::RoundClock::caption(clock.hours(), clock.minutes(), clock.seconds()));
        if (clock.running())
            m_timer1->start();
    }
}

Tournament::~Tournament() = default;

void Tournament::buildControls()
{
    m_matchList1 = place(new QListView(this), "MatchList1", 60, 60, 2235, 4350);
    m_matchList2 = place(new QListView(this), "MatchList2", 2280, 60, 2295, 4350);
    m_list1Model = new OpenGamesModel(m_progress, OpenGamesModel::Side::Player1, this);
    m_list2Model = new OpenGamesModel(m_progress, OpenGamesModel::Side::Player2, this);
    m_matchList1->setModel(m_list1Model);
    m_matchList2->setModel(m_list2Model);
    Ui::setUpListBox(m_matchList1);
    Ui::setUpListBox(m_matchList2);

    m_moveUp = place(new QPushButton(QStringLiteral("Up"), this), "MoveUp", 4620, 1680, 615, 495);
    m_moveDown =
        place(new QPushButton(QStringLiteral("Down"), this), "MoveDown", 4620, 2220, 615, 495);

    buildGamePanel();
    buildClock();

    QLabel *listsHelp = label(
        QStringLiteral("The table on the left is matched up against the table on the right.  "
                       "You can move a player in the list on the right up or down to change "
                       "their matchups by clicking on the name and then clicking on the Up or "
                       "the Down button. "),
        this, "Label1", 60, 4620, 4515, 855);
    QLabel *gameHelp = label(
        QStringLiteral("Once a game is finished, click on the name of the player on the left.  "
                       "Game Information will appear above. Click the drop down box to select "
                       "whether player 1 won or lost, and then input both players' final "
                       "power.  Once a game is done, click Game Over.  Once all games are "
                       "done, click End Round."),
        this, "Label2", 5220, 4620, 3915, 1215);
    m_announcer = new Ui::Announcer(this);
    nameControls(listsHelp->text(), gameHelp->text());

    // Labels never take the focus; the controls follow their tab indices.
    // The game panel goes in the order of the work: the result, both powers, "Game Over".
    Ui::setTabChain({m_matchList1, m_matchList2, m_moveUp, m_moveDown, m_player1Win, m_player1Power,
                     m_player2Power, m_gameDone, m_startTimer, m_minutes, m_endTourny});
    // The left list is first in the tab order: it takes the focus when the window becomes
    // active, which shows the game panel.
    m_matchList1->setFocus();
}

void Tournament::nameControls(const QString &listsHelp, const QString &gameHelp)
{
    // What a screen reader says for each control; the captions beside them are their
    // buddies, and the help texts below their descriptions.
    const auto caption = [this](const char *name) {
        return findChild<QLabel *>(QLatin1String(name));
    };
    Ui::speakAs(m_matchList1, QStringLiteral("Player 1 of each game"), listsHelp);
    Ui::speakAs(m_matchList2, QStringLiteral("Player 2 of each game"), listsHelp);
    Ui::speakAs(m_moveUp, QStringLiteral("Move player 2 up"), listsHelp);
    Ui::speakAs(m_moveDown, QStringLiteral("Move player 2 down"), listsHelp);
    Ui::speakAs(m_player1Win, caption("Label6"), QStringLiteral("Player 1's result"), QChar(),
                gameHelp);
    Ui::speakAs(m_player2Win, caption("Label7"), QStringLiteral("Player 2's result"));
    m_player1Help = m_player1Win->accessibleDescription();
    Ui::speakAs(m_player1Power, caption("Label4"), QStringLiteral("Player 1's power"), QChar(),
                gameHelp);
    Ui::speakAs(m_player2Power, caption("Label5"), QStringLiteral("Player 2's power"), QChar(),
                gameHelp);
    Ui::speakAs(m_gameDone, QStringLiteral("Game Over"), gameHelp);
    Ui::speakAs(m_endTourny, QStringLiteral("End Round"), gameHelp);
    Ui::speakAs(m_minutes, caption("TimeLimit"), QStringLiteral("Time limit in minutes"));
    Ui::speakAs(m_startTimer, QStringLiteral("Start Timer"));
    // The clock is read as the time it shows; what that time is comes as its description.
    m_fullTime->setAccessibleDescription(QStringLiteral("Time remaining"));

    // The keyboard does what the mouse does: Return on the left list goes to the game's
    // result, Return in the result and player 1's power goes on to the next box, Return in
    // player 2's power is "Game Over", Return in the minutes starts the clock, Return on a
    // button clicks it, and the Menu key or Shift+F10 opens a list's context menu.
    Ui::onReturn(m_matchList1, [this] {
        // The game under the keyboard's cursor is the one Return opens.
        if (Ui::selectedRow(m_matchList1) < 0)
            Ui::selectRow(m_matchList1, m_matchList1->currentIndex().row());
        if (Ui::selectedRow(m_matchList1) >= 0)
            m_player1Win->setFocus(Qt::TabFocusReason);
    });
    Ui::onReturn(m_player1Win, [this] { m_player1Power->setFocus(Qt::TabFocusReason); });
    Ui::onReturn(m_player1Power, [this] { m_player2Power->setFocus(Qt::TabFocusReason); });
    Ui::onReturn(m_player2Power, [this] { m_gameDone->click(); });
    Ui::onReturn(m_minutes, [this] { m_startTimer->click(); });
    Ui::returnClicksButtons(this);
    Ui::keyboardContextMenu(m_matchList1);
    Ui::keyboardContextMenu(m_matchList2);
}

void Tournament::buildGamePanel()
{
    m_gameFrame = place(new QFrame(this), "GameFrame", 5280, 60, 3855, 3135);
    m_gameFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Hidden until the left list first receives the focus.
    m_gameFrame->hide();
    QFrame *frame = m_gameFrame;

    m_gameNumber = label(QString(), frame, "GameNumber", 1320, 240, 1215, 255);
    m_gameNumber->setFont(Ui::sansFont(12, true));
    m_gameNumber->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_player1 = label(QString(), frame, "Player1", 120, 600, 1575, 495);
    m_player1->setFont(Ui::sansFont(8.25, true));
    m_player2 = label(QString(), frame, "Player2", 2160, 600, 1575, 495);
    m_player2->setFont(Ui::sansFont(8.25, true));
    m_player2->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // Over the players' names while the panel is empty because its game was recorded or
    // changed elsewhere; hidden otherwise.
    m_gameNotice = label(QString(), frame, "GameNotice", 120, 600, 3615, 495);
    m_gameNotice->setFont(Ui::sansFont(8.25, true));
    m_gameNotice->setWordWrap(true);
    m_gameNotice->setTextFormat(Qt::PlainText);
    m_gameNotice->hide();

    m_versus = label(QStringLiteral("VS."), frame, "Label3", 1740, 600, 375, 255);
    m_versus->setFont(Ui::sansFont(8.25, true));
    m_versus->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    label(QStringLiteral("Results:"), frame, "Label6", 120, 900, 855, 255);
    label(QStringLiteral("Results:"), frame, "Label7", 2160, 900, 855, 255);

    m_player1Win = place(new QComboBox(frame), "Player1Win", 120, 1200, 1575, 315);
    // The field is a line edit of our own so that a finished edit is seen before the combo
    // box reacts to it (connections run in the order they were made): a text typed to
    // match an entry must not count as choosing that entry.
    auto *field = new QLineEdit;
    connect(field, &QLineEdit::editingFinished, this, [this] { m_resultTyped = true; });
    m_player1Win->setLineEdit(field);
    connect(field, &QLineEdit::editingFinished, this, [this] { m_resultTyped = false; });
    // No completion: it would turn a typed "full win" into a mixed-case text that matches
    // no result, and texts are compared exactly.
    m_player1Win->setCompleter(nullptr);
    m_player1Win->setInsertPolicy(QComboBox::NoInsert);
    m_player1Win->addItems(Round::resultTexts());
    m_player1Win->setCurrentIndex(-1);
    m_player1Win->setEditText(QString());

    m_player2Win = label(QString(), frame, "Player2Win", 2160, 1200, 1575, 255);
    Ui::styleLabel(m_player2Win, true);
    m_player2Win->setBackgroundRole(QPalette::Base);

    label(QStringLiteral("Power:"), frame, "Label4", 120, 1560, 1335, 195);
    label(QStringLiteral("Power:"), frame, "Label5", 2160, 1560, 1335, 195);
    m_player1Power = place(new QLineEdit(frame), "Player1Power", 120, 1800, 1575, 285);
    m_player2Power = place(new QLineEdit(frame), "Player2Power", 2160, 1800, 1575, 285);

    m_gameDone = place(new QPushButton(QStringLiteral("Game Over"), frame), "GameDone", 1140, 2160,
                       1515, 255);
    m_endTourny = place(new QPushButton(QStringLiteral("End Round"), frame), "EndTourny", 240, 2580,
                        3375, 375);
}

void Tournament::buildClock()
{
    QLabel *remaining =
        label(QStringLiteral("Time Remaining"), this, "TimeRemaining", 5280, 3300, 2115, 315);
    remaining->setFont(Ui::sansFont(9.75, true));
    remaining->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_fullTime = label(QStringLiteral("00:00:00"), this, "FullTime", 5280, 3720, 2115, 315);
    m_fullTime->setFont(Ui::sansFont(12, true));
    m_fullTime->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QLabel *limit =
        label(QStringLiteral(" Time Limit (Minutes)"), this, "TimeLimit", 7500, 3240, 1395, 435);
    limit->setFont(Ui::sansFont(8.25, true));
    limit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_minutes = place(new QLineEdit(QStringLiteral("45"), this), "Minutes", 7500, 3720, 1395, 315);
    m_minutes->setFont(Ui::sansFont(9.75, true));
    m_minutes->setAlignment(Qt::AlignCenter);

    m_startTimer = place(new QPushButton(QStringLiteral("Start Timer"), this), "StartTimer", 5220,
                         4140, 3855, 375);
    m_startTimer->setFont(Ui::sansFont(9.75, true));

    // A precise timer on this window's thread: a coarse one would let the clock fall
    // minutes behind the wall over a long round.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setTimerType(Qt::PreciseTimer);
    m_timer1->setInterval(1000);
}

void Tournament::buildActions()
{
    // Ctrl+Z works wherever the focus is in this window, except in a text box, whose own
    // Ctrl+Z undoes typing: a line edit claims the key before the shortcut sees it.
    m_undo = new QAction(QStringLiteral("Undo last game"), this);
    m_undo->setObjectName(QStringLiteral("UndoLastGame"));
    m_undo->setShortcut(QKeySequence::Undo);
    m_undo->setShortcutContext(Qt::WindowShortcut);
    m_recordedGames = new QAction(QStringLiteral("Recorded games\u2026"), this);
    m_recordedGames->setObjectName(QStringLiteral("RecordedGames"));
    m_pairAgain = new QAction(QStringLiteral("Pair this round again"), this);
    m_pairAgain->setObjectName(QStringLiteral("PairAgain"));
    // A result reported from the table: recorded where both players agree, else shown in
    // the panel for "Game Over"; or rejected.
    m_takeReport = new QAction(QStringLiteral("Take the report"), this);
    m_takeReport->setObjectName(QStringLiteral("TakeReport"));
    m_takeReport->setShortcut(QKeySequence(Qt::Key_F8));
    m_takeReport->setShortcutContext(Qt::WindowShortcut);
    m_takeReport->setShortcutVisibleInContextMenu(true);
    m_rejectReports = new QAction(QStringLiteral("Reject the reports"), this);
    m_rejectReports->setObjectName(QStringLiteral("RejectReports"));
    m_rejectReports->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    m_rejectReports->setShortcutContext(Qt::WindowShortcut);
    m_rejectReports->setShortcutVisibleInContextMenu(true);
    addAction(m_undo);
    addAction(m_takeReport);
    addAction(m_rejectReports);
    for (QListView *list : {m_matchList1, m_matchList2}) {
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        list->addAction(m_undo);
        list->addAction(m_recordedGames);
        list->addAction(m_pairAgain);
        list->addAction(m_takeReport);
        list->addAction(m_rejectReports);
    }
}

void Tournament::addContextActions(const QList<QAction *> &actions)
{
    for (QListView *list : {m_matchList1, m_matchList2})
        list->addActions(actions);
    addActions(actions);
}

void Tournament::connectHandlers()
{
    m_matchList1->installEventFilter(this);
    connect(m_moveUp, &QPushButton::clicked, this, guarded([this] { moveUp(); }));
    connect(m_moveDown, &QPushButton::clicked, this, guarded([this] { moveDown(); }));
    connect(m_matchList1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guarded([this] { selectGame(); }));
    connect(m_undo, &QAction::triggered, this, guarded([this] { undoLastGame(); }));
    connect(m_recordedGames, &QAction::triggered, this, guarded([this] { showRecordedGames(); }));
    connect(m_pairAgain, &QAction::triggered, this, guarded([this] { pairAgain(); }));
    connect(m_takeReport, &QAction::triggered, this, guarded([this] { takeReport(); }));
    connect(m_rejectReports, &QAction::triggered, this, guarded([this] { rejectReports(); }));
    // Clicking a row shows its game also when the row is the one highlighted already (the
    // panel may have been emptied by a change from elsewhere).
    connect(m_matchList1, &QListView::clicked, this, [this](const QModelIndex &index) {
        Core::runGuarded([this, row = index.row()] {
            if (gameOfRow(row) != m_shown || m_shownRecord.id != 0)
                showGame(row);
        });
    });
    connect(m_progress, &TournamentProgress::pairingChanged, this,
            [this](const Progress::PairingChange &change) {
                Core::runGuarded([this, &change] {
                    showPairing(change);
                    showReports();
                    followShownGame();
                });
                if (m_roundEnded)
                    return;
                if (change.kind == Progress::PairingChange::Kind::Whole) {
                    m_movedTables.clear();
                } else if (change.kind == Progress::PairingChange::Kind::Swapped) {
                    m_movedTables.insert(change.table);
                    m_movedTables.insert(change.otherTable);
                }
                Core::runGuarded([this] {
                    showMarks();
                    showTitle();
                });
            });
    connect(m_progress, &TournamentProgress::gamesChanged, this,
            guarded([this] { followShownGame(); }));
    connect(m_progress, &TournamentProgress::reportsChanged, this,
            guarded([this] { showReports(); }));
    connect(m_progress, &TournamentProgress::roundChanged, this, [this] {
        // A round ended at another station: this window goes as after its own End Round.
        if (m_progress->isShared() && !m_progress->roundOpen() && !m_roundEnded) {
            m_roundEnded = true;
            m_timer1->stop();
            hide();
            deleteLater();
        }
    });
    connect(m_progress, &TournamentProgress::clockChanged, this,
            [this](const QString &caption) { m_fullTime->setText(caption); });
    // One clock for every station: started, stopped or set at another desk, it runs or
    // stands here as there.
    connect(m_progress, &TournamentProgress::clockFollowed, this, [this] {
        if (m_roundEnded)
            return;
        const Round::RoundClock &clock = m_progress->clock();
        m_fullTime->setText(
            Round::RoundClock::caption(clock.hours(), clock.minutes(), clock.seconds()));
        if (clock.running() && !m_timer1->isActive())
            m_timer1->start();
        else if (!clock.running())
            m_timer1->stop();
    });
    connect(m_player1Win, &QComboBox::activated, this,
            [this](int index) { Core::runGuarded([this, index] { chooseResult(index); }); });
    connect(m_gameDone, &QPushButton::clicked, this, guarded([this] { recordGame(); }));
    connect(m_endTourny, &QPushButton::clicked, this, guarded([this] { endRound(); }));
    connect(m_startTimer, &QPushButton::clicked, this, guarded([this] { startClock(); }));
    connect(m_timer1, &QTimer::timeout, this, guarded([this] { tickClock(); }));
}

bool Tournament::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_matchList1 && event->type() == QEvent::FocusIn)
        m_gameFrame->show();
    return QWidget::eventFilter(watched, event);
}

void Tournament::showPairing(const Progress::PairingChange &change)
{
    if (m_roundEnded)
        return;
    // Removing the selected game would select a neighbour on the way and fill the panel
    // with it: the selection handler stays out of every change of the lists.
    const QSignalBlocker blockSelection(m_matchList1->selectionModel());
    m_list1Model->follow(change);
    m_list2Model->follow(change);
}

void Tournament::moveUp()
{
    const int row = Ui::selectedRow(m_matchList2);
    if (row <= 0)
        return;
    swapOpponents(row, row - 1);
}

void Tournament::moveDown()
{
    const int row = Ui::selectedRow(m_matchList2);
    if (row < 0 || row >= Ui::rowCount(m_matchList2) - 1)
        return;
    swapOpponents(row, row + 1);
}

void Tournament::swapOpponents(int row, int otherRow)
{
    // The names change places; the entries and the selection stay where they are.
    const Progress::GameRef game = m_list1Model->gameAt(row);
    const Progress::GameRef other = m_list1Model->gameAt(otherRow);
    if (game.isNull() || other.isNull())
        return;
    {
        const QScopedValueRollback own(m_ownStep, true);
        m_progress->swapOpponents(game.table, other.table);
    }
    const int a = m_list1Model->rowOf(game);
    const int b = m_list1Model->rowOf(other);
    if (a >= 0 && b >= 0) {
        QString said = QStringLiteral("Pairing changed: %1 plays %2; %3 plays %4.")
                           .arg(isolated(m_list1Model->name(a)), isolated(m_list2Model->name(a)),
                                isolated(m_list1Model->name(b)), isolated(m_list2Model->name(b)));
        for (const int row : {a, b}) {
            if (const QString mark = m_list1Model->mark(row); !mark.isEmpty())
                said += QStringLiteral(" %1: %2.").arg(m_list1Model->tableText(row), mark);
        }
        m_announcer->announce(said);
    }

    // The panel's player 2 follows whoever now faces its game.
    if (m_shown.isNull() || m_shownRecord.id != 0 || !m_progress->isOpen(m_shown))
        return;
    m_shownSeat = m_progress->seats().at(m_shown.table - 1);
    m_player2->setText(m_shownSeat.player2);
}

void Tournament::showMarks()
{
    QHash<int, QString> marks;
    for (const int table : std::as_const(m_movedTables)) {
        const TournamentProgress::Meeting meeting = m_progress->meetingAt(table);
        QStringList said;
        if (!meeting.rounds.isEmpty()) {
            QList<int> rounds = meeting.rounds;
            std::sort(rounds.begin(), rounds.end());
            QStringList numbers;
            for (const int round : std::as_const(rounds))
                numbers.append(QString::number(round));
            const QString last = numbers.takeLast();
            said.append(numbers.isEmpty()
                            ? QStringLiteral("Rematch: they met in round %1").arg(last)
                            : QStringLiteral("Rematch: they met in rounds %1 and %2")
                                  .arg(numbers.join(QStringLiteral(", ")), last));
        }
        if (meeting.keptApart)
            said.append(QStringLiteral("Kept apart: they are in a group kept apart"));
        if (!said.isEmpty())
            marks.insert(table, said.join(QStringLiteral(". ")));
    }
    m_list1Model->setMarks(marks);
    m_list2Model->setMarks(marks);
}

void Tournament::showTitle()
{
    QString caption = QStringLiteral("Tournament Operations Menu \u2014 Round %1")
                          .arg(m_progress->roundcounter());
    if (const std::optional<qint16> rounds = m_progress->rounds())
        caption += QStringLiteral(" of %1").arg(*rounds);
    setWindowTitle(Ui::stationCaption(caption, m_progress->station(), m_progress->resultsOnly()));
}

bool Tournament::refusedHere()
{
    if (!m_progress->resultsOnly())
        return false;
    Ui::message(this, resultsOnlyRefusal(m_progress->station()));
    return true;
}

void Tournament::endRound()
{
    // A station that takes results only says so before it asks anything.
    if (refusedHere())
        return;
    // Games not recorded score nothing: the organiser confirms ending the round without
    // them, and they stay in the recorded games to be recorded late.
    const QList<int> &open = m_progress->openSeats();
    if (!open.isEmpty()) {
        const QList<Progress::Seat> &seats = m_progress->seats();
        // The box names at most this many tables; a larger rest is counted.
        constexpr int listed = 10;
        QStringList tables;
        for (qsizetype i = 0; i < open.size() && i < listed; ++i) {
            const Progress::Seat &seat = seats.at(open.at(i));
            tables.append(QStringLiteral("table %1 %2 \u2013 %3")
                              .arg(open.at(i) + 1)
                              .arg(seat.player1, seat.player2));
        }
        QString list = tables.join(QStringLiteral("; "));
        if (open.size() > listed)
            list += QStringLiteral(" and %1 more").arg(open.size() - listed);
        const QString question =
            open.size() == 1
                ? QStringLiteral("1 game is not recorded: %1. End the round without it?").arg(list)
                : QStringLiteral("%1 games are not recorded: %2. End the round without them?")
                      .arg(open.size())
                      .arg(list);
        if (!Ui::ask(this, question, Ui::DefaultAnswer::No))
            return;
    }
    m_progress->endRound();
    // The window goes with its lists, its panel and its clock.
    m_roundEnded = true;
    m_timer1->stop();
    hide();
    deleteLater();
}

void Tournament::pairAgain()
{
    if (refusedHere())
        return;
    TournamentProgress::RepairRefusal refusal;
    {
        const QScopedValueRollback own(m_ownStep, true);
        refusal = m_progress->repairRound();
    }
    switch (refusal) {
    case TournamentProgress::RepairRefusal::GamesRecorded: {
        const qsizetype recorded = m_progress->openRoundGames().size();
        Ui::message(this, recorded == 1
                              ? QStringLiteral("The round cannot be paired again: 1 game of it "
                                               "is recorded. Undo it first.")
                              : QStringLiteral("The round cannot be paired again: %1 games of "
                                               "it are recorded. Undo them first.")
                                    .arg(recorded));
        return;
    }
    case TournamentProgress::RepairRefusal::NoRound:
        return;
    case TournamentProgress::RepairRefusal::None:
        break;
    }
    // The panel showed a game of the old pairing.
    emptyPanel(QString());
    m_matchList1->setFocus(Qt::OtherFocusReason);
    m_announcer->announce(QStringLiteral("The round is paired again."));
}

void Tournament::startClock()
{
    // A text that is no number of minutes is refused and leaves the clock as it was,
    // running or not.
    const std::optional<qint16> minutes = Round::parseMinutes(m_minutes->text());
    if (!minutes) {
        Ui::message(this, QStringLiteral("Please enter the time limit as a whole number of "
                                         "minutes from 1 to 999"));
        return;
    }
    m_progress->startClock(*minutes);
    m_timer1->start();
}

void Tournament::tickClock()
{
    const Round::RoundClock::Tick tick = m_progress->tickClock();
    m_fullTime->setText(tick.caption);
    if (tick.stopped)
        m_timer1->stop();
}

} // namespace Zuvi
