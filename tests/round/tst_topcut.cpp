// The seeds of a top cut from the final standings and the order of its first round.

#include "round/topcut.h"

#include <QSet>
#include <QTest>

using namespace Zuvi::Round;

class TestTopCut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seedsComeFromStandings_data();
    void seedsComeFromStandings();
    void firstRoundKeepsBestSeedsApart_data();
    void firstRoundKeepsBestSeedsApart();
    void firstRoundOrderOfSmallBrackets_data();
    void firstRoundOrderOfSmallBrackets();
};

namespace {

// Standings rows from names in order; a name written "-Name" dropped.
QList<CutStandingsRow> standingsOf(const QStringList &names)
{
    QList<CutStandingsRow> rows;
    for (const QString &name : names) {
        if (name.startsWith(QLatin1Char('-')))
            rows.append({name.mid(1), true});
        else
            rows.append({name, false});
    }
    return rows;
}

// The round in which the players at two places of the first round's order can meet at the
// earliest (1 = the first round): the rounds until both sit in the same section of the bracket.
int meetingRound(int place1, int place2)
{
    int round = 1;
    for (int diff = place1 ^ place2; diff > 1; diff >>= 1)
        ++round;
    return round;
}

int log2Of(int power)
{
    int k = 0;
    while ((1 << k) < power)
        ++k;
    return k;
}

} // namespace

void TestTopCut::seedsComeFromStandings_data()
{
    QTest::addColumn<QStringList>("standings");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("seeds");
    QTest::addColumn<QString>("error");

    QTest::newRow("top 2 of four")
        << QStringList{"Ann", "Bob", "Cid", "Dee"} << 2 << QStringList{"Ann", "Bob"} << "";
    QTest::newRow("ties keep the order the standings gave them")
        << QStringList{"Zed", "Amy", "Max", "Bea", "Kim"} << 4
        << QStringList{"Zed", "Amy", "Max", "Bea"} << "";
    QTest::newRow("dropped entrant in the top 4: the next moves up")
        << QStringList{"Ann", "-Bob", "Cid", "Dee", "Eve", "Fay"} << 4
        << QStringList{"Ann", "Cid", "Dee", "Eve"} << "";
    QTest::newRow("dropped leader: every seed moves up")
        << QStringList{"-Ann", "Bob", "Cid", "Dee"} << 2 << QStringList{"Bob", "Cid"} << "";
    QTest::newRow("dropped entrant below the cut changes nothing")
        << QStringList{"Ann", "Bob", "-Cid", "Dee"} << 2 << QStringList{"Ann", "Bob"} << "";
    QTest::newRow("exactly enough after a drop")
        << QStringList{"Ann", "Bob", "-Cid", "Dee", "Eve"} << 4
        << QStringList{"Ann", "Bob", "Dee", "Eve"} << "";

    QStringList forty;
    for (int i = 1; i <= 40; ++i)
        forty.append(QStringLiteral("P%1").arg(i));
    QTest::newRow("top 32 of forty") << forty << 32 << forty.first(32) << "";

    QTest::newRow("fewer entrants than the cut")
        << QStringList{"A", "B", "C", "D", "E", "F"} << 8 << QStringList{}
        << "A top 8 needs 8 entrants who have not dropped; there are 6.";
    QTest::newRow("enough rows but drops leave too few")
        << QStringList{"A", "-B", "C", "D", "-E", "F", "G", "H"} << 8 << QStringList{}
        << "A top 8 needs 8 entrants who have not dropped; there are 6.";
    QTest::newRow("one entrant left")
        << QStringList{"-A", "B", "-C"} << 2 << QStringList{}
        << "A top 2 needs 2 entrants who have not dropped; there is 1.";
    QTest::newRow("no standings") << QStringList{} << 4 << QStringList{}
                                  << "A top 4 needs 4 entrants who have not dropped; there are 0.";
    QTest::newRow("size not a power of two")
        << QStringList{"A", "B", "C", "D", "E", "F"} << 6 << QStringList{}
        << "A top cut has 2, 4, 8, 16 or 32 entrants, not 6.";
    QTest::newRow("size 64 is beyond the largest cut")
        << forty << 64 << QStringList{} << "A top cut has 2, 4, 8, 16 or 32 entrants, not 64.";
    QTest::newRow("size 1") << QStringList{"A", "B"} << 1 << QStringList{}
                            << "A top cut has 2, 4, 8, 16 or 32 entrants, not 1.";
    QTest::newRow("size 0") << QStringList{"A", "B"} << 0 << QStringList{}
                            << "A top cut has 2, 4, 8, 16 or 32 entrants, not 0.";
    QTest::newRow("negative size") << QStringList{"A", "B"} << -2 << QStringList{}
                                   << "A top cut has 2, 4, 8, 16 or 32 entrants, not -2.";
}

