#include "publish/bigscreen.h"

#include "publish/pagecode.h"

#include "core/errorpath.h"
#include "publish/documents.h"
#include "round/roundclock.h"
#include "tournament/tournamentprogress.h"
#include "ui/apptitle.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

// Painting the big screen: the band with the round and the clock, and the page of the list
// in large type, light on dark, as the room reads it from the back.

namespace Zuvi::Publish {

namespace {

const QColor kBackground(16, 20, 24);
const QColor kText(245, 245, 245);
const QColor kDim(130, 136, 142);
const QColor kStripe(28, 34, 40);
const QColor kAmber(255, 176, 0);
const QColor kRed(255, 56, 48);

QFont pixelFont(int pixels, bool bold)
{
    QFont font = Ui::sansFont(12, bold);
    font.setPixelSize(std::max(6, pixels));
    return font;
}

/// The largest font of at most pixels that writes text within width.
QFont fittedFont(const QString &text, int pixels, int width, bool bold)
{
    QFont font = pixelFont(pixels, bold);
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() * 9 / 10);
    return font;
}

} // namespace

void BigScreen::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, kBackground);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Geometry g = geometryFor(size());

    // The round on the left, the clock on the right, both as large as the band allows.
    const QRect band(g.margin, g.margin, width() - 2 * g.margin, g.bandHeight);
    if (exposed.intersects(QRect(0, 0, width(), g.list.top())))
        paintBand(painter, band, g);
    paintList(painter, exposed, g);
}

void BigScreen::paintBand(QPainter &painter, const QRect &band, const Geometry &g) const
{
    painter.setPen(kText);
    const QRect roundArea(band.left(), band.top(), band.width() * 45 / 100, band.height());
    painter.setFont(fittedFont(roundText(), g.bandHeight * 45 / 100, roundArea.width(), true));
    painter.drawText(roundArea, Qt::AlignLeft | Qt::AlignVCenter, roundText());
    // The players' page's address as a QR code at the band's right end, while it is served:
    // the clock gives up that room, the pairings none.
    int codeWidth = 0;
    if (!m_pageCode.isNull()) {
        codeWidth = band.height();
        const QRect codeArea(band.right() - codeWidth + 1, band.top(), codeWidth, band.height());
        painter.fillRect(codeArea, Qt::white);
        painter.drawImage(codeArea, m_pageCode);
        codeWidth += g.margin;
    }
    if (m_snapshot.roundOpen) {
        QColor clockColour = kText;
        if (m_watch.tone() == ClockTone::Amber)
            clockColour = kAmber;
        else if (m_watch.tone() == ClockTone::Red)
            clockColour = kRed;
        painter.setPen(clockColour);
        const QRect clockArea(band.left() + band.width() * 45 / 100, band.top(),
                              band.width() * 55 / 100 - codeWidth, band.height());
        painter.setFont(
            fittedFont(m_clockCaption, g.bandHeight * 85 / 100, clockArea.width(), true));
        painter.drawText(clockArea, Qt::AlignRight | Qt::AlignVCenter, m_clockCaption);
        // The word in the clock's colour, under the round, where the band has room.
        const QString word = clockWord();
        if (!word.isEmpty()) {
            const QRect wordArea(roundArea.left(), band.top() + band.height() * 75 / 100,
                                 roundArea.width(), band.height() * 25 / 100);
            painter.setFont(fittedFont(word, wordArea.height() * 85 / 100, wordArea.width(), true));
            painter.drawText(wordArea, Qt::AlignLeft | Qt::AlignVCenter, word);
        }
    }

    // The heading, with the page when the list turns pages.
    const QRect headingRect(g.margin, g.margin + g.bandHeight, width() - 2 * g.margin,
                            g.headingHeight);
    painter.setPen(kDim);
    painter.setFont(pixelFont(g.headingHeight * 55 / 100, false));
    painter.drawText(headingRect, Qt::AlignLeft | Qt::AlignVCenter, heading());
    if (pages() > 1)
        painter.drawText(headingRect, Qt::AlignRight | Qt::AlignVCenter,
                         tr("Page %1 of %2").arg(m_page + 1).arg(pages()));
    painter.drawLine(headingRect.bottomLeft(), headingRect.bottomRight());
}

