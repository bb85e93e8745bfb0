// The players' page in a real browser (Chromium, headless, a phone's width): it shows the
// round and the pairing from Zuvi's data, finds a name, and shows every name as text.

#include "page/pagefixture.h"
#include "support/rowgame.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>

using namespace Zuvi;
using namespace Zuvi::Test;

namespace {

/// Runs headless Chromium on url with the extra arguments; returns what it printed, or
/// fails the test. The page server answers from this process while it waits.
QByteArray runBrowser(const QString &url, const QStringList &extra, QSize window = {375, 900})
{
    QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty())
        browser = QStandardPaths::findExecutable(QStringLiteral("chromium-browser"));
    if (browser.isEmpty()) {
        QTest::qFail("Chromium is not installed (Debian package chromium, which make test "
                     "installs)",
                     __FILE__, __LINE__);
        return {};
    }
    QTemporaryDir profile;
    QProcess process;
    QStringList arguments{
        QStringLiteral("--headless=new"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-dev-shm-usage"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--user-data-dir=") + profile.path(),
        QStringLiteral("--virtual-time-budget=5000"),
        QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height())};
    arguments += extra;
    arguments.append(url);
    process.start(browser, arguments);
    QElapsedTimer waited;
    waited.start();
    while (process.state() != QProcess::NotRunning && waited.elapsed() < 90000)
        QTest::qWait(50);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        QTest::qFail("Chromium did not finish", __FILE__, __LINE__);
    }
    return process.readAllStandardOutput();
}

/// The arguments that make Chromium run script in every page it opens, as a content script
/// of a test extension kept in folder (the page itself runs no script but its own).
QStringList withScript(const QTemporaryDir &folder, const QByteArray &script)
{
    QFile manifest(folder.filePath(QStringLiteral("manifest.json")));
    QFile code(folder.filePath(QStringLiteral("player.js")));
    if (!manifest.open(QIODevice::WriteOnly) || !code.open(QIODevice::WriteOnly)) {
        QTest::qFail("the test extension cannot be written", __FILE__, __LINE__);
        return {};
    }
    manifest.write(R"({"manifest_version": 3, "name": "player", "version": "1",
        "content_scripts": [{"matches": ["<all_urls>"], "js": ["player.js"],
                             "run_at": "document_idle"}]})");
    code.write(script);
    return {QStringLiteral("--dump-dom"), QStringLiteral("--load-extension=") + folder.path(),
            QStringLiteral("--disable-extensions-except=") + folder.path()};
}

} // namespace

class TestPageBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageShowsTheRoundAndFindsAName();
    void pageFitsAPhone();
    void standingsFitAPhone();
    void pageShowsWhatTheRoomWaitsFor_data();
    void pageShowsWhatTheRoomWaitsFor();
    void aPrivateLinkShowsThePlayersGameOnly();
    void aPlayerReportsThroughTheirPrivateLink();
};

void TestPageBrowser::pageShowsTheRoundAndFindsAName()
{
    ServedTournament served;
    const QString dom = QString::fromUtf8(runBrowser(
        served.url(QStringLiteral("/#find=")) + QUrl::toPercentEncoding(QStringLiteral("zoë")),
        {QStringLiteral("--dump-dom")}));
    QVERIFY2(dom.contains(QStringLiteral("Round 1 of 2")), qPrintable(dom));
    QVERIFY(dom.contains(QStringLiteral("Up to date: heard from Zuvi")));
    QVERIFY(dom.contains(QStringLiteral("O'Neil, Bran")));
    // A name written right to left is isolated: it cannot turn the text around it.
    QVERIFY(dom.contains(QString::fromUtf8("<bdi>כהן, שרה</bdi>")));
    // The name with markup is text: escaped in the page, never an element.
    QVERIFY(dom.contains(QStringLiteral("&lt;b&gt;Zoë&lt;/b&gt; &amp; co")));
    QVERIFY(!dom.contains(QStringLiteral("<b>Zoë</b>")));
    // Found by a part of the name, in any case: the table and the opponent.
    QVERIFY2(dom.contains(QStringLiteral("<bdi>&lt;b&gt;Zoë&lt;/b&gt; &amp; co</bdi>: table 1 "
                                         "against <bdi>O'Neil, Bran</bdi>")),
             qPrintable(dom));
}

