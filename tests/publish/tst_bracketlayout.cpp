// The top cut's bracket as drawn: where every game's box and every line goes for each size and
// kind, and painting with untrusted names.

#include "publish/bracketlayout.h"
#include "publish/bracketpaint.h"
#include "round/topcut.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Zuvi;
using namespace Zuvi::Publish;
using Round::BracketGame;
using Round::BracketKind;
using Round::BracketSide;
using Round::GameId;
using Round::GameSlot;

Q_DECLARE_METATYPE(Zuvi::Round::BracketKind)

namespace {

constexpr qreal kEpsilon = 1e-6;

QString describe(const GameId &id)
{
    return QStringLiteral("side %1 round %2 game %3").arg(int(id.side)).arg(id.round).arg(id.index);
}

// Whether the horizontal or vertical piece runs through the inside of the box (touching its
// edge is how a line meets the box it leads to).
bool crossesInside(const QLineF &line, const QRectF &box)
{
    const qreal minX = std::min(line.x1(), line.x2());
    const qreal maxX = std::max(line.x1(), line.x2());
    const qreal minY = std::min(line.y1(), line.y2());
    const qreal maxY = std::max(line.y1(), line.y2());
    return minX < box.right() - kEpsilon && maxX > box.left() + kEpsilon &&
           minY < box.bottom() - kEpsilon && maxY > box.top() + kEpsilon;
}

bool near(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length() < kEpsilon;
}

void addEveryCut()
{
    QTest::addColumn<int>("seeds");
    QTest::addColumn<BracketKind>("kind");
    const std::pair<BracketKind, const char *> kinds[] = {
        {BracketKind::SingleElimination, "single"},
        {BracketKind::SingleEliminationWithThirdPlace, "single with third place"},
        {BracketKind::DoubleElimination, "double"},
    };
    for (const int seeds : Round::cutSizes()) {
        for (const auto &[kind, name] : kinds)
            QTest::addRow("%d seeds, %s", seeds, name) << seeds << kind;
    }
}

} // namespace

class TestBracketLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxesOnePerGameApart_data();
    void boxesOnePerGameApart();
    void winnersLinesRunRightBetweenBoxes_data();
    void winnersLinesRunRightBetweenBoxes();
    void sidesWhereTheOrganiserLooks_data();
    void sidesWhereTheOrganiserLooks();
    void paintsUntrustedNamesAsText_data();
    void paintsUntrustedNamesAsText();
};

void TestBracketLayout::boxesOnePerGameApart_data()
{
    addEveryCut();
}

void TestBracketLayout::boxesOnePerGameApart()
{
    QFETCH(int, seeds);
    QFETCH(BracketKind, kind);
    const std::optional<Round::Bracket> bracket = Round::Bracket::build(seeds, kind);
    QVERIFY(bracket);
    const BracketLayout layout = bracketLayout(*bracket);

    QCOMPARE(layout.boxes.size(), bracket->games().size());
    for (qsizetype i = 0; i < layout.boxes.size(); ++i) {
        const BracketBox &box = layout.boxes.at(i);
        QCOMPARE(box.game, bracket->games().at(i).id);
        QVERIFY2(!box.rect.isEmpty(), qPrintable(describe(box.game)));
        QVERIFY2(layout.bounds.contains(box.rect), qPrintable(describe(box.game)));
        for (qsizetype j = i + 1; j < layout.boxes.size(); ++j) {
            const BracketBox &other = layout.boxes.at(j);
            const QRectF overlap = box.rect.intersected(other.rect);
            QVERIFY2(overlap.width() < kEpsilon || overlap.height() < kEpsilon,
                     qPrintable(describe(box.game) + QStringLiteral(" overlaps ") +
                                describe(other.game)));
        }
    }
    QCOMPARE(layout.bounds.topLeft(), QPointF(0, 0));
}

void TestBracketLayout::winnersLinesRunRightBetweenBoxes_data()
{
    addEveryCut();
}

void TestBracketLayout::winnersLinesRunRightBetweenBoxes()
{
    QFETCH(int, seeds);
    QFETCH(BracketKind, kind);
    const std::optional<Round::Bracket> bracket = Round::Bracket::build(seeds, kind);
    QVERIFY(bracket);
    const BracketLayout layout = bracketLayout(*bracket);

    qsizetype winnerMoves = 0;
    for (const BracketGame &g : bracket->games()) {
        const QRectF to = *layout.boxOf(g.id);
        QList<qreal> feeders;
        for (const GameSlot &slot : {g.first, g.second}) {
            if (slot.source != GameSlot::Source::WinnerOf)
                continue;
            ++winnerMoves;
            const QString pair = describe(slot.game) + QStringLiteral(" to ") + describe(g.id);
            const QRectF from = *layout.boxOf(slot.game);
            feeders.append(from.center().y());
            QVERIFY2(from.right() < to.left(), qPrintable(pair));

            const auto link =
                std::find_if(layout.links.cbegin(), layout.links.cend(), [&](const BracketLink &l) {
                    return l.from == slot.game && l.to == g.id;
                });
            QVERIFY2(link != layout.links.cend(), qPrintable(pair));
            QVERIFY2(!link->lines.isEmpty(), qPrintable(pair));
            QVERIFY2(near(link->lines.first().p1(), QPointF(from.right(), from.center().y())),
                     qPrintable(pair));
            QVERIFY2(near(link->lines.last().p2(), QPointF(to.left(), to.center().y())),
                     qPrintable(pair));
            for (qsizetype i = 0; i < link->lines.size(); ++i) {
                const QLineF &line = link->lines.at(i);
                QVERIFY2(qAbs(line.dx()) < kEpsilon || qAbs(line.dy()) < kEpsilon,
                         qPrintable(pair));
                if (i > 0)
                    QVERIFY2(near(link->lines.at(i - 1).p2(), line.p1()), qPrintable(pair));
                QVERIFY2(layout.bounds.contains(line.p1()) && layout.bounds.contains(line.p2()),
                         qPrintable(pair));
                for (const BracketBox &box : layout.boxes) {
                    QVERIFY2(!crossesInside(line, box.rect),
                             qPrintable(pair + QStringLiteral(" crosses ") + describe(box.game)));
                }
            }
        }
        // Level with the middle of the games that feed it: between the two, or with the one.
        if (!feeders.isEmpty()) {
            const auto [low, high] = std::minmax_element(feeders.cbegin(), feeders.cend());
            QVERIFY2(to.center().y() >= *low - kEpsilon && to.center().y() <= *high + kEpsilon,
                     qPrintable(describe(g.id)));
        }
    }
    // A loser's move has no line: only winners' moves are drawn.
    QCOMPARE(layout.links.size(), winnerMoves);
}

