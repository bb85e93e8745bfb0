// The players' page as served: its files with their security headers, the tournament as
// JSON with an ETag (an unchanged tournament costs a 304), GET and HEAD only, nothing of
// the data folder, and names served as data, never as markup.

#include "page/pagedialog.h"
#include "page/pagefixture.h"
#include "support/rowgame.h"
#include "support/testsupport.h"
#include "tournament/sqlitetournamentstore.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Zuvi;
using namespace Zuvi::Test;

namespace {
using Headers = QList<std::pair<QByteArray, QByteArray>>;

/// One answer as read off the wire: its status and header fields (lower-case names).
struct Answer
{
    int status = 0;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

/// Takes the whole answers at the front of received off it.
QList<Answer> takeAnswers(QByteArray &received)
{
    QList<Answer> answers;
    for (;;) {
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0 || !received.startsWith("HTTP/1.1 "))
            return answers;
        Answer answer;
        answer.status = received.mid(9, 3).toInt();
        for (const QByteArray &line : received.first(end).split('\n').mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                answer.headers.insert(line.left(colon).trimmed().toLower(),
                                      line.mid(colon + 1).trimmed());
        }
        const qsizetype length =
            answer.status == 304 ? 0 : answer.headers.value("content-length").toLongLong();
        if (received.size() < end + 4 + length)
            return answers;
        answer.body = received.mid(end + 4, length);
        received.remove(0, end + 4 + length);
        answers.append(answer);
    }
}

/// A client of the page on a raw socket, from the loopback address from: it sends bytes as
/// they are and reads the answers back.
class RawClient
{
public:
    RawClient(quint16 port, const QString &from = QStringLiteral("127.0.0.1"))
    {
        m_socket.bind(QHostAddress(from));
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    void send(const QByteArray &bytes) { m_socket.write(bytes); }
    /// Waits (running the event loop) until count answers are whole or the connection has
    /// ended, at most ms; the answers read so far.
    QList<Answer> answers(qsizetype count, int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_answers.size() < count && clock.elapsed() < ms) {
            m_received += m_socket.readAll();
            m_answers += takeAnswers(m_received);
            if (m_answers.size() >= count || m_socket.state() == QAbstractSocket::UnconnectedState)
                break;
            QTest::qWait(5);
        }
        m_received += m_socket.readAll();
        m_answers += takeAnswers(m_received);
        return m_answers;
    }
    /// Waits until the server has closed the connection, at most ms.
    bool closedByServer(int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_socket.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < ms)
            QTest::qWait(5);
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    QList<Answer> m_answers;
};

/// The files this process has open.
int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

/// The soft limit of open files lowered to files for the life of this object.
class FileLimit
{
public:
    explicit FileLimit(rlim_t files)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(files, m_saved.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    Q_DISABLE_COPY_MOVE(FileLimit)

private:
    rlimit m_saved{};
};

/// The other side of the flood test, run as a process of its own (this test program with
/// --hold-connections port count first spread): count connections to the page, from the
/// loopback addresses 127.2.0.first and the spread-1 after it in turn, each sending half a
/// request and then nothing. It prints how many it opened and holds them until its input
/// closes.
int holdConnections(char **argv)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const int port = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    const int first = std::atoi(argv[4]);
    const int spread = std::max(1, std::atoi(argv[5]));
    std::vector<int> held;
    for (int i = 0; i < count; ++i) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (socket < 0)
            break;
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl((127u << 24) | (2u << 16) | quint32(first + i % spread));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(socket, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0 ||
            ::connect(socket, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
            ::close(socket);
            continue;
        }
        static const char half[] = "GET / HTTP/1.1\r\nHo";
        ::send(socket, half, sizeof half - 1, MSG_NOSIGNAL);
        held.push_back(socket);
    }
    std::printf("%zu\n", held.size());
    std::fflush(stdout);
    char byte = 0;
    while (::read(0, &byte, 1) > 0) {
    }
    for (const int socket : held)
        ::close(socket);
    return 0;
}

} // namespace

class TestPageServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesCarryTheirPolicy_data();
    void filesCarryTheirPolicy();
    void stateFollowsTheTournament();
    void aRunningClockLeavesTheDataUnchanged();
    void theFirstPairingWaitingIsRoundOneComing();
    void onlyGetAndHead_data();
    void onlyGetAndHead();
    void oversizedAndIdleConnectionsAreClosed_data();
    void oversizedAndIdleConnectionsAreClosed();
    void aRoomOfPhonesIsServedAtOnce();
    void twoHundredReportsWhileTheDeskRecords();
    void reportsAreAnswered_data();
    void reportsAreAnswered();
    void crossOriginPostsAreRefusedUncounted_data();
    void crossOriginPostsAreRefusedUncounted();
    void aWaitHoldsBackOneSenderOnly();
    void privateLinksServeThePage_data();
    void privateLinksServeThePage();
    void aLinksPageAsksWhoseItIs();
    void reportsNeedTheOptionTheFormAndTime();
    void nothingElseIsServed_data();
    void nothingElseIsServed();
    void httpIsReadAsClientsExpect_data();
    void httpIsReadAsClientsExpect();
    void http10ClientsAreNotKeptWaiting();
    void aClientThatClosesItsSideIsAnswered();
    void requestsSentAByteAtATimeAreRead_data();
    void requestsSentAByteAtATimeAreRead();
    void aResumedTournamentServesThePageAgain_data();
    void aResumedTournamentServesThePageAgain();
    void aFloodOfConnectionsLeavesThePageServing_data();
    void aFloodOfConnectionsLeavesThePageServing();
};

void TestPageServer::filesCarryTheirPolicy_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("contains");
    QTest::newRow("page") << "/" << QByteArray("text/html; charset=utf-8")
                          << QByteArray("<script src=\"/page.js\" defer></script>");
    QTest::newRow("script") << "/page.js" << QByteArray("text/javascript; charset=utf-8")
                            << QByteArray("textContent");
    QTest::newRow("style") << "/page.css" << QByteArray("text/css; charset=utf-8")
                           << QByteArray("@media");
    QTest::newRow("data") << "/state.json" << QByteArray("application/json")
                          << QByteArray("\"pairings\"");
}

void TestPageServer::filesCarryTheirPolicy()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, contains);
    ServedTournament served;
    const Fetched page = fetch(served.url(path));
    QCOMPARE(page.status, 200);
    QCOMPARE(page.headers.value("content-type"), type);
    QVERIFY2(page.body.contains(contains), page.body.constData());
    // Nothing from elsewhere, no inline script, no sniffing.
    QCOMPARE(page.headers.value("content-security-policy"),
             QByteArray("default-src 'none'; script-src 'self'; style-src 'self'; connect-src "
                        "'self'; img-src 'self'; base-uri 'none'; form-action 'none'; "
                        "frame-ancestors 'none'"));
    QCOMPARE(page.headers.value("x-content-type-options"), QByteArray("nosniff"));
    QVERIFY(!page.body.contains("<script>"));
    QVERIFY(!page.body.contains("http://") || path == QLatin1String("/page.js"));
}

