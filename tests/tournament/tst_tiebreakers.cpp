// The standings' order among entrants of equal score, and the ranks they share.

#include "tournament/standingsorder.h"

#include "round/scoring.h"
#include "tournament/progresstypes.h"

#include <QTest>

#include <algorithm>

using namespace Zuvi;
using Round::Tiebreaker;

namespace {

using Tiebreakers = QList<Tiebreaker>;

// "Ann>Ben:Full Win" is a game of Ann (player 1) against Ben with Ann's result; "Eve>Bye:Full
// Win" a bye.
QList<Progress::Game> gamesOf(const QStringList &texts)
{
    QList<Progress::Game> games;
    for (const QString &text : texts) {
        Progress::Game game;
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        const QStringList players = text.left(colon).split(QLatin1Char('>'));
        game.id = games.size() + 1;
        game.player1 = players.at(0);
        game.player2 = players.at(1);
        game.result1 = text.mid(colon + 1);
        game.points1 = Round::player1Points(game.result1);
        games.append(game);
    }
    return games;
}

// "Ann 3 1" is Ann with score 3 and power 1; a fourth word "dropped" marks an entrant who
// left. The rows come back as the store gives them: score, power descending, name.
QList<Progress::StandingsRow> rowsOf(const QStringList &texts)
{
    QList<Progress::StandingsRow> rows;
    for (const QString &text : texts) {
        const QStringList words = text.split(QLatin1Char(' '));
        Progress::StandingsRow row;
        row.name = words.at(0);
        row.score = words.at(1).toDouble();
        row.power = words.at(2).toDouble();
        row.dropped = words.size() > 3;
        rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.power != b.power)
            return a.power > b.power;
        return a.name < b.name;
    });
    return rows;
}

// Two rounds of five with a bye each round: Eve's opponent in round 1 and Ben's in round 2
// is the bye. Everyone but Cat ends on 3.
const QStringList kByes = {"Ann>Ben:Full Win",  "Cat>Dan:Full Win",  "Eve>Bye:Full Win",
                           "Eve>Cat:Full Loss", "Ann>Dan:Full Loss", "Ben>Bye:Full Win"};
const QStringList kByeRows = {"Ann 3 1", "Ben 3 5", "Cat 6 0", "Dan 3 0", "Eve 3 0"};

// Dan drops after round 1, Fay enters for round 2.
const QStringList kLate = {"Ann>Ben:Full Win", "Cat>Dan:Full Win", "Ann>Fay:Full Loss",
                           "Cat>Ben:Modified Loss"};
const QStringList kLateRows = {"Ann 3 10", "Ben 2 0", "Cat 4 0", "Dan 0 0 dropped", "Fay 3 1"};

// Each of three beat another; each had a bye.
const QStringList kCycle = {"Ann>Ben:Full Win", "Cat>Bye:Full Win", "Ben>Cat:Full Win",
                            "Ann>Bye:Full Win", "Cat>Ann:Full Win", "Ben>Bye:Full Win"};
const QStringList kCycleRows = {"Ann 6 1", "Ben 6 2", "Cat 6 3"};

// Ben beat Ann; they end level on 3, Ann with more power.
const QStringList kMet = {"Ann>Ben:Full Loss", "Cat>Dan:Full Win", "Ann>Dan:Full Win",
                          "Ben>Cat:Full Loss"};
const QStringList kMetRows = {"Ann 3 9", "Ben 3 1", "Cat 6 0", "Dan 0 0"};

} // namespace

class TestTiebreakers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderValuesAndRanks_data();
    void orderValuesAndRanks();
    void chosenListSurvivesItsText_data();
    void chosenListSurvivesItsText();
};

