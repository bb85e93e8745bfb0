#pragma once

// A tournament store that keeps everything in memory: the model's own tests run over it
// without a window or a file. Each change runs on a copy of what is stored and is taken
// over only when it finishes, so that a change writes all or nothing, as the file's store
// does; it can be told to fail its next change.

#include "data/dberror.h"
#include "tournament/tablereports.h"
#include "tournament/tournamentstore.h"

#include <algorithm>
#include <optional>

namespace Zuvi::Test {

class MemoryTournamentStore final : public TournamentStore
{
public:
    /// The progress as stored.
    Progress::State stored;
    /// The standings rows, in the order they were written.
    QList<Progress::StandingsRow> rows;
    /// The copies kept at the end of each round, by round.
    QList<int> roundCopies;
    /// The changes written so far.
    int changes = 0;
    /// The finished tournaments archived, oldest first.
    QList<History::ArchivedTournament> archives;
    /// When set, the next change throws it and writes nothing.
    std::optional<Failure> failNext;

    Progress::State read() override { return stored; }

    QList<Progress::StandingsRow> standings() override { return sorted(rows); }

    void change(const StoreStep &step, const Write &write) override
    {
        if (failNext) {
            const Failure failure = *failNext;
            failNext.reset();
            throw failure;
        }
        Tables tables(*this);
        write(tables);
        stored = std::move(tables.stored);
        rows = std::move(tables.rows);
        archives = std::move(tables.archives);
        m_lastId = tables.lastId;
        ++changes;
        if (step.copy)
            roundCopies.append(step.copy->round);
    }

private:
    static QList<Progress::StandingsRow> sorted(QList<Progress::StandingsRow> rows)
    {
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
            if (a.score != b.score)
                return a.score > b.score;
            if (a.power != b.power)
                return a.power > b.power;
            return a.name.toUcs4() < b.name.toUcs4();
        });
        return rows;
    }

    /// The progress tables of one change, over a copy of what is stored.
    struct Tables final : ProgressTables
    {
        explicit Tables(const MemoryTournamentStore &store)
            : stored(store.stored), rows(store.rows), archives(store.archives),
              lastId(store.m_lastId)
        {
        }

        Progress::State stored;
        QList<Progress::StandingsRow> rows;
        QList<History::ArchivedTournament> archives;
        qint64 lastId;

        QList<Progress::StandingsRow> standings() override { return sorted(rows); }
        QString value(const QString &key) override
        {
            for (const auto &[name, value] : Progress::stateValues(stored)) {
                if (name == key)
                    return value.toString();
            }
            return QString();
        }
        std::optional<Progress::Seat> seat(int seat) override
        {
            if (seat < 0 || seat >= stored.seats.size())
                return std::nullopt;
            return stored.seats.at(seat);
        }
        void clearProgress() override { stored = Progress::State(); }
        void writeValues(const QList<std::pair<QString, QVariant>> &values) override
        {
            // Every value as the stores keep them, the given ones in their place, read back.
            QHash<QString, QVariant> all;
            for (const auto &[key, value] : Progress::stateValues(stored))
                all.insert(key, value);
            for (const auto &[key, value] : values)
                all.insert(key, value);
            Progress::takeStateValues(stored, all);
        }
        void writeEntrants(const QList<Progress::Entrant> &entrants) override
        {
            // The lists keep the stored players already linked by name.
            QHash<QString, qint64> links;
            for (const Progress::Entrant &e : std::as_const(stored.entrants))
                links.insert(e.name, e.playerId);
            stored.entrants = entrants;
            for (Progress::Entrant &e : stored.entrants)
                e.playerId = e.playerId != 0 ? e.playerId : links.value(e.name);
        }
        void hideEntrantNames() override
        {
            for (Progress::Entrant &e : stored.entrants)
                e.nameShown = false;
        }
        void writeEntrant(int position, const Progress::Entrant &entrant) override
        {
            if (position < stored.entrants.size())
                stored.entrants[position] = entrant;
            else
                stored.entrants.append(entrant);
        }
        void writePlayerLinks(const QList<Progress::Entrant> &entrants) override
        {
            for (const Progress::Entrant &link : entrants) {
                for (Progress::Entrant &e : stored.entrants) {
                    if (e.name == link.name && link.playerId != 0)
                        e.playerId = link.playerId;
                }
            }
        }
        void startStandings(const QList<Progress::Entrant> &entrants) override
        {
            rows.clear();
            for (const Progress::Entrant &entrant : entrants)
                rows.append({entrant.name, entrant.house, 0, 0, false});
            stored.games.clear();
            stored.missed.clear();
        }
        void addToStandings(const Progress::Entrant &entrant) override
        {
            rows.append({entrant.name, entrant.house, 0, 0, false});
        }
        void changeStandings(const QList<StandingsChange> &changes) override
        {
            for (const StandingsChange &change : changes) {
                for (Progress::StandingsRow &row : rows) {
                    if (row.name == change.name) {
                        row.score += change.points;
                        row.power += change.power;
                    }
                }
            }
        }
        void writeSeats(const QList<Progress::Seat> &seats) override { stored.seats = seats; }
        void writeSeat(int seat, const Progress::Seat &value) override
        {
            while (stored.seats.size() <= seat)
                stored.seats.append(Progress::Seat());
            stored.seats[seat] = value;
        }
        qint64 insertGame(const Progress::Game &game) override
        {
            Progress::Game kept = game;
            kept.id = ++lastId;
            stored.games.append(kept);
            return kept.id;
        }
        void updateGame(const Progress::Game &game) override
        {
            for (Progress::Game &g : stored.games) {
                if (g.id == game.id)
                    g = game;
            }
        }
        bool deleteGame(qint64 id) override
        {
            return stored.games.removeIf([&](const Progress::Game &g) { return g.id == id; }) > 0;
        }
        void insertMissed(const QList<Progress::MissedGame> &games) override
        {
            stored.missed.append(games);
        }
        bool deleteMissed(const Progress::MissedGame &missed) override
        {
            return stored.missed.removeIf([&](const Progress::MissedGame &g) {
                return g.round == missed.round && g.pairing == missed.pairing &&
                       g.seat == missed.seat;
            }) > 0;
        }
        void writeArchive(const History::ArchivedTournament &tournament) override
        {
            History::ArchivedTournament kept = tournament;
            kept.id = archives.size() + 1;
            archives.append(kept);
        }
        /// A finished tournament's result changed: its archive (the last one kept) follows,
        /// keeping its name and date.
        void rewriteArchive(const History::ArchivedTournament &tournament) override
        {
            if (archives.isEmpty())
                return;
            History::ArchivedTournament &kept = archives.last();
            kept.entrants = tournament.entrants;
            kept.games = tournament.games;
            kept.rounds = tournament.rounds;
            kept.tiebreakers = tournament.tiebreakers;
        }
    };

    qint64 m_lastId = 0;
};

} // namespace Zuvi::Test