void TestPageServer::stateFollowsTheTournament()
{
    ServedTournament served;
    const Fetched first = fetch(served.url(QStringLiteral("/state.json")));
    QCOMPARE(first.status, 200);
    const QJsonObject state = QJsonDocument::fromJson(first.body).object();
    QCOMPARE(state.value(QStringLiteral("round")).toInt(), 1);
    QCOMPARE(state.value(QStringLiteral("rounds")).toInt(), 2);
    QVERIFY(state.value(QStringLiteral("roundOpen")).toBool());
    const QJsonArray pairings = state.value(QStringLiteral("pairings")).toArray();
    QCOMPARE(pairings.size(), 2);
    // Names as typed, markup and right-to-left letters included: data, not markup.
    QCOMPARE(pairings.at(0).toObject().value(QStringLiteral("player1")).toString(),
             QStringLiteral("O'Neil, Bran"));
    QCOMPARE(pairings.at(0).toObject().value(QStringLiteral("player2")).toString(),
             QStringLiteral("<b>Zoë</b> & co"));
    QCOMPARE(pairings.at(1).toObject().value(QStringLiteral("player1")).toString(),
             QString::fromUtf8("כהן, שרה"));
    QCOMPARE(state.value(QStringLiteral("standings")).toArray().size(), 0);

    // Unchanged: a 304 without a body.
    const QByteArray etag = first.headers.value("etag");
    QVERIFY(etag.startsWith('"'));
    const Fetched again =
        fetch(served.url(QStringLiteral("/state.json")), "GET", {{"If-None-Match", etag}});
    QCOMPARE(again.status, 304);
    QVERIFY(again.body.isEmpty());

    // A result recorded: new data, a new tag; between rounds the standings.
    recordAtRow(served.model, 0, QStringLiteral("Full Win"), 4, 1);
    const Fetched recorded =
        fetch(served.url(QStringLiteral("/state.json")), "GET", {{"If-None-Match", etag}});
    QCOMPARE(recorded.status, 200);
    QVERIFY(recorded.headers.value("etag") != etag);
    QVERIFY(QJsonDocument::fromJson(recorded.body)
                .object()
                .value(QStringLiteral("pairings"))
                .toArray()
                .at(0)
                .toObject()
                .value(QStringLiteral("recorded"))
                .toBool());
    recordAtRow(served.model, 0, QStringLiteral("True Draw"), 2, 2);
    served.model.endRound();
    const QJsonObject between =
        QJsonDocument::fromJson(fetch(served.url(QStringLiteral("/state.json"))).body).object();
    QCOMPARE(between.value(QStringLiteral("pairings")).toArray().size(), 0);
    const QJsonArray standings = between.value(QStringLiteral("standings")).toArray();
    QCOMPARE(standings.size(), 4);
    QCOMPARE(standings.at(0).toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("O'Neil, Bran"));
    QCOMPARE(standings.at(0).toObject().value(QStringLiteral("rank")).toInt(), 1);

    // With pairings reviewed first, round 2 stays off the page until it is published: the
    // page still says the round is next, with the standings.
    served.model.setReviewPairings(true);
    served.model.startRound(QStringLiteral("2"));
    const QJsonObject waiting =
        QJsonDocument::fromJson(fetch(served.url(QStringLiteral("/state.json"))).body).object();
    QVERIFY(!waiting.value(QStringLiteral("roundOpen")).toBool());
    QCOMPARE(waiting.value(QStringLiteral("round")).toInt(), 1);
    QCOMPARE(waiting.value(QStringLiteral("pairings")).toArray().size(), 0);
    QCOMPARE(waiting.value(QStringLiteral("standings")).toArray().size(), 4);
    QCOMPARE(waiting.value(QStringLiteral("coming")).toInt(), 2);
    served.model.publishPairing();
    const QJsonObject shown =
        QJsonDocument::fromJson(fetch(served.url(QStringLiteral("/state.json"))).body).object();
    QVERIFY(shown.value(QStringLiteral("roundOpen")).toBool());
    QCOMPARE(shown.value(QStringLiteral("round")).toInt(), 2);
    QCOMPARE(shown.value(QStringLiteral("pairings")).toArray().size(), 2);
    QVERIFY(!shown.contains(QStringLiteral("coming")));
}

void TestPageServer::theFirstPairingWaitingIsRoundOneComing()
{
    // Round 1 paired with review on: the room is told round 1 is coming (not that a round 0
    // has ended), with no pairing and no clock yet.
    MemoryTournamentStore store;
    TournamentProgress model(&store);
    model.setRandomSource([] { return 0.0; });
    for (const char *name : {"Lovelace, Ada", "Snow, Jon"})
        model.addEntrant(QString::fromUtf8(name), QStringLiteral("Stark"));
    model.setReviewPairings(true);
    model.startRound(QStringLiteral("2"));
    model.startClock(50);
    ReportDesk desk(model);
    PageServer server(&desk);
    const QJsonObject waiting = QJsonDocument::fromJson(server.stateJson()).object();
    QCOMPARE(waiting.value(QStringLiteral("coming")).toInt(), 1);
    QVERIFY(!waiting.value(QStringLiteral("roundOpen")).toBool());
    QCOMPARE(waiting.value(QStringLiteral("pairings")).toArray().size(), 0);
    QVERIFY(!waiting.contains(QStringLiteral("clockEnds")));
    model.publishPairing();
    const QJsonObject shown = QJsonDocument::fromJson(server.stateJson()).object();
    QVERIFY(!shown.contains(QStringLiteral("coming")));
    QCOMPARE(shown.value(QStringLiteral("round")).toInt(), 1);
    QVERIFY(shown.contains(QStringLiteral("clockEnds")));
}

