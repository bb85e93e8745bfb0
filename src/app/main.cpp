#include "app/cmdline.h"
#include "core/errorpath.h"
#include "app/identity.h"
#include "data/schema.h"
#include "registration/stationdialog.h"
#include "registration/throne.h"
#include "station/station.h"

#include <QApplication>

#include <csignal>
#include <memory>
#include <optional>

#include <sys/resource.h>

namespace {

/// Lets the process open as many files as the system allows it (the soft limit raised to
/// the hard one): the players' page holds a connection per phone, and the windows, the
/// databases and the display need theirs beside them.
void raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A file-size limit reached while writing must be a reported database error, not a
    // sudden death of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    raiseOpenFileLimit();

    Zuvi::App::setApplicationIdentity();
    // --help, --version and the actions that work without a window end here.
    Zuvi::Station::Choice choice;
    if (const std::optional<int> status = Zuvi::App::runCommandLine(argc, argv, choice))
        return *status;

    QApplication app(argc, argv);
    // No application display name: Qt would append it to every window title.
    QApplication::setWindowIcon(Zuvi::App::applicationIcon());

    // Where the tournament is kept: the server named on the command line, else the one
    // chosen last time (its password asked for again), else the files on this computer.
    if (!choice.server)
        choice = Zuvi::Station::Choice::remembered();

    // The station (its stores and its kept connection), then the registration window with
    // the tournament model over the station's store, and the windows it opens. The station
    // outlives them. A new choice of where the tournament is kept ("Connect to a shared
    // tournament…", "Work on this computer only") closes the windows, puts the new station
    // in place of this one, and opens the windows again over it.
    std::unique_ptr<Zuvi::Station::Station> station;
    for (;;) {
        std::unique_ptr<Zuvi::Throne> throne;
        Zuvi::Core::runGuarded([&] {
            Zuvi::Data::ensureDatabases();
            if (!station)
                station = Zuvi::openStation(choice, nullptr);
            if (station)
                throne = std::make_unique<Zuvi::Throne>(*station);
        });
        if (Zuvi::Core::isEnding() || !throne)
            return 1;
        bool chosenAgain = false;
        QObject::connect(throne.get(), &Zuvi::Throne::stationChosen, throne.get(), [&chosenAgain] {
            chosenAgain = true;
            QCoreApplication::exit(0);
        });
        throne->show();
        const int status = QApplication::exec();
        if (Zuvi::Core::isEnding())
            return 1;
        if (!chosenAgain)
            return status;
        // The one place where the application's station is replaced.
        std::unique_ptr<Zuvi::Station::Station> chosen = throne->takeChosenStation();
        throne.reset();
        station = std::move(chosen);
    }
}
