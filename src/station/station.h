#pragma once

#include "data/serverlink.h"
#include "history/archiveaccess.h"
#include "players/playerstore.h"
#include "tournament/optiondefaults.h"
#include "tournament/tournamentstore.h"

#include <memory>
#include <optional>

namespace Zuvi::Station {

/// Where a station keeps the tournament: the files on this computer (the default), or a
/// shared server with this station's name and role.
struct Choice
{
    std::optional<Data::ServerAddress> server;
    /// The station's name ("Desk 2"); empty: the computer's name.
    QString station;
    /// A results-only station records, takes back and amends games; it does not register,
    /// pair or end a round.
    bool resultsOnly = false;

    /// The station's name as other stations see it.
    QString stationName() const;

    /// The choice remembered from the last "Connect to a shared tournament…", without the
    /// password (which is never written); the files where nothing is remembered.
    static Choice remembered();
    /// Remembers this choice for the next start, without its password; the files' choice
    /// forgets the server.
    void remember() const;
};

/// One station: where it keeps things and the connection it keeps. main() builds it from
/// the command line or the remembered choice and hands it to the windows and commands; a
/// new choice builds a new Station that replaces this one.
///
/// On a shared server the station keeps one link (one connection, opened on first use and
/// again after it was lost), and its tournament store, the archive and the stored players
/// all go over it. On this computer the tournament is Tourny.db and the players and the
/// archive are players.db, each opened for one operation.
class Station final
{
public:
    /// A station of choice. Nothing is opened yet: open() or the first use does.
    explicit Station(Choice choice = {});
    ~Station();
    Q_DISABLE_COPY_MOVE(Station)

    const Choice &choice() const { return m_choice; }
    /// True where the station works on a shared server.
    bool isShared() const { return m_link != nullptr; }

    /// Opens the tournament store: on a server it connects, and makes the tables an empty
    /// database lacks. Throws ServerError naming the server and libpq's reason where it
    /// cannot be reached.
    void open();

    /// The tournament's store, opened (as open()) on first use.
    TournamentStore &tournamentStore();
    /// The kept link to the shared server; null on this computer.
    Data::ServerLink *link() { return m_link.get(); }
    /// The club's archive of finished tournaments and its leagues.
    History::ArchiveAccess archive();
    /// The stored players the station registers from.
    Players::PlayerStore &players() { return *m_players; }
    /// The options a new tournament starts with, kept beside the stored players.
    OptionDefaults &optionDefaults() { return *m_defaults; }

private:
    Choice m_choice;
    // Declared before what goes over it, so that it is closed last.
    std::unique_ptr<Data::ServerLink> m_link;
    std::unique_ptr<TournamentStore> m_store;
    std::unique_ptr<Players::PlayerStore> m_players;
    std::unique_ptr<OptionDefaults> m_defaults;
};

} // namespace Zuvi::Station