void TestPageServer::aRunningClockLeavesTheDataUnchanged()
{
    ServedTournament served;
    qint64 now = 1'800'000'000'000;
    served.server.setTimeSource([&now] { return now; });
    const auto state = [&served](const QByteArray &etag) {
        return fetch(served.url(QStringLiteral("/state.json")), "GET",
                     etag.isEmpty() ? Headers{} : Headers{{"If-None-Match", etag}});
    };
    // The clock started: the data says when it runs out.
    served.model.startClock(50);
    const Fetched started = state({});
    QCOMPARE(QJsonDocument::fromJson(started.body)[QStringLiteral("clockEnds")].toInteger(),
             now + 50 * 60 * 1000);
    // A minute of ticks, one a second: the same data, a 304 for every poll.
    for (int second = 0; second < 60; ++second) {
        now += 1000;
        served.model.tickClock();
        QCOMPARE(state(started.headers.value("etag")).status, 304);
    }
    // Ticks late by more than a moment (the computer was busy): the end moves, new data.
    now += 5000;
    served.model.tickClock();
    const Fetched late = state(started.headers.value("etag"));
    QCOMPARE(late.status, 200);
    QCOMPARE(QJsonDocument::fromJson(late.body)[QStringLiteral("clockEnds")].toInteger(),
             now + (50 * 60 - 61) * 1000);
    // Set anew by the organiser: a new end.
    served.model.startClock(10);
    const Fetched again = state(late.headers.value("etag"));
    QCOMPARE(again.status, 200);
    QCOMPARE(QJsonDocument::fromJson(again.body)[QStringLiteral("clockEnds")].toInteger(),
             now + 10 * 60 * 1000);
    // The round ended with time left: no clock under "Round 1 has ended".
    recordAtRow(served.model, 0, QStringLiteral("Full Win"), 4, 1);
    recordAtRow(served.model, 0, QStringLiteral("Full Win"), 4, 1);
    served.model.endRound();
    const QJsonObject ended = QJsonDocument::fromJson(state({}).body).object();
    QVERIFY(!ended.value(QStringLiteral("roundOpen")).toBool());
    QVERIFY(!ended.contains(QStringLiteral("clockEnds")));
    QVERIFY(!ended.contains(QStringLiteral("clockLeft")));
}

void TestPageServer::onlyGetAndHead_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("HEAD of the data") << QByteArray("HEAD") << "/state.json" << 200;
    QTest::newRow("HEAD of the page") << QByteArray("HEAD") << "/" << 200;
    QTest::newRow("POST") << QByteArray("POST") << "/state.json" << 405;
    QTest::newRow("PUT") << QByteArray("PUT") << "/" << 405;
    QTest::newRow("DELETE") << QByteArray("DELETE") << "/state.json" << 405;
}

void TestPageServer::onlyGetAndHead()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    ServedTournament served;
    const Fetched fetched = fetch(served.url(path), method);
    QCOMPARE(fetched.status, status);
    if (status == 405)
        QCOMPARE(fetched.headers.value("allow"), QByteArray("GET, HEAD"));
    if (method == "HEAD") {
        QVERIFY(fetched.body.isEmpty());
        QVERIFY(fetched.headers.value("content-length").toInt() > 0);
    }
    QCOMPARE(fetched.headers.value("x-content-type-options"), QByteArray("nosniff"));
}

void TestPageServer::reportsAreAnswered_data()
{
    QTest::addColumn<QList<QByteArray>>("forms");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<int>("recorded");
    QTest::addColumn<QString>("said");

    // {1} and {2}: the personal codes of table 1's first and second player.
    const QByteArray win = "table=1&code={1}&result=Full+Win&power1=5&power2=2";
    const QByteArray agree = "table=1&code={2}&result=Full+Win&power1=5&power2=2";
    const QByteArray wrong = "table=1&code=ACDEFGHJK&result=Full+Win&power1=5&power2=2";
    using F = QList<QByteArray>;
    using S = QList<int>;
    QTest::newRow("one player reports") << F{win} << S{200} << 0 << "is with the organiser";
    QTest::newRow("both agree: recorded")
        << F{win, agree} << S{200, 200} << 1 << "the result of table 1 is recorded";
    QTest::newRow("a report after the result changes nothing")
        << F{win, agree, "code={1}&result=Full+Loss&power1=0&power2=9"} << S{200, 200, 409} << 1
        << "recorded already";
    QTest::newRow("one sender posts both players' reports with one code: nothing recorded")
        << F{"table=1&code={1}&player=1&result=Full+Win&power1=15&power2=0",
             "table=1&code={1}&player=2&result=Full+Win&power1=15&power2=0"}
        << S{200, 200} << 0 << "is with the organiser";
    QTest::newRow("a report naming the other player's seat: the code decides who reports")
        << F{"table=1&code={2}&player=1&result=Full+Win&power1=5&power2=2",
             "table=1&code={1}&player=2&result=Full+Win&power1=5&power2=2"}
        << S{200, 200} << 1 << "the result of table 1 is recorded";
    QTest::newRow("the table named is not the code's: the code's table counts")
        << F{"table=2&code={1}&result=Full+Win&power1=5&power2=2", agree} << S{200, 200} << 1
        << "the result of table 1 is recorded";
    QTest::newRow("a wrong code") << F{wrong} << S{403} << 0 << "not on any player card";
    QTest::newRow("five wrong codes: the sender waits, even with a right code")
        << F{wrong, wrong, wrong, wrong, wrong, win} << S{403, 403, 403, 403, 403, 429} << 0
        << "please wait a minute";
    QTest::newRow("no code") << F{"table=1&result=Full+Win&power1=5&power2=2"} << S{400} << 0
                             << "code on your player card";
    QTest::newRow("a table that is no number")
        << F{"table=one&code={1}&result=Full+Win&power1=5&power2=2"} << S{400} << 0
        << "not a table's number";
    QTest::newRow("a field twice") << F{win + "&table=2"} << S{400} << 0 << "gives a field twice";
    QTest::newRow("a field Zuvi does not know")
        << F{win + "&name=Eve"} << S{400} << 0 << "field Zuvi does not know";
    QTest::newRow("bytes that are not UTF-8")
        << F{"table=1&code={1}&result=Full%FFWin"} << S{400} << 0 << "not UTF-8";
    QTest::newRow("a broken escape")
        << F{"table=1&code={1}&result=Full%2%99Win"} << S{400} << 0 << "not written as a form is";
    QTest::newRow("a report too long")
        << F{win + "&power2=" + QByteArray(3000, '9')} << S{400} << 0 << "too long";
    QTest::newRow("a result the desk does not know")
        << F{"table=1&code={1}&result=Victory&power1=5&power2=2"} << S{400} << 0
        << "choose a result";
    QTest::newRow("markup for a power")
        << F{"table=1&code={1}&result=Full+Win&power1=%3Cscript%3E&power2=2"} << S{400} << 0
        << "both powers as numbers";
}

