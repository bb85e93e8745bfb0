#include "publish/documents.h"

#include "data/displayname.h"
#include "publish/pagecode.h"
#include "round/scoring.h"
#include "ui/apptitle.h"
#include "ui/fonts.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace Zuvi::Publish {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Zuvi::Publish", text);
}

QString pointsText(const Progress::Game &game, bool player2)
{
    if (player2 && game.player2 == byeText())
        return QString();
    return QString::number(player2 ? Round::player2PointsOf(game.result1, game.points1)
                                   : game.points1);
}

} // namespace

QString roundCaption(const Snapshot &snapshot)
{
    if (snapshot.rounds)
        return tr("Round %1 of %2").arg(snapshot.round).arg(*snapshot.rounds);
    return tr("Round %1").arg(snapshot.round);
}

QList<DocumentKind> allDocuments()
{
    return {DocumentKind::PairingsByTable, DocumentKind::PairingsByName, DocumentKind::MatchSlips,
            DocumentKind::Standings, DocumentKind::Games};
}

QString documentName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::PairingsByTable:
        return tr("Pairings by table");
    case DocumentKind::PairingsByName:
        return tr("Pairings by name");
    case DocumentKind::MatchSlips:
        return tr("Match slips");
    case DocumentKind::Standings:
        return tr("Standings");
    case DocumentKind::Games:
        return tr("Recorded games");
    }
    return QString();
}

std::optional<QString> nothingToShow(DocumentKind kind, const Snapshot &snapshot)
{
    switch (kind) {
    case DocumentKind::PairingsByTable:
    case DocumentKind::PairingsByName:
    case DocumentKind::MatchSlips:
        if (!snapshot.roundOpen || snapshot.pairings.isEmpty())
            return tr("There is no pairing: no round is being played.");
        // The bye's game is played at no table: it has no slip.
        if (kind == DocumentKind::MatchSlips && slipTables(snapshot.pairings).isEmpty())
            return tr("There is no match slip: the only game is against the bye.");
        return std::nullopt;
    case DocumentKind::Standings:
        if ((!snapshot.started && !snapshot.standingsAsStored) || snapshot.standings.isEmpty())
            return tr("There are no standings: the tournament has not started.");
        return std::nullopt;
    case DocumentKind::Games:
        if (snapshot.games.isEmpty())
            return tr("There are no games: none has been recorded.");
        return std::nullopt;
    }
    return tr("Unknown document.");
}

namespace {

QString plainTitle(DocumentKind kind, const Snapshot &snapshot)
{
    switch (kind) {
    case DocumentKind::PairingsByTable:
        return tr("Round %1: pairings by table").arg(snapshot.round);
    case DocumentKind::PairingsByName:
        return tr("Round %1: pairings by name").arg(snapshot.round);
    case DocumentKind::MatchSlips:
        return tr("Round %1: match slips").arg(snapshot.round);
    case DocumentKind::Standings:
        if (snapshot.standingsAsStored)
            return tr("Standings as stored");
        if (snapshot.final)
            return tr("Final standings");
        if (snapshot.round <= 0)
            return tr("Standings");
        return snapshot.roundOpen ? tr("Standings during round %1").arg(snapshot.round)
                                  : tr("Standings after round %1").arg(snapshot.round);
    case DocumentKind::Games:
        return tr("Recorded games");
    }
    return QString();
}

} // namespace

QString documentTitle(DocumentKind kind, const Snapshot &snapshot)
{
    const QString title = plainTitle(kind, snapshot);
    return snapshot.name.isEmpty() ? title : tr("%1: %2").arg(isolated(snapshot.name), title);
}

