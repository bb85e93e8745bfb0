#pragma once

#include "round/roundclock.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace Zuvi {

class PageServer;
class PlayerInfo;
class Tournament;
class ReportDesk;
class TournamentProgress;

namespace Station {
class Station;
}

namespace Ui {
class TextListModel;
class Utf8ListModel;
} // namespace Ui

/// The registration window: the start-up window and the hub of a tournament. It lists the
/// stored players, takes the entrants with their houses and the number of rounds, starts
/// each round and opens the player editor. The tournament's progress (entrants, round
/// counter, pairing, games) is a model of its own, over the station's tournament store,
/// that this window shows; at start-up it offers to resume a tournament that was stored
/// unfinished. The stored players and the archive are the station's too.
class Throne final : public QWidget
{
    Q_OBJECT

public:
    /// Builds the window and the tournament model over the station's store, and runs its
    /// load sequence, which asks whether to resume a stored tournament. The station must
    /// outlive the window. A database failure while loading throws DbError (main() reports
    /// it and ends before the window is shown).
    explicit Throne(Station::Station &station, QWidget *parent = nullptr);
    ~Throne() override;
    Q_DISABLE_COPY_MOVE(Throne)

    /// Empties StoredPlayers and fills it from the player table by display name.
    void FillNames();

    /// Number of the round the next start plays; roundcounter - 1 rounds are finished.
    qint16 roundcounter() const;
    /// 0 until the first round has been drawn, then 1.
    qint16 RandomFirst() const;

    /// The tournament in progress.
    TournamentProgress *progress() const { return m_progress; }
    /// The desk where the tables' reports arrive, over progress().
    ReportDesk *desk() const { return m_desk; }
    /// Where this station keeps things.
    Station::Station &station() const { return m_station; }
    /// The station the organiser chose last (stationChosen()), handed over once; null
    /// where none was chosen.
    std::unique_ptr<Station::Station> takeChosenStation();

    QListView *StoredPlayers() const { return m_storedPlayers; }
    QListView *TournyPlayers() const { return m_tournyPlayers; }
    QListView *PlayerHouses() const { return m_playerHouses; }
    QListView *PlayerScores() const { return m_playerScores; }
    QComboBox *House() const { return m_house; }
    QLineEdit *Rounds() const { return m_rounds; }
    QPushButton *StartButton() const { return m_startButton; }

    /// The round window of the round being played, or null (also once its round has ended
    /// and it is on its way out).
    Tournament *tournament() const;

    /// The open player editor, or null.
    PlayerInfo *playerEditor() const;

    /// Adds commands to the context menus of the window and its lists (their shortcuts
    /// work anywhere in the window).
    void addContextActions(const QList<QAction *> &actions);
    /// Adds commands to the context menu of StoredPlayers only.
    void addStoredPlayersActions(const QList<QAction *> &actions);

