#pragma once

#include "tournament/progresstables.h"
#include "tournament/progresstypes.h"

#include <QList>
#include <QString>

#include <functional>

namespace Zuvi {

/// What a station that takes results only answers to registration, options, pairing and
/// the end of a round.
inline QString resultsOnlyRefusal(const QString &station)
{
    return QStringLiteral("%1 takes results only: registration, pairing and the end of a round "
                          "are done at a full station.")
        .arg(station);
}

/// Where the tournament in progress is kept: the standings and the progress (entrants,
/// counters, the open round's pairing, the games). One implementation per backend, over
/// the one set of progress tables: the model composes each change from the tables' reads
/// and writes, and the store runs it as one transaction, writing all of it or, throwing
/// Failure (DbError for a file, ServerError for a server), none of it.
class TournamentStore
{
public:
    virtual ~TournamentStore() = default;

    /// A change's reads and writes, run inside the store's transaction.
    using Write = std::function<void(ProgressTables &tables)>;

    /// Everything stored about the tournament in progress.
    virtual Progress::State read() = 0;
    /// The standings in standings order (score descending, power descending, name
    /// ascending); the dropped flags are the model's to set.
    virtual QList<Progress::StandingsRow> standings() = 0;
    /// Runs write as one change of the stored tournament, as step says it is.
    virtual void change(const StoreStep &step, const Write &write) = 0;

    // ---- Several stations ------------------------------------------------------------

    /// True where other stations share the stored tournament (a server).
    virtual bool isShared() const { return false; }
    /// The name of this station where stations share the tournament, else empty.
    virtual QString station() const { return {}; }
    /// True where this station records, takes back and amends results only.
    virtual bool resultsOnly() const { return false; }
    /// handler runs (from the event loop) when the stored tournament changed other than
    /// through this store: another station's change, or a change of this station that was
    /// refused because another station acted first.
    virtual void setChangeHandler(std::function<void()> handler) { (void)handler; }
};

} // namespace Zuvi