void TestPageBrowser::pageFitsAPhone()
{
    ServedTournament served;
    served.desk.setTakeReports(true);
    const QString url =
        served.url(QStringLiteral("/#find=")) + QUrl::toPercentEncoding(QStringLiteral("zoë"));
    QTemporaryDir dir;
    // A phone, and a laptop; kept for a look (and the README) where ZUVI_PAGE_PICTURES
    // names a folder.
    const QString keep = qEnvironmentVariable("ZUVI_PAGE_PICTURES");
    // A player's private link on a phone too.
    const QString link = served.url(QStringLiteral("/p/") +
                                    served.desk.playerCode(served.model.seats().at(0).player2));
    for (const auto &[name, size, address] :
         {std::tuple{QStringLiteral("phone"), QSize(375, 812), url},
          std::tuple{QStringLiteral("laptop"), QSize(1280, 800), url},
          std::tuple{QStringLiteral("link-phone"), QSize(375, 812), link}}) {
        const QString picture = dir.filePath(name + QStringLiteral(".png"));
        runBrowser(address, {QStringLiteral("--screenshot=") + picture}, size);
        QImage image(picture);
        QVERIFY2(!image.isNull(), "no screenshot");
        QCOMPARE(image.width(), size.width());
        if (!keep.isEmpty())
            QVERIFY(image.save(QDir(keep).filePath(QStringLiteral("page-%1.png").arg(name))));
    }
}

namespace {
/// What a row of pageShowsWhatTheRoomWaitsFor does to the tournament before the page opens.
enum class Setup {
    AsStarted,
    ClockRunning,
    RoundEndedWithADrop,
    PairingUnpublished,
};
} // namespace

void TestPageBrowser::standingsFitAPhone()
{
    // Long names, houses, powers and a dropped entrant in the standings of a phone 375
    // pixels wide: nothing reaches beyond its width (the page measures itself for the test).
    MemoryTournamentStore store;
    TournamentProgress model(&store);
    model.setRandomSource([] { return 0.0; });
    for (const char *name : {"Featherstonehaugh-Cholmondeley, Maximiliana", "Lovelace, Ada",
                             "Ng, Bo", "Wolfeschlegelsteinhausen, Hubert"})
        model.addEntrant(QString::fromUtf8(name), QStringLiteral("Targaryen of Dragonstone"));
    model.startRound(QStringLiteral("3"));
    while (!model.openSeats().isEmpty())
        recordAtRow(model, 0, QStringLiteral("Full Win"), 12345.5, 1);
    model.endRound();
    // A dropped entrant's mark beside a long name.
    QVERIFY(model.removeEntrantNamed(QStringLiteral("Wolfeschlegelsteinhausen, Hubert")));
    ReportDesk desk(model);
    PageServer server(&desk);
    QString problem;
    const quint16 port = server.start(QHostAddress::LocalHost, 0, &problem);
    QVERIFY2(port, qPrintable(problem));
    QTemporaryDir extension;
    // Headless Chromium keeps its window at least 500 pixels wide: the page is laid out at
    // 375 and measured by its widest element.
    const QStringList arguments = withScript(extension, R"(
        document.documentElement.style.width = '375px';
        const measure = setInterval(() => {
          if (document.getElementById('standings-section').hidden)
            return;
          clearInterval(measure);
          const rights = Array.from(document.querySelectorAll('body *'),
                                    (element) => element.getBoundingClientRect().right);
          document.body.dataset.width = String(Math.ceil(Math.max(...rights)));
        }, 100);)");
    const QString dom = QString::fromUtf8(
        runBrowser(QStringLiteral("http://127.0.0.1:%1/").arg(port), arguments, {375, 812}));
    QVERIFY2(dom.contains(QStringLiteral("Featherstonehaugh")), qPrintable(dom));
    QVERIFY(dom.contains(QStringLiteral("<span class=\"tag\">dropped</span>")));
    const QRegularExpressionMatch width =
        QRegularExpression(QStringLiteral("data-width=\"(\\d+)\"")).match(dom);
    QVERIFY2(width.hasMatch(), qPrintable(dom));
    QVERIFY2(width.captured(1).toInt() <= 375, qPrintable(width.captured(1)));
    const QString keep = qEnvironmentVariable("ZUVI_PAGE_PICTURES");
    if (!keep.isEmpty())
        runBrowser(QStringLiteral("http://127.0.0.1:%1/").arg(port),
                   {QStringLiteral("--screenshot=") +
                    QDir(keep).filePath(QStringLiteral("page-standings-phone.png"))},
                   {375, 812});
}

