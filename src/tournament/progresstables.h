#pragma once

#include "history/archive.h"
#include "tournament/progresstypes.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace Zuvi {

/// One entrant's points and power added to its standings row (negative to take a game
/// back).
struct StandingsChange
{
    QString name;
    int points = 0;
    double power = 0;
};

/// The tournament's stored tables as one change of a store sees them: the standings, the
/// progress (values, entrants, seats, games, games not recorded) and the club's archive.
/// The model composes each of its changes from these reads and writes; the store runs them
/// in one transaction, so that a change is stored whole or not at all. Every failure
/// throws (DbError for a file, ServerError for a server).
class ProgressTables
{
public:
    virtual ~ProgressTables() = default;

    // ---- Reading, inside the change ----------------------------------------------------

    /// The standings in standings order (score descending, power descending, name
    /// ascending); the dropped flags are the model's to set.
    virtual QList<Progress::StandingsRow> standings() = 0;
    /// One stored value of the state (stateValues()' keys), empty where there is none.
    virtual QString value(const QString &key) = 0;
    /// One seat of the open round's pairing as stored, or nothing.
    virtual std::optional<Progress::Seat> seat(int seat) = 0;

    // ---- Writing -----------------------------------------------------------------------

    /// The progress gone: values, entrants, seats, games and games not recorded (the
    /// standings stay).
    virtual void clearProgress() = 0;
    /// Values of the state, by key (stateValues(), or a part of them).
    virtual void writeValues(const QList<std::pair<QString, QVariant>> &values) = 0;
    /// The entrant lists as given, in order.
    virtual void writeEntrants(const QList<Progress::Entrant> &entrants) = 0;
    /// Every entrant's name taken out of the entrant list, as the first round's draw takes
    /// them; the lists stay as they are otherwise.
    virtual void hideEntrantNames() = 0;
    /// One entrant at a position of the lists, with the stored player it comes from.
    virtual void writeEntrant(int position, const Progress::Entrant &entrant) = 0;
    /// The stored player of each entrant that has one.
    virtual void writePlayerLinks(const QList<Progress::Entrant> &entrants) = 0;
    /// The standings emptied and filled with the entrants, score and power 0; the games of
    /// an earlier tournament go with them.
    virtual void startStandings(const QList<Progress::Entrant> &entrants) = 0;
    /// One entrant joins the standings with score and power 0.
    virtual void addToStandings(const Progress::Entrant &entrant) = 0;
    /// Points and power added to the standings.
    virtual void changeStandings(const QList<StandingsChange> &changes) = 0;
    /// The open round's pairing as given, or one seat of it.
    virtual void writeSeats(const QList<Progress::Seat> &seats) = 0;
    virtual void writeSeat(int seat, const Progress::Seat &value) = 0;
    /// A recorded game; returns its number.
    virtual qint64 insertGame(const Progress::Game &game) = 0;
    /// A recorded game's result and powers changed (by its number).
    virtual void updateGame(const Progress::Game &game) = 0;
    /// A recorded game gone; false where it was not stored (gone already).
    virtual bool deleteGame(qint64 id) = 0;
    /// Games of an ended round that were not recorded.
    virtual void insertMissed(const QList<Progress::MissedGame> &games) = 0;
    /// A game not recorded in time gone (it is recorded now); false where it was not stored.
    virtual bool deleteMissed(const Progress::MissedGame &game) = 0;
    /// The finished tournament put in the club's archive and remembered with the state, so
    /// that rewriteArchive() finds it.
    virtual void writeArchive(const History::ArchivedTournament &tournament) = 0;
    /// The archived tournament the last round's end wrote gets tournament's entrants, games
    /// and rounds (a result changed after the end); nothing where it has been deleted.
    virtual void rewriteArchive(const History::ArchivedTournament &tournament) = 0;
};

/// What a change of the tournament is, for the store that writes it: its name in the log
/// of steps, how it is checked against the other stations' changes, and what it touches
/// beside the tournament's own tables.
struct StoreStep
{
    enum class Check {
        Counter,  ///< refused where the tournament changed since this station read it
        Pairing,  ///< as Counter, and one station's pairing at a time
        Unchecked ///< the change checks what it is about itself
    };
    /// A copy of the tournament as a round ended (where the store keeps copies); the
    /// tournament's start, in ms since the epoch, names its copies.
    struct RoundCopy
    {
        qint64 startedAtMs = 0;
        int round = 0;
    };

    StoreStep(const char *name, Check check = Check::Counter, bool organising = false,
              bool archive = false, std::optional<RoundCopy> copy = std::nullopt)
        : name(name), check(check), organising(organising), archive(archive), copy(copy)
    {
    }

    /// The change's name in the log of steps.
    const char *name;
    Check check;
    /// Registration, pairing or a round's end: refused at a station that takes results only.
    bool organising;
    /// The change writes the club's archive.
    bool archive;
    /// Kept after the change.
    std::optional<RoundCopy> copy;
};

} // namespace Zuvi
