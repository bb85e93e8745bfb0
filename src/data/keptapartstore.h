#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Zuvi::Data {
class DbConnection;
}

/// Groups of stored players kept apart in every tournament's pairing (a family, a team, a
/// club), kept in a table of our own beside PlayerInfo in players.db: one row for each
/// member of each group. A player no longer stored drops out of its groups.
namespace Zuvi::Data::KeptApartStore {

/// One group as stored: its id and its members still stored, by id and display name, in
/// display-name order.
struct Group
{
    qint64 id = 0;
    QList<qint64> players;
    QStringList names;
};

/// Why a group is not stored.
enum class AddRefusal {
    None,          ///< stored
    TooFew,        ///< fewer than two different players
    UnknownPlayer, ///< a player that is not stored
};

/// Creates the table, and the trigger that takes a removed player out of its groups,
/// where players.db has PlayerInfo but not these yet, in one transaction; a file that has
/// them is only read. A file that cannot be read or has no
/// player table is left as it is. Throws DbError when the table cannot be made.
void upgrade(DbConnection &players);

/// The groups with at least two members still stored, in the order they were made.
QList<Group> groups(DbConnection &players);

/// The groups as lists of player ids, as the pairing takes them.
QList<QList<qint64>> memberIds(const QList<Group> &groups);

/// Stores a new group of the players given (each once, however often it is given), in one
/// transaction; refused, with nothing written, for fewer than two players or a player that
/// is not stored.
AddRefusal addGroup(DbConnection &players, const QList<qint64> &playerIds);

/// Removes the group; nothing where there is no such group.
void removeGroup(DbConnection &players, qint64 groupId);

} // namespace Zuvi::Data::KeptApartStore
