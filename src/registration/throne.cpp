#include "registration/throne.h"

#include "history/playerrecord.h"
#include "historywindow/historydialog.h"
#include "historywindow/playerrecorddialog.h"
#include "page/pagedialog.h"
#include "page/pageserver.h"
#include "registration/dropplayerdialog.h"
#include "registration/stationdialog.h"

#include "core/errorpath.h"
#include "data/dberror.h"
#include "playereditor/playerinfo.h"
#include "players/playerfileactions.h"
#include "publish/bigscreenowner.h"
#include "publish/publishactions.h"
#include "data/displayname.h"
#include "roundwindow/recordedgames.h"
#include "roundwindow/tournament.h"
#include "station/station.h"
#include "tournament/reportdesk.h"
#include "tournament/tournamentprogress.h"
#include "ui/accessibility.h"
#include "ui/apptitle.h"
#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/listutil.h"
#include "ui/messagebox.h"
#include "ui/textlistmodel.h"
#include "ui/utf8listmodel.h"
#include "ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVariant>

namespace Zuvi {

using Core::guarded;
using Ui::place;

Throne::Throne(Station::Station &station, QWidget *parent)
    : QWidget(parent), m_station(station),
      m_progress(new TournamentProgress(&station.tournamentStore(), this)),
      m_desk(new ReportDesk(*m_progress, this))
{
    setObjectName(QStringLiteral("throne"));
    setWindowTitle(
        Ui::stationCaption(Ui::appTitle(), m_progress->station(), m_progress->resultsOnly()));
    setFont(Ui::defaultFont());
    resize(Ui::twips(9120), Ui::twips(5835));
    m_background.load(QStringLiteral(":/marble.png"));
    buildControls();
    buildActions();
    // Every caption fits its box whichever sans-serif face the system has.
    Ui::fitTexts(this);
    load();
}

Throne::~Throne()
{
    // The round window and the player editor are windows of their own that use this
    // window's members; they cannot outlive it.
    delete m_tournament.data();
    delete m_playerEditor.data();
}

void Throne::buildControls()
{
    m_playerLabel = place(new QLabel(QStringLiteral(" Stored Players"), this), "PlayerLabel", 60,
                          60, 2295, 315);
    Ui::styleLabel(m_playerLabel, true);
    m_playerLabel->setFont(Ui::sansFont(9.75, true));

    m_storedPlayers = place(new QListView(this), "StoredPlayers", 60, 420, 2295, 4545);
    // Over the list while it is empty; the mouse goes through it to the list and its menu.
    m_storedHint = new QLabel(
        QStringLiteral("No players are stored yet.\n\nRight-click here and choose "
                       "\u201cImport players\u2026\u201d to bring them in from a file, or "
                       "click \u201cEdit Player Database\u201d to add them one by one."),
        m_storedPlayers->viewport());
    m_storedHint->setObjectName(QStringLiteral("StoredPlayersHint"));
    m_storedHint->setWordWrap(true);
    m_storedHint->setAlignment(Qt::AlignCenter);
    m_storedHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_storedHint->hide();
    m_command1 = place(new QPushButton(QStringLiteral("Edit Player Database"), this), "Command1",
                       60, 4980, 2295, 375);

    auto *label2 = place(
        new QLabel(QStringLiteral("Click Edit Player Database to add or remove entries above."),
                   this),
        "Label2", 60, 5400, 2355, 435);
    Ui::styleLabel(label2, true);
    Ui::fitLabelText(label2);

    m_house = place(new QComboBox(this), "House", 2400, 120, 2115, 315);
    m_house->setEditable(true);
    m_house->setInsertPolicy(QComboBox::NoInsert);
    // The house is taken exactly as typed: no completion may turn "Star" into "Stark".
    m_house->setCompleter(nullptr);
    m_house->addItems({QStringLiteral("Baratheon"), QStringLiteral("Greyjoy"),
                       QStringLiteral("Lannister"), QStringLiteral("Stark")});
    m_house->setCurrentIndex(-1);
    m_house->setEditText(QStringLiteral("House"));

    m_addTourny = place(new QPushButton(QStringLiteral("Add To Tournament"), this), "AddTourny",
                        2400, 480, 2115, 495);
    m_removeTourny = place(new QPushButton(QStringLiteral("Remove From Tournament"), this),
                           "RemoveTourny", 2400, 1020, 2115, 495);

    auto *label3 = place(
        new QLabel(QStringLiteral(
                       "Click on your name in the list on the left, choose which house you will "
                       "play from the drop down box in the middle, and then click on Add To "
                       "Tournament.  If you want to remove your name from the tournament, click "
                       "on it in the list to the right and click on Remove From Tournament."),
                   this),
        "Label3", 2460, 1740, 1995, 2235);
    Ui::styleLabel(label3, true);
    Ui::fitLabelText(label3);

    auto *roundsLbl = place(new QLabel(QStringLiteral("Number of Rounds"), this), "RoundsLbl", 2400,
                            4200, 2115, 315);
    Ui::styleLabel(roundsLbl, true);
    roundsLbl->setFont(Ui::sansFont(9.75, true));
    roundsLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_rounds = place(new QLineEdit(this), "Rounds", 2820, 4560, 1215, 375);
    m_rounds->setFont(Ui::sansFont(9.75, true));
    m_rounds->setAlignment(Qt::AlignCenter);

    auto *tournyLabel = place(new QLabel(QStringLiteral(" Tournament Players"), this),
                              "TournyLabel", 4560, 60, 2235, 315);
    Ui::styleLabel(tournyLabel, true);
    tournyLabel->setFont(Ui::sansFont(9.75, true));
    m_tournyPlayers = place(new QListView(this), "TournyPlayers", 4560, 420, 2235, 4545);

    auto *houseLabel =
        place(new QLabel(QStringLiteral(" House"), this), "HouseLabel", 6780, 60, 1515, 315);
    Ui::styleLabel(houseLabel, true);
    houseLabel->setFont(Ui::sansFont(9.75, true));
    m_playerHouses = place(new QListView(this), "PlayerHouses", 6780, 420, 1515, 4545);

    auto *label1 = place(new QLabel(QStringLiteral(" Score"), this), "Label1", 8280, 60, 795, 315);
    Ui::styleLabel(label1, true);
    label1->setFont(Ui::sansFont(9.75, true));
    m_playerScores = place(new QListView(this), "PlayerScores", 8280, 420, 795, 4545);

    m_startButton = place(new QPushButton(QStringLiteral("Start Tournament"), this), "StartButton",
                          4560, 4980, 4515, 375);
    m_startButton->setFont(Ui::sansFont(12, true));

    auto *label4 = place(new QLabel(QStringLiteral("Once all players have been added to the "
                                                   "tournament, and the Number of Rounds has "
                                                   "been filled in, click Start Tournament"),
                                    this),
                         "Label4", 4560, 5400, 4515, 435);
    Ui::styleLabel(label4, true);
    Ui::fitLabelText(label4);

    m_storedModel = new Ui::Utf8ListModel(this);
    m_namesModel = new Ui::TextListModel(this);
    m_housesModel = new Ui::TextListModel(this);
    m_scoresModel = new Ui::TextListModel(this);
    m_storedPlayers->setModel(m_storedModel);
    m_tournyPlayers->setModel(m_namesModel);
    m_playerHouses->setModel(m_housesModel);
    m_playerScores->setModel(m_scoresModel);
    for (QListView *list : {m_storedPlayers, m_tournyPlayers, m_playerHouses, m_playerScores})
        Ui::setUpListBox(list);

    m_namesModel->setGreyedNote(QStringLiteral("dropped"));
    m_housesModel->setGreyedNote(QStringLiteral("dropped"));
    m_scoresModel->setGreyedNote(QStringLiteral("dropped"));
    nameControls(label2, label3, roundsLbl, tournyLabel, houseLabel, label1, label4);

    // Labels never take the focus; the controls follow their tab indices.
    Ui::setTabChain({m_storedPlayers, m_command1, m_addTourny, m_tournyPlayers, m_removeTourny,
                     m_house, m_playerHouses, m_startButton, m_playerScores, m_rounds});
    m_storedPlayers->setFocus();

    connect(m_addTourny, &QPushButton::clicked, this, guarded([this] { addEntrant(); }));
    connect(m_removeTourny, &QPushButton::clicked, this, guarded([this] { removeEntrant(); }));
    connect(m_startButton, &QPushButton::clicked, this, guarded([this] { start(); }));
    connect(m_command1, &QPushButton::clicked, this, guarded([this] { openPlayerEditor(); }));
}

void Throne::nameControls(QLabel *label2, QLabel *label3, QLabel *roundsLbl, QLabel *tournyLabel,
                          QLabel *houseLabel, QLabel *label1, QLabel *label4)
{
    // What a screen reader says for each control; the captions beside them are their
    // buddies, and the help texts their descriptions.
    Ui::speakAs(m_storedPlayers, m_playerLabel, QStringLiteral("Stored players"), QLatin1Char('S'));
    Ui::speakAs(m_command1, QStringLiteral("Edit Player Database"), label2->text());
    Ui::speakAs(m_house, QStringLiteral("House of the tournament player"), label3->text());
    Ui::speakAs(m_addTourny, QStringLiteral("Add To Tournament"), label3->text());
    Ui::speakAs(m_removeTourny, QStringLiteral("Remove From Tournament"), label3->text());
    Ui::speakAs(m_rounds, roundsLbl, QStringLiteral("Number of rounds"), QLatin1Char('N'),
                label4->text());
    Ui::speakAs(m_tournyPlayers, tournyLabel, QStringLiteral("Tournament players"),
                QLatin1Char('T'));
    Ui::speakAs(m_playerHouses, houseLabel, QStringLiteral("Houses of the tournament players"),
                QLatin1Char('H'));
    Ui::speakAs(m_playerScores, label1, QStringLiteral("Scores of the tournament players"),
                QLatin1Char('c'));
    // The start button's caption names the round it starts; readers speak that caption.
    m_startButton->setAccessibleDescription(label4->text());

    // The keyboard does what the mouse does: Return on the stored players or in the house
    // adds the selected player, Return in the number of rounds starts, Return on a button
    // clicks it, and the Menu key or Shift+F10 opens a list's context menu.
    Ui::onReturn(m_storedPlayers, [this] {
        // The row under the keyboard's cursor is the one Return adds.
        if (Ui::selectedRow(m_storedPlayers) < 0)
            Ui::selectRow(m_storedPlayers, m_storedPlayers->currentIndex().row());
        m_addTourny->click();
    });
    Ui::onReturn(m_house, [this] { m_addTourny->click(); });
    Ui::onReturn(m_rounds, [this] { m_startButton->click(); });
    Ui::returnClicksButtons(this);
    for (QListView *list : {m_storedPlayers, m_tournyPlayers, m_playerHouses, m_playerScores})
        Ui::keyboardContextMenu(list);
}

namespace {

/// The question a start-up asks about a stored tournament.
QString resumeQuestion(const TournamentProgress::StoredTournament &stored)
{
    if (!stored.started) {
        return stored.entrants == 1
                   ? QStringLiteral("1 entrant is registered. Resume the registration?")
                   : QStringLiteral("%1 entrants are registered. Resume the registration?")
                         .arg(stored.entrants);
    }
    // The number of rounds as the number it was read as ("10", whether typed as "10",
    // " 10 " or "1e1").
    const QString rounds = stored.rounds ? QString::number(*stored.rounds) : QString();
    if (stored.roundOpen) {
        return QStringLiteral("A tournament is in progress: round %1 of %2, %3 of %4 games "
                              "recorded. Resume it?")
            .arg(stored.round)
            .arg(rounds)
            .arg(stored.recorded)
            .arg(stored.games);
    }
    return QStringLiteral("A tournament is in progress: round %1 of %2 is next. Resume it?")
        .arg(stored.round)
        .arg(rounds);
}

} // namespace

void Throne::load()
{
    FillNames();
    loadKeptApart();
    m_namesModel->resetTexts({});
    m_housesModel->resetTexts({});
    m_scoresModel->resetTexts({});
    // A tournament stored unfinished is offered for resuming; declined, its progress goes
    // and the window starts empty at round 1.
    bool resumed = false;
    // A tournament begun afresh starts with the options chosen last time.
    m_progress->setOptionDefaults(&m_station.optionDefaults());
    if (const std::optional<TournamentProgress::StoredTournament> stored =
            m_progress->loadStored()) {
        // A tournament shared with other stations is theirs too: it is taken over as it
        // stands, never discarded from here.
        resumed = m_progress->isShared() || Ui::ask(this, resumeQuestion(*stored));
        if (resumed) {
            m_progress->resume();
            if (m_progress->roundOpen())
                openRoundWindow(true);
        } else {
            m_progress->discard();
        }
    }
    // The big screen comes back beside this window with a resumed tournament it was open for.
    Publish::restoreBigScreen(m_progress, this, resumed);
    // And the players' page is served again where it was.
    if (!m_pageServer)
        m_pageServer = restorePage(m_desk, this, resumed);
}

void Throne::showRound()
{
    m_rounds->setText(m_progress->roundsText());
    m_avoidRematches->setChecked(m_progress->avoidRematches());
    const qint16 round = m_progress->roundcounter();
    m_startButton->setText(round > 1 ? QStringLiteral("Start Round %1").arg(round)
                                     : QStringLiteral("Start Tournament"));
    // A round started at another station opens its window here too.
    if (m_progress->isShared() && m_progress->roundOpen() && !tournament()) {
        openRoundWindow(true);
        return;
    }
    // A round that has just ended leaves the keyboard here, on the start of the next one.
    if (m_tournament && !m_progress->roundOpen()) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !tournament()) {
                activateWindow();
                m_startButton->setFocus();
            }
        });
    }
}

