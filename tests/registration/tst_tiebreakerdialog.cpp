// "Tiebreakers…" from the registration window's context menu: the dialog lists the chosen
// tiebreakers in order, adds, moves and removes them, and its choice is kept with the
// tournament; cancelled, nothing changes.

#include "support/roundfixture.h"

#include "round/tiebreakers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Zuvi;
using namespace Zuvi::Test;
using Round::Tiebreaker;
using Tiebreakers = QList<Tiebreaker>;

namespace {

/// When the dialog opens: records what it lists, lets work use it, then clicks OK (or
/// Cancel where accept is false).
void inDialog(QStringList &listed, std::function<void(QDialog &)> work, bool accept = true)
{
    QTimer::singleShot(0, qApp, [&listed, work = std::move(work), accept] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("Tiebreakers")) {
            QTest::qFail("the dialog Tiebreakers did not open", __FILE__, __LINE__);
            if (dialog)
                dialog->reject();
            return;
        }
        listed = listTexts(dialog->findChild<QListView *>(QStringLiteral("TiebreakerList")));
        work(*dialog);
        dialog
            ->findChild<QPushButton *>(accept ? QStringLiteral("TiebreakersOk")
                                              : QStringLiteral("TiebreakersCancel"))
            ->click();
    });
}

void press(QDialog &dialog, const char *name)
{
    dialog.findChild<QPushButton *>(QLatin1String(name))->click();
}

/// Adds the tiebreaker of that name from the offer.
void add(QDialog &dialog, const QString &name)
{
    auto *offer = dialog.findChild<QComboBox *>(QStringLiteral("TiebreakerOffer"));
    offer->setCurrentIndex(offer->findText(name));
    press(dialog, "TiebreakerAdd");
}

} // namespace

class TestTiebreakerDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choiceIsOrderedAndKept();
};

void TestTiebreakerDialog::choiceIsOrderedAndKept()
{
    RoundFixture fixture({kA, kB, kC, kD});
    Throne &throne = *fixture.throne;
    TournamentProgress &model = *throne.progress();
    auto *action = throne.findChild<QAction *>(QStringLiteral("Tiebreakers"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Tiebreakers\u2026"));
    QVERIFY(!action->shortcut().isEmpty());
    QVERIFY(throne.actions().contains(action));

    // Power first, then the opponents' score and head-to-head added, head-to-head moved up
    // to the top and power removed.
    QStringList listed;
    inDialog(listed, [](QDialog &dialog) {
        add(dialog, QStringLiteral("Opponents' average score"));
        add(dialog, QStringLiteral("Head-to-head"));
        press(dialog, "TiebreakerUp");
        press(dialog, "TiebreakerUp");
        auto *list = dialog.findChild<QListView *>(QStringLiteral("TiebreakerList"));
        clickRow(list, 1);
        press(dialog, "TiebreakerRemove");
    });
    action->trigger();
    QCOMPARE(listed, QStringList{QStringLiteral("Power")});
    QCOMPARE(model.tiebreakers(),
             (Tiebreakers{Tiebreaker::HeadToHead, Tiebreaker::OpponentsScore}));
    QCOMPARE(fixture.log.texts(), QStringList());

    // Opened again it shows the choice; cancelled, it changes nothing.
    inDialog(
        listed, [](QDialog &dialog) { press(dialog, "TiebreakerRemove"); }, false);
    action->trigger();
    QCOMPARE(listed, (QStringList{"Head-to-head", "Opponents' average score"}));
    QCOMPARE(model.tiebreakers(),
             (Tiebreakers{Tiebreaker::HeadToHead, Tiebreaker::OpponentsScore}));

    // Everything removed is power alone, as a tournament starts.
    inDialog(listed, [](QDialog &dialog) {
        press(dialog, "TiebreakerRemove");
        press(dialog, "TiebreakerRemove");
    });
    action->trigger();
    QCOMPARE(model.tiebreakers(), Round::defaultTiebreakers());
}

QTEST_MAIN(TestTiebreakerDialog)
#include "tst_tiebreakerdialog.moc"