void TestPageBrowser::pageShowsWhatTheRoomWaitsFor_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");
    QTest::newRow("a malformed link to a name: the page still polls")
        << Setup::AsStarted << "/#find=%"
        << QStringList{"Up to date: heard from Zuvi", "Round 1 of 2"}
        << QStringList{"No connection"};
    QTest::newRow("a name without its accent")
        << Setup::AsStarted << "/#find=ZOE"
        << QStringList{"<bdi>&lt;b&gt;Zoë&lt;/b&gt; &amp; co</bdi>: table 1 against"}
        << QStringList{"No one of that name."};
    QTest::newRow("a name in the other order")
        << Setup::AsStarted << "/#find=bran%20o'neil"
        << QStringList{"<bdi>O'Neil, Bran</bdi>: table 1 against"}
        << QStringList{"No one of that name."};
    QTest::newRow("words that are no one's")
        << Setup::AsStarted << "/#find=snow%20bran" << QStringList{"No one of that name."}
        << QStringList{};
    QTest::newRow("the clock counts down on the phone")
        << Setup::ClockRunning << "/" << QStringList{"<p id=\"clock\" class=\"clock\">00:"}
        << QStringList{"<p id=\"clock\" class=\"clock\"></p>"};
    QTest::newRow("between rounds: no clock, the dropped entrant marked")
        << Setup::RoundEndedWithADrop << "/#find=snow"
        << QStringList{"Round 1 has ended", "<p id=\"clock\" class=\"clock\"></p>",
                       "<bdi>Snow, Jon</bdi><span class=\"tag\">dropped</span>",
                       "score 1 (dropped)"}
        << QStringList{};
    QTest::newRow("a pairing waiting to be published")
        << Setup::PairingUnpublished << "/" << QStringList{"Round 2: pairings coming"}
        << QStringList{"Round 1 has ended", "Round 2 of 2"};
}

void TestPageBrowser::pageShowsWhatTheRoomWaitsFor()
{
    QFETCH(Setup, setup);
    QFETCH(QString, link);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    ServedTournament served;
    switch (setup) {
    case Setup::AsStarted:
        break;
    case Setup::ClockRunning:
        served.model.startClock(50);
        break;
    case Setup::RoundEndedWithADrop:
    case Setup::PairingUnpublished:
        served.model.startClock(50);
        QVERIFY(served.model.removeEntrantNamed(QStringLiteral("Snow, Jon")));
        while (!served.model.openSeats().isEmpty())
            recordAtRow(served.model, 0, QStringLiteral("True Draw"), 1, 1);
        served.model.endRound();
        if (setup == Setup::PairingUnpublished) {
            served.model.setReviewPairings(true);
            served.model.startRound(QStringLiteral("2"));
        }
        break;
    }
    const QString dom =
        QString::fromUtf8(runBrowser(served.url(link), {QStringLiteral("--dump-dom")}));
    for (const QString &text : std::as_const(shown))
        QVERIFY2(dom.contains(text), qPrintable(text + QStringLiteral(" in ") + dom));
    for (const QString &text : std::as_const(notShown))
        QVERIFY2(!dom.contains(text), qPrintable(text + QStringLiteral(" in ") + dom));
}