void TestPageServer::reportsAreAnswered()
{
    QFETCH(QList<QByteArray>, forms);
    QFETCH(QList<int>, statuses);
    QFETCH(int, recorded);
    QFETCH(QString, said);
    ServedTournament served;
    served.desk.setTakeReports(true);
    const QByteArray first = served.desk.playerCode(served.model.seats().at(0).player1).toLatin1();
    const QByteArray second = served.desk.playerCode(served.model.seats().at(0).player2).toLatin1();
    QList<int> got;
    QString last;
    for (QByteArray form : std::as_const(forms)) {
        const Fetched answer = postReport(served.url(QStringLiteral("/report")),
                                          form.replace("{1}", first).replace("{2}", second));
        got.append(answer.status);
        QCOMPARE(answer.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
        const QJsonObject reply = QJsonDocument::fromJson(answer.body).object();
        QCOMPARE(reply.value(QStringLiteral("ok")).toBool(), answer.status == 200);
        last = reply.value(QStringLiteral("message")).toString();
    }
    QCOMPARE(got, statuses);
    QVERIFY2(last.contains(said), qPrintable(last));
    QCOMPARE(served.model.games().size(), recorded);
    // A game is recorded only from both players' reports, each with their own code.
    if (recorded == 0)
        QVERIFY(served.desk.tableReports(1) != Progress::TableReports::Agreed);
    // The application goes on serving, and no personal code is ever served.
    const Fetched state = fetch(served.url(QStringLiteral("/state.json")));
    QCOMPARE(state.status, 200);
    for (const Progress::Entrant &entrant : served.model.entrants())
        QVERIFY(!state.body.contains(served.desk.playerCode(entrant.name).toLatin1()));
    QCOMPARE(QJsonDocument::fromJson(state.body)[QStringLiteral("reports")].toBool(), true);
}

void TestPageServer::crossOriginPostsAreRefusedUncounted_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<Headers>("headers");
    using H = Headers;
    QTest::newRow("a form posted from another site")
        << QByteArray("/report") << H{{"Origin", "http://evil.example"}};
    QTest::newRow("a script of another port of this host")
        << QByteArray("/report") << H{{"Origin", "http://127.0.0.1:1"}};
    QTest::newRow("an opaque origin (a sandboxed frame, a file)")
        << QByteArray("/report") << H{{"Origin", "null"}};
    QTest::newRow("a cross-site request without Origin")
        << QByteArray("/report") << H{{"Sec-Fetch-Site", "cross-site"}};
    QTest::newRow("asking whose a code is, from another site")
        << QByteArray("/me") << H{{"Origin", "http://evil.example"}};
}

void TestPageServer::crossOriginPostsAreRefusedUncounted()
{
    QFETCH(QByteArray, path);
    QFETCH(Headers, headers);
    ServedTournament served;
    served.desk.setTakeReports(true);
    headers.append(
        std::pair<QByteArray, QByteArray>("Content-Type", "application/x-www-form-urlencoded"));
    const QString url = served.url(QString::fromLatin1(path));
    // Many wrong codes and a right one from elsewhere: refused, and nothing counted.
    const QByteArray right =
        "code=" + served.desk.playerCode(served.model.seats().at(0).player1).toLatin1() +
        (path == "/me" ? QByteArray() : QByteArray("&result=Full+Win&power1=5&power2=2"));
    const QByteArray wrong = path == "/me" ? QByteArray("code=ACDEFGHJK")
                                           : QByteArray("table=1&code=ACDEFGHJK&result=Full+Win&"
                                                        "power1=5&power2=2");
    for (int i = 0; i < 6; ++i) {
        const Fetched refused = fetch(url, "POST", headers, wrong);
        QCOMPARE(refused.status, 403);
        QVERIFY(refused.body.contains("only from Zuvi's own page"));
    }
    QCOMPARE(fetch(url, "POST", headers, right).status, 403);
    QCOMPARE(served.desk.tableReports(1), Progress::TableReports::None);
    QCOMPARE(served.desk.refusedReports(1), 0);
    QVERIFY(served.server.wrongCodeSenders().isEmpty());
    // The page's own request (its origin is the address it was sent to) goes through.
    const QByteArray own = "http://127.0.0.1:" + QByteArray::number(served.port);
    const Fetched taken = fetch(url, "POST",
                                {{"Origin", own},
                                 {"Sec-Fetch-Site", "same-origin"},
                                 {"Content-Type", "application/x-www-form-urlencoded"}},
                                right);
    QCOMPARE(taken.status, 200);
}

void TestPageServer::aWaitHoldsBackOneSenderOnly()
{
    ServedTournament served;
    served.desk.setTakeReports(true);
    const Progress::Seat seat = served.model.seats().at(0);
    const QByteArray first = "table=1&code=" + served.desk.playerCode(seat.player1).toLatin1() +
                             "&result=Full+Win&power1=5&power2=2";
    const QByteArray second = "table=1&code=" + served.desk.playerCode(seat.player2).toLatin1() +
                              "&result=Full+Win&power1=5&power2=2";
    const QByteArray wrong = "table=1&code=ACDEFGHJK&result=Full+Win&power1=5&power2=2";
    // A second phone gives five wrong codes: it waits, with its own right code too.
    for (int i = 0; i < 5; ++i) {
        const Fetched refused =
            postFrom(served.port, QStringLiteral("127.0.0.2"), "/report", wrong);
        QCOMPARE(refused.status, 403);
    }
    const Fetched waiting = postFrom(served.port, QStringLiteral("127.0.0.2"), "/report", second);
    QCOMPARE(waiting.status, 429);
    const int retry = waiting.headers.value("retry-after").toInt();
    QVERIFY2(retry > 50 && retry <= 60, waiting.headers.value("retry-after").constData());
    // Asking whose a code is waits as well.
    QCOMPARE(postFrom(served.port, QStringLiteral("127.0.0.2"), "/me", "code=ACDEFGHJK").status,
             429);
    // The table's players report from other phones with their own codes.
    QCOMPARE(postFrom(served.port, QStringLiteral("127.0.0.1"), "/report", first).status, 200);
    QCOMPARE(served.desk.tableReports(1), Progress::TableReports::Reported);
    // The organiser sees the refusals at the table they named, and the waiting phone.
    QCOMPARE(served.desk.refusedReports(1), 5);
    const QList<ReportWaits::Sender> senders = served.server.wrongCodeSenders();
    QCOMPARE(senders.size(), 1);
    QCOMPARE(senders.first().address, QStringLiteral("127.0.0.2"));
    QCOMPARE(senders.first().wrong, 5);
    QVERIFY(senders.first().leftMs > 0);
    // Lifted by the organiser, the phone reports again, and the game is recorded.
    QCOMPARE(served.server.liftWaits(), 1);
    QCOMPARE(postFrom(served.port, QStringLiteral("127.0.0.2"), "/report", second).status, 200);
    QCOMPARE(served.model.games().size(), 1);
}

void TestPageServer::privateLinksServeThePage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("a player's link") << "{code}" << 200;
    QTest::newRow("a player's link in small letters") << "{code-small}" << 200;
    QTest::newRow("a code that is no one's: the same page") << "/p/ACDEFGHJK" << 200;
    QTest::newRow("letters that are no code: the same page") << "/p/hello-there" << 200;
    QTest::newRow("no code") << "/p/" << 404;
    QTest::newRow("a folder below") << "/p/ACDEFGHJK/page.js" << 404;
    QTest::newRow("markup") << "/p/%3Cb%3E" << 404;
}