void Throne::paintEvent(QPaintEvent *)
{
    // The marble picture at its own size from the top left; the rest stays window colour.
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void Throne::FillNames()
{
    Ui::Utf8ListModel::Rows names;
    QList<qint64> ids;
    // Read again, the list is about as long as before: room for it at once, so that it is
    // not copied as it grows while the list shown still holds the old one.
    names.reserve(m_storedModel->rowCount() + 64, m_storedModel->byteSize() + 4096);
    ids.reserve(m_storedModel->rowCount() + 64);
    // A shared tournament registers the server's players, the same at every station.
    m_station.players().readNames([&](qint64 id, std::initializer_list<QByteArrayView> name) {
        ids.append(id);
        names.append(name);
    });
    m_storedModel->resetRows(std::move(names));
    m_storedIds = std::move(ids);
    showStoredHint();
}

void Throne::showStoredHint()
{
    const QSize inside = m_storedPlayers->contentsRect().size();
    m_storedHint->setGeometry(QRect(QPoint(0, 0), inside).adjusted(6, 6, -6, -6));
    m_storedHint->setVisible(m_storedModel->rowCount() == 0);
}

void Throne::start()
{
    // A station that takes results only pairs nothing: it shows the round being played, or
    // says so before anything is asked.
    if (m_progress->resultsOnly()) {
        if (m_progress->roundOpen())
            openRoundWindow(false);
        else
            Ui::message(this, resultsOnlyRefusal(m_progress->station()));
        return;
    }
    switch (m_progress->checkStart(m_rounds->text())) {
    case TournamentProgress::StartRefusal::NoRounds:
        Ui::message(this, QStringLiteral("Please enter the number of rounds"));
        return;
    case TournamentProgress::StartRefusal::NotWholeInRange:
        Ui::message(this, QStringLiteral("Please enter the number of rounds as a whole number "
                                         "from 1 to 99"));
        return;
    case TournamentProgress::StartRefusal::FewerThanReached:
        Ui::message(this, QStringLiteral("The tournament has already reached round %1: please "
                                         "enter at least %1 rounds")
                              .arg(m_progress->fewestRounds()));
        return;
    case TournamentProgress::StartRefusal::Over:
        Ui::message(this, QStringLiteral("The tournament is over!"));
        return;
    case TournamentProgress::StartRefusal::None:
        break;
    }
    // A changed number of rounds changes the length of the tournament under way: asked
    // first, and put back as stored when the organiser says No.
    if (m_progress->changesRounds(m_rounds->text())) {
        const bool change =
            Ui::ask(this,
                    QStringLiteral("The tournament is set to %1 rounds. Change it to %2 rounds?")
                        .arg(m_progress->roundsText().trimmed(), m_rounds->text().trimmed()),
                    Ui::DefaultAnswer::No);
        if (!change) {
            m_rounds->setText(m_progress->roundsText());
            return;
        }
    }
    // The standings at the first start, the number of rounds and the round's pairing are
    // stored together before the round window shows them.
    // The groups kept apart as they are stored now, for this round's pairing.
    loadKeptApart();
    m_progress->startRound(m_rounds->text());
    openRoundWindow(false);
}

void Throne::openRoundWindow(bool resumed)
{
    // One round window at most: a second click brings the open one to the front.
    if (!tournament()) {
        m_tournament = new Tournament(m_desk, resumed);
        m_tournament->addContextActions(Publish::createPublishActions(m_tournament, m_progress));
        m_tournament->addContextActions(Publish::createReviewActions(m_tournament, m_progress));
        m_tournament->addContextActions(Publish::createReportActions(m_tournament, m_desk));
        m_tournament->addContextActions({m_pageAction, m_liftWaitsAction});
        m_tournament->addContextActions(Publish::createCardActions(m_tournament, m_desk));
        placeBeside(m_tournament);
        Q_EMIT roundWindowOpened(m_tournament);
    }
    m_tournament->show();
    m_tournament->raise();
    m_tournament->activateWindow();
}

void Throne::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A round resumed at start-up opened before this window was shown: it goes beside it
    // and stays in front, active, so that the keyboard (Ctrl+Z among it) reaches it
    // without a click. Once this window is up, the round window takes the activation back.
    if (Tournament *round = tournament()) {
        placeBeside(round);
        round->raise();
        QTimer::singleShot(0, round, [round] {
            round->raise();
            round->activateWindow();
        });
    }
}

void Throne::placeBeside(QWidget *window) const
{
    // To the right of this window where the screen has room; else where the system puts it.
    const QScreen *screen = this->screen();
    if (!screen || !isVisible())
        return;
    const QRect frame = frameGeometry();
    const QRect wanted(QPoint(frame.right() + 1, frame.top()), window->frameGeometry().size());
    if (screen->availableGeometry().contains(wanted))
        window->move(wanted.topLeft());
}

Tournament *Throne::tournament() const
{
    return m_tournament && !m_tournament->roundEnded() ? m_tournament.data() : nullptr;
}

PlayerInfo *Throne::playerEditor() const
{
    return m_playerEditor;
}

qint16 Throne::roundcounter() const
{
    return m_progress->roundcounter();
}

qint16 Throne::RandomFirst() const
{
    return m_progress->RandomFirst();
}

} // namespace Zuvi