void TestTiebreakers::orderValuesAndRanks_data()
{
    QTest::addColumn<QStringList>("games");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<Tiebreakers>("chosen");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("firstValues"); ///< the first column's texts, in order
    QTest::addColumn<QList<int>>("ranks");

    QTest::newRow("power alone keeps the stored order")
        << kByes << kByeRows << Tiebreakers{Tiebreaker::Power}
        << QStringList{"Cat", "Ben", "Ann", "Dan", "Eve"} << QStringList{}
        << QList<int>{1, 2, 3, 4, 4};
    QTest::newRow("byes are left out of the opponents' score")
        << kByes << kByeRows << Tiebreakers{Tiebreaker::OpponentsScore}
        << QStringList{"Cat", "Eve", "Dan", "Ann", "Ben"}
        << QStringList{"3.00", "6.00", "4.50", "3.00", "3.00"} << QList<int>{1, 2, 3, 4, 4};
    QTest::newRow("power after the opponents' score parts a shared rank")
        << kByes << kByeRows << Tiebreakers{Tiebreaker::OpponentsScore, Tiebreaker::Power}
        << QStringList{"Cat", "Eve", "Dan", "Ben", "Ann"}
        << QStringList{"3.00", "6.00", "4.50", "3.00", "3.00"} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("a late entrant averages its own games, a dropped opponent still counts")
        << kLate << kLateRows << Tiebreakers{Tiebreaker::OpponentsScore}
        << QStringList{"Cat", "Fay", "Ann", "Ben", "Dan"}
        << QStringList{"1.00", "3.00", "2.50", "3.50", "4.00"} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("extended strength averages the opponents' strengths")
        << kLate << kLateRows << Tiebreakers{Tiebreaker::ExtendedOpponentsScore}
        << QStringList{"Cat", "Ann", "Fay", "Ben", "Dan"}
        << QStringList{"3.75", "3.25", "2.50", "1.75", "1.00"} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("win percentage counts each share at least one third")
        << kLate << kLateRows << Tiebreakers{Tiebreaker::OpponentsWinPercentage}
        << QStringList{"Cat", "Ann", "Fay", "Ben", "Dan"}
        << QStringList{"41.67", "75.00", "50.00", "50.00", "50.00"} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("head-to-head puts the winner of two who met first")
        << kMet << kMetRows << Tiebreakers{Tiebreaker::HeadToHead, Tiebreaker::Power}
        << QStringList{"Cat", "Ben", "Ann", "Dan"} << QStringList{"", "3.00", "0.00", ""}
        << QList<int>{1, 2, 3, 4};
    QTest::newRow("head-to-head waits for the tiebreakers chosen before it")
        << kMet << kMetRows << Tiebreakers{Tiebreaker::Power, Tiebreaker::HeadToHead}
        << QStringList{"Cat", "Ann", "Ben", "Dan"} << QStringList{"", "", "", ""}
        << QList<int>{1, 2, 3, 4};
    QTest::newRow("head-to-head leaves a three-way tie to the name")
        << kCycle << kCycleRows << Tiebreakers{Tiebreaker::HeadToHead}
        << QStringList{"Ann", "Ben", "Cat"} << QStringList{"", "", ""} << QList<int>{1, 1, 1};
    QTest::newRow("a three-way tie goes on to the next tiebreaker")
        << kCycle << kCycleRows
        << Tiebreakers{Tiebreaker::OpponentsScore, Tiebreaker::HeadToHead, Tiebreaker::Power}
        << QStringList{"Cat", "Ben", "Ann"} << QStringList{"6.00", "6.00", "6.00"}
        << QList<int>{1, 2, 3};
}

void TestTiebreakers::orderValuesAndRanks()
{
    QFETCH(QStringList, games);
    QFETCH(QStringList, rows);
    QFETCH(Tiebreakers, chosen);
    QFETCH(QStringList, order);
    QFETCH(QStringList, firstValues);
    QFETCH(QList<int>, ranks);

    const QList<Progress::StandingsRow> ordered =
        Progress::orderStandings(rowsOf(rows), gamesOf(games), chosen);
    QStringList names;
    QStringList values;
    for (const Progress::StandingsRow &row : ordered) {
        names.append(row.name);
        QCOMPARE(row.tiebreaks.size(), Round::tiebreakColumns(chosen).size());
        if (!row.tiebreaks.isEmpty())
            values.append(Round::tiebreakText(row.tiebreaks.first()));
    }
    QCOMPARE(names, order);
    QCOMPARE(values, firstValues);
    QCOMPARE(Progress::tiebreakRanks(ordered, chosen), ranks);
    // A dropped entrant keeps its row and its mark.
    for (const Progress::StandingsRow &row : ordered)
        QCOMPARE(row.dropped, rows.contains(row.name + QStringLiteral(" 0 0 dropped")));
}

void TestTiebreakers::chosenListSurvivesItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Tiebreakers>("chosen");

    QTest::newRow("nothing stored is power alone") << "" << Tiebreakers{Tiebreaker::Power};
    QTest::newRow("every tiebreaker in a chosen order")
        << "headtohead,winpercentage,extended,opponents,power"
        << Tiebreakers{Tiebreaker::HeadToHead, Tiebreaker::OpponentsWinPercentage,
                       Tiebreaker::ExtendedOpponentsScore, Tiebreaker::OpponentsScore,
                       Tiebreaker::Power};
    QTest::newRow("unknown and repeated words are left out")
        << "opponents,luck,opponents,power"
        << Tiebreakers{Tiebreaker::OpponentsScore, Tiebreaker::Power};
    QTest::newRow("only unknown words is power alone") << "luck" << Tiebreakers{Tiebreaker::Power};
}

void TestTiebreakers::chosenListSurvivesItsText()
{
    QFETCH(QString, text);
    QFETCH(Tiebreakers, chosen);

    QCOMPARE(Round::tiebreakersFromText(text), chosen);
    QCOMPARE(Round::tiebreakersFromText(Round::tiebreakersText(chosen)), chosen);
}

QTEST_APPLESS_MAIN(TestTiebreakers)
#include "tst_tiebreakers.moc"