void TestPageServer::privateLinksServeThePage()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    ServedTournament served;
    const QString code = served.desk.playerCode(served.model.entrants().at(0).name);
    path.replace(QStringLiteral("{code-small}"), QStringLiteral("/p/") + code.toLower());
    path.replace(QStringLiteral("{code}"), QStringLiteral("/p/") + code);
    const Fetched page = fetch(served.url(path));
    QCOMPARE(page.status, status);
    // Whether a code is anyone's, the page is the same: it never says, nor holds the code.
    if (status == 200) {
        QCOMPARE(page.body, fetch(served.url(QStringLiteral("/"))).body);
        QVERIFY(!page.body.contains(code.toLatin1()));
        QVERIFY(!page.headers.value("content-security-policy").isEmpty());
        QCOMPARE(page.headers.value("referrer-policy"), QByteArray("no-referrer"));
    }
}

void TestPageServer::aLinksPageAsksWhoseItIs()
{
    ServedTournament served;
    const QString name = served.model.entrants().at(1).name;
    const QByteArray code = served.desk.playerCode(name).toLatin1();
    const QString me = served.url(QStringLiteral("/me"));
    const Fetched known = postReport(me, "code=" + code);
    QCOMPARE(known.status, 200);
    QCOMPARE(QJsonDocument::fromJson(known.body)[QStringLiteral("name")].toString(), name);
    // A wrong code says no more than a report with it would, and counts as one.
    const Fetched unknown = postReport(me, "code=ACDEFGHJK");
    QCOMPARE(unknown.status, 403);
    QVERIFY(!unknown.body.contains("name"));
    QCOMPARE(served.server.wrongCodeSenders().size(), 1);
    QCOMPARE(postReport(me, "code=" + code + "&table=1").status, 400);
    QCOMPARE(fetch(me).status, 405);
}

void TestPageServer::reportsNeedTheOptionTheFormAndTime()
{
    ServedTournament served;
    const QString report = served.url(QStringLiteral("/report"));
    const QByteArray right =
        "code=" + served.desk.playerCode(served.model.seats().at(0).player1).toLatin1() +
        "&result=Full+Win&power1=5&power2=2";
    // Not taking reports: refused, and the page shows no form.
    QCOMPARE(postReport(report, right).status, 403);
    QCOMPARE(QJsonDocument::fromJson(
                 fetch(served.url(QStringLiteral("/state.json"))).body)[QStringLiteral("reports")]
                 .toBool(),
             false);
    served.desk.setTakeReports(true);
    // Only POST, and only a form.
    const Fetched get = fetch(report);
    QCOMPARE(get.status, 405);
    QCOMPARE(get.headers.value("allow"), QByteArray("POST"));
    QCOMPARE(fetch(report, "POST", {{"Content-Type", "application/json"}}, right).status, 415);
    // A few reports a minute from one address (the refused form counted); then it waits,
    // told for how long.
    served.server.setReportLimit(3);
    QCOMPARE(postReport(report, right).status, 200);
    QCOMPARE(postReport(report, right).status, 200);
    const Fetched limited = postReport(report, right);
    QCOMPARE(limited.status, 429);
    QCOMPARE(limited.headers.value("retry-after"), QByteArray("60"));
    QCOMPARE(served.model.games().size(), 0);
    // Served without the organiser's window, the page takes no reports at all.
    served.server.setAcceptReports(false);
    served.server.setReportLimit(100);
    QCOMPARE(postReport(report, right).status, 403);
}

void TestPageServer::oversizedAndIdleConnectionsAreClosed_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("answered");
    QTest::newRow("a request within the limit")
        << QByteArray("GET /state.json HTTP/1.1\r\nHost: zuvi\r\n\r\n") << true;
    QTest::newRow("headers beyond the limit, never ended")
        << QByteArray("GET / HTTP/1.1\r\nHost: zuvi\r\nX-Padding: ") + QByteArray(8000, 'a')
        << false;
    QTest::newRow("a body beyond the limit")
        << QByteArray("POST /state.json HTTP/1.1\r\nHost: zuvi\r\nContent-Length: 9000\r\n\r\n") +
               QByteArray(9000, 'b')
        << false;
    QTest::newRow("nothing: an idle connection") << QByteArray() << false;
}

void TestPageServer::oversizedAndIdleConnectionsAreClosed()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, answered);
    ServedTournament served;
    served.server.setLimits(4096, 300);
    QString problem;
    const quint16 port = served.server.start(QHostAddress::LocalHost, 0, &problem);
    QVERIFY2(port, qPrintable(problem));

    // The server runs in this thread: the client waits by running the event loop.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    QTRY_COMPARE(client.state(), QAbstractSocket::ConnectedState);
    if (!sent.isEmpty())
        client.write(sent);
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    // The server answers, or closes the connection: within the idle time and a margin.
    while (client.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 3000) {
        QTest::qWait(20);
        reply += client.readAll();
        if (answered && reply.contains("\r\n\r\n"))
            break;
    }
    if (answered) {
        QVERIFY2(reply.startsWith("HTTP/1.1 200"), reply.constData());
        // Answered, the connection stays open until it has been idle for the idle time.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 3000);
    } else {
        QVERIFY2(!reply.contains("200 OK"), reply.constData());
        QCOMPARE(client.state(), QAbstractSocket::UnconnectedState);
    }
    QVERIFY(clock.elapsed() < 3000);
    // The page goes on serving others.
    const Fetched after = fetch(QStringLiteral("http://127.0.0.1:%1/state.json").arg(port));
    QCOMPARE(after.status, 200);
}

void TestPageServer::aRoomOfPhonesIsServedAtOnce()
{
    // 500 phones connect at the same moment (a pairing announced) and each asks for the
    // tournament: every one is answered, on the loopback, within a few seconds. They come
    // from 20 addresses, as phones of a room come from their own.
    ServedTournament served;
    QList<QTcpSocket *> phones;
    QList<QByteArray> replies(500);
    for (int i = 0; i < 500; ++i) {
        auto *phone = new QTcpSocket(this);
        QVERIFY(phone->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(1 + i % 20))));
        phone->connectToHost(QHostAddress::LocalHost, served.port);
        phone->write("GET /state.json HTTP/1.1\r\nHost: zuvi\r\n\r\n");
        phones.append(phone);
    }
    QElapsedTimer clock;
    clock.start();
    int answered = 0;
    while (answered < phones.size() && clock.elapsed() < 5000) {
        QTest::qWait(10);
        answered = 0;
        for (qsizetype i = 0; i < phones.size(); ++i) {
            replies[i] += phones.at(i)->readAll();
            const qsizetype end = replies.at(i).indexOf("\r\n\r\n");
            answered += end > 0 && replies.at(i).endsWith("}") ? 1 : 0;
        }
    }
    qDeleteAll(phones);
    QCOMPARE(answered, 500);
}

