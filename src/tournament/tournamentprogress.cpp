#include "tournament/tournamentprogress.h"

#include "core/errorpath.h"
#include "data/dberror.h"
#include "data/serverlink.h"
#include "round/firstdraw.h"
#include "round/numbertext.h"
#include "round/pairing.h"
#include "round/rematchpairing.h"
#include "round/scoring.h"
#include "round/standingspairing.h"
#include "tournament/standingsorder.h"
#include "tournament/statechanges.h"
#include "tournament/tablereports.h"
#include "tournament/tournamentstore.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <limits>
#include <tuple>
#include <memory>

namespace Zuvi {

using Progress::Entrant;
using Progress::Game;
using Progress::Seat;
using Progress::State;
using Check = StoreStep::Check;

bool TournamentProgress::isOver(const State &state)
{
    const std::optional<qint16> rounds = Round::parseRounds(state.roundsText);
    return state.started && rounds && *rounds == state.roundcounter - 1;
}

qint64 TournamentProgress::nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

TournamentProgress::TournamentProgress(TournamentStore *store, QObject *parent)
    : QObject(parent), m_store(store)
{
    m_store->setChangeHandler([this] { Core::runGuarded([this] { reload(); }); });
}

TournamentProgress::~TournamentProgress()
{
    m_store->setChangeHandler({});
}

std::optional<qint16> TournamentProgress::rounds() const
{
    if (!m_state.started)
        return std::nullopt;
    return Round::parseRounds(m_state.roundsText);
}

bool TournamentProgress::over() const
{
    return isOver(m_state);
}

QList<Game> TournamentProgress::openRoundGames() const
{
    QList<Game> result;
    if (!m_state.roundOpen)
        return result;
    for (const Game &game : m_state.games) {
        if (game.round == m_state.roundcounter && game.pairing == m_state.pairingNumber)
            result.append(game);
    }
    return result;
}

QList<Progress::StandingsRow> TournamentProgress::standings() const
{
    QSet<QString> dropped;
    for (const Entrant &entrant : m_state.entrants) {
        if (entrant.dropped)
            dropped.insert(entrant.name);
    }
    QList<Progress::StandingsRow> rows = ordered(m_state, m_store->standings());
    for (Progress::StandingsRow &row : rows)
        row.dropped = dropped.contains(row.name);
    return rows;
}

Round::CutSeeding TournamentProgress::cutSeeding(int size) const
{
    QList<Round::CutStandingsRow> rows;
    for (const Progress::StandingsRow &row : standings())
        rows.append({row.name, row.dropped});
    return Round::seedTopCut(rows, size);
}

QList<Progress::StandingsRow>
TournamentProgress::ordered(const State &state, const QList<Progress::StandingsRow> &stored)
{
    return Progress::orderStandings(stored, state.games, state.tiebreakers);
}

// ---- Start-up ----------------------------------------------------------------------------

std::optional<TournamentProgress::StoredTournament> TournamentProgress::loadStored()
{
    m_stored = m_store->read();
    const State &stored = *m_stored;
    if (!stored.started) {
        if (stored.entrants.isEmpty())
            return std::nullopt;
        return StoredTournament{false, stored.entrants.size(), 1, std::nullopt, false, 0, 0};
    }
    if (isOver(stored)) {
        // A finished tournament is not offered; its record stays for the exports until
        // the next tournament's first step replaces it (that step clears it first, so
        // that the new registration is stored on its own and offered after a restart).
        m_staleStored = true;
        return std::nullopt;
    }
    int recorded = 0;
    for (const Seat &seat : stored.seats)
        recorded += seat.recorded ? 1 : 0;
    return StoredTournament{true,
                            stored.entrants.size(),
                            stored.roundcounter,
                            Round::parseRounds(stored.roundsText),
                            stored.roundOpen,
                            recorded,
                            int(stored.seats.size())};
}

void TournamentProgress::resume()
{
    if (!m_stored)
        return;
    m_state = *std::exchange(m_stored, std::nullopt);
    m_staleStored = false;
    if (m_state.clockRunning) {
        const qint64 left = (m_state.clockEndMs - nowMs() + 999) / 1000;
        m_clock.restore(left, true);
    } else {
        m_clock.restore(m_state.clockLeftSeconds, false);
    }
    rebuildOpenSeats();
    Q_EMIT roundChanged();
    Q_EMIT entrantsChanged();
    Q_EMIT pairingChanged({});
    Q_EMIT gamesChanged();
    Q_EMIT reportsChanged();
}

void TournamentProgress::reload()
{
    // What the start-up read and left untaken (nothing to offer) is older than this.
    m_stored.reset();
    State previous = std::exchange(m_state, m_store->read());
    // A finished tournament found stored stays shown; the next tournament's first step
    // replaces it, as after a start-up. One this station was following when another station
    // ended its last round is the tournament it shows: a step here goes on with it, as at
    // the station that ended it, and never replaces its games.
    const bool followed = previous.started && previous.startedAtMs == m_state.startedAtMs;
    m_staleStored = isOver(m_state) && !followed;
    const Progress::StateChanges changes = Progress::compareStates(previous, m_state);
    if (changes.clock) {
        if (m_state.clockRunning)
            m_clock.restore((m_state.clockEndMs - nowMs() + 999) / 1000, true);
        else
            m_clock.restore(m_state.clockLeftSeconds, false);
    }

    if (changes.samePairing) {
        // Games recorded elsewhere leave the lists row by row, from the bottom, then the
        // games taken back come in, from the top: each signal's row is valid when it is
        // sent.
        for (int i = int(m_openSeats.size()) - 1; i >= 0; --i) {
            const int seat = m_openSeats.at(i);
            if (m_state.seats.at(seat).recorded) {
                m_openSeats.removeAt(i);
                Q_EMIT pairingChanged({Progress::PairingChange::Kind::Recorded, seat + 1});
            }
        }
        for (int seat = 0; seat < m_state.seats.size(); ++seat) {
            if (m_state.seats.at(seat).recorded || m_openSeats.contains(seat))
                continue;
            m_openSeats.insert(std::lower_bound(m_openSeats.begin(), m_openSeats.end(), seat),
                               seat);
            Q_EMIT pairingChanged({Progress::PairingChange::Kind::Reopened, seat + 1});
        }
    } else {
        rebuildOpenSeats();
        if (changes.pairing)
            Q_EMIT pairingChanged({});
    }
    if (changes.round)
        Q_EMIT roundChanged();
    if (changes.entrants)
        Q_EMIT entrantsChanged();
    if (changes.games)
        Q_EMIT gamesChanged();
    if (changes.published)
        Q_EMIT publishedChanged();
    if (changes.reports)
        Q_EMIT reportsChanged();
    // Last, so that a round window opened for a new round follows its clock too.
    if (changes.clock)
        Q_EMIT clockFollowed();
}

void TournamentProgress::discard()
{
    store({"tournament cleared", Check::Counter, true},
          [](ProgressTables &tables) { tables.clearProgress(); });
    m_stored.reset();
    m_staleStored = false;
}

// ---- Registration ------------------------------------------------------------------------

std::optional<QString> TournamentProgress::entrantNameFor(const QString &displayName,
                                                          qint64 playerId,
                                                          const QString &city) const
{
    QSet<QString> taken;
    for (const Entrant &entrant : std::as_const(m_state.entrants)) {
        if (playerId != 0 && entrant.playerId == playerId)
            return std::nullopt;
        // An entrant whose stored player is not known cannot be told apart from one of
        // the same name: it counts as the same player.
        if (entrant.name == displayName && (entrant.playerId == 0 || playerId == 0))
            return std::nullopt;
        taken.insert(entrant.name);
    }
    if (!taken.contains(displayName))
        return displayName;
    const QString place = city.simplified();
    if (!place.isEmpty()) {
        const QString withCity = QStringLiteral("%1 (%2)").arg(displayName, place);
        if (!taken.contains(withCity))
            return withCity;
    }
    for (int number = 2;; ++number) {
        const QString numbered = QStringLiteral("%1 (%2)").arg(displayName).arg(number);
        if (!taken.contains(numbered))
            return numbered;
    }
}

TournamentProgress::AddResult TournamentProgress::addEntrant(const QString &name,
                                                             const QString &house, qint64 playerId)
{
    for (const Entrant &entrant : std::as_const(m_state.entrants)) {
        if (entrant.name == name || (playerId != 0 && entrant.playerId == playerId))
            return AddResult::AlreadyEntered;
    }
    const Entrant entrant{name, house, QStringLiteral("0(0)"), true, false, playerId};
    // After the start a late entrant joins the standings with score and power 0 and is
    // paired from the next pairing on.
    const int position = int(m_state.entrants.size());
    const bool intoStandings = m_state.started;
    // The first entrant of a registration stores the options it starts with (remembered
    // from the last tournament), so that a resume finds them.
    const bool firstEntrant = !m_state.started && position == 0;
    store(
        {"entrant added", Check::Pairing, true},
        [&](ProgressTables &tables) {
            if (intoStandings)
                tables.addToStandings(entrant);
            tables.writeEntrant(position, entrant);
            if (firstEntrant)
                tables.writeValues(Progress::stateValues(m_state));
        },
        Fresh::ReplaceFinished);
    m_state.entrants.append(entrant);
    Q_EMIT entrantsChanged();
    // An entrant who comes after the start gets a personal code at once (the others got
    // theirs with the start).
    if (m_state.started) {
        State next = m_state;
        if (Progress::giveMissingCodes(next, Progress::systemPersonalCode))
            storeReports(next);
    }
    return AddResult::Added;
}

QStringList TournamentProgress::playingNames() const
{
    QStringList names;
    for (const Entrant &entrant : m_state.entrants) {
        if (!entrant.dropped)
            names.append(entrant.name);
    }
    return names;
}

bool TournamentProgress::removeEntrantNamed(const QString &name)
{
    // The entrant is found by name at the moment of the change, never by a row that the
    // lists may have moved since the organiser chose it.
    const auto found =
        std::find_if(m_state.entrants.cbegin(), m_state.entrants.cend(),
                     [&name](const Entrant &entrant) { return entrant.name == name; });
    if (found == m_state.entrants.cend())
        return false;
    const qsizetype index = found - m_state.entrants.cbegin();
    QList<Entrant> next = m_state.entrants;
    if (m_state.started) {
        if (next.at(index).dropped)
            return false;
        next[index].dropped = true;
    } else {
        next.removeAt(index);
    }
    replaceEntrants(std::move(next));
    return true;
}

bool TournamentProgress::reinstate(const QString &name)
{
    for (qsizetype i = 0; i < m_state.entrants.size(); ++i) {
        if (m_state.entrants.at(i).name != name || !m_state.entrants.at(i).dropped)
            continue;
        QList<Entrant> next = m_state.entrants;
        next[i].dropped = false;
        replaceEntrants(std::move(next));
        return true;
    }
    return false;
}

void TournamentProgress::replaceEntrants(QList<Entrant> next)
{
    store({"entrants changed", Check::Pairing, true},
          [&](ProgressTables &tables) { tables.writeEntrants(next); });
    m_state.entrants = std::move(next);
    Q_EMIT entrantsChanged();
}

void TournamentProgress::setAvoidRematches(bool on)
{
    if (m_state.avoidRematches == on)
        return;
    setOption([on](State &s) { s.avoidRematches = on; }, QStringLiteral("avoidRematches"), int(on));
}

TournamentProgress::DrawsRefusal TournamentProgress::setDraws(Round::DrawRule rule)
{
    if (m_state.draws == rule)
        return DrawsRefusal::None;
    // Changed after a game, the standings would add points of two rules. A finished
    // tournament shown until the next one's first step counts as the next one.
    if (!m_staleStored && !m_state.games.isEmpty())
        return DrawsRefusal::GamesRecorded;
    setOption([rule](State &s) { s.draws = rule; }, QStringLiteral("draws"), int(rule));
    Q_EMIT roundChanged();
    return DrawsRefusal::None;
}

void TournamentProgress::setByeFullWin(bool on)
{
    if (m_state.byeFullWin == on)
        return;
    setOption([on](State &s) { s.byeFullWin = on; }, QStringLiteral("byeFullWin"), int(on));
    Q_EMIT roundChanged();
}

void TournamentProgress::setOptionDefaults(OptionDefaults *defaults)
{
    m_defaults = defaults;
    if (m_state.started || !m_state.entrants.isEmpty())
        return;
    takeDefaults(m_state);
    Q_EMIT roundChanged();
    Q_EMIT publishedChanged();
    Q_EMIT reportsChanged();
}

void TournamentProgress::takeDefaults(State &state) const
{
    const QHash<QString, int> chosen = m_defaults ? m_defaults->read() : QHash<QString, int>();
    state.avoidRematches = chosen.value(QStringLiteral("avoidRematches")) != 0;
    state.reviewPairings = chosen.value(QStringLiteral("reviewPairings")) != 0;
    state.takeReports = chosen.value(QStringLiteral("takeReports")) != 0;
    state.draws = Round::drawRuleFromValue(chosen.value(QStringLiteral("draws")));
    state.byeFullWin = chosen.value(QStringLiteral("byeFullWin")) != 0;
}

void TournamentProgress::setOption(const std::function<void(State &)> &change, const QString &key,
                                   int value)
{
    State next = m_state;
    change(next);
    storeOptions(next, Fresh::ReplaceFinished, true);
    change(m_state);
    rememberOption(key, value);
}

void TournamentProgress::rememberOption(const QString &key, int value)
{
    if (m_defaults)
        m_defaults->remember(key, value);
}

void TournamentProgress::newTournament()
{
    State next;
    takeDefaults(next);
    // What this station shows of its screens stays as it is.
    next.bigScreenOpen = m_state.bigScreenOpen;
    next.pageServedAt = m_state.pageServedAt;
    // The archive is left alone: the last round's end archived a finished tournament.
    store({"new tournament", Check::Counter, true}, [&](ProgressTables &tables) {
        tables.clearProgress();
        tables.startStandings({});
        tables.writeValues(Progress::stateValues(next));
    });
    m_state = std::move(next);
    m_stored.reset();
    m_staleStored = false;
    m_openSeats.clear();
    m_clock.reset();
    Q_EMIT roundChanged();
    Q_EMIT entrantsChanged();
    Q_EMIT pairingChanged({});
    Q_EMIT gamesChanged();
    Q_EMIT publishedChanged();
    Q_EMIT reportsChanged();
}

void TournamentProgress::setTiebreakers(const QList<Round::Tiebreaker> &chosen)
{
    State next = m_state;
    next.tiebreakers = chosen.isEmpty() ? Round::defaultTiebreakers() : chosen;
    if (next.tiebreakers == m_state.tiebreakers)
        return;
    // After the start the entrant lists show the standings: they take the new order in
    // the same change.
    const bool reorder = next.started && !m_staleStored;
    store(
        {"options set", Check::Counter, true},
        [&](ProgressTables &tables) {
            if (reorder) {
                next.entrants = entrantsFromStandings(ordered(next, tables.standings()), false);
                tables.writeEntrants(next.entrants);
            }
            tables.writeValues(Progress::stateValues(next, codesOf(next)));
        },
        Fresh::ReplaceFinished);
    m_state.tiebreakers = next.tiebreakers;
    if (reorder) {
        m_state.entrants = std::move(next.entrants);
        Q_EMIT entrantsChanged();
    }
}

void TournamentProgress::setBigScreenOpen(bool open)
{
    if (m_state.bigScreenOpen == open)
        return;
    // Before a new tournament's first step the stored record is still a finished
    // tournament's: the flag is stored with the state that step writes.
    if (!m_staleStored) {
        State next = m_state;
        next.bigScreenOpen = open;
        storeOptions(next, Fresh::Keep, false);
    }
    m_state.bigScreenOpen = open;
}

void TournamentProgress::setPageServedAt(const QString &place)
{
    if (m_state.pageServedAt == place)
        return;
    // Stored as the big screen's flag is (see setBigScreenOpen()).
    if (!m_staleStored) {
        State next = m_state;
        next.pageServedAt = place;
        storeOptions(next, Fresh::Keep, false);
    }
    m_state.pageServedAt = place;
}

void TournamentProgress::setReviewPairings(bool on)
{
    if (m_state.reviewPairings == on)
        return;
    setOption(
        [on](State &s) {
            s.reviewPairings = on;
            // What the room is shown now stays shown.
            if (on) {
                s.publishedRound = s.roundcounter;
                s.publishedPairing = s.pairingNumber;
            }
        },
        QStringLiteral("reviewPairings"), int(on));
    Q_EMIT publishedChanged();
}

void TournamentProgress::publishPairing()
{
    if (pairingPublished())
        return;
    State next = m_state;
    next.publishedRound = next.roundcounter;
    next.publishedPairing = next.pairingNumber;
    storeOptions(next, Fresh::Keep, true);
    m_state.publishedRound = next.publishedRound;
    m_state.publishedPairing = next.publishedPairing;
    Q_EMIT publishedChanged();
}

// ---- Clock -----------------------------------------------------------------------------

void TournamentProgress::startClock(qint16 minutes)
{
    Round::RoundClock clock = m_clock;
    clock.start(minutes);
    State next = m_state;
    next.clockRunning = true;
    next.clockLeftSeconds = clock.remainingSeconds();
    next.clockEndMs = nowMs() + next.clockLeftSeconds * 1000;
    storeClock(next);
    m_state = std::move(next);
    m_clock = clock;
}

Round::RoundClock::Tick TournamentProgress::tickClock()
{
    const Round::RoundClock::Tick tick = m_clock.tick();
    if (tick.stopped && m_state.clockRunning) {
        State next = m_state;
        next.clockRunning = false;
        next.clockLeftSeconds = 0;
        storeClock(next);
        m_state = std::move(next);
    }
    Q_EMIT clockChanged(tick.caption);
    return tick;
}

// ---- Helpers ---------------------------------------------------------------------------

void TournamentProgress::store(const StoreStep &step, const TournamentStore::Write &write,
                               Fresh fresh)
{
    // Before a new tournament's first step the stored record is still a finished
    // tournament's: that step replaces it, in its own transaction, by the entrants and
    // values shown now.
    const bool replace = fresh == Fresh::ReplaceFinished && m_staleStored;
    const State &shown = m_state;
    m_store->change(step, [&](ProgressTables &tables) {
        if (replace) {
            tables.clearProgress();
            tables.writeEntrants(shown.entrants);
            tables.writePlayerLinks(shown.entrants);
            tables.writeValues(Progress::stateValues(shown));
        }
        write(tables);
    });
    if (replace)
        m_staleStored = false;
}

Progress::Codes TournamentProgress::codesOf(const State &next) const
{
    // While a finished tournament's record is still stored, m_state is not what is stored.
    // A copy whose codes were never touched shares them with m_state: compared at once.
    return !m_staleStored && next.playerCodes == m_state.playerCodes ? Progress::Codes::AsStored
                                                                     : Progress::Codes::Written;
}

void TournamentProgress::storeOptions(const State &next, Fresh fresh, bool organising)
{
    store(
        {"options set", Check::Counter, organising},
        [&](ProgressTables &tables) {
            tables.writeValues(Progress::stateValues(next, codesOf(next)));
        },
        fresh);
}

void TournamentProgress::storeClock(const State &next)
{
    // Only the clock's own values: every station's clock runs out at the same moment, and
    // none of them may write back the rest of a state it read earlier.
    store({"clock set", Check::Unchecked, false},
          [&](ProgressTables &tables) { tables.writeValues(Progress::clockValues(next)); });
}

void TournamentProgress::rebuildOpenSeats()
{
    m_openSeats.clear();
    if (!m_state.roundOpen)
        return;
    for (int i = 0; i < m_state.seats.size(); ++i) {
        if (!m_state.seats.at(i).recorded)
            m_openSeats.append(i);
    }
}

qsizetype TournamentProgress::gameIndex(qint64 gameId) const
{
    for (qsizetype i = 0; i < m_state.games.size(); ++i) {
        if (m_state.games.at(i).id == gameId)
            return i;
    }
    return -1;
}

} // namespace Zuvi