TableDocument tableDocument(DocumentKind kind, const Snapshot &snapshot)
{
    TableDocument doc;
    doc.title = documentTitle(kind, snapshot);
    doc.subtitle = Ui::appTitle();
    if (kind == DocumentKind::PairingsByTable || kind == DocumentKind::PairingsByName)
        doc.pageAddress = snapshot.pageAddress;
    switch (kind) {
    case DocumentKind::PairingsByTable:
    case DocumentKind::MatchSlips:
        doc.subtitle = roundCaption(snapshot);
        doc.columns = {{tr("Table"), 0, true, true}, {tr("Player 1"), 2.2}, {tr("House"), 1.3},
                       {tr("Score"), 0, true, true}, {tr("Player 2"), 2.2}, {tr("House"), 1.3},
                       {tr("Score"), 0, true, true}};
        for (const PairingRow &row : snapshot.pairings)
            doc.rows.append({QString::number(row.table), row.player1, row.house1, row.score1,
                             row.player2, row.house2, row.score2});
        break;
    case DocumentKind::PairingsByName:
        doc.subtitle = roundCaption(snapshot);
        doc.columns = {{tr("Name"), 2.6},
                       {tr("House"), 1.2},
                       {tr("Score"), 0, true, true},
                       {tr("Table"), 0, true, true},
                       {tr("Opponent"), 2.6}};
        for (const NameRow &row : pairingsByName(snapshot.pairings))
            doc.rows.append(
                {row.name, row.house, row.score, QString::number(row.table), row.opponent});
        break;
    case DocumentKind::Standings:
        if (snapshot.round > 0)
            doc.subtitle =
                snapshot.rounds
                    ? tr("After round %1 of %2").arg(snapshot.round).arg(*snapshot.rounds)
                    : tr("After round %1").arg(snapshot.round);
        if (snapshot.roundOpen)
            doc.subtitle = tr("Round %1 in play: games recorded so far count").arg(snapshot.round);
        if (snapshot.draws != Round::DrawRule::Split)
            doc.note = tr("Draws: %1").arg(Round::drawRuleText(snapshot.draws));
        {
            const QStringList headings = standingsHeadings();
            doc.columns = {{headings.at(0), 0, true, true},
                           {headings.at(1), 2.8},
                           {headings.at(2), 1.4},
                           {headings.at(3), 0, true, true},
                           {headings.at(4), 0, true, true}};
        }
        // Each chosen tiebreaker but power (which has its column) is a column of its own,
        // named again in the footnote.
        {
            const QList<Round::Tiebreaker> tiebreaks = tiebreakColumns(snapshot);
            for (const Round::Tiebreaker tiebreaker : tiebreaks)
                doc.columns.append({Round::tiebreakerHeading(tiebreaker), 0, true, true});
            doc.columns.append({QString(), 0, false, true});
            doc.footnote = tiebreakFootnote(snapshot.tiebreakers);
            for (const RankedRow &row : snapshot.standings) {
                QStringList texts{QString::number(row.rank), row.name, row.house,
                                  numberText(row.score), numberText(row.power)};
                for (qsizetype c = 0; c < tiebreaks.size(); ++c)
                    texts.append(Round::tiebreakText(row.tiebreaks.value(c, qQNaN())));
                texts.append(row.dropped ? tr("dropped") : QString());
                doc.rows.append(texts);
            }
        }
        break;
    case DocumentKind::Games:
        doc.columns = {{tr("Round"), 0, true, true},  {tr("Table"), 0, true, true},
                       {tr("Player 1"), 2.0},         {tr("Result"), 0, false, true},
                       {tr("Points"), 0, true, true}, {tr("Power"), 0, true, true},
                       {tr("Player 2"), 2.0},         {tr("Points"), 0, true, true},
                       {tr("Power"), 0, true, true}};
        // In round and table order, whatever order they were recorded (or amended) in.
        for (const Progress::Game &game : gamesInTableOrder(snapshot.games)) {
            const bool bye = game.player2 == byeText();
            doc.rows.append({QString::number(game.round), QString::number(game.seat + 1),
                             game.player1, game.result1, pointsText(game, false),
                             Round::powerText(game.power1), game.player2, pointsText(game, true),
                             bye ? QString() : Round::powerText(game.power2)});
        }
        break;
    }
    return doc;
}

QStringList standingsHeadings()
{
    return {tr("Rank"), tr("Name"), tr("House"), tr("Score"), tr("Power")};
}