void TestPageServer::twoHundredReportsWhileTheDeskRecords()
{
    // 100 tables: both players of every table report at once (200 reports, sent together)
    // while the organiser records the first 30 tables at the desk. Every game is recorded
    // exactly once; a report that comes after the desk's result is refused, not counted.
    MemoryTournamentStore store;
    TournamentProgress model(&store);
    model.setRandomSource([] { return 0.0; });
    for (int i = 0; i < 200; ++i)
        model.addEntrant(QStringLiteral("Player %1").arg(i, 3, 10, QLatin1Char('0')),
                         QStringLiteral("Stark"));
    model.startRound(QStringLiteral("3"));
    ReportDesk desk(model);
    desk.setTakeReports(true);
    PageServer server(&desk);
    server.setReportLimit(1000); // every phone is 127.0.0.1 here
    QString problem;
    const quint16 port = server.start(QHostAddress::LocalHost, 0, &problem);
    QVERIFY2(port, qPrintable(problem));

    static QNetworkAccessManager manager;
    QList<QNetworkReply *> replies;
    for (int table = 1; table <= 100; ++table) {
        for (int player = 1; player <= 2; ++player) {
            QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/report").arg(port)));
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArray("application/x-www-form-urlencoded"));
            const Progress::Seat &seat = model.seats().at(table - 1);
            const QByteArray form =
                QStringLiteral("table=%1&code=%2&result=Full+Win&power1=4&power2=1")
                    .arg(table)
                    .arg(desk.playerCode(player == 1 ? seat.player1 : seat.player2))
                    .toUtf8();
            replies.append(manager.post(request, form));
        }
    }
    QElapsedTimer clock;
    clock.start();
    // The desk records its 30 tables (each the first open row that is one of them) while
    // the reports arrive.
    int deskRecorded = 0;
    while (deskRecorded < 30 && clock.elapsed() < 30000) {
        const QList<int> &open = model.openSeats();
        const auto row =
            std::find_if(open.cbegin(), open.cend(), [](int seat) { return seat < 30; });
        if (row != open.cend()) {
            recordAtRow(model, int(row - open.cbegin()), QStringLiteral("Modified Win"), 2, 1);
            ++deskRecorded;
        } else {
            break;
        }
        QTest::qWait(1);
    }
    const auto finished = [&] {
        return std::all_of(replies.cbegin(), replies.cend(),
                           [](const QNetworkReply *r) { return r->isFinished(); });
    };
    while (!finished() && clock.elapsed() < 60000)
        QTest::qWait(5);
    QVERIFY2(finished(), "the reports were not all answered within a minute");
    QMap<int, int> statuses;
    for (QNetworkReply *reply : std::as_const(replies)) {
        ++statuses[reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()];
        reply->deleteLater();
    }
    // Taken, or refused as recorded already (the desk was first): nothing else.
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
        QVERIFY2(it.key() == 200 || it.key() == 409, qPrintable(QString::number(it.key())));
    QCOMPARE(statuses.value(200) + statuses.value(409), 200);
    QVERIFY(deskRecorded > 0);
    // Every table once: 100 games, no seat twice, no open seat left.
    QCOMPARE(model.games().size(), 100);
    QSet<int> seats;
    for (const Progress::Game &game : model.games())
        seats.insert(game.seat);
    QCOMPARE(seats.size(), 100);
    QVERIFY(model.openSeats().isEmpty());
    qInfo("200 reports and %d desk results in %lld ms", deskRecorded, clock.elapsed());
}

void TestPageServer::nothingElseIsServed_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a database") << "/players.db";
    QTest::newRow("up a folder") << "/../Tourny.db";
    QTest::newRow("up a folder, encoded") << "/%2e%2e/%2e%2e/etc/passwd";
    QTest::newRow("a resource's own path") << "/:/page/index.html";
    QTest::newRow("index by name") << "/index.html";
}

void TestPageServer::nothingElseIsServed()
{
    QFETCH(QString, path);
    TempInstall install;
    install.exec(QStringLiteral("players"),
                 QStringLiteral("INSERT INTO PlayerInfo (\"First Name\", \"Last Name\", Email, "
                                "Phone) VALUES ('Bran', 'O''Neil', 'bran@example.org', '555')"));
    ServedTournament served;
    const Fetched fetched = fetch(served.url(path));
    QCOMPARE(fetched.status, 404);
    QVERIFY(!fetched.body.contains("SQLite"));
    // The data never carries what the stored players hold beyond their names.
    const QByteArray state = fetch(served.url(QStringLiteral("/state.json"))).body;
    QVERIFY(!state.contains("example.org"));
    QVERIFY(!state.contains("555"));
}

