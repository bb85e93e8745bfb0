// The room's documents, the big screen and the players' page at 5,000 entrants.

#include "publish_bench.h"
#include "support/rowgame.h"

#include "benchsupport.h"

#include "core/errorpath.h"
#include "data/installfolder.h"
#include "data/schema.h"
#include "page/pageserver.h"
#include "publish/bigscreen.h"
#include "station/station.h"
#include "publish/documents.h"
#include "publish/publishactions.h"
#include "tournament/reportdesk.h"
#include "tournament/tournamentprogress.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <algorithm>
#include <cmath>

#include <cstdio>

using namespace Zuvi;
using Zuvi::Bench::Timing;

namespace {

void printRow(const char *action, const char *scale, const Timing &t, int reps, const char *note)
{
    std::printf("%-30s %-30s %10.2f %10.2f - %-9.2f %5d  %s\n", action, scale, t.median, t.min,
                t.max, reps, note);
}

/// Names as a national event has them: accents, apostrophes, letters beyond Latin-1.
QStringList entrantNames(int count)
{
    const QStringList last = {"O'Neil", "Müller", "Żółć",     "d'Artagnan", "Åberg", "Nguyễn",
                              "García", "Novák",  "Ødegaard", "Smith",      "Snow",  "Stark"};
    const QStringList first = {"Bran", "Zoë",  "Łukasz", "Ève", "Astrid", "Minh",
                               "Inés", "Jiří", "Martin", "Ann", "Jon",    "Arya"};
    QRandomGenerator random(5);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("%1%2, %3")
                         .arg(last.at(random.bounded(last.size())))
                         .arg(i)
                         .arg(first.at(random.bounded(first.size()))));
    return names;
}