void TestTopCut::seedsComeFromStandings()
{
    QFETCH(QStringList, standings);
    QFETCH(int, size);
    QFETCH(QStringList, seeds);
    QFETCH(QString, error);

    const CutSeeding seeding = seedTopCut(standingsOf(standings), size);
    QCOMPARE(seeding.seeds, seeds);
    QCOMPARE(seeding.errorString, error);
    QCOMPARE(seeding.isValid(), error.isEmpty());
}

void TestTopCut::firstRoundKeepsBestSeedsApart_data()
{
    QTest::addColumn<int>("size");
    for (const int size : cutSizes())
        QTest::addRow("%d seeds", size) << size;
}

void TestTopCut::firstRoundKeepsBestSeedsApart()
{
    QFETCH(int, size);

    const QList<std::pair<int, int>> games = firstRoundOrder(size);
    QCOMPARE(games.size(), size / 2);

    // The place of each seed in the bracket, counted from 0 down the first round.
    QList<int> placeOf(size + 1, -1);
    for (qsizetype i = 0; i < games.size(); ++i) {
        QCOMPARE(games.at(i).first + games.at(i).second, size + 1);
        QVERIFY2(games.at(i).first < games.at(i).second, "the better seed is listed first");
        for (const int seed : {games.at(i).first, games.at(i).second}) {
            QVERIFY(seed >= 1 && seed <= size);
            QCOMPARE(placeOf.at(seed), -1);
            placeOf[seed] = int(2 * i + (seed == games.at(i).first ? 0 : 1));
        }
    }

    // Seeds 1 and 2 meet in the final at the earliest, seeds 1 to 4 in the semifinals, 1 to
    // 8 in the quarterfinals: the top 2^j seeds are in different sections until round k - j + 1.
    const int rounds = log2Of(size);
    for (int better = 1; better <= size; ++better) {
        for (int worse = better + 1; worse <= size; ++worse) {
            const int earliest = rounds - log2Of(worse) + 1;
            if (meetingRound(placeOf.at(better), placeOf.at(worse)) < earliest) {
                QFAIL(qPrintable(QStringLiteral("seeds %1 and %2 can meet in round %3")
                                     .arg(better)
                                     .arg(worse)
                                     .arg(meetingRound(placeOf.at(better), placeOf.at(worse)))));
            }
        }
    }
    QCOMPARE(meetingRound(placeOf.at(1), placeOf.at(2)), rounds);
}

void TestTopCut::firstRoundOrderOfSmallBrackets_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("2") << 2 << QList<int>{1, 2};
    QTest::newRow("4") << 4 << QList<int>{1, 4, 2, 3};
    QTest::newRow("8") << 8 << QList<int>{1, 8, 4, 5, 2, 7, 3, 6};
    QTest::newRow("16") << 16 << QList<int>{1, 16, 8, 9, 4, 13, 5, 12, 2, 15, 7, 10, 3, 14, 6, 11};
    QTest::newRow("not a cut size: 6") << 6 << QList<int>{};
    QTest::newRow("not a cut size: 64") << 64 << QList<int>{};
    QTest::newRow("not a cut size: 0") << 0 << QList<int>{};
}

void TestTopCut::firstRoundOrderOfSmallBrackets()
{
    QFETCH(int, size);
    QFETCH(QList<int>, order);

    QList<int> flat;
    for (const auto &[first, second] : firstRoundOrder(size))
        flat << first << second;
    QCOMPARE(flat, order);
}

QTEST_APPLESS_MAIN(TestTopCut)
#include "tst_topcut.moc"
