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

// The round window's game panel: the game picked in the lists, its result and powers,
// "Game Over", the undo and the games reopened, and what the panel says when its game was
// changed elsewhere.

namespace Zuvi {

void Tournament::selectGame()
{
    const int game = Ui::selectedRow(m_matchList1);
    if (game < 0)
        return;
    showGame(game);
}

Progress::GameRef Tournament::gameOfRow(int row) const
{
    return m_list1Model->gameAt(row);
}

int Tournament::rowOfGame(const Progress::GameRef &game) const
{
    return m_list1Model->rowOf(game);
}

void Tournament::showGame(int row)
{
    const Progress::GameRef game = gameOfRow(row);
    if (game.isNull())
        return;
    // The game is numbered by its table, as the slips, the pairings and the big screen
    // number it, not by its row among the games left.
    m_shown = game;
    m_shownSeat = m_progress->seats().at(game.table - 1);
    m_shownRecord = {};
    m_gameNotice->hide();
    m_versus->show();
    m_gameNumber->setText(QStringLiteral("Game #%1").arg(game.table));
    m_player1->setText(m_shownSeat.player1);
    m_player2->setText(m_shownSeat.player2);
    // A newly selected game starts with an empty result and empty powers: what the last
    // game left in the panel must never be recorded for this one.
    clearResults();
    showByeHint();
}

void Tournament::showByeHint()
{
    const bool bye = !m_shown.isNull() && m_shownSeat.player2 == Round::bye();
    const QString hint = bye ? QStringLiteral("A bye: choose Full Win for player 1") : QString();
    m_player1Win->setToolTip(hint);
    const QString description =
        bye ? QStringLiteral("%1. %2").arg(hint, m_player1Help) : m_player1Help;
    m_player1Win->setAccessibleDescription(description);
    if (m_player1Win->lineEdit())
        m_player1Win->lineEdit()->setAccessibleDescription(description);
}

void Tournament::showPlayer2Result(const QString &result1)
{
    const std::optional<QString> result2 = Round::player2Result(result1);
    m_player2Win->setText(result2.value_or(QString()));
    // The points are said with the result: which share each seat gets is the rule chosen.
    const QString points =
        result2 ? Round::pointsSentence(result1, m_progress->draws()) : QString();
    m_player2Win->setToolTip(points);
    m_player2Win->setAccessibleName(result2 ? QStringLiteral("Player 2's result: %1").arg(*result2)
                                            : QStringLiteral("Player 2's result"));
    m_player2Win->setAccessibleDescription(points);
}

void Tournament::followShownGame()
{
    if (m_ownStep || m_roundEnded || m_shown.isNull())
        return;
    if (m_shownRecord.id == 0 && m_progress->isOpen(m_shown)) {
        const Progress::Seat &seat = m_progress->seats().at(m_shown.table - 1);
        if (seat.player1 == m_shownSeat.player1 && seat.player2 == m_shownSeat.player2) {
            // Still waiting, as shown; a list filled anew keeps it selected.
            if (const int row = rowOfGame(m_shown); row != Ui::selectedRow(m_matchList1)) {
                const QSignalBlocker block(m_matchList1->selectionModel());
                Ui::selectRow(m_matchList1, row);
            }
            return;
        }
    } else if (m_shownRecord.id != 0) {
        const std::optional<Progress::Game> now = m_progress->recordedGame(m_shown);
        if (now && now->id == m_shownRecord.id && now->result1 == m_shownRecord.result1 &&
            now->power1 == m_shownRecord.power1 && now->power2 == m_shownRecord.power2)
            return;
    }
    emptyPanel(fateOf(m_shown));
}

QString Tournament::fateOf(const Progress::GameRef &game) const
{
    const QString table = QString::number(game.table);
    const bool shared = m_progress->isShared();
    const auto where = [&](const QString &station) {
        if (!station.isEmpty() && station != m_progress->station())
            return QStringLiteral(" at %1").arg(isolated(station));
        return shared ? QStringLiteral(" at another station") : QString();
    };
    if (const std::optional<Progress::Game> recorded = m_progress->recordedGame(game)) {
        const QString result = recorded->player2 == Round::bye()
                                   ? QStringLiteral("%1 against the bye").arg(recorded->result1)
                                   : QStringLiteral("%1, %2 to %3")
                                         .arg(recorded->result1, Round::powerText(recorded->power1),
                                              Round::powerText(recorded->power2));
        if (m_shownRecord.id != 0 && recorded->id == m_shownRecord.id)
            return QStringLiteral("Table %1 was amended%2: %3.")
                .arg(table, where(recorded->station), result);
        if (m_progress->recordedFromReports(game))
            return QStringLiteral("Table %1 was recorded by both players' reports: %2.")
                .arg(table, result);
        return QStringLiteral("Table %1 was recorded%2: %3.")
            .arg(table, where(recorded->station), result);
    }
    if (m_progress->isOpen(game)) {
        if (m_shownRecord.id != 0)
            return QStringLiteral("Table %1 was taken back%2: it waits for its result again.")
                .arg(table, where(QString()));
        return QStringLiteral("The players of table %1 were changed%2: %3 against %4.")
            .arg(table, where(QString()), isolated(m_progress->seats().at(game.table - 1).player1),
                 isolated(m_progress->seats().at(game.table - 1).player2));
    }
    if (m_progress->roundOpen() && m_progress->roundcounter() == game.round)
        return QStringLiteral("Round %1 was paired again%2. Select the game again.")
            .arg(QString::number(game.round), where(QString()));
    return QStringLiteral("Round %1 has ended.").arg(game.round);
}

void Tournament::emptyPanel(const QString &notice)
{
    // No other game takes the panel's place by itself: the organiser chooses the next one.
    {
        const QSignalBlocker block(m_matchList1->selectionModel());
        Ui::clearSelection(m_matchList1);
    }
    Ui::clearSelection(m_matchList2);
    m_shown = {};
    m_shownSeat = {};
    m_shownRecord = {};
    m_gameNumber->clear();
    m_player1->clear();
    m_player2->clear();
    clearResults();
    showByeHint();
    m_gameNotice->setText(notice);
    m_gameNotice->setVisible(!notice.isEmpty());
    m_versus->setVisible(notice.isEmpty());
    if (!notice.isEmpty())
        m_announcer->announce(notice);
}

void Tournament::clearResults()
{
    m_player1Win->setCurrentIndex(-1);
    m_player1Win->setEditText(QString());
    showPlayer2Result(QString());
    m_player1Power->clear();
    m_player2Power->clear();
}

void Tournament::chooseResult(int index)
{
    if (m_resultTyped || index < 0)
        return;
    if (Round::player2Result(m_player1Win->itemText(index)))
        showPlayer2Result(m_player1Win->itemText(index));
}

void Tournament::recordGame()
{
    if (m_shown.isNull() || m_shownRecord.id != 0) {
        // No game in the panel: before the first selection, after the last game was
        // recorded (it is never recorded twice), or after its game was recorded elsewhere.
        Ui::message(this, QStringLiteral("Please select a game"));
        return;
    }
    const Progress::GameRef game = m_shown;
    // Only one of the five results scores; a bye has no power, whatever its box holds.
    const std::optional<GameEntry> entry =
        readGameEntry(this, m_player1Win->currentText(), m_player1Power->text(),
                      m_player2Power->text(), m_shownSeat.player2 == Round::bye());
    if (!entry)
        return;
    // The box may have let a change in while it was shown.
    if (m_shown != game)
        return;
    const QString &result = entry->result1;
    // The game, both players' rows and its seat are stored together; the game then
    // leaves both lists, and a second "Game Over" can never record it again: the next game
    // is selected with an empty panel, or, with none left, the panel keeps showing the
    // recorded game with nothing selected.
    // What readers are told, from the seat as it stands before the game leaves the lists.
    const Progress::Seat &seat = m_shownSeat;
    const QString table = QString::number(game.table);
    const QString recorded =
        seat.player2 == Round::bye()
            ? QStringLiteral("Game #%1 recorded: %2, %3, power %4, against the bye.")
                  .arg(table, isolated(seat.player1), result, Round::powerText(entry->power1))
            : QStringLiteral("Game #%1 recorded: %2, %3, power %4; %5, %6, power %7.")
                  .arg(table, isolated(seat.player1), result, Round::powerText(entry->power1),
                       isolated(seat.player2), Round::player2Result(result).value_or(QString()),
                       Round::powerText(entry->power2));
    const int row = rowOfGame(game);
    TournamentProgress::RecordRefusal refusal;
    {
        const QScopedValueRollback own(m_ownStep, true);
        refusal = m_progress->recordGame(game, result, entry->power1, entry->power2);
    }
    if (refusal != TournamentProgress::RecordRefusal::None) {
        // The game is no longer open (recorded or changed elsewhere a moment ago): nothing
        // was stored, and the panel says what became of it.
        const QString fate = fateOf(game);
        emptyPanel(fate);
        Ui::message(this, QStringLiteral("This result was not recorded. %1").arg(fate));
        return;
    }
    m_shownRecord = m_progress->recordedGame(game).value_or(Progress::Game());
    goOnAfterRecording(row, recorded);
}

void Tournament::goOnAfterRecording(int game, const QString &recorded)
{
    Ui::clearSelection(m_matchList2);
    // The keyboard goes on to the next game; once every game is recorded, to "End Round".
    const int left = Ui::rowCount(m_matchList1);
    Ui::clearSelection(m_matchList1);
    if (left > 0) {
        Ui::selectRow(m_matchList1, std::clamp(game, 0, left - 1));
        m_matchList1->setFocus(Qt::OtherFocusReason);
        m_announcer->announce(recorded + QStringLiteral(" Next: %1.").arg(m_gameNumber->text()));
    } else {
        m_endTourny->setFocus(Qt::OtherFocusReason);
        m_announcer->announce(recorded + QStringLiteral(" Every game is recorded."));
    }
}

void Tournament::undoLastGame()
{
    const QList<Progress::Game> games = m_progress->openRoundGames();
    if (games.isEmpty()) {
        Ui::message(this, QStringLiteral("There is no game to undo."));
        return;
    }
    const Progress::Game game = games.last();
    // A game another desk recorded is taken back only when the organiser says so, knowing
    // whose it was; the question names the game, and the answer takes back that game even
    // where another one was recorded meanwhile.
    if (m_progress->isShared() && !game.station.isEmpty() &&
        game.station != m_progress->station() &&
        !Ui::ask(this,
                 QStringLiteral("The last game, table %1 (%2 against %3, %4), was recorded at %5. "
                                "Take it back?")
                     .arg(game.seat + 1)
                     .arg(isolated(game.player1), isolated(game.player2), game.result1,
                          isolated(game.station)),
                 Ui::DefaultAnswer::No))
        return;
    std::optional<Progress::GameRef> reopened;
    {
        const QScopedValueRollback own(m_ownStep, true);
        reopened = m_progress->reopenGame(game.id);
    }
    if (reopened)
        reopen(*reopened, game.result1, game.power1, game.power2);
}

void Tournament::fillPanel(const QString &result1, double power1, double power2)
{
    const int index = m_player1Win->findText(result1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_player1Win->setCurrentIndex(index);
    m_player1Win->setEditText(result1);
    if (Round::player2Result(result1))
        showPlayer2Result(result1);
    m_player1Power->setText(Round::powerText(power1));
    m_player2Power->setText(m_player2->text() == Round::bye() ? QString()
                                                              : Round::powerText(power2));
}

void Tournament::reopen(const Progress::GameRef &game, const QString &result1, double power1,
                        double power2)
{
    // The game is back at its seat, selected, with the panel showing it and what was
    // recorded, ready to be recorded again.
    const int row = rowOfGame(game);
    if (row < 0)
        return;
    m_gameFrame->show();
    Ui::selectRow(m_matchList1, row);
    showGame(row);
    fillPanel(result1, power1, power2);
    if (isActiveWindow())
        m_matchList1->setFocus(Qt::OtherFocusReason);
    m_announcer->announce(QStringLiteral("%1 reopened: %2 against %3, %4.")
                              .arg(m_gameNumber->text(), isolated(m_player1->text()),
                                   isolated(m_player2->text()), result1));
}

void Tournament::showRecordedGames()
{
    RecordedGamesDialog dialog(m_progress, this);
    connect(&dialog, &RecordedGamesDialog::reopened, this,
            [this](const Progress::GameRef &reopened, const Progress::Game &game) {
                reopen(reopened, game.result1, game.power1, game.power2);
            });
    dialog.exec();
}

} // namespace Zuvi
