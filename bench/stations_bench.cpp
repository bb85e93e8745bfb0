// The tournament on a shared server: one desk's "Game Over", a station's resume, eight
// stations at once, and how soon a result or a new round reaches another station: another
// model in this process, and another station's process.

#include "stations_bench.h"

#include "benchsupport.h"
#include "support/rowgame.h"
#include "support/testserver.h"

#include "data/serverlink.h"
#include "tournament/servertournamentstore.h"
#include "tournament/tournamentprogress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace Zuvi;
using Zuvi::Bench::measure;
using Zuvi::Bench::require;
using Zuvi::Bench::Timing;

namespace {

constexpr int kEntrants = 5000;
constexpr int kStations = 8;

const QStringList kResults{QStringLiteral("Full Win"), QStringLiteral("Modified Win"),
                           QStringLiteral("True Draw"), QStringLiteral("Modified Loss"),
                           QStringLiteral("Full Loss")};

double percentile(QList<double> ms, double p)
{
    if (ms.isEmpty())
        return 0;
    std::sort(ms.begin(), ms.end());
    const qsizetype at = qMin(ms.size() - 1, qsizetype(p * double(ms.size())));
    return ms.at(at);
}

void printRow(const char *action, const char *scale, double median, double spreadLow,
              double spreadHigh, double floor, int reps, const QString &note)
{
    const double ratio = floor > 0 ? median / floor : 0;
    std::printf("%-30s %-30s %10.2f %10.2f - %-9.2f %10.2f %6.2fx %5d  %s\n", action, scale, median,
                spreadLow, spreadHigh, floor, ratio, reps, qPrintable(note));
}

/// A round of 5,000 entrants opened on the server by an organiser's desk.
void openRound(const Test::TestServer &server, const QString &roundsText = QStringLiteral("5"))
{
    server.reset();
    Data::ServerLink link(server.address, QStringLiteral("Organiser"));
    ServerTournamentStore store(link);
    TournamentProgress organiser(&store);
    organiser.setRandomSource([] { return 0.0; });
    // The registration in one step of the store, as many single entries would be slow to
    // set up and are not what is measured.
    Progress::State registration;
    for (int i = 0; i < kEntrants; ++i)
        registration.entrants.append({QStringLiteral("Player %1").arg(i, 4, 10, QLatin1Char('0')),
                                      QStringLiteral("Stark"), QStringLiteral("0(0)")});
    store.change({"entrants changed", StoreStep::Check::Pairing, true},
                 [&](ProgressTables &tables) { tables.writeEntrants(registration.entrants); });
    if (organiser.loadStored())
        organiser.resume();
    organiser.startRound(roundsText);
    require(organiser.seats().size() == kEntrants / 2, QStringLiteral("the round was not paired"));
}

/// The server for the run: a private cluster on the loopback, stopped with the object.
class PrivateServer
{
public:
    PrivateServer()
    {
        m_envFile = QDir(m_dir.path()).filePath(QStringLiteral("server.env"));
        run(QStringLiteral("start"));
    }
    ~PrivateServer() { run(QStringLiteral("stop")); }
    const QString &envFile() const { return m_envFile; }

private:
    void run(const QString &action)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start(
            QStringLiteral("bash"),
            {QStringLiteral(ZUVI_SOURCE_DIR "/tools/test-postgres.sh"), action, m_envFile});
        require(script.waitForFinished(120000) && script.exitCode() == 0,
                QStringLiteral("the benchmark's server did not %1").arg(action));
    }

    QTemporaryDir m_dir;
    QString m_envFile;
};

/// The wall clock in milliseconds, which two processes of this computer read alike.
double wallMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

/// Waits the time given while this station's model follows the others' changes.
void followFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(ms - clock.elapsed()));
}

/// What the watching station reported it shows, with the wall clock of the signal that
/// announced it: each table recorded (by round) and each round opened.
struct WatcherLog
{
    QHash<QPair<int, int>, double> seats;
    QHash<int, double> roundsOpened;
    /// When each round was first shown, open or ended.
    QMap<int, double> roundsShown;