void TestPageServer::httpIsReadAsClientsExpect_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<bool>("closed");
    using S = QList<int>;
    const QByteArray get = "GET /state.json HTTP/1.1\r\nHost: zuvi\r\n";
    const QByteArray post = "POST /state.json HTTP/1.1\r\nHost: zuvi\r\n";
    QByteArray many;
    for (int i = 0; i < 299; ++i)
        many += "GET /nothing-here HTTP/1.1\r\nHost: zuvi\r\n\r\n";
    many += "GET /nothing-here HTTP/1.1\r\nHost: zuvi\r\nConnection: close\r\n\r\n";

    QTest::newRow("HTTP/1.1: kept open") << get + "\r\n" << S{200} << false;
    QTest::newRow("HTTP/1.0: closed after the answer")
        << QByteArray("GET /state.json HTTP/1.0\r\n\r\n") << S{200} << true;
    QTest::newRow("Connection: close") << get + "Connection: close\r\n\r\n" << S{200} << true;
    QTest::newRow("Connection: close among other options")
        << get + "Connection: Keep-Alive, CLOSE\r\n\r\n"
        << S{200} << true;
    QTest::newRow("a later HTTP/1 is read as HTTP/1.1")
        << QByteArray("GET /state.json HTTP/1.7\r\nHost: zuvi\r\n\r\n") << S{200} << false;
    QTest::newRow("an empty line before the request") << "\r\n" + get + "\r\n" << S{200} << false;
    QTest::newRow("a target in absolute form")
        << QByteArray("GET http://zuvi:8080/state.json HTTP/1.1\r\nHost: zuvi\r\n\r\n") << S{200}
        << false;
    QTest::newRow("pipelined: answered in order")
        << get + "\r\n" + "GET /none HTTP/1.1\r\nHost: zuvi\r\n\r\n" + get + "\r\n"
        << S{200, 404, 200} << false;
    QTest::newRow("pipelined: 300 requests, 13 KB in all, each counted once")
        << many << S(300, 404) << true;
    QTest::newRow("pipelined: nothing answered after Connection: close")
        << get + "\r\n" + get + "Connection: close\r\n\r\n" + get + "\r\n"
        << S{200, 200} << true;
    QTest::newRow("a body, then the next request")
        << post + "Content-Length: 5\r\n\r\nGET /" + get + "\r\n"
        << S{405, 200} << false;
    QTest::newRow("a header line without a colon") << get + "Just words\r\n\r\n" << S{400} << true;
    QTest::newRow("a folded header") << get + "X-A: one\r\n two\r\n\r\n" << S{400} << true;
    QTest::newRow("a space before the colon") << get + "X-A : one\r\n\r\n" << S{400} << true;
    QTest::newRow("two Host fields") << get + "Host: other\r\n\r\n" << S{400} << true;
    QTest::newRow("no Host in HTTP/1.1") << QByteArray("GET / HTTP/1.1\r\n\r\n") << S{400} << true;
    QTest::newRow("two different Content-Lengths")
        << post + "Content-Length: 3\r\nContent-Length: 5\r\n\r\nabcde" << S{400} << true;
    QTest::newRow("a list of Content-Lengths")
        << post + "Content-Length: 5, 5\r\n\r\nabcde" << S{400} << true;
    QTest::newRow("Content-Length with chunked")
        << post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
        << S{400} << true;
    QTest::newRow("chunked alone: not taken")
        << post + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
        << S{501} << true;
    QTest::newRow("a negative Content-Length") << post + "Content-Length: -5\r\n\r\n"
                                               << S{400} << true;
    QTest::newRow("a Content-Length with a sign")
        << post + "Content-Length: +5\r\n\r\nabcde" << S{400} << true;
    QTest::newRow("HTTP/9.9") << QByteArray("GET / HTTP/9.9\r\nHost: zuvi\r\n\r\n") << S{505}
                              << true;
    QTest::newRow("HTTP/2.0") << QByteArray("GET / HTTP/2.0\r\nHost: zuvi\r\n\r\n") << S{505}
                              << true;
    QTest::newRow("a version not written as one")
        << QByteArray("GET / HTTP/1.10\r\nHost: zuvi\r\n\r\n") << S{400} << true;
    QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << S{400} << true;
    QTest::newRow("lines ended by LF alone")
        << QByteArray("GET / HTTP/1.1\nHost: zuvi\n\n") << S{400} << true;
    QTest::newRow("a bare CR in a field") << get + "X-A: one\rtwo\r\n\r\n" << S{400} << true;
    QTest::newRow("a control character in a field") << get + "X-A: one\x01two\r\n\r\n"
                                                    << S{400} << true;
    QTest::newRow("a path that is no path")
        << QByteArray("GET state.json HTTP/1.1\r\nHost: zuvi\r\n\r\n") << S{400} << true;
    QTest::newRow("header fields over 16 KB")
        << get + "X-Padding: " + QByteArray(17000, 'a') + "\r\n\r\n"
        << S{431} << true;
    QTest::newRow("a body over 16 KB, refused before it is sent")
        << post + "Content-Length: 20000\r\n\r\n"
        << S{413} << true;
    QTest::newRow("a length beyond any number")
        << post + "Content-Length: 99999999999999999999999\r\n\r\n"
        << S{413} << true;
    QTest::newRow("a good request, then a bad one")
        << get + "\r\n" + get + "Bad line\r\n\r\n" + get + "\r\n"
        << S{200, 400} << true;
}

void TestPageServer::httpIsReadAsClientsExpect()
{
    QFETCH(QByteArray, sent);
    QFETCH(QList<int>, statuses);
    QFETCH(bool, closed);
    ServedTournament served;
    RawClient client(served.port);
    client.send(sent);
    const QList<Answer> answers = client.answers(statuses.size() + 1, closed ? 5000 : 1000);
    QList<int> got;
    for (const Answer &answer : answers) {
        got.append(answer.status);
        // Every answer, a refusal too, carries the page's policy.
        QVERIFY(!answer.headers.value("content-security-policy").isEmpty());
    }
    QCOMPARE(got, statuses);
    if (closed) {
        QCOMPARE(answers.last().headers.value("connection").toLower(), QByteArray("close"));
        QVERIFY(client.closedByServer());
    } else {
        // Still open: it answers the next request on the same connection.
        QVERIFY(!answers.last().headers.contains("connection"));
        client.send("GET /state.json HTTP/1.1\r\nHost: zuvi\r\n\r\n");
        QCOMPARE(client.answers(statuses.size() + 1).size(), statuses.size() + 1);
    }
    // The page goes on serving others.
    QCOMPARE(fetch(served.url(QStringLiteral("/state.json"))).status, 200);
}

void TestPageServer::http10ClientsAreNotKeptWaiting()
{
    // ab speaks HTTP/1.0: ten at a time, twenty requests, every connection closed after its
    // answer (kept open, each would wait for the idle time).
    const QString ab = QStandardPaths::findExecutable(QStringLiteral("ab"));
    if (ab.isEmpty())
        QFAIL("ab is not installed (Debian package apache2-utils, which make test installs)");
    ServedTournament served;
    QProcess load;
    load.start(ab, {QStringLiteral("-n"), QStringLiteral("20"), QStringLiteral("-c"),
                    QStringLiteral("10"), served.url(QStringLiteral("/state.json"))});
    QTRY_COMPARE_WITH_TIMEOUT(load.state(), QProcess::NotRunning, 15000);
    const QByteArray report = load.readAllStandardOutput();
    QCOMPARE(load.exitCode(), 0);
    QVERIFY2(report.contains("Complete requests:      20"), report.constData());
    QVERIFY2(report.contains("Failed requests:        0"), report.constData());
    QCOMPARE(served.server.openConnections(), 0);
}

void TestPageServer::aClientThatClosesItsSideIsAnswered()
{
    // A simple client sends its request and closes its side at once: it is answered all the
    // same, and the connection ends.
    ServedTournament served;
    RawClient client(served.port);
    QTRY_COMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
    client.send("GET /state.json HTTP/1.0\r\n\r\n");
    QVERIFY(client.socket().waitForBytesWritten(1000));
    QCOMPARE(::shutdown(int(client.socket().socketDescriptor()), SHUT_WR), 0);
    const QList<Answer> answers = client.answers(1);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().status, 200);
    QVERIFY(answers.first().body.contains("\"pairings\""));
    QTRY_COMPARE(served.server.openConnections(), 0);
}

