// The round window says where it is: its caption names the round, each row its table; and a
// table that Up or Down gave a rematch, or two players kept apart, is marked and says so.
// The groups kept apart are made in the registration window's "Keep apart…" dialog.

#include "support/roundfixture.h"

#include "roundwindow/opengamesmodel.h"
#include "ui/apptitle.h"

#include <QAction>
#include <QBrush>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Zuvi;
using namespace Zuvi::Test;

namespace {

const Entrant kF{QStringLiteral("Fay"), QStringLiteral("Fox"), QStringLiteral("Greyjoy")};

QString rowData(const QListView *list, int row, int role)
{
    return list->model()->index(row, 0).data(role).toString();
}

/// Keeps the stored players at the rows given (of the stored players' list) apart through
/// "Keep apart…"; returns the groups the dialog showed afterwards.
QStringList keepApart(Throne &throne, const QList<int> &rows)
{
    QStringList shown;
    whenDialogOpens("KeepApartDialog", [&](QDialog &dialog) {
        auto *players = dialog.findChild<QListView *>(QStringLiteral("KeepApartPlayers"));
        QVERIFY(players);
        for (const int row : rows)
            players->selectionModel()->select(players->model()->index(row, 0),
                                              QItemSelectionModel::Select);
        control<QPushButton>(dialog, "KeepApartAdd")->click();
        const auto *groups = dialog.findChild<QListWidget *>(QStringLiteral("KeepApartGroups"));
        for (int i = 0; i < groups->count(); ++i)
            shown.append(groups->item(i)->text());
    });
    auto *action = throne.findChild<QAction *>(QStringLiteral("KeepApart"));
    if (!action)
        return {QStringLiteral("no Keep apart command")};
    action->trigger();
    return shown;
}

} // namespace

class TestTablesAndMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionNamesTheRound();
    void rowsNameTheirTable_data();
    void rowsNameTheirTable();
    void keepApartRefusesAGroupOfOne();
    void aRemovedGroupNoLongerKeepsApart();
    void upAndDownMarkAPairKeptApart();
    void upAndDownMarkARematch();
};

void TestTablesAndMarks::captionNamesTheRound()
{
    RoundFixture fixture({kA, kB, kC, kD});
    Tournament *round = fixture.startRound(QStringLiteral("4"));
    QVERIFY(round);
    const TournamentProgress &progress = *fixture.throne->progress();
    const auto caption = [&](const QString &text) {
        return Ui::stationCaption(text, progress.station(), progress.resultsOnly());
    };
    QCOMPARE(round->windowTitle(),
             caption(QStringLiteral("Tournament Operations Menu \u2014 Round 1 of 4")));
    recordGame(*round, 0, QStringLiteral("Full Win"), QStringLiteral("1"), QStringLiteral("0"));
    recordGame(*round, 0, QStringLiteral("Full Win"), QStringLiteral("1"), QStringLiteral("0"));
    click(*round, "EndTourny");
    round = fixture.startRound(QStringLiteral("4"));
    QVERIFY(round);
    QCOMPARE(round->windowTitle(),
             caption(QStringLiteral("Tournament Operations Menu \u2014 Round 2 of 4")));
}

void TestTablesAndMarks::rowsNameTheirTable_data()
{
    QTest::addColumn<bool>("recordFirst");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    // Round 1 is Adams-Baker, Clark-Dunn and Evans against the bye.
    const QString first = QStringLiteral("Table 1: Adams, Ann against Baker, Bob");
    QTest::newRow("player 1's row") << false << "MatchList1" << 0 << first;
    QTest::newRow("player 2's row names the same table") << false << "MatchList2" << 0 << first;
    QTest::newRow("the bye") << false << "MatchList1" << 2
                             << QStringLiteral("Table 3: Evans, Eve has a bye");
    QTest::newRow("table 1 recorded, the first row is table 2")
        << true << "MatchList2" << 0 << QStringLiteral("Table 2: Clark, Cat against Dunn, Dan");
}

void TestTablesAndMarks::rowsNameTheirTable()
{
    QFETCH(bool, recordFirst);
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, text);

    RoundFixture fixture({kA, kB, kC, kD, kE});
    Tournament *round = fixture.startRound();
    QVERIFY(round);
    if (recordFirst)
        recordGame(*round, 0, QStringLiteral("Full Win"), QStringLiteral("1"), QStringLiteral("0"));
    const auto *view = round->findChild<QListView *>(list);
    QVERIFY(view);
    QCOMPARE(rowData(view, row, Qt::ToolTipRole), text);
    QCOMPARE(rowData(view, row, Qt::AccessibleTextRole), text);
    QVERIFY(!view->model()->index(row, 0).data(Qt::BackgroundRole).isValid());
}

void TestTablesAndMarks::keepApartRefusesAGroupOfOne()
{
    RoundFixture fixture({kA, kB});
    QCOMPARE(keepApart(*fixture.throne, {0}), QStringList());
    QCOMPARE(fixture.log.last(),
             QStringLiteral("Please select at least two players to keep apart"));
    QVERIFY(fixture.throne->progress()->keptApart().isEmpty());
}

