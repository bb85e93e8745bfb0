// The points of a game result and what player 2 is shown for it.

#include "round/scoring.h"

#include <QTest>

using namespace Zuvi::Round;

class TestScoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listHoldsTheFiveResultsInOrder();
    void resultGivesPointsAndOpposite_data();
    void resultGivesPointsAndOpposite();
    void drawRuleGivesBothPlayersPoints_data();
    void drawRuleGivesBothPlayersPoints();
    void storedDrawRuleReadsBack_data();
    void storedDrawRuleReadsBack();
};

void TestScoring::listHoldsTheFiveResultsInOrder()
{
    QCOMPARE(resultTexts(),
             QStringList({"Full Win", "Full Loss", "Modified Win", "Modified Loss", "True Draw"}));
}

void TestScoring::resultGivesPointsAndOpposite_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("player1");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("player2Shows");

    QTest::newRow("full win") << "Full Win" << 3 << true << "Full Loss";
    QTest::newRow("full loss") << "Full Loss" << 0 << true << "Full Win";
    QTest::newRow("modified win") << "Modified Win" << 2 << true << "Modified Loss";
    QTest::newRow("modified loss") << "Modified Loss" << 1 << true << "Modified Win";
    QTest::newRow("true draw gives player 1 two") << "True Draw" << 2 << true << "True Draw";
    QTest::newRow("empty") << "" << 0 << false << "";
    QTest::newRow("small letters") << "full win" << 0 << false << "";
    QTest::newRow("capitals") << "FULL WIN" << 0 << false << "";
    QTest::newRow("leading blank") << " Full Win" << 0 << false << "";
    QTest::newRow("trailing blank") << "True Draw " << 0 << false << "";
    QTest::newRow("typed text") << "Win" << 0 << false << "";
    QTest::newRow("bye") << "Bye" << 0 << false << "";
}

void TestScoring::resultGivesPointsAndOpposite()
{
    QFETCH(QString, result);
    QFETCH(int, player1);
    QFETCH(bool, known);
    QFETCH(QString, player2Shows);

    QCOMPARE(player1Points(result), player1);
    const int player2 = 3 - player1Points(result);
    QVERIFY(player2 >= 0 && player2 <= 3);
    const std::optional<QString> shown = player2Result(result);
    QCOMPARE(shown.has_value(), known);
    if (known) {
        QCOMPARE(*shown, player2Shows);
        // Player 2's result read as player 1's gives the other share of the 3 points,
        // except for the draw, which is split 2 to 1 in player 1's favour.
        if (result != QLatin1String("True Draw"))
            QCOMPARE(player1Points(*shown), player2);
    }
}

void TestScoring::drawRuleGivesBothPlayersPoints_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("player1");
    QTest::addColumn<int>("player2");
    QTest::addColumn<QString>("sentence");

    const int split = int(DrawRule::Split);
    const int each = int(DrawRule::OnePointEach);
    QTest::newRow("split: full win")
        << split << "Full Win" << 3 << 0 << "Player 1 gets 3, player 2 gets 0";
    QTest::newRow("split: full loss")
        << split << "Full Loss" << 0 << 3 << "Player 1 gets 0, player 2 gets 3";
    QTest::newRow("split: modified win")
        << split << "Modified Win" << 2 << 1 << "Player 1 gets 2, player 2 gets 1";
    QTest::newRow("split: modified loss")
        << split << "Modified Loss" << 1 << 2 << "Player 1 gets 1, player 2 gets 2";
    QTest::newRow("split: draw favours player 1")
        << split << "True Draw" << 2 << 1 << "Player 1 gets 2, player 2 gets 1";
    QTest::newRow("each: full win")
        << each << "Full Win" << 3 << 0 << "Player 1 gets 3, player 2 gets 0";
    QTest::newRow("each: full loss")
        << each << "Full Loss" << 0 << 3 << "Player 1 gets 0, player 2 gets 3";
    QTest::newRow("each: modified win")
        << each << "Modified Win" << 2 << 1 << "Player 1 gets 2, player 2 gets 1";
    QTest::newRow("each: modified loss is not a draw")
        << each << "Modified Loss" << 1 << 2 << "Player 1 gets 1, player 2 gets 2";
    QTest::newRow("each: draw is symmetric")
        << each << "True Draw" << 1 << 1 << "Player 1 gets 1, player 2 gets 1";
    QTest::newRow("each: a draw typed otherwise scores nothing")
        << each << "true draw" << 0 << 3 << "";
    QTest::newRow("split: empty") << split << "" << 0 << 3 << "";
}

void TestScoring::drawRuleGivesBothPlayersPoints()
{
    QFETCH(int, rule);
    QFETCH(QString, result);
    QFETCH(int, player1);
    QFETCH(int, player2);
    QFETCH(QString, sentence);

    QCOMPARE(player1Points(result, DrawRule(rule)), player1);
    QCOMPARE(player2Points(result, DrawRule(rule)), player2);
    QCOMPARE(pointsSentence(result, DrawRule(rule)), sentence);
    // A game recorded under the rule gives player 2 the same points when read back from
    // player 1's result and points alone (the documents and the standings' changes do so).
    QCOMPARE(player2PointsOf(result, player1), player2);
}

void TestScoring::storedDrawRuleReadsBack_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing stored") << qint64(0) << int(DrawRule::Split) << "3 points split 2 to 1";
    QTest::newRow("one each") << qint64(1) << int(DrawRule::OnePointEach) << "1 point each";
    QTest::newRow("unknown value") << qint64(7) << int(DrawRule::Split) << "3 points split 2 to 1";
    QTest::newRow("negative value")
        << qint64(-1) << int(DrawRule::Split) << "3 points split 2 to 1";
}

void TestScoring::storedDrawRuleReadsBack()
{
    QFETCH(qint64, value);
    QFETCH(int, rule);
    QFETCH(QString, text);

    QCOMPARE(drawRuleFromValue(value), DrawRule(rule));
    QCOMPARE(drawRuleText(drawRuleFromValue(value)), text);
}

QTEST_APPLESS_MAIN(TestScoring)
#include "tst_scoring.moc"
