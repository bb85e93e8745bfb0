#pragma once

#include "tournament/tournamentstore.h"

namespace Zuvi {

/// The tournament kept in Tourny.db on this computer: the standings in TournyInfo and the
/// progress in the tables beside it (ZuviState, ZuviEntrant, ZuviEntrantPlayer, ZuviSeat,
/// ZuviGame, ZuviMissedGame). Each change opens one connection, writes in one transaction
/// (BEGIN IMMEDIATE) and closes it; a change that writes the club's archive attaches the
/// stored players' file, where the archive lives, to the same transaction. Every failure
/// throws DbError with SQLite's code. After each "End Round" a copy of the file is kept in
/// the backups folder.
class SqliteTournamentStore final : public TournamentStore
{
public:
    SqliteTournamentStore() = default;

    Progress::State read() override;
    QList<Progress::StandingsRow> standings() override;
    void change(const StoreStep &step, const Write &write) override;
};

} // namespace Zuvi