void TestTablesAndMarks::aRemovedGroupNoLongerKeepsApart()
{
    RoundFixture fixture({kA, kB, kC, kD});
    QCOMPARE(keepApart(*fixture.throne, {0, 1}), QStringList{"Adams, Ann; Baker, Bob"});
    QCOMPARE(fixture.throne->progress()->keptApart().size(), 1);

    int left = -1;
    whenDialogOpens("KeepApartDialog", [&](QDialog &dialog) {
        auto *groups = dialog.findChild<QListWidget *>(QStringLiteral("KeepApartGroups"));
        QVERIFY(groups);
        groups->setCurrentRow(0);
        control<QPushButton>(dialog, "KeepApartRemove")->click();
        left = groups->count();
    });
    fixture.throne->findChild<QAction *>(QStringLiteral("KeepApart"))->trigger();
    QCOMPARE(left, 0);
    QVERIFY(fixture.throne->progress()->keptApart().isEmpty());
    // The draw seats Adams against Baker again.
    Tournament *round = fixture.startRound();
    QVERIFY(round);
    QCOMPARE(listTexts(round->MatchList2()), (QStringList{"Baker, Bob", "Dunn, Dan"}));
}

void TestTablesAndMarks::upAndDownMarkAPairKeptApart()
{
    RoundFixture fixture({kA, kB, kC, kD});
    // Adams and Dunn, rows 0 and 3 of the stored players.
    QCOMPARE(keepApart(*fixture.throne, {0, 3}), QStringList{"Adams, Ann; Dunn, Dan"});
    QCOMPARE(fixture.throne->progress()->keptApart().size(), 1);
    Tournament *round = fixture.startRound();
    QVERIFY(round);
    QListView *left = round->MatchList1();
    QListView *right = round->MatchList2();
    QCOMPARE(listTexts(right), (QStringList{"Baker, Bob", "Dunn, Dan"}));

    // Down puts Dunn against Adams: allowed, and marked on both lists.
    clickRow(right, 0);
    click(*round, "MoveDown");
    QCOMPARE(listTexts(right), (QStringList{"Dunn, Dan", "Baker, Bob"}));
    const QString mark = QStringLiteral("Kept apart: they are in a group kept apart");
    const QString table = QStringLiteral("Table 1: Adams, Ann against Dunn, Dan");
    for (const QListView *list : {left, right}) {
        QCOMPARE(rowData(list, 0, Qt::ToolTipRole), table + u'\n' + mark);
        QCOMPARE(rowData(list, 0, Qt::AccessibleTextRole),
                 QStringLiteral("%1 (%2)").arg(table, mark));
        QCOMPARE(list->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                 OpenGamesModel::markedBackground());
        QCOMPARE(rowData(list, 1, Qt::ToolTipRole),
                 QStringLiteral("Table 2: Clark, Cat against Baker, Bob"));
        QVERIFY(!list->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
    }

    // Moved back, the table is as drawn and the mark goes.
    clickRow(right, 0);
    click(*round, "MoveDown");
    QCOMPARE(listTexts(right), (QStringList{"Baker, Bob", "Dunn, Dan"}));
    QCOMPARE(rowData(left, 0, Qt::ToolTipRole),
             QStringLiteral("Table 1: Adams, Ann against Baker, Bob"));
    QVERIFY(!left->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
}

void TestTablesAndMarks::upAndDownMarkARematch()
{
    RoundFixture fixture({kA, kB, kC, kD, kE, kF});
    Tournament *round = fixture.startRound();
    QVERIFY(round);
    // Round 1: Adams-Baker, Clark-Dunn, Evans-Fox; player 1 wins every game.
    for (int game = 0; game < 3; ++game)
        recordGame(*round, 0, QStringLiteral("Full Win"), QStringLiteral("1"), QStringLiteral("0"));
    click(*round, "EndTourny");
    round = fixture.startRound();
    QVERIFY(round);
    QListView *right = round->MatchList2();
    QCOMPARE(listTexts(round->MatchList1()),
             (QStringList{"Adams, Ann", "Evans, Eve", "Baker, Bob"}));
    QCOMPARE(listTexts(right), (QStringList{"Clark, Cat", "Dunn, Dan", "Fox, Fay"}));

    // Up brings Fox back against Evans, whom Fox met in round 1.
    clickRow(right, 2);
    click(*round, "MoveUp");
    QCOMPARE(listTexts(right), (QStringList{"Clark, Cat", "Fox, Fay", "Dunn, Dan"}));
    QCOMPARE(rowData(right, 1, Qt::ToolTipRole),
             QStringLiteral("Table 2: Evans, Eve against Fox, Fay\nRematch: they met in round 1"));
    QCOMPARE(rowData(round->MatchList1(), 1, Qt::AccessibleTextRole),
             QStringLiteral("Table 2: Evans, Eve against Fox, Fay (Rematch: they met in round 1)"));
    // Baker and Dunn never met: their table is not marked.
    QCOMPARE(rowData(right, 2, Qt::ToolTipRole),
             QStringLiteral("Table 3: Baker, Bob against Dunn, Dan"));
}

QTEST_MAIN(TestTablesAndMarks)
#include "tst_tablesandmarks.moc"
