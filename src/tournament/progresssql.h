#pragma once

// The tournament's progress tables in SQL, written once for both places a tournament is
// kept: Tourny.db on this computer and a shared server. Connection is Data::DbConnection
// or Data::ServerLink; both take the same statements (upserts as ON CONFLICT, numbers
// returned by RETURNING). What differs is data: the prefix of the archive's tables (the
// stored players' file attached as "players.") and whether games keep the station that
// recorded them (a server's games do).

#include "data/dbconnection.h"
#include "data/serverlink.h"
#include "data/statements.h"
#include "history/archivestorage.h"
#include "tournament/progresstables.h"
#include "tournament/tablereports.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <string>
#include <string_view>
#include <unordered_map>

namespace Zuvi::ProgressSql {

/// One row of a server's query, read as DbConnection's RowView reads a file's row.
class QueryRow final
{
public:
    explicit QueryRow(const QSqlQuery &query) : m_query(query) {}
    QVariant value(int column) const { return m_query.value(column); }
    QString text(int column) const { return m_query.value(column).toString(); }
    qint64 integer(int column) const { return m_query.value(column).toLongLong(); }

private:
    const QSqlQuery &m_query;
};

/// Hands every row of a statement without values to visit: straight through SQLite for a
/// file (no row cache, texts as stored), through the link's prepared query for a server.
template <typename Visit> void forEachRow(Data::DbConnection &db, const QString &sql, Visit &&visit)
{
    db.readRows(sql, [&](const Data::RowView &row) { visit(row); });
}
template <typename Visit> void forEachRow(Data::ServerLink &link, const QString &sql, Visit &&visit)
{
    QSqlQuery &query = link.exec(sql);
    while (link.next(query))
        visit(QueryRow(query));
}

/// The texts of a stored tournament repeat: every seat, game and game left unrecorded names
/// two entrants, and houses, scores and results come from short lists. Each distinct text of
/// a file is decoded once and shared by every row that holds it, which saves a decoding and
/// an allocation per row and keeps one copy of each name in memory.
class SharedTexts final
{
public:
    QString text(const Data::RowView &row, int column)
    {
        if (row.isNumber(column))
            return row.text(column);
        const QByteArrayView bytes = row.utf8(column);
        // An empty text and NULL stay apart, as each reads on its own.
        if (bytes.isEmpty())
            return row.text(column);
        const std::string_view key(bytes.data(), std::size_t(bytes.size()));
        if (const auto found = m_texts.find(key); found != m_texts.end())
            return found->second;
        QString decoded = QString::fromUtf8(bytes);
        m_texts.emplace(std::string(key), decoded);
        return decoded;
    }
    /// A server's texts arrive decoded and shared already.
    QString text(const QueryRow &row, int column) { return row.text(column); }

private:
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

/// The standings as stored, in standings order.
template <typename Connection> QList<Progress::StandingsRow> readStandings(Connection &db)
{
    QList<Progress::StandingsRow> rows;
    forEachRow(db, Data::Sql::selectStandings(), [&](const auto &row) {
        rows.append(
            {row.text(0), row.text(1), row.value(2).toDouble(), row.value(3).toDouble(), false});
    });
    return rows;
}

/// Everything stored about the tournament in progress, in the caller's transaction (where
/// it needs one). values, where given, receives the stored values as read (a server's
/// change counter among them). withStation: the games keep the station that recorded them.
template <typename Connection>
Progress::State readProgress(Connection &db, bool withStation,
                             QHash<QString, QVariant> *values = nullptr)
{
    SharedTexts texts;
    QHash<QString, QVariant> stored;
    forEachRow(db, QStringLiteral("SELECT Key, Value FROM ZuviState"),
               [&](const auto &row) { stored.insert(row.text(0), row.value(1)); });
    Progress::State state = Progress::stateFromValues(stored);
    if (values)
        *values = std::move(stored);

    forEachRow(db,
               QStringLiteral("SELECT Name, House, ScoreText, NameShown, Dropped FROM ZuviEntrant "
                              "ORDER BY Position"),
               [&](const auto &row) {
                   state.entrants.append({texts.text(row, 0), texts.text(row, 1),
                                          texts.text(row, 2), row.integer(3) != 0,
                                          row.integer(4) != 0});
               });
    {
        QHash<QString, qint64> players;
        forEachRow(db, QStringLiteral("SELECT Name, PlayerId FROM ZuviEntrantPlayer"),
                   [&](const auto &row) { players.insert(row.text(0), row.integer(1)); });
        for (Progress::Entrant &entrant : state.entrants)
            entrant.playerId = players.value(entrant.name);
    }
    forEachRow(
        db, QStringLiteral("SELECT Player1, Player2, Recorded FROM ZuviSeat ORDER BY Seat"),
        [&](const auto &row) {
            state.seats.append({texts.text(row, 0), texts.text(row, 1), row.integer(2) != 0});
        });
    forEachRow(db,
               withStation ? QStringLiteral("SELECT Id, Round, Pairing, Seat, Player1, Player2, "
                                            "Result1, Points1, Power1, Power2, Station FROM "
                                            "ZuviGame ORDER BY Id")
                           : QStringLiteral("SELECT Id, Round, Pairing, Seat, Player1, Player2, "
                                            "Result1, Points1, Power1, Power2 FROM ZuviGame "
                                            "ORDER BY Id"),
               [&](const auto &row) {
                   Progress::Game game;
                   game.id = row.integer(0);
                   game.round = int(row.integer(1));
                   game.pairing = int(row.integer(2));
                   game.seat = int(row.integer(3));
                   game.player1 = texts.text(row, 4);
                   game.player2 = texts.text(row, 5);
                   game.result1 = texts.text(row, 6);
                   game.points1 = int(row.integer(7));
                   game.power1 = row.value(8).toDouble();
                   game.power2 = row.value(9).toDouble();
                   if (withStation)
                       game.station = texts.text(row, 10);
                   state.games.append(game);
               });
    forEachRow(db,
               QStringLiteral("SELECT Round, Pairing, Seat, Player1, Player2 FROM ZuviMissedGame "
                              "ORDER BY Round, Pairing, Seat"),
               [&](const auto &row) {
                   state.missed.append({int(row.integer(0)), int(row.integer(1)),
                                        int(row.integer(2)), texts.text(row, 3),
                                        texts.text(row, 4)});
               });
    return state;
}

/// The progress tables over one connection, inside the transaction of one change.
template <typename Connection> class Tables final : public ProgressTables
{
public:
    struct Options
    {
        /// Names the schema of the archive's tables ("players." for the attached file).
        QString archivePrefix;
        /// Games keep the station that recorded them.
        bool withStation = false;
    };

    Tables(Connection &db, Options options) : m_db(db), m_options(std::move(options)) {}

    QList<Progress::StandingsRow> standings() override { return readStandings(m_db); }

    QString value(const QString &key) override
    {
        auto &&query =
            m_db.exec(QStringLiteral("SELECT Value FROM ZuviState WHERE Key = ?"), {key});
        return m_db.next(query) ? query.value(0).toString() : QString();
    }

    std::optional<Progress::Seat> seat(int seat) override
    {
        auto &&query = m_db.exec(
            QStringLiteral("SELECT Player1, Player2, Recorded FROM ZuviSeat WHERE Seat = ?"),
            {seat});
        if (!m_db.next(query))
            return std::nullopt;
        return Progress::Seat{query.value(0).toString(), query.value(1).toString(),
                              query.value(2).toInt() != 0};
    }

    void clearProgress() override
    {
        // A server's change counter is not part of the progress: it counts on.
        m_db.exec(QStringLiteral("DELETE FROM ZuviState WHERE Key <> 'serial'"));
        for (const char *table :
             {"ZuviEntrant", "ZuviSeat", "ZuviGame", "ZuviMissedGame", "ZuviEntrantPlayer"})
            m_db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    void writeValues(const QList<std::pair<QString, QVariant>> &values) override
    {
        QList<QVariantList> rows;
        rows.reserve(values.size());
        for (const auto &[key, value] : values)
            rows.append({key, value});
        m_db.execForEach(QStringLiteral("INSERT INTO ZuviState (Key, Value) VALUES (?, ?) ON "
                                        "CONFLICT (Key) DO UPDATE SET Value = excluded.Value"),
                         rows);
    }

    void writeEntrants(const QList<Progress::Entrant> &entrants) override
    {
        m_db.exec(QStringLiteral("DELETE FROM ZuviEntrant"));
        QList<QVariantList> rows;
        rows.reserve(entrants.size());
        for (qsizetype i = 0; i < entrants.size(); ++i) {
            const Progress::Entrant &e = entrants.at(i);
            rows.append({int(i), e.name, e.house, e.scoreText, int(e.nameShown), int(e.dropped)});
        }
        m_db.execForEach(QStringLiteral("INSERT INTO ZuviEntrant (Position, Name, House, "
                                        "ScoreText, NameShown, Dropped) VALUES (?, ?, ?, ?, ?, ?)"),
                         rows);
    }

    void hideEntrantNames() override
    {
        m_db.exec(QStringLiteral("UPDATE ZuviEntrant SET NameShown = 0 WHERE NameShown <> 0"));
    }

    void writeEntrant(int position, const Progress::Entrant &e) override
    {
        m_db.exec(QStringLiteral("INSERT INTO ZuviEntrant (Position, Name, House, ScoreText, "
                                 "NameShown, Dropped) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT "
                                 "(Position) DO UPDATE SET Name = excluded.Name, House = "
                                 "excluded.House, ScoreText = excluded.ScoreText, NameShown = "
                                 "excluded.NameShown, Dropped = excluded.Dropped"),
                  {position, e.name, e.house, e.scoreText, int(e.nameShown), int(e.dropped)});
        writePlayerLinks({e});
    }

    void writePlayerLinks(const QList<Progress::Entrant> &entrants) override
    {
        QList<QVariantList> rows;
        for (const Progress::Entrant &e : entrants) {
            if (e.playerId != 0)
                rows.append({e.name, e.playerId});
        }
        if (rows.isEmpty())
            return;
        m_db.execForEach(QStringLiteral("INSERT INTO ZuviEntrantPlayer (Name, PlayerId) VALUES "
                                        "(?, ?) ON CONFLICT (Name) DO UPDATE SET PlayerId = "
                                        "excluded.PlayerId"),
                         rows);
    }

    void startStandings(const QList<Progress::Entrant> &entrants) override
    {
        // The old standings go and the entrants come in the one transaction: a failure
        // part-way leaves the previous table as it was.
        m_db.exec(Data::Sql::deleteStandings());
        QList<QVariantList> rows;
        rows.reserve(entrants.size());
        for (const Progress::Entrant &entrant : entrants)
            rows.append({entrant.name, entrant.house});
        m_db.execForEach(Data::Sql::insertEntrant(), rows);
        // Games of an earlier tournament belong to it, not to this one.
        m_db.exec(QStringLiteral("DELETE FROM ZuviGame"));
        m_db.exec(QStringLiteral("DELETE FROM ZuviMissedGame"));
    }

    void addToStandings(const Progress::Entrant &entrant) override
    {
        m_db.exec(Data::Sql::insertEntrant(), {entrant.name, entrant.house});
    }

    void changeStandings(const QList<StandingsChange> &changes) override
    {
        QList<QVariantList> rows;
        rows.reserve(changes.size());
        for (const StandingsChange &change : changes)
            rows.append({change.points, change.power, change.name});
        m_db.execForEach(Data::Sql::recordGame(), rows);
    }

    void writeSeats(const QList<Progress::Seat> &seats) override
    {
        m_db.exec(QStringLiteral("DELETE FROM ZuviSeat"));
        QList<QVariantList> rows;
        rows.reserve(seats.size());
        for (qsizetype i = 0; i < seats.size(); ++i)
            rows.append(
                {int(i), seats.at(i).player1, seats.at(i).player2, int(seats.at(i).recorded)});
        m_db.execForEach(
            QStringLiteral(
                "INSERT INTO ZuviSeat (Seat, Player1, Player2, Recorded) VALUES (?, ?, ?, ?)"),
            rows);
    }

    void writeSeat(int seat, const Progress::Seat &value) override
    {
        m_db.exec(QStringLiteral("INSERT INTO ZuviSeat (Seat, Player1, Player2, Recorded) VALUES "
                                 "(?, ?, ?, ?) ON CONFLICT (Seat) DO UPDATE SET Player1 = "
                                 "excluded.Player1, Player2 = excluded.Player2, Recorded = "
                                 "excluded.Recorded"),
                  {seat, value.player1, value.player2, int(value.recorded)});
    }

    qint64 insertGame(const Progress::Game &g) override
    {
        QVariantList values{g.round,   g.pairing, g.seat,   g.player1, g.player2,
                            g.result1, g.points1, g.power1, g.power2};
        QString sql = QStringLiteral("INSERT INTO ZuviGame (Round, Pairing, Seat, Player1, "
                                     "Player2, Result1, Points1, Power1, Power2");
        if (m_options.withStation) {
            sql += QStringLiteral(", Station) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            values.append(g.station);
        } else {
            sql += QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        }
        auto &&query = m_db.exec(sql + QStringLiteral(" RETURNING Id"), values);
        if (!m_db.next(query))
            throw Failure(-1, QStringLiteral("The database did not return the game's number."));
        const qint64 id = query.value(0).toLongLong();
        query.finish();
        return id;
    }

    void updateGame(const Progress::Game &g) override
    {
        if (m_options.withStation)
            m_db.exec(QStringLiteral("UPDATE ZuviGame SET Result1 = ?, Points1 = ?, Power1 = ?, "
                                     "Power2 = ?, Station = ? WHERE Id = ?"),
                      {g.result1, g.points1, g.power1, g.power2, g.station, g.id});
        else
            m_db.exec(QStringLiteral("UPDATE ZuviGame SET Result1 = ?, Points1 = ?, Power1 = ?, "
                                     "Power2 = ? WHERE Id = ?"),
                      {g.result1, g.points1, g.power1, g.power2, g.id});
    }

    bool deleteGame(qint64 id) override
    {
        auto &&gone =
            m_db.exec(QStringLiteral("DELETE FROM ZuviGame WHERE Id = ? RETURNING Id"), {id});
        const bool found = m_db.next(gone);
        gone.finish();
        return found;
    }

    void insertMissed(const QList<Progress::MissedGame> &games) override
    {
        QList<QVariantList> rows;
        rows.reserve(games.size());
        for (const Progress::MissedGame &g : games)
            rows.append({g.round, g.pairing, g.seat, g.player1, g.player2});
        m_db.execForEach(QStringLiteral("INSERT INTO ZuviMissedGame (Round, Pairing, Seat, "
                                        "Player1, Player2) VALUES (?, ?, ?, ?, ?) ON CONFLICT "
                                        "(Round, Pairing, Seat) DO UPDATE SET Player1 = "
                                        "excluded.Player1, Player2 = excluded.Player2"),
                         rows);
    }

    bool deleteMissed(const Progress::MissedGame &game) override
    {
        auto &&gone = m_db.exec(QStringLiteral("DELETE FROM ZuviMissedGame WHERE Round = ? AND "
                                               "Pairing = ? AND Seat = ? RETURNING Seat"),
                                {game.round, game.pairing, game.seat});
        const bool found = m_db.next(gone);
        gone.finish();
        return found;
    }

    void writeArchive(const History::ArchivedTournament &tournament) override
    {
        History::rememberArchive(m_db,
                                 History::writeArchive(m_db, tournament, m_options.archivePrefix));
    }

    void rewriteArchive(const History::ArchivedTournament &tournament) override
    {
        History::rewriteArchive(m_db, tournament, m_options.archivePrefix);
    }

private:
    Connection &m_db;
    Options m_options;
};

} // namespace Zuvi::ProgressSql
