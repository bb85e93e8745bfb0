#pragma once

#include "data/serverlink.h"
#include "tournament/tournamentstore.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace Zuvi {

/// The tournament kept on a PostgreSQL server that several stations share: the same
/// tables as Tourny.db, and the same changes, each one transaction. On top of the file's
/// store it keeps the stations apart:
/// - every change takes the tournament's change counter (one row, locked for the
///   transaction) and, except for a game recorded or taken back, is refused where another
///   station changed the tournament since this station last read it;
/// - a game is recorded only while its table is open in the pairing the station shows
///   ("Table 12 was recorded at another station a moment ago.");
/// - pairing (start, Up/Down, end of round, entrants) is one station's act at a time
///   ("Round 3 is being paired at Desk 1.");
/// - every change notifies the other stations, which read the tournament again; each
///   station hears them on a second connection that only listens.
/// A refused or failed change throws ServerError (an Interruption: the station carries on)
/// and has the tournament read again.
class ServerTournamentStore final : public TournamentStore
{
public:
    enum class Role {
        Full,       ///< every change
        ResultsOnly ///< games recorded, taken back and amended; no registration or pairing
    };
    /// link must outlive the store. Creates the tables where the database has none.
    explicit ServerTournamentStore(Data::ServerLink &link, Role role = Role::Full);
    /// A store that keeps its own link.
    explicit ServerTournamentStore(std::unique_ptr<Data::ServerLink> link, Role role = Role::Full);
    ~ServerTournamentStore() override;

    Progress::State read() override;
    QList<Progress::StandingsRow> standings() override;
    /// Runs write with the change counter taken and checked (and, for a pairing, the
    /// pairing lock), then counts the change, logs it under this station's name and
    /// notifies the other stations.
    void change(const StoreStep &step, const Write &write) override;

    bool isShared() const override { return true; }
    bool resultsOnly() const override { return m_role == Role::ResultsOnly; }
    QString station() const override;
    void setChangeHandler(std::function<void()> handler) override;
    /// What an idle station does every ten seconds: asks both its connections whether
    /// they still stand, and has a lost one opened again and the tournament read.
    void checkConnections();

private:
    /// Makes sure this station hears of the other stations' changes.
    void listen();
    /// Has the tournament read again soon (after another station's change, or a refusal).
    void scheduleReload();
    /// Opens a lost connection again (or waits longer), then has the tournament read.
    void readAgain();

    std::unique_ptr<Data::ServerLink> m_ownLink;
    Data::ServerLink &m_link;
    /// A second connection that only listens for the other stations' changes.
    Data::ServerLink m_listener;
    Role m_role;
    /// Names this store's changes in their notifications, so that it does not read again
    /// what it wrote itself.
    QString m_token;
    /// The change counter as of this station's last read, or -1 before the first.
    qint64 m_seen = -1;
    std::function<void()> m_changeHandler;
    QObject m_context;
    QTimer m_reloadTimer;
    QTimer m_watchTimer;
    int m_retryMs = 30;
    QObject *m_listeningDriver = nullptr;
};

} // namespace Zuvi