void TestPageBrowser::aPrivateLinkShowsThePlayersGameOnly()
{
    ServedTournament served;
    served.desk.setTakeReports(true);
    const QString zoe = served.model.seats().at(0).player2;
    const QString code = served.desk.playerCode(zoe);
    const QString dom = QString::fromUtf8(
        runBrowser(served.url(QStringLiteral("/p/") + code), {QStringLiteral("--dump-dom")}));
    // The player's own game first, as text; the results and powers name both players.
    QVERIFY2(dom.contains(QStringLiteral("<bdi>&lt;b&gt;Zoë&lt;/b&gt; &amp; co</bdi>: table 1 "
                                         "against <bdi>O'Neil, Bran</bdi>.")),
             qPrintable(dom));
    QVERIFY(dom.contains(QStringLiteral("Power of <bdi>&lt;b&gt;Zoë&lt;/b&gt; &amp; co</bdi>")));
    // A choice of the list is plain text: the name in it between Unicode isolates.
    QVERIFY(dom.contains(QStringLiteral("\u2068O'Neil, Bran\u2069: Full Win")));
    QVERIFY(!dom.contains(QStringLiteral("<b>Zoë</b>")));
    // No one's code is on the page, the link's own included (it is only in the address).
    for (const Progress::Entrant &entrant : served.model.entrants())
        QVERIFY(!dom.contains(served.desk.playerCode(entrant.name)));
    // Without a private link there is no report form: only the way to one's own page.
    const QString plain = QString::fromUtf8(
        runBrowser(served.url(QStringLiteral("/")), {QStringLiteral("--dump-dom")}));
    QVERIFY2(plain.contains(QStringLiteral("<form id=\"report\" novalidate=\"\" hidden=\"\">")),
             qPrintable(plain));
    QVERIFY(plain.contains(QStringLiteral("Code on your player card")));
    // A link whose code is no one's says so, and offers no report.
    const QString unknown = QString::fromUtf8(
        runBrowser(served.url(QStringLiteral("/p/ACDEFGHJK")), {QStringLiteral("--dump-dom")}));
    QVERIFY2(unknown.contains(QStringLiteral("not on any player card")), qPrintable(unknown));
}

void TestPageBrowser::aPlayerReportsThroughTheirPrivateLink()
{
    // Both players of table 1 open their own links; the page's form is filled and sent as a
    // player would (by a content script of a test extension, since the page runs no script
    // but its own): the two reports agree and the game is recorded.
    ServedTournament served;
    served.desk.setTakeReports(true);
    QTemporaryDir extension;
    const QStringList arguments = withScript(extension, R"(
        const play = setInterval(() => {
          const form = document.getElementById('report');
          const result = document.getElementById('report-result');
          if (!form || form.hidden || result.options.length < 2)
            return;
          clearInterval(play);
          result.value = 'Full Win';
          document.getElementById('report-power1').value = '7';
          document.getElementById('report-power2').value = '3';
          document.getElementById('report-send').click();
        }, 100);)");
    const Progress::Seat seat = served.model.seats().at(0);
    const QString first = QString::fromUtf8(runBrowser(
        served.url(QStringLiteral("/p/") + served.desk.playerCode(seat.player1)), arguments));
    QVERIFY2(first.contains(QStringLiteral("your report for table 1 is with the organiser")),
             qPrintable(first));
    QCOMPARE(served.desk.tableReports(1), Progress::TableReports::Reported);
    const QString second = QString::fromUtf8(runBrowser(
        served.url(QStringLiteral("/p/") + served.desk.playerCode(seat.player2).toLower()),
        arguments));
    QVERIFY2(second.contains(QStringLiteral("the result of table 1 is recorded")),
             qPrintable(second));
    QCOMPARE(served.model.games().size(), 1);
    QCOMPARE(served.model.games().first().result1, QStringLiteral("Full Win"));
    QCOMPARE(served.model.games().first().power1, 7.0);
}

QTEST_MAIN(TestPageBrowser)
#include "tst_pagebrowser.moc"
