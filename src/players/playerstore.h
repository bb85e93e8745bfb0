#pragma once

#include "data/dbconnection.h"
#include "data/installfolder.h"
#include "data/serverlink.h"
#include "data/serverschema.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <initializer_list>

namespace Zuvi::Players {

/// The stored players a station registers from: players.db on this computer, or, on a
/// shared tournament, the server's PlayerInfo, which every station registers from and
/// which is reached over the station's one kept link. The player lists, the import and the
/// export all read and write through it, so that they need not know which of the two it
/// is. Failures throw Data::DbError (the file) or Data::ServerError (the server).
class PlayerStore final
{
public:
    /// The players of a database file (databaseName as Data::DbConnection takes it; by
    /// default players.db), opened for each call.
    explicit PlayerStore(QString databaseName = Data::playersDatabase());
    /// The players of the shared server, over link, which must outlive the store.
    explicit PlayerStore(Data::ServerLink &link);

    /// True on a shared server.
    bool isShared() const { return m_link != nullptr; }

    /// Hands every stored player to visit, in the order the list of stored players shows
    /// them: the player's id (0 where the file keeps no row ids: its players are then told
    /// apart by name only) and the display name ("Last, First") as pieces of UTF-8 that,
    /// joined, make it. The pieces are valid only during the call.
    using NameVisitor = std::function<void(qint64 id, std::initializer_list<QByteArrayView> name)>;
    void readNames(const NameVisitor &visit);

    /// The city of the stored player with that id (empty where there is none), which
    /// tells apart two players of the same name.
    QString cityOf(qint64 id);

    /// Runs work on the players' connection: a Data::DbConnection to the file for this call
    /// alone, or the kept Data::ServerLink (its tables made first where the database has
    /// none).
    template <typename Work> auto onConnection(Work &&work)
    {
        if (m_link) {
            makeServerTables();
            return work(*m_link);
        }
        Data::DbConnection connection(m_databaseName);
        return work(connection);
    }

    /// Runs work as onConnection() does, but on the server over a connection of its own for
    /// this step alone: for a write that lets the windows answer while it runs (the import,
    /// with its progress and its cancel). What the windows do meanwhile (a result from a
    /// table, another station's change read) goes over the kept link and stays out of this
    /// step's transaction, which is written all or none.
    template <typename Work> auto onConnectionOfItsOwn(Work &&work)
    {
        if (m_link) {
            Data::ServerLink own(m_link->address(), m_link->station());
            Data::ensureServerTables(own);
            return work(own);
        }
        Data::DbConnection connection(m_databaseName);
        return work(connection);
    }

private:
    /// A station that is the first on an empty database makes the tables (once per store).
    void makeServerTables();

    QString m_databaseName;
    Data::ServerLink *m_link = nullptr;
    bool m_tablesMade = false;
};

} // namespace Zuvi::Players
