// The scoring options through the windows: player 2's result says the points the chosen
// result gives, a bye's panel says what to choose or its Full Win is recorded with the
// pairing, and "New tournament…" starts registration afresh.

#include "support/roundfixture.h"

#include "registration/throne.h"
#include "roundwindow/tournament.h"
#include "tournament/tournamentprogress.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Zuvi;
using namespace Zuvi::Test;

namespace {

QAction *action(const Throne &throne, const char *name)
{
    return throne.findChild<QAction *>(QLatin1String(name));
}

/// "Draws…" with rule chosen in its dialog and OK clicked.
void chooseDraws(Throne &throne, const QString &rule)
{
    QTimer::singleShot(0, qApp, [rule] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("DrawsDialog")) {
            QTest::qFail("the draws dialog did not open", __FILE__, __LINE__);
            if (dialog)
                dialog->reject();
            return;
        }
        dialog->setTextValue(rule);
        dialog->accept();
    });
    action(throne, "Draws")->trigger();
}

} // namespace

class TestScoringWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playerTwosResultSaysItsPoints_data();
    void playerTwosResultSaysItsPoints();
    void byePanelSaysWhatToChoose();
    void byeFullWinIsRecordedWhenTheRoundStarts();
    void newTournamentAfterTheLastRoundAsksNothing();
    void newTournamentMidwayAsksFirst();
    void optionsChosenHereStartTheNextTournament();
};

void TestScoringWindows::playerTwosResultSaysItsPoints_data()
{
    QTest::addColumn<bool>("oneEach");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("points");

    QTest::newRow("full win") << false << "Full Win"
                              << "Full Loss"
                              << "Player 1 gets 3, player 2 gets 0";
    QTest::newRow("modified loss") << false << "Modified Loss"
                                   << "Modified Win"
                                   << "Player 1 gets 1, player 2 gets 2";
    QTest::newRow("draw split") << false << "True Draw"
                                << "True Draw"
                                << "Player 1 gets 2, player 2 gets 1";
    QTest::newRow("draw one each") << true << "True Draw"
                                   << "True Draw"
                                   << "Player 1 gets 1, player 2 gets 1";
}

void TestScoringWindows::playerTwosResultSaysItsPoints()
{
    QFETCH(bool, oneEach);
    QFETCH(QString, result);
    QFETCH(QString, shown);
    QFETCH(QString, points);

    RoundFixture f({kA, kB, kC, kD, kE});
    if (oneEach)
        f.throne->progress()->setDraws(Round::DrawRule::OnePointEach);
    Tournament *round = f.startRound();
    QVERIFY(round);
    auto *player2 = control<QLabel>(*round, "Player2Win");
    clickRow(round->MatchList1(), 0);
    QCOMPARE(player2->accessibleName(), QStringLiteral("Player 2's result"));
    chooseEntry(control<QComboBox>(*round, "Player1Win"), result);
    QCOMPARE(player2->text(), shown);
    QCOMPARE(player2->toolTip(), points);
    // A screen reader reads the result with its name, and the points with it.
    QCOMPARE(player2->accessibleName(), QStringLiteral("Player 2's result: %1").arg(shown));
    QCOMPARE(player2->accessibleDescription(), points);
    // Another game selected empties all of it.
    clickRow(round->MatchList1(), 1);
    QCOMPARE(player2->text(), QString());
    QCOMPARE(player2->toolTip(), QString());
    QCOMPARE(player2->accessibleName(), QStringLiteral("Player 2's result"));
}

void TestScoringWindows::byePanelSaysWhatToChoose()
{
    RoundFixture f({kA, kB, kC, kD, kE});
    Tournament *round = f.startRound();
    QVERIFY(round);
    auto *result1 = control<QComboBox>(*round, "Player1Win");
    const QString help = result1->accessibleDescription();
    const QString hint = QStringLiteral("A bye: choose Full Win for player 1");
    // Row 2 is Eve against the bye.
    clickRow(round->MatchList1(), 2);
    QCOMPARE(result1->toolTip(), hint);
    QVERIFY(result1->accessibleDescription().startsWith(hint));
    clickRow(round->MatchList1(), 0);
    QCOMPARE(result1->toolTip(), QString());
    QCOMPARE(result1->accessibleDescription(), help);
}

