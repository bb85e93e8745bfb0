// A tournament run start to finish through the windows with the options of competitive
// play set: two players kept apart, rematches avoided, a draw worth 1 point each, the bye
// scored as a Full Win when the round is paired, and the opponents' average score ranking
// ties ahead of power.

#include "support/roundfixture.h"

#include "registration/throne.h"
#include "round/pairing.h"
#include "roundwindow/tournament.h"
#include "tournament/tournamentprogress.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace Zuvi;
using namespace Zuvi::Test;

namespace {

QAction *action(const Throne &throne, const char *name)
{
    return throne.findChild<QAction *>(QLatin1String(name));
}

/// The unordered pair of two names, as a key.
QString pairKey(const QString &a, const QString &b)
{
    return a < b ? a + QLatin1Char('|') + b : b + QLatin1Char('|') + a;
}

} // namespace

class TestCompetitivePlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTournamentWithEveryOptionRunsToItsEnd();
};

void TestCompetitivePlay::aTournamentWithEveryOptionRunsToItsEnd()
{
    // Registered in this order, the first round's draw would seat Adams against Baker.
    RoundFixture f({kA, kB, kC, kD, kE});
    Throne &throne = *f.throne;

    // Keep apart: Adams and Baker (a family), chosen from the stored players by name.
    const QStringList stored = listTexts(throne.StoredPlayers());
    const int rowA = int(stored.indexOf(kA.name()));
    const int rowB = int(stored.indexOf(kB.name()));
    QVERIFY(rowA >= 0 && rowB >= 0);
    whenDialogOpens("KeepApartDialog", [&](QDialog &dialog) {
        auto *players = dialog.findChild<QListView *>(QStringLiteral("KeepApartPlayers"));
        QVERIFY(players);
        const QStringList listed = listTexts(players);
        for (const QString &name : {kA.name(), kB.name()})
            players->selectionModel()->select(players->model()->index(int(listed.indexOf(name)), 0),
                                              QItemSelectionModel::Select);
        control<QPushButton>(dialog, "KeepApartAdd")->click();
    });
    action(throne, "KeepApart")->trigger();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(throne.progress()->keptApart().size(), 1);

    action(throne, "AvoidRematches")->trigger();
    QVERIFY(throne.progress()->avoidRematches());
    action(throne, "ByeFullWin")->trigger();
    QVERIFY(throne.progress()->byeFullWin());
    QTimer::singleShot(0, qApp, [] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->objectName() == QLatin1String("DrawsDialog"));
        dialog->setTextValue(QStringLiteral("1 point each"));
        dialog->accept();
    });
    action(throne, "Draws")->trigger();
    QCOMPARE(throne.progress()->draws(), Round::DrawRule::OnePointEach);
    QTimer::singleShot(0, qApp, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->objectName() == QLatin1String("Tiebreakers"));
        auto *offer = dialog->findChild<QComboBox *>(QStringLiteral("TiebreakerOffer"));
        offer->setCurrentIndex(offer->findText(QStringLiteral("Opponents' average score")));
        dialog->findChild<QPushButton *>(QStringLiteral("TiebreakerAdd"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("TiebreakersOk"))->click();
    });
    action(throne, "Tiebreakers")->trigger();
    QVERIFY(throne.progress()->tiebreakers().contains(Round::Tiebreaker::OpponentsScore));

    QSet<QString> met;
    QSet<QString> hadBye;
    for (int round = 1; round <= 3; ++round) {
        QPointer<Tournament> window = f.startRound(QStringLiteral("3"));
        QVERIFY2(window, qPrintable(QStringLiteral("round %1 did not open").arg(round)));
        QVERIFY(window->windowTitle().contains(QStringLiteral("Round %1 of 3").arg(round)));
        const QList<Progress::Seat> seats = throne.progress()->seats();
        QCOMPARE(seats.size(), 3);
        for (const Progress::Seat &seat : seats) {
            if (seat.player2 == Round::bye()) {
                // The bye's Full Win was recorded with the pairing: its table is not open.
                QVERIFY(seat.recorded);
                QVERIFY2(!hadBye.contains(seat.player1), qPrintable(seat.player1));
                hadBye.insert(seat.player1);
                continue;
            }
            const QString key = pairKey(seat.player1, seat.player2);
            QVERIFY2(key != pairKey(kA.name(), kB.name()), "the family met");
            QVERIFY2(!met.contains(key), qPrintable(QStringLiteral("rematch %1").arg(key)));
            met.insert(key);
        }
        QCOMPARE(rowCount(window->MatchList1()), 2);
        // The first open game is a True Draw (1 point each), the other a Full Win.
        recordGame(*window, 0, QStringLiteral("True Draw"), QStringLiteral("5"),
                   QStringLiteral("5"));
        recordGame(*window, 0, QStringLiteral("Full Win"), QStringLiteral("7"),
                   QStringLiteral("2"));
        QVERIFY(!QTest::currentTestFailed());
        click(*window, "EndTourny");
        QTRY_VERIFY(!throne.tournament() || throne.tournament() != window);
    }
    QVERIFY(throne.progress()->over());
    QCOMPARE(f.log.texts(), QStringList());

    // Every game gave out the points of its rule: 3 byes of 3, 3 draws of 1 + 1, 3 wins of 3.
    int total = 0;
    for (const QString &row : f.standings())
        total += row.section(QLatin1Char(' '), -2, -2).toInt();
    QCOMPARE(total, 3 * 3 + 3 * 2 + 3 * 3);

    // The standings read in the chosen order: score first, then the opponents' average score.
    const QList<Progress::StandingsRow> standings = throne.progress()->standings();
    QCOMPARE(standings.size(), 5);
    for (qsizetype i = 1; i < standings.size(); ++i)
        QVERIFY(standings.at(i - 1).score >= standings.at(i).score);
    QCOMPARE(throne.station().archive().list().size(), 1);
}

QTEST_MAIN(TestCompetitivePlay)
#include "tst_competitiveplay.moc"