    /// When the game at seat of round was first shown recorded: in its round's lists, or
    /// in the standings of a later round; -1 where never.
    double gameShown(int round, int seat) const
    {
        const double inList = seats.value({round, seat}, -1);
        const auto later = roundsShown.upperBound(round);
        const double inStandings = later == roundsShown.end() ? -1 : later.value();
        if (inList < 0 || inStandings < 0)
            return qMax(inList, inStandings);
        return qMin(inList, inStandings);
    }
    bool ready = false;

    void take(QProcess &watcher)
    {
        while (watcher.canReadLine()) {
            const QList<QByteArray> words = watcher.readLine().trimmed().split(' ');
            if (words.value(0) == "ready") {
                ready = true;
            } else if (words.value(0) == "seat" && words.size() == 4) {
                seats.insert({words.at(1).toInt(), words.at(2).toInt()}, words.at(3).toDouble());
            } else if (words.value(0) == "round" && words.size() == 4) {
                const int round = words.at(1).toInt();
                const double at = words.at(3).toDouble();
                if (!roundsShown.contains(round))
                    roundsShown.insert(round, at);
                if (words.at(2) == "1" && !roundsOpened.contains(round))
                    roundsOpened.insert(round, at);
            }
        }
    }
};

/// A committed change at this station: the round and table (-1 for the round's pairing) and
/// the wall clock once its step had returned.
struct Committed
{
    int round = 0;
    int seat = -1;
    double at = 0;
};

/// Runs a step the server refuses while this station has not read another station's latest
/// change: the station follows the others for a moment and tries again.
void retryingConflicts(const std::function<void()> &step)
{
    for (int attempt = 0;; ++attempt) {
        try {
            step();
            return;
        } catch (const Data::ServerConflict &) {
            require(attempt < 50, QStringLiteral("a step was refused again and again"));
            followFor(50);
        }
    }
}

/// How soon the changes committed here show at the watching station: milliseconds from
/// the commit to the watcher's signal, and how many it never showed.
QList<double> delays(const QList<Committed> &committed, const WatcherLog &log, int *unseen)
{
    QList<double> ms;
    for (const Committed &change : committed) {
        const double seen = change.seat < 0 ? log.roundsOpened.value(change.round, -1)
                                            : log.gameShown(change.round, change.seat);
        if (seen < 0)
            ++*unseen;
        else
            ms.append(qMax(0.0, seen - change.at));
    }
    return ms;
}

bool printDelayRow(const char *action, const char *scale, const QList<double> &ms, int unseen)
{
    const Timing timing = Bench::summarise(ms);
    const double p99 = percentile(ms, 0.99);
    const bool met = unseen == 0 && p99 <= 1000;
    printRow(action, scale, timing.median, timing.min, timing.max, 0, int(ms.size()),
             QStringLiteral("99th percentile %1 ms; %2 never shown; %3")
                 .arg(p99, 0, 'f', 1)
                 .arg(unseen)
                 .arg(met ? QStringLiteral("target: 99th percentile within 1,000 ms")
                          : QStringLiteral("MISSED: 99th percentile within 1,000 ms")));
    return met;
}