void TestPageServer::requestsSentAByteAtATimeAreRead_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QList<int>>("statuses");
    const QByteArray get = "GET /state.json HTTP/1.1\r\nHost: zuvi\r\n\r\n";
    QTest::newRow("a request") << get << QList<int>{200};
    QTest::newRow("a body, then a request")
        << "POST /state.json HTTP/1.1\r\nHost: zuvi\r\nContent-Length: "
           "14\r\n\r\nhello\r\n\r\nthere" +
               get
        << QList<int>{405, 200};
    QTest::newRow("a bare LF late in the header fields")
        << QByteArray("GET / HTTP/1.1\r\nHost: zuvi\r\nX-A: b\nX-C: d\r\n\r\n") << QList<int>{400};
}

void TestPageServer::requestsSentAByteAtATimeAreRead()
{
    // Each byte handed to the server on its own: the server reads on from where it stopped,
    // and reads the requests as it would have read them whole.
    QFETCH(QByteArray, sent);
    QFETCH(QList<int>, statuses);
    ServedTournament served;
    RawClient client(served.port);
    QTRY_COMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
    for (const char byte : std::as_const(sent)) {
        client.send(QByteArray(1, byte));
        client.socket().flush();
        QCoreApplication::processEvents();
    }
    QList<int> got;
    for (const Answer &answer : client.answers(statuses.size()))
        got.append(answer.status);
    QCOMPARE(got, statuses);
}

void TestPageServer::aFloodOfConnectionsLeavesThePageServing_data()
{
    QTest::addColumn<int>("addresses");
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("servedDuring");
    // 1,100 connections, each sending half a request and then nothing, under the usual
    // limit of 1,024 open files.
    QTest::newRow("one machine: 32 held, the others closed at once")
        << 1 << PageServer::kConnectionsPerAddress << true;
    QTest::newRow("100 machines: 512 held in all") << 100 << PageServer::kConnections << false;
}

void TestPageServer::aFloodOfConnectionsLeavesThePageServing()
{
    QFETCH(int, addresses);
    QFETCH(int, held);
    QFETCH(bool, servedDuring);
    const FileLimit limit(1024);
    ServedTournament served;
    const int filesBefore = openFiles();
    // Two processes of 550 connections each: this one keeps its files for the page.
    QList<QProcess *> flood;
    for (int part = 0; part < 2; ++part) {
        auto *holder = new QProcess(this);
        holder->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--hold-connections"), QString::number(served.port),
                       QStringLiteral("550"), QStringLiteral("1"), QString::number(addresses)});
        flood.append(holder);
    }
    const auto opened = [&flood] {
        int sum = 0;
        for (QProcess *holder : std::as_const(flood)) {
            if (!holder->canReadLine())
                return -1;
            sum += holder->peek(32).trimmed().toInt();
        }
        return sum;
    };
    QTRY_VERIFY_WITH_TIMEOUT(opened() >= 0, 60000);
    QCOMPARE(opened(), 1100);
    QTRY_COMPARE_WITH_TIMEOUT(served.server.openConnections(), held, 10000);

    // A game recorded at the desk while they are held: a phone of another address has it
    // within a second.
    recordAtRow(served.model, 0, QStringLiteral("Full Win"), 4, 1);
    if (servedDuring) {
        RawClient phone(served.port, QStringLiteral("127.0.0.2"));
        phone.send("GET /state.json HTTP/1.1\r\nHost: zuvi\r\nConnection: close\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(!phone.answers(1, 0).isEmpty(), 1000);
        QCOMPARE(phone.answers(1).first().status, 200);
        QVERIFY(phone.answers(1).first().body.contains("\"recorded\":true"));
    }
    // They go: nothing is left behind, and the page serves everyone again.
    for (QProcess *holder : std::as_const(flood)) {
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(10000));
        delete holder;
    }
    QTRY_COMPARE_WITH_TIMEOUT(served.server.openConnections(), 0, 5000);
    RawClient phone(served.port, QStringLiteral("127.0.0.3"));
    phone.send("GET /state.json HTTP/1.1\r\nHost: zuvi\r\nConnection: close\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!phone.answers(1, 0).isEmpty(), 1000);
    QCOMPARE(phone.answers(1).first().status, 200);
    QVERIFY(phone.closedByServer());
    phone.socket().abort();
    QTRY_COMPARE_WITH_TIMEOUT(openFiles(), filesBefore, 5000);
}

void TestPageServer::aResumedTournamentServesThePageAgain_data()
{
    QTest::addColumn<bool>("resumed");
    QTest::newRow("resumed: served again at its address and port") << true;
    QTest::newRow("declined: not served") << false;
}

void TestPageServer::aResumedTournamentServesThePageAgain()
{
    QFETCH(bool, resumed);
    TempInstall install;
    // A port free on the loopback, as the organiser would type one.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    {
        SqliteTournamentStore store;
        TournamentProgress model(&store);
        model.addEntrant(QStringLiteral("Lovelace, Ada"), QStringLiteral("Stark"));
        model.addEntrant(QStringLiteral("Snow, Jon"), QStringLiteral("Stark"));
        model.startRound(QStringLiteral("2"));
        ReportDesk desk(model);
        PageServer server(&desk);
        PageDialog dialog(&server);
        dialog.findChild<QSpinBox *>(QStringLiteral("PagePort"))->setValue(port);
        dialog.findChild<QPushButton *>(QStringLiteral("PageStart"))->click();
        QVERIFY(server.isServing());
        // Zuvi stops (killed) with the page served.
    }
    SqliteTournamentStore store;
    TournamentProgress model(&store);
    QVERIFY(model.loadStored());
    if (resumed)
        model.resume();
    else
        model.discard();
    ReportDesk desk(model);
    QWidget window;
    PageServer *server = restorePage(&desk, &window, resumed);
    if (!resumed) {
        QVERIFY(!server);
        QVERIFY(model.pageServedAt().isEmpty());
        return;
    }
    QVERIFY(server && server->isServing());
    QCOMPARE(server->lastPort(), port);
    const Fetched state = fetch(QStringLiteral("http://127.0.0.1:%1/state.json").arg(port));
    QCOMPARE(state.status, 200);
    QVERIFY(state.body.contains("Lovelace, Ada"));
    // Its dialog shows where it is served; stopped there, a later resume leaves it off.
    PageDialog dialog(server);
    QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("PagePort"))->value(), int(port));
    dialog.findChild<QPushButton *>(QStringLiteral("PageStart"))->click();
    QVERIFY(!server->isServing());
    SqliteTournamentStore later;
    TournamentProgress third(&later);
    QVERIFY(third.loadStored());
    third.resume();
    ReportDesk thirdDesk(third);
    QVERIFY(!restorePage(&thirdDesk, &window, true));
}

int main(int argc, char *argv[])
{
    // The far side of the flood test, in a process of its own.
    if (argc == 6 && qstrcmp(argv[1], "--hold-connections") == 0)
        return holdConnections(argv);
    QApplication app(argc, argv);
    TestPageServer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pageserver.moc"
