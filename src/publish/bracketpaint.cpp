#include "publish/bracketpaint.h"

#include "publish/bracketlayout.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

// Painting a top cut's bracket for print, PDF and pictures: dark on white, every name as
// plain text in a box whose size the layout fixes, cut short with an ellipsis when too long.

namespace Zuvi::Publish {

using Round::BracketGame;
using Round::BracketSide;
using Round::GameId;
using Round::GameSlot;

namespace {

const QColor kInk(24, 28, 32);
const QColor kDim(120, 126, 132);
const QColor kLine(150, 156, 162);
const QColor kReady(0, 96, 192);
const QColor kBoxFill(248, 249, 250);

QFont pixelFont(qreal pixels, bool bold, bool italic = false)
{
    QFont font = Ui::sansFont(10, bold);
    font.setPixelSize(std::max(6, qRound(pixels)));
    font.setItalic(italic);
    return font;
}

// Whether the grand final's second game is known to be left out: the winners' side winner
// won the first.
bool isSkippedSecondGame(const Round::Bracket &b, const BracketGame &g)
{
    if (g.id.side != BracketSide::GrandFinal || g.id.round != 2)
        return false;
    const GameId first{BracketSide::GrandFinal, 1, 1};
    const std::optional<BracketGame> final = b.game(first);
    return final && b.winner(first) && b.winner(first) == b.player(final->first);
}

QString seedName(const QStringList &seedNames, int seed)
{
    const QString name =
        seed >= 1 && seed <= seedNames.size() ? seedNames.at(seed - 1).trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("Seed %1").arg(seed) : name;
}

// One player's line of a box: the seed's number in a narrow field, then the name; while the
// player is still to come, who it will be, dimmed and slanted.
void paintSlot(QPainter &p, const QRectF &line, const Round::Bracket &b, const BracketGame &g,
               const GameSlot &slot, const QStringList &seedNames, qreal unit)
{
    const std::optional<int> seed = b.player(slot);
    const qreal pad = unit * 0.12;
    if (!seed) {
        p.setFont(pixelFont(unit * 0.24, false, true));
        p.setPen(kDim);
        const QRectF text = line.adjusted(pad, 0, -pad, 0);
        p.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(p.font()).elidedText(b.slotLabel(slot), Qt::ElideRight, text.width()));
        return;
    }
    const std::optional<int> winner = b.winner(g.id);
    const bool won = winner == seed;
    const bool lost = winner && !won;
    const QFont numberFont = pixelFont(unit * 0.22, false);
    const qreal numberWidth =
        QFontMetricsF(numberFont).horizontalAdvance(QStringLiteral("00")) + pad;
    p.setFont(numberFont);
    p.setPen(kDim);
    p.drawText(QRectF(line.left() + pad, line.top(), numberWidth - pad, line.height()),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(*seed));

    const QString name = seedName(seedNames, *seed);
    const QRectF text = line.adjusted(pad + numberWidth + pad, 0, -pad, 0);
    // A long name first gets a smaller type, down to three quarters, then an ellipsis.
    QFont font = pixelFont(unit * 0.3, won);
    const int smallest = std::max(6, qRound(unit * 0.3 * 0.75));
    while (font.pixelSize() > smallest &&
           QFontMetricsF(font).horizontalAdvance(name) > text.width())
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(lost ? kDim : kInk);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(name, Qt::ElideRight, text.width()));
}

void paintGame(QPainter &p, const QRectF &box, const Round::Bracket &b, const BracketGame &g,
               const QStringList &seedNames, qreal unit, bool ready)
{
    const bool skipped = isSkippedSecondGame(b, g);
    QPen frame(ready ? kReady : kLine, ready ? std::max(2.0, unit * 0.06) : 1.0);
    if (skipped)
        frame.setStyle(Qt::DashLine);
    p.setPen(frame);
    p.setBrush(skipped ? Qt::white : kBoxFill);
    p.drawRect(box);
    p.setBrush(Qt::NoBrush);

    const qreal labelHeight = box.height() * 0.3;
    const qreal lineHeight = (box.height() - labelHeight) / 2;
    const qreal pad = unit * 0.12;
    const QRectF labelRect(box.left() + pad, box.top(), box.width() - 2 * pad, labelHeight);
    p.setFont(pixelFont(unit * 0.2, false));
    p.setPen(ready ? kReady : kDim);
    const QString label = skipped ? b.label(g.id) + QStringLiteral(": not played") : b.label(g.id);
    p.drawText(labelRect, Qt::AlignLeft | Qt::AlignBottom,
               QFontMetricsF(p.font()).elidedText(label, Qt::ElideRight, labelRect.width()));
    if (skipped)
        return;

    const QRectF first(box.left(), box.top() + labelHeight, box.width(), lineHeight);
    const QRectF second(box.left(), first.bottom(), box.width(), lineHeight);
    p.setPen(QPen(kLine, 1.0));
    p.drawLine(QPointF(box.left() + pad, second.top()), QPointF(box.right() - pad, second.top()));
    paintSlot(p, first, b, g, g.first, seedNames, unit);
    paintSlot(p, second, b, g, g.second, seedNames, unit);
}

} // namespace

void paintBracket(QPainter &p, const QRectF &area, const Round::Bracket &b,
                  const QStringList &seedNames, const QString &title)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRectF drawing = area;
    if (!title.isEmpty()) {
        const qreal titleHeight = std::clamp(area.height() * 0.07, 16.0, 64.0);
        const QRectF titleRect(area.left(), area.top(), area.width(), titleHeight);
        p.setFont(pixelFont(titleHeight * 0.6, true));
        p.setPen(kInk);
        p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(p.font()).elidedText(title, Qt::ElideRight, titleRect.width()));
        drawing.setTop(titleRect.bottom() + titleHeight * 0.3);
    }

    const BracketLayout layout = bracketLayout(b);
    if (layout.bounds.isEmpty() || drawing.isEmpty()) {
        p.restore();
        return;
    }
    // One scale both ways, so that boxes keep their shape; the bracket centred in what is left.
    const qreal unit = std::min(drawing.width() / layout.bounds.width(),
                                drawing.height() / layout.bounds.height());
    const QPointF origin(drawing.left() + (drawing.width() - layout.bounds.width() * unit) / 2,
                         drawing.top() + (drawing.height() - layout.bounds.height() * unit) / 2);
    const auto place = [&](const QPointF &point) { return origin + point * unit; };
    const auto placeRect = [&](const QRectF &rect) {
        return QRectF(place(rect.topLeft()), rect.size() * unit);
    };

    p.setPen(QPen(kLine, std::max(1.0, unit * 0.04)));
    for (const BracketLink &link : layout.links) {
        for (const QLineF &line : link.lines)
            p.drawLine(QLineF(place(line.p1()), place(line.p2())));
    }
    const QList<GameId> ready = b.readyGames();
    for (const BracketBox &box : layout.boxes) {
        const std::optional<BracketGame> game = b.game(box.game);
        if (game)
            paintGame(p, placeRect(box.rect), b, *game, seedNames, unit, ready.contains(box.game));
    }
    p.restore();
}

QImage renderBracket(const Round::Bracket &bracket, const QStringList &seedNames, QSize size,
                     const QString &title)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const qreal margin = std::min(size.width(), size.height()) * 0.03;
    paintBracket(painter,
                 QRectF(QPointF(0, 0), QSizeF(size)).adjusted(margin, margin, -margin, -margin),
                 bracket, seedNames, title);
    return image;
}

} // namespace Zuvi::Publish