/// This process is desk A, a second process (zuvi-bench station-watcher) desk B, which
/// records games of its own now and then as a busy desk does. Desk A records games with
/// short random gaps, then ends rounds and pairs new ones; desk B reports when its model
/// announces each of them.
bool benchTwoProcesses(const Test::TestServer &server, const QString &envFile)
{
    constexpr int kGames = 150;
    constexpr int kRounds = 11;
    openRound(server, QString::number(kRounds + 1));
    Data::ServerLink link(server.address, QStringLiteral("Desk A"));
    ServerTournamentStore store(link);
    TournamentProgress desk(&store);
    if (desk.loadStored())
        desk.resume();

    QProcess watcher;
    watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    watcher.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("station-watcher"), envFile, QStringLiteral("300")});
    WatcherLog log;
    QElapsedTimer clock;
    clock.start();
    while (!log.ready && clock.elapsed() < 30000 && watcher.state() != QProcess::NotRunning) {
        watcher.waitForReadyRead(100);
        log.take(watcher);
    }
    require(log.ready, QStringLiteral("the watching station did not start"));

    // Desk A takes the even tables, desk B the odd ones, as two desks of a hall would.
    QRandomGenerator random(20261212);
    QList<Committed> games;
    for (int i = 0; i < kGames; ++i) {
        followFor(int(random.bounded(150)));
        QList<int> mine;
        for (int seat : desk.openSeats()) {
            if (seat % 2 == 0)
                mine.append(seat);
        }
        require(!mine.isEmpty(), QStringLiteral("desk A ran out of tables"));
        const int seat = mine.at(int(random.bounded(int(mine.size()))));
        require(desk.recordGame(desk.openRoundGame(seat + 1), QStringLiteral("Full Win"), 2, 1) ==
                    TournamentProgress::RecordRefusal::None,
                QStringLiteral("desk A's game was refused"));
        games.append({desk.roundcounter(), seat, wallMs()});
        log.take(watcher);
    }
    QList<Committed> rounds;
    for (int i = 0; i < kRounds - 1; ++i) {
        retryingConflicts([&] { desk.endRound(); });
        retryingConflicts([&] { desk.startRound(QString::number(kRounds + 1)); });
        require(desk.roundOpen(), QStringLiteral("desk A paired no round"));
        rounds.append({desk.roundcounter(), -1, wallMs()});
        followFor(200 + int(random.bounded(200)));
        log.take(watcher);
    }
    // Whatever desk B has not shown a while after the last change (longer than its idle
    // check of the connections) counts as never shown.
    const auto allShown = [&] {
        int unseen = 0;
        delays(games, log, &unseen);
        delays(rounds, log, &unseen);
        return unseen == 0;
    };
    clock.restart();
    while (clock.elapsed() < 12000 && !allShown()) {
        watcher.waitForReadyRead(100);
        log.take(watcher);
    }
    watcher.closeWriteChannel();
    require(watcher.waitForFinished(30000) && watcher.exitCode() == 0,
            QStringLiteral("the watching station did not end"));
    log.take(watcher);

    int unseenGames = 0;
    int unseenRounds = 0;
    const QList<double> gameDelays = delays(games, log, &unseenGames);
    const QList<double> roundDelays = delays(rounds, log, &unseenRounds);
    const bool gamesMet = printDelayRow("Result at another process", "5,000 entrants, 2 processes",
                                        gameDelays, unseenGames);
    const bool roundsMet = printDelayRow("Round opens at another process",
                                         "5,000 entrants, 2 processes", roundDelays, unseenRounds);
    return gamesMet && roundsMet;
}

} // namespace

int stationWatcher(const char *envFile, int busyMs)
{
    qputenv("ZUVI_TEST_SERVER_ENV", envFile);
    QString problem;
    const std::optional<Test::TestServer> server = Test::TestServer::find(&problem);
    if (!server) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    Data::ServerLink link(server->address, QStringLiteral("Desk B"));
    ServerTournamentStore store(link);
    TournamentProgress model(&store);
    if (model.loadStored())
        model.resume();

    // Every announcement of the model is looked at: what it shows now that it did not
    // before is reported with the clock of that announcement.
    int shownRound = -1;
    bool shownOpen = false;
    QSet<int> shownSeats;
    const auto report = [&] {
        const double at = wallMs();
        if (model.roundcounter() != shownRound || model.roundOpen() != shownOpen) {
            shownRound = model.roundcounter();
            shownOpen = model.roundOpen();
            shownSeats.clear();
            std::printf("round %d %d %.3f\n", shownRound, int(shownOpen), at);
        }
        const QList<Progress::Seat> &seats = model.seats();
        for (int seat = 0; seat < seats.size(); ++seat) {
            if (seats.at(seat).recorded && !shownSeats.contains(seat)) {
                shownSeats.insert(seat);
                std::printf("seat %d %d %.3f\n", shownRound, seat, at);
            }
        }
        std::fflush(stdout);
    };
    QObject::connect(&model, &TournamentProgress::gamesChanged, &model, report);
    QObject::connect(&model, &TournamentProgress::roundChanged, &model, report);
    QObject::connect(&model, &TournamentProgress::pairingChanged, &model,
                     [&](const Progress::PairingChange &) { report(); });
    report();

    // A busy desk records a game of its own (an odd table) now and then.
    QRandomGenerator random(busyMs);
    QTimer busy;
    busy.setSingleShot(true);
    QObject::connect(&busy, &QTimer::timeout, &model, [&] {
        QList<int> mine;
        for (int seat : model.openSeats()) {
            if (seat % 2 == 1)
                mine.append(seat);
        }
        if (!mine.isEmpty()) {
            const int seat = mine.at(int(random.bounded(int(mine.size()))));
            try {
                model.recordGame(model.openRoundGame(seat + 1), QStringLiteral("True Draw"), 1, 1);
            } catch (const Data::ServerError &) {
                // Refused or interrupted: the station reads the tournament again, as at a desk.
            }
        }
        busy.start(busyMs / 2 + int(random.bounded(busyMs + 1)));
    });
    if (busyMs > 0)
        busy.start(busyMs);

    // Desk A closes this station's input when it is done.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &model, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int stationWorker(int index, int count, const char *envFile)
{
    qputenv("ZUVI_TEST_SERVER_ENV", envFile);
    QString problem;
    const std::optional<Test::TestServer> server = Test::TestServer::find(&problem);
    if (!server) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    Data::ServerLink link(server->address, QStringLiteral("Desk %1").arg(index + 1));
    ServerTournamentStore store(link);
    TournamentProgress model(&store);
    if (model.loadStored())
        model.resume();
    const int tables = int(model.seats().size());
    int conflicts = 0;
    QElapsedTimer clock;
    for (int n = 0; n < tables; ++n) {
        const int seat = (n + index * tables / count) % tables;
        QCoreApplication::processEvents();
        const int row = int(model.openSeats().indexOf(seat));
        if (row < 0)
            continue;
        clock.start();
        try {
            model.recordGame(model.openRoundGame(seat + 1), kResults.at(seat % kResults.size()),
                             seat % 7, seat % 3);
            std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e6);
        } catch (const Data::ServerConflict &) {
            ++conflicts;
        }
    }
    std::printf("conflicts %d\n", conflicts);
    return 0;
}

