#pragma once

// One station of a shared tournament inside a test, as a station process has it: the
// station (its one kept connection to the test server and its store over it) and the
// model over that store.

#include "station/station.h"
#include "tournament/reportdesk.h"
#include "tournament/tournamentprogress.h"

namespace Zuvi::Test {

/// The choice of a station on the test server, named name.
inline Zuvi::Station::Choice serverChoice(const Data::ServerAddress &address, const QString &name)
{
    Zuvi::Station::Choice choice;
    choice.server = address;
    choice.station = name;
    return choice;
}

/// A station on the test server and the model over its store, drawing the first entrant
/// left each time.
struct TestStation
{
    TestStation(const Data::ServerAddress &address, const QString &name)
        : station(serverChoice(address, name)), link(*station.link()),
          store(station.tournamentStore()), model(&store)
    {
        model.setRandomSource([] { return 0.0; });
    }
    /// Takes over what the server holds, as a start-up does.
    void join()
    {
        if (model.loadStored())
            model.resume();
    }

    Zuvi::Station::Station station;
    Data::ServerLink &link;
    TournamentStore &store;
    TournamentProgress model;
    ReportDesk desk{model};
};

} // namespace Zuvi::Test
