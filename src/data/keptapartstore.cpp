#include "data/keptapartstore.h"

#include "data/dbconnection.h"
#include "data/dberror.h"
#include "data/displayname.h"

#include <QSet>
#include <QSqlQuery>

namespace Zuvi::Data::KeptApartStore {

namespace {

// Members no longer stored leave their groups for good, so that a player later given the
// id of a removed one does not inherit that player's groups.
void removeDeparted(DbConnection &players)
{
    players.exec(QStringLiteral(
        "DELETE FROM ZuviKeptApart WHERE PlayerId NOT IN (SELECT rowid FROM PlayerInfo)"));
}

} // namespace

void upgrade(DbConnection &players)
{
    bool playerTable = false;
    try {
        if (hasSchemaObject(players, QStringLiteral("ZuviKeptApart")) &&
            hasSchemaObject(players, QStringLiteral("ZuviKeptApartLeaves"),
                            QStringLiteral("trigger")))
            return;
        playerTable = hasSchemaObject(players, QStringLiteral("PlayerInfo"));
    } catch (const DbError &) {
        // A damaged or locked file: the first operation that needs it reports it.
        return;
    }
    if (!playerTable)
        return;
    Transaction transaction(players);
    players.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ZuviKeptApart (GroupId INTEGER NOT "
                                "NULL, PlayerId INTEGER NOT NULL, PRIMARY KEY (GroupId, "
                                "PlayerId))"));
    // A player removed from PlayerInfo leaves its groups at once, however it is removed,
    // so that a player later given its id does not inherit them.
    players.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS ZuviKeptApartLeaves AFTER DELETE ON "
                                "PlayerInfo BEGIN DELETE FROM ZuviKeptApart WHERE PlayerId = "
                                "OLD.rowid; END"));
    transaction.commit();
}

QList<Group> groups(DbConnection &players)
{
    QList<Group> result;
    if (!hasSchemaObject(players, QStringLiteral("ZuviKeptApart")))
        return result;
    // Only members still stored: a player removed from PlayerInfo leaves its groups.
    QSqlQuery query = players.exec(QStringLiteral(
        "SELECT k.GroupId, k.PlayerId, p.\"Last Name\", p.\"First Name\" FROM ZuviKeptApart k "
        "JOIN PlayerInfo p ON p.rowid = k.PlayerId ORDER BY k.GroupId, p.\"Last Name\", "
        "p.\"First Name\", k.PlayerId"));
    while (players.next(query)) {
        const qint64 id = query.value(0).toLongLong();
        if (result.isEmpty() || result.last().id != id)
            result.append({id, {}, {}});
        result.last().players.append(query.value(1).toLongLong());
        result.last().names.append(
            displayName(query.value(2).toString(), query.value(3).toString()));
    }
    result.removeIf([](const Group &group) { return group.players.size() < 2; });
    return result;
}

QList<QList<qint64>> memberIds(const QList<Group> &groups)
{
    QList<QList<qint64>> ids;
    ids.reserve(groups.size());
    for (const Group &group : groups)
        ids.append(group.players);
    return ids;
}

AddRefusal addGroup(DbConnection &players, const QList<qint64> &playerIds)
{
    QList<qint64> members;
    for (const qint64 id : playerIds) {
        if (!members.contains(id))
            members.append(id);
    }
    if (members.size() < 2)
        return AddRefusal::TooFew;
    upgrade(players);
    Transaction transaction(players);
    removeDeparted(players);
    QSqlQuery known =
        players.prepare(QStringLiteral("SELECT count(*) FROM PlayerInfo WHERE rowid = ?"));
    for (const qint64 id : std::as_const(members)) {
        players.exec(known, {id});
        if (!players.next(known) || known.value(0).toInt() == 0)
            return AddRefusal::UnknownPlayer;
        known.finish();
    }
    qint64 groupId = 1;
    {
        QSqlQuery last =
            players.exec(QStringLiteral("SELECT coalesce(max(GroupId), 0) + 1 FROM ZuviKeptApart"));
        if (players.next(last))
            groupId = last.value(0).toLongLong();
    }
    QList<QVariantList> rows;
    rows.reserve(members.size());
    for (const qint64 id : std::as_const(members))
        rows.append({groupId, id});
    players.execForEach(
        QStringLiteral("INSERT INTO ZuviKeptApart (GroupId, PlayerId) VALUES (?, ?)"), rows);
    transaction.commit();
    return AddRefusal::None;
}

void removeGroup(DbConnection &players, qint64 groupId)
{
    if (!hasSchemaObject(players, QStringLiteral("ZuviKeptApart")))
        return;
    Transaction transaction(players);
    removeDeparted(players);
    players.exec(QStringLiteral("DELETE FROM ZuviKeptApart WHERE GroupId = ?"), {groupId});
    transaction.commit();
}

} // namespace Zuvi::Data::KeptApartStore
