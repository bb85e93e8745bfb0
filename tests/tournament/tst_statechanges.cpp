// Comparing two states of the tournament, as a station does when another one changed it:
// each kind of change is told apart, so that the views follow exactly what moved and a game
// recorded elsewhere does not make the lists start again.

#include "tournament/statechanges.h"
#include "tournament/tablereports.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using namespace Zuvi::Progress;

namespace {

/// An open round 2 of four entrants, one game recorded.
State openRound()
{
    State s;
    s.started = true;
    s.roundsText = QStringLiteral("3");
    s.roundcounter = 2;
    s.roundOpen = true;
    s.pairingNumber = 3;
    for (const char *name : {"A", "B", "C", "D"})
        s.entrants.append(
            {QString::fromLatin1(name), QStringLiteral("Stark"), QStringLiteral("3(5)")});
    s.seats = {{QStringLiteral("A"), QStringLiteral("C"), true},
               {QStringLiteral("B"), QStringLiteral("D"), false}};
    Game game;
    game.id = 7;
    game.round = 2;
    game.pairing = 3;
    game.player1 = QStringLiteral("A");
    game.player2 = QStringLiteral("C");
    game.result1 = QStringLiteral("Full Win");
    s.games = {game};
    return s;
}

using Change = std::function<void(State &)>;

QString flagsOf(const StateChanges &c)
{
    QStringList flags;
    const std::pair<bool, const char *> all[] = {
        {c.clock, "clock"},         {c.samePairing, "samePairing"}, {c.pairing, "pairing"},
        {c.round, "round"},         {c.entrants, "entrants"},       {c.games, "games"},
        {c.published, "published"}, {c.reports, "reports"}};
    for (const auto &[set, name] : all) {
        if (set)
            flags.append(QString::fromLatin1(name));
    }
    return flags.join(QLatin1Char(' '));
}

} // namespace

class TestStateChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedValuesReadBackAsKept_data();
    void storedValuesReadBackAsKept();
    void damagedValuesReadAsANewTournament();
    void personalCodesAreKeptAsTheirJson_data();
    void personalCodesAreKeptAsTheirJson();
    void eachChangeIsToldApart_data();
    void eachChangeIsToldApart();
};

void TestStateChanges::eachChangeIsToldApart_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("flags");

    QTest::newRow("nothing") << Change([](State &) {}) << "samePairing";
    QTest::newRow("a game recorded at its seat") << Change([](State &s) {
        s.seats[1].recorded = true;
        Game g = s.games.first();
        g.id = 8;
        g.seat = 1;
        s.games.append(g);
    }) << "samePairing games";
    QTest::newRow("a game amended")
        << Change([](State &s) { s.games[0].power1 = 9; }) << "samePairing games";
    QTest::newRow("the opponents swapped")
        << Change([](State &s) { std::swap(s.seats[0].player2, s.seats[1].player2); }) << "pairing";
    QTest::newRow("the round paired again")
        << Change([](State &s) { s.pairingNumber = 4; }) << "pairing";
    QTest::newRow("the round ended") << Change([](State &s) {
        s.roundOpen = false;
        s.roundcounter = 3;
        s.seats.clear();
    }) << "pairing round";
    QTest::newRow("an entrant dropped")
        << Change([](State &s) { s.entrants[3].dropped = true; }) << "samePairing entrants";
    QTest::newRow("the clock started") << Change([](State &s) {
        s.clockRunning = true;
        s.clockEndMs = 1000;
    }) << "clock samePairing";
    QTest::newRow("pairings reviewed first")
        << Change([](State &s) { s.reviewPairings = true; }) << "samePairing published";
    QTest::newRow("a report came in") << Change([](State &s) {
        Report r;
        r.table = 2;
        r.reporter = 1;
        s.reports.reports.append(r);
    }) << "samePairing reports";
    QTest::newRow("the number of rounds changed")
        << Change([](State &s) { s.roundsText = QStringLiteral("4"); }) << "samePairing round";
}

void TestStateChanges::eachChangeIsToldApart()
{
    QFETCH(Change, change);
    QFETCH(QString, flags);
    const State before = openRound();
    State after = before;
    change(after);
    QCOMPARE(flagsOf(compareStates(before, after)), flags);
}

