// The registration window's work on the entrants: adding, removing, dropping and
// reinstating them, their lists, and the requests to drop that came from the tables.
#include "registration/throne.h"

#include "registration/dropplayerdialog.h"

#include "data/displayname.h"
#include "publish/publishactions.h"
#include "station/station.h"
#include "tournament/reportdesk.h"
#include "tournament/tournamentprogress.h"
#include "ui/listutil.h"
#include "ui/messagebox.h"
#include "ui/textlistmodel.h"
#include "ui/utf8listmodel.h"

#include <QComboBox>
#include <QListView>

namespace Zuvi {

QString Throne::selectedEntrantName() const
{
    int index = entrantAtRow(Ui::selectedRow(m_tournyPlayers));
    if (index < 0) {
        const int row = Ui::selectedRow(m_playerScores);
        index = row < m_progress->entrants().size() ? row : -1;
    }
    return index < 0 ? QString() : m_progress->entrants().at(index).name;
}

void Throne::renewPlayerCode()
{
    // The entrant is taken by name now: the lists may move while the question is open.
    const QString name = selectedEntrantName();
    if (name.isEmpty()) {
        Ui::message(this, QStringLiteral("Please select a player"));
        return;
    }
    if (!Ui::ask(this,
                 QStringLiteral("Give %1 a new personal code? The code on %1's card stops "
                                "working at once.")
                     .arg(isolated(name)),
                 Ui::DefaultAnswer::No))
        return;
    if (m_desk->renewPlayerCode(name).isEmpty())
        return;
    if (Ui::ask(this,
                QStringLiteral("%1 has a new code. Print %1's new card now?").arg(isolated(name)),
                Ui::DefaultAnswer::Yes))
        Publish::playerCardsCommand(this, m_desk, name);
}

void Throne::showEntrants()
{
    QStringList names;
    QStringList houses;
    QStringList scores;
    QList<bool> greyedNames;
    QList<bool> greyed;
    const QList<Progress::Entrant> &entrants = m_progress->entrants();
    names.reserve(entrants.size());
    houses.reserve(entrants.size());
    scores.reserve(entrants.size());
    greyed.reserve(entrants.size());
    for (const Progress::Entrant &entrant : entrants) {
        if (entrant.nameShown) {
            names.append(entrant.name);
            greyedNames.append(entrant.dropped);
        }
        houses.append(entrant.house);
        scores.append(entrant.scoreText);
        greyed.append(entrant.dropped);
    }
    m_namesModel->setTexts(names, greyedNames);
    m_housesModel->setTexts(houses, greyed);
    m_scoresModel->setTexts(scores, greyed);
    showDropRequests();
}

void Throne::showDropRequests()
{
    const QStringList asking = m_desk->dropRequests();
    // Nothing asked and nothing marked: the lists are left alone.
    if (asking.isEmpty() && !m_dropsShown)
        return;
    m_dropsShown = !asking.isEmpty();
    QStringList nameNotes;
    QStringList notes;
    for (const Progress::Entrant &entrant : m_progress->entrants()) {
        const bool asks = asking.contains(entrant.name);
        const QString note =
            asks ? QStringLiteral("asks to drop (Drop requests\u2026)") : QString();
        if (entrant.nameShown) {
            nameNotes.append(note);
            notes.append(note);
        } else {
            // The first round's draw took the name out of the entrant list: the row of the
            // house and the score says whose request it is.
            notes.append(asks ? QStringLiteral("%1 asks to drop (Drop requests\u2026)")
                                    .arg(isolated(entrant.name))
                              : QString());
        }
    }
    m_namesModel->setNotes(nameNotes);
    m_housesModel->setNotes(notes);
    m_scoresModel->setNotes(notes);
}

void Throne::settleDropRequests()
{
    const QStringList asking = m_desk->dropRequests();
    if (asking.isEmpty()) {
        Ui::message(this, QStringLiteral("No player has asked to drop."));
        return;
    }
    for (const QString &name : asking) {
        const bool drop = Ui::ask(this,
                                  QStringLiteral("%1 asks from the table to drop out of "
                                                 "the tournament. Drop %1?")
                                      .arg(isolated(name)),
                                  Ui::DefaultAnswer::No);
        m_desk->settleDropRequest(name, drop);
    }
}

void Throne::addEntrant()
{
    const int row = Ui::selectedRow(m_storedPlayers);
    if (row < 0) {
        Ui::message(this, QStringLiteral("Please select a player to add"));
        return;
    }
    const QString house = m_house->currentText();
    // The untouched box and a box of blanks name no house.
    if (house == QStringLiteral("House") || house.trimmed().isEmpty()) {
        Ui::message(this, QStringLiteral("Please select a house to play"));
        return;
    }
    const QString displayName = m_storedModel->text(row);
    const qint64 playerId = row < m_storedIds.size() ? m_storedIds.at(row) : 0;
    // A different stored player of the same name enters under a name of its own; the city
    // that tells the two apart is read only then.
    std::optional<QString> name = m_progress->entrantNameFor(displayName, playerId, QString());
    if (name && *name != displayName) {
        const QString city = m_station.players().cityOf(playerId);
        name = m_progress->entrantNameFor(displayName, playerId, city);
    }
    const bool late = m_progress->state().started;
    if (!name || m_progress->addEntrant(*name, house, playerId) ==
                     TournamentProgress::AddResult::AlreadyEntered) {
        Ui::message(this, QStringLiteral("That player is already in the tournament."));
        return;
    }
    if (late) {
        // A round being played goes on without the late entrant.
        const int from = m_progress->roundcounter() + (m_progress->roundOpen() ? 1 : 0);
        Ui::message(this, QStringLiteral("%1 joins the tournament from round %2.")
                              .arg(isolated(*name))
                              .arg(from));
    }
}

void Throne::removeEntrant()
{
    const int row = Ui::selectedRow(m_tournyPlayers);
    if (row < 0) {
        Ui::message(this, QStringLiteral("Please select a player to remove"));
        return;
    }
    // Before the start the entrant goes; after it the entrant is dropped: kept in the
    // standings, greyed in the lists, and paired no more.
    const int index = entrantAtRow(row);
    if (index >= 0)
        m_progress->removeEntrantNamed(m_progress->entrants().at(index).name);
    Ui::clearSelection(m_tournyPlayers);
}

void Throne::dropPlayer()
{
    const QStringList names = m_progress->playingNames();
    if (names.isEmpty()) {
        Ui::message(this, QStringLiteral("There is no player to drop."));
        return;
    }
    DropPlayerDialog dialog(names, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The entrant of that name, wherever the lists show it now.
    if (!m_progress->removeEntrantNamed(dialog.chosen())) {
        Ui::message(
            this,
            QStringLiteral("%1 is no longer in the tournament.").arg(isolated(dialog.chosen())));
        return;
    }
    Ui::clearSelection(m_tournyPlayers);
}

void Throne::reinstate()
{
    const int row = Ui::selectedRow(m_tournyPlayers);
    if (row < 0) {
        Ui::message(this, QStringLiteral("Please select a player to reinstate"));
        return;
    }
    const int index = entrantAtRow(row);
    if (index >= 0)
        m_progress->reinstate(m_progress->entrants().at(index).name);
}

int Throne::entrantAtRow(int row) const
{
    // The entrant list shows only the entrants whose name it shows.
    const QList<Progress::Entrant> &entrants = m_progress->entrants();
    for (int i = 0, shown = 0; i < entrants.size(); ++i) {
        if (!entrants.at(i).nameShown)
            continue;
        if (shown++ == row)
            return i;
    }
    return -1;
}

} // namespace Zuvi