    /// "Reinstate" and "Avoid rematches".
    QAction *reinstateAction() const { return m_reinstate; }
    QAction *avoidRematchesAction() const { return m_avoidRematches; }
    QAction *recordedGamesAction() const { return m_recordedGames; }
    /// "Tiebreakers…": what orders the standings' ties.
    QAction *tiebreakersAction() const { return m_tiebreakers; }

Q_SIGNALS:
    /// A round window was opened (the start of a round, or a resumed round).
    void roundWindowOpened(Zuvi::Tournament *round);
    /// The organiser chose where the tournament is kept ("Connect to a shared
    /// tournament…", "Work on this computer only"): main() takes the new station
    /// (takeChosenStation()) in place of this window's and opens the windows again over it.
    void stationChosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Where the tournament is kept: connect to a shared one, reconnect, work locally.
    QList<QAction *> stationActions();
    /// "Draws…", "A bye scores as a Full Win" and "New tournament…".
    QList<QAction *> scoringActions();
    /// "Draws…": the rule of the tournament's True Draws, chosen from a list.
    void chooseDraws();
    /// "New tournament…": registration starts afresh (after a question where the
    /// tournament is not over).
    void newTournament();
    /// "History…": the club's finished tournaments and the league over them.
    void showHistory();
    /// "Keep apart…": the groups of stored players kept apart, in a dialog of their own.
    void showKeepApart();
    /// Hands the groups kept apart, as stored, to the tournament for its pairing.
    void loadKeptApart();
    /// A player's record over the club's archive.
    void showPlayerRecord(qint64 playerId, const QString &name);
    /// "Merge history into…": the selected stored player's archived tournaments go to
    /// another stored player who is the same person.
    void mergeHistory();
    void dropPlayer();
    /// "Players' page on the network…": starts or stops the page.
    void showPageDialog();
    /// "Lift waits for wrong codes…": the phones that wait after wrong codes on the players'
    /// page may report again (after a question).
    void liftWaits();
    /// "New code for this player": the selected entrant's personal code is replaced (after
    /// a question), and the new card can be printed at once.
    void renewPlayerCode();
    /// The name of the entrant selected in the entrant list, or else in the score list (which
    /// keeps every entrant during the first round); empty where none is.
    QString selectedEntrantName() const;
    void buildControls();
    void nameControls(QLabel *label2, QLabel *label3, QLabel *roundsLbl, QLabel *tournyLabel,
                      QLabel *houseLabel, QLabel *label1, QLabel *label4);
    void buildActions();
    void load();
    void showEntrants();
    /// Marks the entrants who asked from their table to drop.
    void showDropRequests();
    /// "Drop requests…": asks the organiser about each request in turn.
    void settleDropRequests();
    void showRound();

    void addEntrant();
    void removeEntrant();
    void reinstate();
    /// The entrant (its index in the tournament's entrants) shown at row of the entrant
    /// list, or -1.
    int entrantAtRow(int row) const;
    void start();
    void openRoundWindow(bool resumed);
    void openPlayerEditor();
    void showRecordedGames();
    /// "Tiebreakers…": the dialog, then the choice stored with the tournament.
    void chooseTiebreakers();
    void showStoredHint();
    void placeBeside(QWidget *window) const;

    Station::Station &m_station;
    /// The station chosen from this window, until main() takes it.
    std::unique_ptr<Station::Station> m_chosenStation;
    TournamentProgress *m_progress = nullptr;
    ReportDesk *m_desk = nullptr;
    QPixmap m_background;

    QLabel *m_playerLabel = nullptr;
    QListView *m_storedPlayers = nullptr;
    QPushButton *m_command1 = nullptr;
    QComboBox *m_house = nullptr;
    QPushButton *m_addTourny = nullptr;
    QPushButton *m_removeTourny = nullptr;
    QLineEdit *m_rounds = nullptr;
    QListView *m_tournyPlayers = nullptr;
    QListView *m_playerHouses = nullptr;
    QListView *m_playerScores = nullptr;
    QPushButton *m_startButton = nullptr;
    Ui::Utf8ListModel *m_storedModel = nullptr;
    Ui::TextListModel *m_namesModel = nullptr;
    Ui::TextListModel *m_housesModel = nullptr;
    Ui::TextListModel *m_scoresModel = nullptr;
    // Entrants are marked as asking to drop.
    bool m_dropsShown = false;

    QAction *m_reinstate = nullptr;
    QAction *m_avoidRematches = nullptr;
    QAction *m_recordedGames = nullptr;
    QAction *m_byeFullWin = nullptr;
    QAction *m_tiebreakers = nullptr;

    /// PlayerInfo's id of each row of StoredPlayers.
    QList<qint64> m_storedIds;
    /// Shown over the empty StoredPlayers: how to bring players in.
    QLabel *m_storedHint = nullptr;

    QPointer<Tournament> m_tournament;
    QPointer<PlayerInfo> m_playerEditor;
    /// The players' page, made when it is first asked for; it serves until stopped.
    PageServer *m_pageServer = nullptr;
    QAction *m_pageAction = nullptr;
    QAction *m_liftWaitsAction = nullptr;
};

} // namespace Zuvi