QList<qreal> columnWidths(const TableDocument &table, qreal width, const QFont &textFont,
                          const QFont &headingFont, qreal pad)
{
    const QFontMetricsF text(textFont);
    const QFontMetricsF heading(headingFont);
    const qsizetype count = table.columns.size();
    QList<qreal> widths(count, 0);
    QList<qreal> headingWidths(count, 0);
    qreal fitted = 0;
    qreal shares = 0;
    qreal sharedHeadings = 0;
    for (qsizetype c = 0; c < count; ++c) {
        const TableColumn &column = table.columns.at(c);
        headingWidths[c] = std::ceil(heading.horizontalAdvance(column.header)) + 2 * pad;
        if (!column.fitted) {
            shares += column.share;
            sharedHeadings += headingWidths.at(c);
            continue;
        }
        // Numbers and results repeat: each distinct text is measured once.
        QSet<QString> seen;
        qreal widest = 0;
        for (const QStringList &row : table.rows) {
            const QString value = row.value(c);
            if (!seen.contains(value)) {
                seen.insert(value);
                widest = std::max(widest, text.horizontalAdvance(value));
            }
        }
        widths[c] = std::max(headingWidths.at(c), std::min(std::ceil(widest) + 2 * pad, width / 4));
        fitted += widths.at(c);
    }

    // The rest by shares; a column whose share is narrower than its heading takes the
    // heading's width, and the others share what is left.
    qreal rest = width - fitted;
    if (rest < sharedHeadings) {
        // Not even the headings fit: every column gives up the same part of its width.
        const qreal total = fitted + sharedHeadings;
        for (qsizetype c = 0; c < count; ++c) {
            if (!table.columns.at(c).fitted)
                widths[c] = headingWidths.at(c);
            widths[c] *= total > 0 ? width / total : 0;
        }
        return widths;
    }
    QList<bool> settled(count, false);
    for (bool again = true; again;) {
        again = false;
        for (qsizetype c = 0; c < count; ++c) {
            const TableColumn &column = table.columns.at(c);
            if (column.fitted || settled.at(c))
                continue;
            const qreal share = shares > 0 ? rest * column.share / shares : 0;
            if (share < headingWidths.at(c)) {
                widths[c] = headingWidths.at(c);
                settled[c] = true;
                rest -= widths.at(c);
                shares -= column.share;
                again = true;
                break;
            }
            widths[c] = share;
        }
    }
    return widths;
}

// ---- Layout -----------------------------------------------------------------------------

namespace {

bool paintPages(const DocumentPainter &document, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int dpi = device.logicalDpiY();
    const QRectF page(QPointF(0, 0), device.pageLayout().paintRectPixels(dpi).size());
    const int pages = document.pageCount(page.size(), dpi);
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !device.newPage())
            return false;
        document.paintPage(painter, page, dpi, index);
    }
    return painter.end();
}

std::optional<QString> writePdfPages(const DocumentPainter &document, const QString &title,
                                     const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(Ui::appTitle());
        writer.setTitle(title);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        if (!paintPages(document, writer)) {
            file.cancelWriting();
            return tr("The PDF could not be made.");
        }
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

QImage renderPicture(const DocumentPainter &document, int index, int dpi)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    QImage image(full.size(), QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(paint.topLeft());
    document.paintPage(painter, QRectF(QPointF(0, 0), paint.size()), dpi, index);
    return image;
}

} // namespace

bool paintDocument(DocumentKind kind, const Snapshot &snapshot, QPagedPaintDevice &device)
{
    return paintPages(DocumentPainter(kind, snapshot), device);
}

std::optional<QString> writePdf(DocumentKind kind, const Snapshot &snapshot, const QString &path)
{
    return writePdfPages(DocumentPainter(kind, snapshot), documentTitle(kind, snapshot), path);
}

QImage renderPage(DocumentKind kind, const Snapshot &snapshot, int index, int dpi)
{
    return renderPicture(DocumentPainter(kind, snapshot), index, dpi);
}

bool paintDocument(const TableDocument &table, QPagedPaintDevice &device)
{
    return paintPages(DocumentPainter(table), device);
}

std::optional<QString> writePdf(const TableDocument &table, const QString &path)
{
    return writePdfPages(DocumentPainter(table), table.title, path);
}

QImage renderPage(const TableDocument &table, int index, int dpi)
{
    return renderPicture(DocumentPainter(table), index, dpi);
}

} // namespace Zuvi::Publish
