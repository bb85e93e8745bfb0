#pragma once

#include "data/serverlink.h"
#include "history/archive.h"
#include "history/league.h"

namespace Zuvi::History {

/// The club's archive where a station keeps it: beside the stored players in players.db,
/// or on the shared server. On the file each call is one connection; on the server every
/// call goes over the station's kept link. Each call that writes is one transaction;
/// failures throw DbError or ServerError.
class ArchiveAccess
{
public:
    /// The archive in players.db on this computer.
    ArchiveAccess() = default;
    /// The archive on the shared server, over link, which must outlive every copy.
    explicit ArchiveAccess(Data::ServerLink &link) : m_link(&link) {}

    /// Every archived tournament, newest first, with its entrants; with details, its
    /// games as well.
    QList<ArchivedTournament> list(bool details = false) const;
    /// The games of one archived tournament.
    QList<ArchivedGame> games(qint64 id) const;
    void rename(qint64 id, const QString &name) const;
    /// Gives stored player from's archived tournaments to stored player into (two records
    /// of one person); returns how many entries moved. Nothing for a player merged into
    /// itself or an unknown one (0).
    qint64 mergePlayer(qint64 from, qint64 into) const;
    /// The leagues kept, by name; a league kept under its name (replacing one of that
    /// name); a league removed.
    QList<League> leagues() const;
    qint64 saveLeague(const League &league) const;
    void removeLeague(qint64 id) const;
    void remove(qint64 id) const;
    /// Adds a tournament of the past (for example brought in from an old file); returns
    /// its number.
    qint64 add(const ArchivedTournament &tournament) const;
    /// The stored players (beside the archive) by display name, for linking the entrants of
    /// a past tournament; a name that two players share is left out.
    QHash<QString, qint64> storedPlayersByName() const;

private:
    /// Null: the file.
    Data::ServerLink *m_link = nullptr;
};

} // namespace Zuvi::History
