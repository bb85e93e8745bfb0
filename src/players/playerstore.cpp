#include "players/playerstore.h"

#include "data/dberror.h"
#include "data/displayname.h"
#include "data/statements.h"

namespace Zuvi::Players {

PlayerStore::PlayerStore(QString databaseName) : m_databaseName(std::move(databaseName)) {}

PlayerStore::PlayerStore(Data::ServerLink &link) : m_link(&link) {}

void PlayerStore::makeServerTables()
{
    if (m_tablesMade)
        return;
    Data::ensureServerTables(*m_link);
    m_tablesMade = true;
}

void PlayerStore::readNames(const NameVisitor &visit)
{
    if (m_link) {
        makeServerTables();
        QSqlQuery &query = m_link->exec(Data::Sql::selectServerPlayersWithIds());
        while (m_link->next(query)) {
            const QByteArray name =
                displayName(query.value(1).toString(), query.value(0).toString()).toUtf8();
            visit(query.value(2).toLongLong(), {name});
        }
        query.finish();
        return;
    }
    Data::DbConnection connection(m_databaseName);
    // Each player's id comes with its names where the table has row ids (a table made
    // WITHOUT ROWID has none).
    bool withIds = true;
    try {
        connection.prepare(QStringLiteral("Select rowid from playerinfo limit 0"));
    } catch (const Data::DbError &) {
        withIds = false;
    }
    // The display name is put together from the stored bytes, decoded when it is shown.
    const QString select = withIds ? Data::Sql::selectPlayersWithIds() : Data::Sql::selectPlayers();
    connection.readRows(select, [&](const Data::RowView &row) {
        const qint64 id = withIds ? row.integer(2) : 0;
        if (row.isNumber(0) || row.isNumber(1)) {
            const QByteArray name = displayName(row.text(1), row.text(0)).toUtf8();
            visit(id, {name});
            return;
        }
        visit(id, {row.utf8(1), displayNameSeparator(), row.utf8(0)});
    });
}

QString PlayerStore::cityOf(qint64 id)
{
    // The server's players are told apart by their ID, the file's by their rowid.
    return onConnection([&](auto &players) {
        constexpr bool onServer = std::is_same_v<std::decay_t<decltype(players)>, Data::ServerLink>;
        auto &&query =
            players.exec(onServer ? QStringLiteral("SELECT City FROM PlayerInfo WHERE ID = ?")
                                  : Data::Sql::selectPlayerCity(),
                         {id});
        const QString found = players.next(query) ? query.value(0).toString() : QString();
        query.finish();
        return found;
    });
}

} // namespace Zuvi::Players
