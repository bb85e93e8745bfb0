#include "tournament/sqlitetournamentstore.h"

#include "data/backup.h"
#include "data/dbconnection.h"
#include "data/installfolder.h"
#include "tournament/progresssql.h"

#include <QUrl>

namespace Zuvi {

using Data::DbConnection;

namespace {

/// Attaches the stored players' file, where the club's archive lives, as "players", so
/// that one transaction writes both files. It is attached as it is opened (the URI form
/// with mode=rw): a missing file is an error, never an empty file made in its place.
void attachPlayers(DbConnection &connection)
{
    connection.exec(QStringLiteral("ATTACH DATABASE ? AS players"),
                    {QUrl::fromLocalFile(Data::databaseFile(Data::playersDatabase()))
                         .toString(QUrl::FullyEncoded) +
                     QStringLiteral("?mode=rw")});
}

} // namespace

Progress::State SqliteTournamentStore::read()
{
    DbConnection connection(Data::tournyDatabase());
    return ProgressSql::readProgress(connection, false);
}

QList<Progress::StandingsRow> SqliteTournamentStore::standings()
{
    DbConnection connection(Data::tournyDatabase());
    return ProgressSql::readStandings(connection);
}

void SqliteTournamentStore::change(const StoreStep &step, const Write &write)
{
    {
        DbConnection connection(Data::tournyDatabase());
        if (step.archive)
            attachPlayers(connection);
        Data::Transaction transaction(connection);
        ProgressSql::Tables<DbConnection> tables(
            connection, {step.archive ? QStringLiteral("players.") : QString(), false});
        write(tables);
        transaction.commit();
    }
    // A copy of the file after every round: whatever happens to it later, this round is
    // not lost.
    if (step.copy)
        Data::backupTournyDatabase(step.copy->startedAtMs, step.copy->round);
}

} // namespace Zuvi