void TestBracketLayout::sidesWhereTheOrganiserLooks_data()
{
    addEveryCut();
}

void TestBracketLayout::sidesWhereTheOrganiserLooks()
{
    QFETCH(int, seeds);
    QFETCH(BracketKind, kind);
    const std::optional<Round::Bracket> bracket = Round::Bracket::build(seeds, kind);
    QVERIFY(bracket);
    const BracketLayout layout = bracketLayout(*bracket);
    const auto boxesOf = [&layout](BracketSide side) {
        QList<QRectF> rects;
        for (const BracketBox &box : layout.boxes) {
            if (box.game.side == side)
                rects.append(box.rect);
        }
        return rects;
    };
    const QList<QRectF> winners = boxesOf(BracketSide::Winners);
    const QList<QRectF> losers = boxesOf(BracketSide::Losers);
    const QList<QRectF> grandFinal = boxesOf(BracketSide::GrandFinal);
    const QList<QRectF> thirdPlace = boxesOf(BracketSide::ThirdPlace);

    // The first round in the leftmost column, from the top.
    for (const BracketBox &box : layout.boxes) {
        if (box.game.side == BracketSide::Winners && box.game.round == 1)
            QCOMPARE(box.rect.left(), 0.0);
    }
    if (!thirdPlace.isEmpty()) {
        const int rounds = Round::isCutSize(seeds) ? int(std::log2(seeds)) : 0;
        const QRectF final = *layout.boxOf({BracketSide::Winners, rounds, 1});
        QCOMPARE(thirdPlace.first().left(), final.left());
        QVERIFY(thirdPlace.first().top() > final.bottom());
    }
    for (const QRectF &loser : losers) {
        for (const QRectF &winner : winners)
            QVERIFY(loser.top() > winner.bottom());
    }
    for (const QRectF &final : grandFinal) {
        for (const QRectF &other : winners + losers)
            QVERIFY(final.left() > other.right());
    }
    if (grandFinal.size() == 2)
        QVERIFY(grandFinal.at(1).left() > grandFinal.at(0).right());
}

void TestBracketLayout::paintsUntrustedNamesAsText_data()
{
    QTest::addColumn<BracketKind>("kind");
    QTest::addColumn<QSize>("size");

    QTest::newRow("single, picture size") << BracketKind::SingleElimination << QSize(1200, 800);
    QTest::newRow("double, tiny picture") << BracketKind::DoubleElimination << QSize(40, 30);
    QTest::newRow("single, no picture at all") << BracketKind::SingleElimination << QSize(0, 0);
}

void TestBracketLayout::paintsUntrustedNamesAsText()
{
    QFETCH(BracketKind, kind);
    QFETCH(QSize, size);
    std::optional<Round::Bracket> bracket = Round::Bracket::build(8, kind);
    QVERIFY(bracket);
    // Seed 1 beats seed 8, seed 4 beats seed 5: the next game between them is ready.
    QCOMPARE(bracket->recordWinner({BracketSide::Winners, 1, 1}, 1),
             Round::Bracket::RecordRefusal::None);
    QCOMPARE(bracket->recordWinner({BracketSide::Winners, 1, 2}, 4),
             Round::Bracket::RecordRefusal::None);
    const QStringList names = {
        QStringLiteral("Maximilian-Alexander Wolfeschlegelsteinhausenbergerdorff the Younger, "
                       "Hubert Blaine"),
        QStringLiteral("<b>Bold</b> \"Quoted\" & 'Ticked'"),
        QString(),
        QStringLiteral("O'Neil, Zoë"),
    };
    const QImage image = renderBracket(*bracket, names, size, QStringLiteral("<i>Top cut</i>"));
    if (size.isEmpty()) {
        QVERIFY(image.isNull());
        return;
    }
    QCOMPARE(image.size(), size);
    bool painted = false;
    for (int y = 0; y < image.height() && !painted; ++y) {
        for (int x = 0; x < image.width() && !painted; ++x)
            painted = image.pixel(x, y) != qRgb(255, 255, 255);
    }
    QVERIFY(painted);
}

QTEST_MAIN(TestBracketLayout)
#include "tst_bracketlayout.moc"
