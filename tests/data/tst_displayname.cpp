#include "data/displayname.h"

#include <QTest>

using Zuvi::isolated;

namespace {

const QChar fsi(0x2068);
const QChar pdi(0x2069);

} // namespace

/// Names set in running text: only a name that can change the direction of the text around
/// it is isolated, and the isolate always closes at the name's end.
class TestDisplayName final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isolatesOnlyWhatCanTurnTheTextAround_data();
    void isolatesOnlyWhatCanTurnTheTextAround();
};

void TestDisplayName::isolatesOnlyWhatCanTurnTheTextAround_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inText");

    const QString rlo(QChar(0x202E));
    const QString lri(QChar(0x2066));
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD, \u05E2\u05D5\u05DC\u05DD");
    QTest::newRow("plain name as it is")
        << QStringLiteral("Lovelace, Ada") << QStringLiteral("Lovelace, Ada");
    QTest::newRow("accents and apostrophes as they are")
        << QStringLiteral("O'Brien, \u00C9mile") << QStringLiteral("O'Brien, \u00C9mile");
    QTest::newRow("empty name as it is") << QString() << QString();
    QTest::newRow("right-to-left letters isolated") << hebrew << fsi + hebrew + pdi;
    QTest::newRow("override left open isolated")
        << rlo + QStringLiteral("Ada") << fsi + rlo + QStringLiteral("Ada") + pdi;
    QTest::newRow("isolate left open closed too")
        << lri + QStringLiteral("Ada") << fsi + lri + QStringLiteral("Ada") + pdi + pdi;
    QTest::newRow("stray close of an isolate kept inside")
        << QString(pdi) + QStringLiteral("Ada") << QString(fsi) + pdi + QStringLiteral("Ada") + pdi;
    // A letter outside the basic plane (Adlam) written right to left.
    const QString adlam = QString::fromUcs4(U"\U0001E900\U0001E901");
    QTest::newRow("right-to-left letters beyond the basic plane") << adlam << fsi + adlam + pdi;
}

void TestDisplayName::isolatesOnlyWhatCanTurnTheTextAround()
{
    QFETCH(QString, name);
    QFETCH(QString, inText);
    QCOMPARE(isolated(name), inText);
}

QTEST_APPLESS_MAIN(TestDisplayName)
#include "tst_displayname.moc"