void BigScreen::paintList(QPainter &painter, const QRect &exposed, const Geometry &g) const
{
    // The rows of the page, column after column.
    const QList<qreal> shares = cellShares();
    const QFont rowFont = pixelFont(g.rowHeight * 58 / 100, false);
    const QFont nameFont = pixelFont(g.rowHeight * 58 / 100, true);
    const QFontMetrics rowMetrics(rowFont);
    const QFontMetrics nameMetrics(nameFont);
    const QRect rows = rowsArea(g);
    const int columnGap = g.margin * 2;
    const int columnWidth =
        (rows.width() - (m_layout.columns - 1) * columnGap) / std::max(1, m_layout.columns);
    const int first = m_page * m_layout.rowsPerPage();
    int nameCell = m_showing == Showing::Pairings ? 0 : 1;
    if (m_showing == Showing::Table) {
        // The name is the table's first column that is not a number.
        for (qsizetype c = 0; c < m_table.columns.size(); ++c) {
            if (!m_table.columns.at(c).fitted) {
                nameCell = int(c);
                break;
            }
        }
    }
    // "Table 12" on every row, or the numbers alone where the widest does not fit.
    const int pad = g.rowHeight / 6;
    const bool tableWord =
        m_showing == Showing::Pairings &&
        rowMetrics.horizontalAdvance(tr("Table %1").arg(m_snapshot.pairings.size())) <=
            int(columnWidth * shares.value(1)) - 2 * pad;
    // The column headings over every column of the page that has rows, as the printed
    // standings head theirs.
    const QStringList headings = columnHeadings();
    const int shown = std::min<int>(m_layout.rowsPerPage(), int(m_rows.size()) - first);
    const int columnsShown = (shown + m_layout.rowsPerColumn - 1) / m_layout.rowsPerColumn;
    // One size for every heading, small enough for the narrowest cell to hold its heading.
    QFont headingFont = rowFont;
    for (qsizetype c = 0; c < headings.size() && c < shares.size(); ++c) {
        const int cellWidth = int(columnWidth * shares.at(c)) - 2 * pad;
        const QFont fitted = fittedFont(headings.at(c), headingFont.pixelSize(), cellWidth, false);
        if (fitted.pixelSize() < headingFont.pixelSize())
            headingFont = fitted;
    }
    const QFontMetrics headingMetrics(headingFont);
    for (int column = 0; column < columnsShown && !headings.isEmpty(); ++column) {
        const QRect headingRow(g.list.left() + column * (columnWidth + columnGap), g.list.top(),
                               columnWidth, g.rowHeight);
        if (!exposed.intersects(headingRow))
            continue;
        painter.setFont(headingFont);
        painter.setPen(kDim);
        int x = headingRow.left();
        for (qsizetype c = 0; c < headings.size() && c < shares.size(); ++c) {
            const int cellWidth = int(columnWidth * shares.at(c));
            const QRect cell(x + pad, headingRow.top(), cellWidth - 2 * pad, headingRow.height());
            x += cellWidth;
            const Qt::Alignment align =
                (alignedRight(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            painter.drawText(
                cell, align,
                headingMetrics.elidedText(headings.at(c), Qt::ElideRight, cell.width()));
        }
        painter.drawLine(headingRow.left(), headingRow.bottom(), headingRow.right(),
                         headingRow.bottom());
    }
    for (int i = 0; i < m_layout.rowsPerPage() && first + i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(first + i);
        const int column = i / m_layout.rowsPerColumn;
        const int line = i % m_layout.rowsPerColumn;
        const QRect rowRect(rows.left() + column * (columnWidth + columnGap),
                            rows.top() + line * g.rowHeight, columnWidth, g.rowHeight);
        if (!exposed.intersects(rowRect))
            continue;
        if (line % 2 == 1)
            painter.fillRect(rowRect, kStripe);
        const bool dim = row.recorded || row.dropped;
        int x = rowRect.left();
        for (qsizetype c = 0; c < row.cells.size() && c < shares.size(); ++c) {
            const int cellWidth = int(columnWidth * shares.at(c));
            QRect cell(x + pad, rowRect.top(), cellWidth - 2 * pad, rowRect.height());
            x += cellWidth;
            QString text = row.cells.at(c);
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
            if (m_showing == Showing::Pairings && c == 1) {
                if (tableWord)
                    text = tr("Table %1").arg(text);
                align = Qt::AlignRight | Qt::AlignVCenter;
            } else if (alignedRight(c)) {
                align = Qt::AlignRight | Qt::AlignVCenter;
            }
            if (row.dropped && c == nameCell)
                text += tr(" (dropped)");
            const bool isName = c == nameCell;
            painter.setFont(isName ? nameFont : rowFont);
            painter.setPen(dim ? kDim : kText);
            const QFontMetrics &metrics = isName ? nameMetrics : rowMetrics;
            painter.drawText(cell, align, metrics.elidedText(text, Qt::ElideRight, cell.width()));
        }
        if (row.recorded) {
            // The table's game is recorded: a tick at the row's end.
            painter.setPen(QPen(kDim, std::max(2, g.rowHeight / 14)));
            const int s = g.rowHeight / 3;
            const QPoint end(rowRect.right() - pad, rowRect.center().y());
            painter.drawPolyline(QList<QPoint>{end + QPoint(-s, 0), end + QPoint(-s * 2 / 3, s / 2),
                                               end + QPoint(0, -s / 2)});
        }
    }
    if (m_rows.isEmpty()) {
        painter.setPen(kDim);
        painter.setFont(rowFont);
        painter.drawText(g.list, Qt::AlignLeft | Qt::AlignTop,
                         m_snapshot.started ? tr("Nothing to show yet.")
                                            : tr("The tournament has not started."));
    }
}

} // namespace Zuvi::Publish
