#pragma once

// A store that hands every change to another store (in memory, or on the test server)
// and keeps what the model's tests look at: the progress as stored after each change, the
// copies kept at the end of each round, the count of changes, and a failure to throw at
// the next change before anything is written.

#include "data/dberror.h"
#include "tournament/tournamentstore.h"

#include <optional>

namespace Zuvi::Test {

class SpyTournamentStore final : public TournamentStore
{
    // Declared first: the list below reads it while it is built.
    TournamentStore &m_inner;

    template <typename Change> auto spy(Change &&change)
    {
        if (failNext) {
            const Failure failure = *failNext;
            failNext.reset();
            throw failure;
        }
        if constexpr (std::is_void_v<decltype(change())>) {
            change();
            ++changes;
            stored = m_inner.read();
        } else {
            auto result = change();
            ++changes;
            stored = m_inner.read();
            return result;
        }
    }

public:
    explicit SpyTournamentStore(TournamentStore &inner) : m_inner(inner), stored(inner.read()) {}

    /// The progress as the store under it holds it after the last change.
    Progress::State stored;
    /// The copies kept at the end of each round, by round.
    QList<int> roundCopies;
    /// The changes written so far.
    int changes = 0;
    /// When set, the next change throws it and writes nothing.
    std::optional<Failure> failNext;

    Progress::State read() override { return m_inner.read(); }
    QList<Progress::StandingsRow> standings() override { return m_inner.standings(); }

    void change(const StoreStep &step, const Write &write) override
    {
        spy([&] { m_inner.change(step, write); });
        if (step.copy)
            roundCopies.append(step.copy->round);
    }

    bool isShared() const override { return m_inner.isShared(); }
    QString station() const override { return m_inner.station(); }
    bool resultsOnly() const override { return m_inner.resultsOnly(); }
    void setChangeHandler(std::function<void()> handler) override
    {
        m_inner.setChangeHandler(std::move(handler));
    }
};

} // namespace Zuvi::Test