bool benchStations()
{
    PrivateServer cluster;
    qputenv("ZUVI_TEST_SERVER_ENV", QFile::encodeName(cluster.envFile()));
    QString problem;
    const std::optional<Test::TestServer> found = Test::TestServer::find(&problem);
    require(found.has_value(), problem);
    const Test::TestServer &server = *found;
    bool met = true;
    std::printf("\nShared server (PostgreSQL on the loopback, synchronous_commit on)\n");
    std::printf("%-30s %-30s %10s %22s %10s %7s %5s\n", "action", "scale", "median ms",
                "spread ms (min-max)", "floor ms", "ratio", "runs");

    openRound(server);
    {
        Data::ServerLink link1(server.address, QStringLiteral("Desk 1"));
        Data::ServerLink link2(server.address, QStringLiteral("Desk 2"));
        ServerTournamentStore store1(link1);
        ServerTournamentStore store2(link2);
        TournamentProgress desk1(&store1);
        TournamentProgress desk2(&store2);
        for (TournamentProgress *desk : {&desk1, &desk2}) {
            if (desk->loadStored())
                desk->resume();
        }

        // "Game Over" at desk 1; its floor: the same four statements in one transaction.
        constexpr int kGames = 200;
        int next = 0;
        const Timing gameOver = measure(kGames, {}, [&] {
            Test::recordAtRow(desk1, 0, kResults.at(next++ % kResults.size()), 3, 1);
        });
        Data::ServerLink floorLink(server.address, QStringLiteral("Floor"));
        const QString first = desk1.seats().constFirst().player1;
        const QString second = desk1.seats().constFirst().player2;
        const Timing gameOverFloor = measure(kGames, {}, [&] {
            Data::ServerTransaction transaction(floorLink);
            const QString update = QStringLiteral(
                "UPDATE TournyInfo SET score = (score + ?), power = (power + ?) WHERE name = ?");
            floorLink.exec(update, {0, 0.0, first});
            floorLink.exec(update, {0, 0.0, second});
            floorLink.exec(
                QStringLiteral("INSERT INTO ZuviGame (Round, Pairing, Seat, Player1, "
                               "Player2, Result1, Points1, Power1, Power2, Station) VALUES "
                               "(0, 0, 0, ?, ?, 'Full Win', 3, 3, 1, 'Floor') RETURNING Id"),
                {first, second});
            floorLink.exec(QStringLiteral("UPDATE ZuviSeat SET Recorded = Recorded WHERE Seat = ?"),
                           {0});
            transaction.commit();
        });
        floorLink.exec(QStringLiteral("DELETE FROM ZuviGame WHERE Round = ?"), {0});
        const bool gameOverMet = gameOver.median <= 10;
        met = met && gameOverMet;
        printRow("Game Over (shared server)", "5,000 entrants, durable", gameOver.median,
                 gameOver.min, gameOver.max, gameOverFloor.median, kGames,
                 gameOverMet ? QStringLiteral("target: median within 10 ms")
                             : QStringLiteral("MISSED: median within 10 ms"));

        // The time until desk 1's result is in desk 2's lists.
        QList<double> shows;
        QElapsedTimer clock;
        for (int i = 0; i < 100; ++i) {
            const qsizetype open = desk2.openSeats().size();
            Test::recordAtRow(desk1, 0, QStringLiteral("Full Win"), 1, 0);
            clock.start();
            while (desk2.openSeats().size() == open && clock.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            shows.append(double(clock.nsecsElapsed()) / 1e6);
        }
        const double showsMedian = Bench::summarise(shows).median;
        const double showsP99 = percentile(shows, 0.99);
        const bool showsMet = showsMedian <= 1000 && showsP99 <= 1000;
        met = met && showsMet;
        printRow("Result shows at another desk", "5,000 entrants", showsMedian,
                 Bench::summarise(shows).min, Bench::summarise(shows).max, 0, int(shows.size()),
                 QStringLiteral("99th percentile %1 ms; %2")
                     .arg(showsP99, 0, 'f', 1)
                     .arg(showsMet ? QStringLiteral("target: both within 1,000 ms")
                                   : QStringLiteral("MISSED: both within 1,000 ms")));

        // A station's resume of the round; its floor: the same tables read straight.
        const Timing resume = measure(7, {}, [&] {
            TournamentProgress station(&store2);
            if (station.loadStored())
                station.resume();
            require(station.seats().size() == kEntrants / 2,
                    QStringLiteral("the resume read no round"));
        });
        const Timing resumeFloor = measure(7, {}, [&] {
            for (const char *table : {"ZuviState", "ZuviEntrant", "ZuviEntrantPlayer", "ZuviSeat",
                                      "ZuviGame", "ZuviMissedGame"}) {
                QSqlQuery &query =
                    floorLink.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
                while (floorLink.next(query))
                    query.value(0);
            }
        });
        const bool resumeMet = resume.median <= 200;
        met = met && resumeMet;
        printRow("Resume mid-round (server)", "5,000 entrants", resume.median, resume.min,
                 resume.max, resumeFloor.median, 7,
                 resumeMet ? QStringLiteral("target: within 200 ms")
                           : QStringLiteral("MISSED: within 200 ms"));
    }

    // Eight stations record a fresh round at once.
    openRound(server);
    QElapsedTimer wall;
    wall.start();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < kStations; ++i) {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("station-worker"), QString::number(i),
                       QString::number(kStations), cluster.envFile()});
        workers.push_back(std::move(worker));
    }
    QList<double> records;
    int conflicts = 0;
    for (const auto &worker : workers) {
        require(worker->waitForFinished(600000) && worker->exitCode() == 0,
                QStringLiteral("a station did not finish"));
        const QList<QByteArray> lines = worker->readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("conflicts "))
                conflicts += line.mid(10).toInt();
            else if (!line.isEmpty())
                records.append(line.toDouble());
        }
    }
    const double seconds = double(wall.elapsed()) / 1000.0;
    require(records.size() == kEntrants / 2,
            QStringLiteral("the stations did not record every game once"));
    printRow("8 stations record a round", "5,000 entrants, 2,500 games",
             Bench::summarise(records).median, Bench::summarise(records).min,
             Bench::summarise(records).max, 0, int(records.size()),
             QStringLiteral("%1 games/s; 99th percentile %2 ms; %3 conflicts refused (reported)")
                 .arg(double(records.size()) / seconds, 0, 'f', 0)
                 .arg(percentile(records, 0.99), 0, 'f', 1)
                 .arg(conflicts));

    // How soon a change shows at another station's process, for results and a new round.
    met = benchTwoProcesses(server, cluster.envFile()) && met;
    return met;
}
