// The registration window's commands on how the tournament scores and on the next
// tournament: "Draws…", "A bye scores as a Full Win" and "New tournament…".
#include "registration/throne.h"

#include "core/errorpath.h"
#include "round/scoring.h"
#include "roundwindow/tournament.h"
#include "station/station.h"
#include "tournament/tournamentprogress.h"
#include "ui/layout.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QInputDialog>
#include <QKeySequence>
#include <QSignalBlocker>

namespace Zuvi {

using Core::guarded;

QList<QAction *> Throne::scoringActions()
{
    auto *draws = new QAction(QStringLiteral("Draws\u2026"), this);
    draws->setObjectName(QStringLiteral("Draws"));
    draws->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    connect(draws, &QAction::triggered, this, guarded([this] { chooseDraws(); }));

    m_byeFullWin = new QAction(QStringLiteral("A bye scores as a Full Win"), this);
    m_byeFullWin->setObjectName(QStringLiteral("ByeFullWin"));
    m_byeFullWin->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+B")));
    m_byeFullWin->setCheckable(true);
    connect(m_byeFullWin, &QAction::toggled, this, [this](bool on) {
        Core::runGuarded([this, on] { m_progress->setByeFullWin(on); });
        // A change refused leaves the option as it is stored.
        const QSignalBlocker block(m_byeFullWin);
        m_byeFullWin->setChecked(m_progress->byeFullWin());
    });
    connect(m_progress, &TournamentProgress::roundChanged, this, [this] {
        const QSignalBlocker block(m_byeFullWin);
        m_byeFullWin->setChecked(m_progress->byeFullWin());
    });

    auto *fresh = new QAction(QStringLiteral("New tournament\u2026"), this);
    fresh->setObjectName(QStringLiteral("NewTournament"));
    fresh->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    connect(fresh, &QAction::triggered, this, guarded([this] { newTournament(); }));
    return {draws, m_byeFullWin, fresh};
}

void Throne::chooseDraws()
{
    const QStringList rules{Round::drawRuleText(Round::DrawRule::Split),
                            Round::drawRuleText(Round::DrawRule::OnePointEach)};
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DrawsDialog"));
    dialog.setWindowTitle(QStringLiteral("Draws"));
    dialog.setLabelText(QStringLiteral("A True Draw scores:"));
    dialog.setComboBoxItems(rules);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(Round::drawRuleText(m_progress->draws()));
    Ui::plainTextLabels(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const qsizetype chosen = rules.indexOf(dialog.textValue());
    if (chosen < 0)
        return;
    const auto rule = chosen == 1 ? Round::DrawRule::OnePointEach : Round::DrawRule::Split;
    if (m_progress->setDraws(rule) == TournamentProgress::DrawsRefusal::GamesRecorded)
        Ui::message(this, QStringLiteral("Games are recorded already: their draws scored %1. "
                                         "The rule is chosen before the first game.")
                              .arg(Round::drawRuleText(m_progress->draws())));
}

void Throne::newTournament()
{
    if (m_progress->resultsOnly()) {
        Ui::message(this, resultsOnlyRefusal(m_progress->station()));
        return;
    }
    // After the last round the tournament is in the archive already; before it, what was
    // played is given up, which the organiser confirms.
    const bool begun = m_progress->roundcounter() > 1 || m_progress->roundOpen() ||
                       !m_progress->entrants().isEmpty();
    if (!m_progress->over() && begun &&
        !Ui::ask(this,
                 QStringLiteral("The tournament is not over. Leave it and start a new one? Its "
                                "entrants, games and standings are cleared and it is not kept in "
                                "the history."),
                 Ui::DefaultAnswer::No))
        return;
    // The round window of a round given up goes with it.
    delete m_tournament.data();
    m_progress->newTournament();
}

} // namespace Zuvi