void TestScoringWindows::byeFullWinIsRecordedWhenTheRoundStarts()
{
    RoundFixture f({kA, kB, kC, kD, kE});
    QAction *bye = action(*f.throne, "ByeFullWin");
    QVERIFY(bye);
    QVERIFY(!bye->isChecked());
    bye->trigger();
    QVERIFY(bye->isChecked());
    Tournament *round = f.startRound();
    QVERIFY(round);
    QCOMPARE(rowCount(round->MatchList1()), 2);
    QCOMPARE(f.row(kE), StandingsRow(3, 0));
    QCOMPARE(f.count(QStringLiteral("ZuviGame")), 1);
}

void TestScoringWindows::newTournamentAfterTheLastRoundAsksNothing()
{
    RoundFixture f({kA, kB, kC, kD});
    QVERIFY(playOut(f.startRound(QStringLiteral("1"))));
    QVERIFY(f.throne->progress()->over());
    QCOMPARE(f.throne->station().archive().list().size(), 1);
    f.log.clear();
    action(*f.throne, "NewTournament")->trigger();
    QVERIFY(f.log.questions().isEmpty());
    QCOMPARE(f.throne->station().archive().list().size(), 1);
    QCOMPARE(rowCount(f.throne->TournyPlayers()), 0);
    QCOMPARE(rowCount(f.throne->PlayerScores()), 0);
    QCOMPARE(f.throne->StartButton()->text(), QStringLiteral("Start Tournament"));
    QCOMPARE(f.count(QStringLiteral("TournyInfo")), 0);
    // The stored players stay, and enter the new tournament.
    QCOMPARE(rowCount(f.throne->StoredPlayers()), 4);
    registerEntrants(*f.throne, {kA, kB});
    QCOMPARE(rowCount(f.throne->TournyPlayers()), 2);
    // A restart offers the new registration, not the finished tournament.
    QVERIFY(f.restart(true));
    QCOMPARE(rowCount(f.throne->TournyPlayers()), 2);
}

void TestScoringWindows::newTournamentMidwayAsksFirst()
{
    RoundFixture f({kA, kB, kC, kD});
    QPointer<Tournament> round = f.startRound();
    QVERIFY(round);
    recordGame(*round, 0, QStringLiteral("Full Win"), QStringLiteral("1"), QStringLiteral("1"));
    f.log.clear();
    f.log.setAnswer(false);
    action(*f.throne, "NewTournament")->trigger();
    QCOMPARE(f.log.questions().size(), 1);
    QVERIFY(round);
    QCOMPARE(f.count(QStringLiteral("ZuviGame")), 1);
    f.log.setAnswer(true);
    action(*f.throne, "NewTournament")->trigger();
    QCOMPARE(f.log.questions().size(), 2);
    QVERIFY(!round);
    QCOMPARE(f.count(QStringLiteral("ZuviGame")), 0);
    QCOMPARE(f.count(QStringLiteral("TournyInfo")), 0);
    QCOMPARE(rowCount(f.throne->TournyPlayers()), 0);
    QVERIFY(f.throne->station().archive().list().isEmpty());
}

void TestScoringWindows::optionsChosenHereStartTheNextTournament()
{
    RoundFixture f({kA, kB}, 0);
    QVERIFY(!action(*f.throne, "AvoidRematches")->isChecked());
    action(*f.throne, "AvoidRematches")->trigger();
    action(*f.throne, "ByeFullWin")->trigger();
    chooseDraws(*f.throne, QStringLiteral("1 point each"));
    QCOMPARE(f.throne->progress()->draws(), Round::DrawRule::OnePointEach);

    // Nothing registered: a restart has no tournament to resume, and starts with the
    // choices remembered beside the stored players.
    QVERIFY(f.restart(false));
    QVERIFY(action(*f.throne, "AvoidRematches")->isChecked());
    QVERIFY(action(*f.throne, "ByeFullWin")->isChecked());
    QCOMPARE(f.throne->progress()->draws(), Round::DrawRule::OnePointEach);

    // Once a game is recorded the rule stays, and the organiser is told why.
    registerEntrants(*f.throne, {kA, kB});
    Tournament *round = f.startRound();
    QVERIFY(round);
    recordGame(*round, 0, QStringLiteral("True Draw"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(f.row(kA), StandingsRow(1, 1));
    QCOMPARE(f.row(kB), StandingsRow(1, 1));
    f.log.clear();
    chooseDraws(*f.throne, QStringLiteral("3 points split 2 to 1"));
    QVERIFY2(f.log.last().startsWith(QStringLiteral("Games are recorded already")),
             qPrintable(f.log.last()));
    QCOMPARE(f.throne->progress()->draws(), Round::DrawRule::OnePointEach);
}

QTEST_MAIN(TestScoringWindows)
#include "tst_scoringwindows.moc"