/// The 99th percentile of times (the slowest but one in a hundred).
double percentile99(QList<double> ms)
{
    if (ms.isEmpty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms.at(std::min<qsizetype>(ms.size() - 1, qsizetype(std::ceil(0.99 * ms.size())) - 1));
}

/// One phone's connection to the players' page: it asks for the tournament's data and runs
/// the event loop (the page's server runs in this thread) until the whole answer is in.
class Phone
{
public:
    explicit Phone(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

    /// Sends the request; etag makes it a poll that an unchanged tournament answers with 304.
    void ask(const QByteArray &etag = {})
    {
        m_reply.clear();
        m_socket.write("GET /state.json HTTP/1.1\r\nHost: zuvi\r\n" +
                       (etag.isEmpty() ? QByteArray() : "If-None-Match: " + etag + "\r\n") +
                       "\r\n");
    }
    /// Posts a report from a table, as the page's form does.
    void report(const QByteArray &form)
    {
        m_reply.clear();
        m_socket.write("POST /report HTTP/1.1\r\nHost: zuvi\r\nContent-Type: "
                       "application/x-www-form-urlencoded\r\nContent-Length: " +
                       QByteArray::number(form.size()) + "\r\n\r\n" + form);
    }
    /// Reads what has come; true once the answer is whole.
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool take()
    {
        m_reply += m_socket.readAll();
        const qsizetype end = m_reply.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        qsizetype length = 0;
        for (const QByteArray &line : m_reply.first(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (m_reply.startsWith("HTTP/1.1 304"))
            length = 0;
        return m_reply.size() >= end + 4 + length;
    }
    QByteArray etag() const
    {
        for (const QByteArray &line : m_reply.split('\n')) {
            if (line.toLower().startsWith("etag:"))
                return line.mid(5).trimmed();
        }
        return {};
    }
    const QByteArray &reply() const { return m_reply; }

private:
    QTcpSocket m_socket;
    QByteArray m_reply;
};

/// Waits (running the event loop) until every phone has its whole answer, at most ms.
bool answered(const QList<Phone *> &phones, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        bool all = true;
        for (Phone *phone : phones)
            all = phone->take() && all;
        if (all)
            return true;
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

/// The players' page at 5,000 entrants: its answer after a change (the data made anew), an
/// unchanged poll, "Game Over" while it is served, and 500 phones fetching a new pairing.
bool benchPage(TournamentProgress &progress, QRandomGenerator &results)
{
    ReportDesk desk(progress);
    PageServer server(&desk);
    // Every phone of the benchmark comes from 127.0.0.1.
    server.setConnectionLimits(PageServer::kConnections, PageServer::kConnections);
    QString problem;
    const quint16 port = server.start(QHostAddress::LocalHost, 0, &problem);
    Bench::require(port != 0, QStringLiteral("no page server: ") + problem);
    Phone phone(port);
    const auto fetch = [&](const QByteArray &etag) {
        phone.ask(etag);
        Bench::require(answered({&phone}, 10000), QStringLiteral("the page did not answer"));
    };
    fetch({});
    const auto recordOne = [&] {
        const int rows = int(progress.openSeats().size());
        Test::recordAtRow(progress, int(results.bounded(rows)), QStringLiteral("Full Win"),
                          results.bounded(30), results.bounded(30));
    };

    constexpr int kReps = 101;
    QList<double> changed;
    QList<double> unchanged;
    QList<double> gameOver;
    qsizetype bytes = 0;
    for (int i = 0; i < kReps; ++i) {
        QElapsedTimer timer;
        timer.start();
        recordOne();
        QCoreApplication::processEvents();
        gameOver.append(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        fetch({});
        changed.append(double(timer.nsecsElapsed()) / 1e6);
        Bench::require(phone.reply().startsWith("HTTP/1.1 200"),
                       QStringLiteral("the page's data was not sent"));
        bytes = phone.reply().size();
        const QByteArray etag = phone.etag();
        timer.start();
        fetch(etag);
        unchanged.append(double(timer.nsecsElapsed()) / 1e6);
        Bench::require(phone.reply().startsWith("HTTP/1.1 304"),
                       QStringLiteral("an unchanged poll was answered in full"));
    }
    fetch({});
    const double changedP99 = percentile99(changed);
    const Timing changedTime = Bench::summarise(changed);
    const Timing unchangedTime = Bench::summarise(unchanged);
    const Timing gameOverTime = Bench::summarise(gameOver);

    // 500 phones, each with its connection open (as a phone polling every few seconds keeps
    // it), fetch the pairing of a new round at once.
    QList<Phone *> phones;
    for (int i = 0; i < 500; ++i)
        phones.append(new Phone(port));
    QElapsedTimer connecting;
    connecting.start();
    while (!std::all_of(phones.cbegin(), phones.cend(), [](Phone *p) { return p->connected(); }) &&
           connecting.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (!progress.openSeats().isEmpty())
        Test::recordAtRow(progress, 0, QStringLiteral("Full Win"), 3, 1);
    progress.endRound();
    progress.startRound(QStringLiteral("9"));
    QElapsedTimer crowd;
    crowd.start();
    for (Phone *p : std::as_const(phones))
        p->ask();
    const bool allServed = answered(phones, 20000);
    const double crowdMs = double(crowd.nsecsElapsed()) / 1e6;
    qDeleteAll(phones);

    const bool changedMet = changedP99 <= 50;
    const bool unchangedMet = unchangedTime.median <= 2;
    const bool gameOverMet = gameOverTime.median <= 10;
    const bool crowdMet = allServed && crowdMs <= 10000;
    const QByteArray note = QStringLiteral("99th percentile %1 ms, %2 KB; %3")
                                .arg(changedP99, 0, 'f', 1)
                                .arg(bytes / 1024)
                                .arg(changedMet ? QStringLiteral("target: within 50 ms")
                                                : QStringLiteral("MISSED: within 50 ms"))
                                .toUtf8();
    printRow("Page's data after a change", "5,000 entrants", changedTime, kReps, note.constData());
    printRow("Page's unchanged poll (304)", "5,000 entrants", unchangedTime, kReps,
             unchangedMet ? "target: within 2 ms" : "MISSED: within 2 ms");
    printRow("Game Over, page served", "5,000 entrants", gameOverTime, kReps,
             gameOverMet ? "target: within 10 ms" : "MISSED: within 10 ms");
    const QByteArray crowdNote = QStringLiteral("all 500 in %1 ms; %2")
                                     .arg(crowdMs, 0, 'f', 0)
                                     .arg(crowdMet ? QStringLiteral("target: within 10 s")
                                                   : QStringLiteral("MISSED: within 10 s"))
                                     .toUtf8();
    printRow("500 phones fetch a new pairing", "5,000 entrants", {crowdMs, crowdMs, crowdMs}, 1,
             crowdNote.constData());

    // Both players of 100 tables report, one after the other, each with their own personal
    // code: each report is answered, and the second of each table records the game (durably,
    // as "Game Over" does).
    desk.setTakeReports(true);
    server.setReportLimit(1000);
    // A phone of its own: the one above may have been idle past the page's idle time while
    // the crowd was served, and its connection closed.
    Phone reporter(port);
    while (!reporter.connected())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QList<double> reports;
    QElapsedTimer all;
    all.start();
    for (int table = 1; table <= 100; ++table) {
        for (int player = 1; player <= 2; ++player) {
            const Progress::Seat &seat = progress.seats().at(table - 1);
            const QByteArray form =
                QStringLiteral("table=%1&code=%2&result=Full+Win&power1=4&power2=1")
                    .arg(table)
                    .arg(desk.playerCode(player == 1 ? seat.player1 : seat.player2))
                    .toUtf8();
            QElapsedTimer timer;
            timer.start();
            reporter.report(form);
            Bench::require(answered({&reporter}, 10000),
                           QStringLiteral("a report was not answered"));
            Bench::require(reporter.reply().startsWith("HTTP/1.1 200"),
                           QStringLiteral("a report was refused: ") +
                               QString::fromUtf8(reporter.reply().left(200)));
            reports.append(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const double allMs = double(all.nsecsElapsed()) / 1e6;
    const bool reportsMet = allMs <= 60000;
    const QByteArray reportsNote = QStringLiteral("200 in %1 ms, 100 games recorded; %2")
                                       .arg(allMs, 0, 'f', 0)
                                       .arg(reportsMet ? QStringLiteral("target: 200 in a minute")
                                                       : QStringLiteral("MISSED: 200 in a minute"))
                                       .toUtf8();
    printRow("Report from a table (POST)", "5,000 entrants", Bench::summarise(reports),
             int(reports.size()), reportsNote.constData());
    return changedMet && unchangedMet && gameOverMet && crowdMet && reportsMet;
}

} // namespace

bool benchPublish(const QString &dataFolder)
{
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("publish"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    constexpr int kEntrants = 5000;
    bool met = true;

    Core::runGuarded([&] {
        Data::ensureDatabases();
        Data::upgradeTournyDatabase();
        // Registered as the registration window would leave them; the first round is drawn.
        Bench::storeRegistration(entrantNames(kEntrants),
                                 {"Stark", "Lannister", "Greyjoy", "Baratheon"},
                                 QStringLiteral("9"));
        Station::Station station;
        TournamentProgress progress(&station.tournamentStore());
        progress.loadStored();
        progress.resume();
        auto random = std::make_shared<QRandomGenerator>(42);
        progress.setRandomSource([random] { return random->generateDouble(); });
        progress.startRound(QStringLiteral("9"));

        // The pairings by name as PDF: the snapshot (with the standings read) and the file.
        const QString pdf = QDir(folder).filePath(QStringLiteral("pairings-by-name.pdf"));
        const int pdfReps = 5;
        const Timing pdfTime = Bench::measure(pdfReps, {}, [&] {
            const Publish::Snapshot snapshot = Publish::takeSnapshot(progress);
            Bench::require(!Publish::writePdf(Publish::DocumentKind::PairingsByName, snapshot, pdf),
                           QStringLiteral("the pairings by name were not written as PDF"));
        });
        const bool pdfMet = pdfTime.median <= 2000;
        printRow("Pairings by name as PDF", "5,000 entrants", pdfTime, pdfReps,
                 pdfMet ? "within 2 s" : "MISSES 2 s");
        met = met && pdfMet;

        // "Game Over" on the model, the events that follow it processed, without and with the
        // big screen showing the pairing at 1920x1080.
        QRandomGenerator results(3);
        const int reps = 41;
        const auto gameOver = [&] {
            const int rows = int(progress.openSeats().size());
            Test::recordAtRow(progress, int(results.bounded(rows)), QStringLiteral("Full Win"),
                              results.bounded(30), results.bounded(30));
            QCoreApplication::processEvents();
        };
        const Timing without = Bench::measure(reps, {}, gameOver);
        Publish::BigScreen screen(&progress);
        screen.resize(1920, 1080);
        screen.show();
        QCoreApplication::processEvents();
        // processEvents() in gameOver() paints what the screen marked as changed.
        const Timing with = Bench::measure(reps, {}, gameOver);
        // The synced commit of each game varies by more than the screen's work, so that work
        // is also timed alone: the game at `row` is recorded with the model's signals held
        // back, then the signals of a Game Over reach the screen and it paints.
        const auto screenPart = [&](int row) {
            progress.blockSignals(true);
            Test::recordAtRow(progress, row, QStringLiteral("Full Win"), 10, 4);
            progress.blockSignals(false);
            QElapsedTimer timer;
            timer.start();
            Q_EMIT progress.pairingChanged({});
            Q_EMIT progress.gamesChanged();
            QCoreApplication::processEvents();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        QList<double> screenMs;
        for (int i = 0; i < reps; ++i)
            screenMs.append(screenPart(int(results.bounded(int(progress.openSeats().size())))));
        const Timing screenWork = Bench::summarise(screenMs);

        // The same for games of tables on the page shown, whose rows are painted again.
        QList<double> shownMs;
        for (const QString &text : screen.pageRowTexts()) {
            const int seat = text.section(QStringLiteral(" | "), 1, 1).toInt() - 1;
            const int row = int(progress.openSeats().indexOf(seat));
            if (row >= 0)
                shownMs.append(screenPart(row));
        }
        const Timing shownWork = Bench::summarise(shownMs);
        const bool shownMet = !shownMs.isEmpty() && shownWork.median <= 5;
        const bool screenMet = screenWork.median <= 5;
        printRow("Game Over without big screen", "5,000 entrants", without, reps, "");
        printRow("Game Over with big screen", "5,000 entrants", with, reps, "");
        printRow("Big screen's part of Game Over", "5,000 entrants, 1920x1080", screenWork, reps,
                 screenMet ? "within 5 ms" : "MISSES 5 ms");
        printRow("  the game's table on the page", "5,000 entrants, 1920x1080", shownWork,
                 int(shownMs.size()), shownMet ? "within 5 ms" : "MISSES 5 ms");
        met = met && shownMet;
        met = met && screenMet;
        met = benchPage(progress, results) && met;
    });
    qputenv("XDG_DATA_HOME", previous);
    return met && !Core::isEnding();
}