void TestStateChanges::storedValuesReadBackAsKept_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("asText");
    const std::pair<const char *, Change> states[] = {
        {"an open round", [](State &) {}},
        {"a running clock and every option",
         [](State &s) {
             s.clockRunning = true;
             s.clockEndMs = 1'800'000'000'123;
             s.clockLeftSeconds = 3599;
             s.avoidRematches = s.bigScreenOpen = s.reviewPairings = true;
             s.pageServedAt = QStringLiteral("192.168.1.20 8080");
             s.publishedRound = 2;
             s.publishedPairing = 3;
             s.startedAtMs = 1'700'000'000'000;
             s.randomFirst = 1;
         }},
        {"reports and personal codes",
         [](State &s) {
             s.takeReports = s.confirmReports = true;
             s.reports.round = 2;
             s.reports.pairing = 3;
             Report r;
             r.table = 2;
             r.reporter = 2;
             r.result1 = QStringLiteral("Full Win");
             r.power1 = 12.5;
             s.reports.reports.append(r);
             s.reports.refused.insert(1, 4);
             s.playerCodes.insert(QStringLiteral("A"), QStringLiteral("ACDEFGHJK"));
         }},
        {"the largest counters",
         [](State &s) {
             s.roundcounter = 32767;
             s.pairingNumber = 2'000'000'000;
             s.roundsText = QStringLiteral(" 12 rounds, l'été ");
         }},
    };
    for (const auto &[name, change] : states) {
        QTest::addRow("%s, kept as numbers (a file)", name) << change << false;
        QTest::addRow("%s, kept as text (a server)", name) << change << true;
    }
}

void TestStateChanges::storedValuesReadBackAsKept()
{
    QFETCH(Change, change);
    QFETCH(bool, asText);
    State kept = openRound();
    change(kept);
    QHash<QString, QVariant> stored;
    for (const auto &[key, value] : stateValues(kept))
        stored.insert(key, asText ? QVariant(value.toString()) : value);
    const State read = stateFromValues(stored);
    QCOMPARE(stateValues(read), stateValues(kept));
    // The lists are not values: they stay as the state had them.
    State withLists = openRound();
    takeStateValues(withLists, stored);
    QCOMPARE(withLists.seats.size(), kept.seats.size());
    QCOMPARE(withLists.entrants.size(), kept.entrants.size());
    QCOMPARE(withLists.games.size(), kept.games.size());
}

void TestStateChanges::personalCodesAreKeptAsTheirJson_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("plain and an apostrophe")
        << QStringList{QStringLiteral("Adams, Ann"), QStringLiteral("O'Brien, Pat")};
    QTest::newRow("quotes and backslashes") << QStringList{
        QStringLiteral("\"Ace\" Baker"), QStringLiteral("C:\\Dee\\"), QStringLiteral("\\\"")};
    QTest::newRow("control characters")
        << QStringList{QStringLiteral("tab\there"), QStringLiteral("line\nbreak\r"),
                       QString::fromUtf16(u"\u0001\u001f\b\f\u007f")};
    QTest::newRow("letters beyond ASCII")
        << QStringList{QStringLiteral("Ébert, Zoë"), QString::fromUtf16(u"\u05d3\u05df"),
                       QString::fromUtf16(u"\U0001F600 Smile"), QString::fromUtf16(u"\u202e"),
                       QStringLiteral("zz")};
}

void TestStateChanges::personalCodesAreKeptAsTheirJson()
{
    QFETCH(QStringList, names);
    QMap<QString, QString> codes;
    QJsonObject object;
    for (const QString &name : std::as_const(names)) {
        const QString code = QStringLiteral("ACDEFGHJ") + QLatin1Char("KMNPQ"[codes.size()]);
        codes.insert(name, code);
        object.insert(name, code);
    }
    const QString text = playerCodesText(codes);
    // The very text QJsonDocument writes, so that stored tournaments read and compare alike.
    QCOMPARE(text, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    QCOMPARE(playerCodesFromText(text), codes);
}

void TestStateChanges::damagedValuesReadAsANewTournament()
{
    const QHash<QString, QVariant> damaged{{QStringLiteral("roundcounter"), QStringLiteral("abc")},
                                           {QStringLiteral("pairing"), QVariant()},
                                           {QStringLiteral("started"), QStringLiteral("yes")},
                                           {QStringLiteral("reports"), QStringLiteral("{")},
                                           {QStringLiteral("randomFirst"), 99999}};
    const State read = stateFromValues(damaged);
    QCOMPARE(read.roundcounter, qint16(1));
    QCOMPARE(read.pairingNumber, 0);
    QVERIFY(!read.started);
    QVERIFY(read.reports.reports.isEmpty());
    // Out of a 16-bit counter's range: held at its end, never wrapped to a negative.
    QCOMPARE(read.randomFirst, qint16(32767));
}

QTEST_APPLESS_MAIN(TestStateChanges)
#include "tst_statechanges.moc"
