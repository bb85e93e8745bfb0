#include "tournament/tablereports.h"

#include "data/displayname.h"
#include "round/scoring.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Zuvi::Progress {

QString newPersonalCode(const std::function<quint32()> &random)
{
    constexpr int letters = int(sizeof(kCodeLetters)) - 1;
    QString code;
    for (int i = 0; i < kPersonalCodeLength; ++i)
        code.append(QLatin1Char(kCodeLetters[random() % letters]));
    return code;
}

QString normalizedCode(const QString &typed)
{
    QString code;
    for (const QChar c : typed) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-'))
            continue;
        const QChar upper = c.toUpper();
        if (upper.unicode() == 0 || upper.unicode() > 127 ||
            !std::strchr(kCodeLetters, char(upper.unicode())))
            return QString();
        code.append(upper);
    }
    return code.size() == kPersonalCodeLength ? code : QString();
}

QString groupedCode(const QString &code)
{
    QStringList groups;
    for (qsizetype i = 0; i < code.size(); i += 3)
        groups.append(code.mid(i, 3));
    return groups.join(QLatin1Char(' '));
}

QString ownerOfCode(const State &state, const QString &code)
{
    const QString wanted = normalizedCode(code);
    if (wanted.isEmpty())
        return QString();
    for (auto it = state.playerCodes.cbegin(); it != state.playerCodes.cend(); ++it) {
        if (it.value() == wanted)
            return it.key();
    }
    return QString();
}

namespace {

/// Appends text to json as a JSON string, escaped as QJsonDocument escapes it.
void appendJsonString(QString &json, const QString &text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    json += QLatin1Char('"');
    // Most names need no escape: appended whole.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\');
        })) {
        json += text;
        json += QLatin1Char('"');
        return;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != u'"' && u != u'\\') {
            json += c;
            continue;
        }
        json += QLatin1Char('\\');
        switch (u) {
        case u'"':
            json += QLatin1Char('"');
            break;
        case u'\\':
            json += QLatin1Char('\\');
            break;
        case u'\b':
            json += QLatin1Char('b');
            break;
        case u'\f':
            json += QLatin1Char('f');
            break;
        case u'\n':
            json += QLatin1Char('n');
            break;
        case u'\r':
            json += QLatin1Char('r');
            break;
        case u'\t':
            json += QLatin1Char('t');
            break;
        default:
            json += QLatin1String("u00");
            json += QLatin1Char(kHex[u >> 4]);
            json += QLatin1Char(kHex[u & 0xf]);
        }
    }
    json += QLatin1Char('"');
}

} // namespace

QString playerCodesText(const QMap<QString, QString> &codes)
{
    // Written directly rather than through a QJsonObject, which takes milliseconds to
    // build for thousands of entrants: the codes are written with every stored step. The
    // map's order is the object's key order, so the text is the one QJsonDocument writes.
    QString json;
    json.reserve(codes.size() * 32 + 2);
    json += QLatin1Char('{');
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        if (it != codes.cbegin())
            json += QLatin1Char(',');
        appendJsonString(json, it.key());
        json += QLatin1Char(':');
        appendJsonString(json, it.value());
    }
    json += QLatin1Char('}');
    return json;
}

QMap<QString, QString> playerCodesFromText(const QString &text)
{
    QMap<QString, QString> codes;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString code = normalizedCode(it.value().toString());
        if (!code.isEmpty() && code == it.value().toString())
            codes.insert(it.key(), code);
    }
    return codes;
}

bool bookIsCurrent(const State &state)
{
    const ReportBook &book = state.reports;
    return state.roundOpen && book.round == state.roundcounter &&
           book.pairing == state.pairingNumber;
}

ReportBook newReportBook(const State &state)
{
    ReportBook book;
    book.round = state.roundcounter;
    book.pairing = state.pairingNumber;
    return book;
}

QString systemPersonalCode()
{
    // The system's source is asked for the letters of many codes at a time: a start gives
    // thousands of codes, and a call to the system for each took longer than the rest.
    constexpr qsizetype kBlock = kPersonalCodeLength * 128;
    thread_local std::array<quint32, kBlock> words;
    thread_local qsizetype used = kBlock;
    if (used + kPersonalCodeLength > kBlock) {
        QRandomGenerator::system()->fillRange(words.data(), kBlock);
        used = 0;
    }
    const quint32 *drawn = words.data() + used;
    used += kPersonalCodeLength;
    int next = 0;
    return newPersonalCode([&] { return drawn[next++]; });
}

bool giveMissingCodes(State &state, const std::function<QString()> &newCode)
{
    // Every start after the first finds every entrant with a code and no code of anyone
    // else: nothing to do, and no sets of thousands of names built to find that out.
    if (state.playerCodes.size() == state.entrants.size() &&
        std::all_of(state.entrants.cbegin(), state.entrants.cend(),
                    [&](const Entrant &e) { return state.playerCodes.contains(e.name); }))
        return false;
    bool changed = false;
    // The first start has no codes to take away.
    if (!state.playerCodes.isEmpty()) {
        QSet<QString> names;
        names.reserve(state.entrants.size());
        for (const Entrant &entrant : std::as_const(state.entrants))
            names.insert(entrant.name);
        changed |= state.playerCodes.removeIf(
                       [&](const auto &entry) { return !names.contains(entry.key()); }) > 0;
    }
    QSet<QString> taken;
    taken.reserve(state.entrants.size());
    for (const QString &code : std::as_const(state.playerCodes))
        taken.insert(code);
    for (const Entrant &entrant : std::as_const(state.entrants)) {
        if (state.playerCodes.contains(entrant.name))
            continue;
        QString code = newCode();
        while (taken.contains(code))
            code = newCode();
        taken.insert(code);
        state.playerCodes.insert(entrant.name, code);
        changed = true;
    }
    return changed;
}

bool settleResults(ReportBook &book, int table, Report::Fate fate)
{
    bool changed = false;
    for (Report &r : book.reports) {
        if (r.table == table && !r.drop && r.fate == Report::Fate::Pending) {
            r.fate = fate;
            changed = true;
        }
    }
    return changed;
}

bool swapSecondPlayers(ReportBook &book, int table, int otherTable)
{
    bool changed = false;
    for (Report &r : book.reports) {
        if (r.fate != Report::Fate::Pending || (r.table != table && r.table != otherTable))
            continue;
        if (r.drop) {
            if (r.reporter == 2)
                r.table = r.table == table ? otherTable : table;
        } else {
            r.fate = Report::Fate::Replaced;
        }
        changed = true;
    }
    return changed;
}

QList<std::pair<QString, QVariant>> reportStateValues(const State &state, Codes codes)
{
    QList<std::pair<QString, QVariant>> values{
        {QStringLiteral("takeReports"), int(state.takeReports)},
        {QStringLiteral("confirmReports"), int(state.confirmReports)},
        {QStringLiteral("reports"), reportBookText(state.reports)}};
    if (codes == Codes::Written)
        values.append({QStringLiteral("playerCodes"), playerCodesText(state.playerCodes)});
    return values;
}

QList<std::pair<QString, QVariant>> stateValues(const State &state, Codes codes)
{
    QList<std::pair<QString, QVariant>> values{
        {QStringLiteral("rounds"), state.roundsText},
        {QStringLiteral("roundcounter"), int(state.roundcounter)},
        {QStringLiteral("randomFirst"), int(state.randomFirst)},
        {QStringLiteral("started"), int(state.started)},
        {QStringLiteral("startedAt"), state.startedAtMs},
        {QStringLiteral("roundOpen"), int(state.roundOpen)},
        {QStringLiteral("pairing"), state.pairingNumber},
        {QStringLiteral("clockRunning"), int(state.clockRunning)},
        {QStringLiteral("clockEnd"), state.clockEndMs},
        {QStringLiteral("clockLeft"), state.clockLeftSeconds},
        {QStringLiteral("avoidRematches"), int(state.avoidRematches)},
        {QStringLiteral("draws"), int(state.draws)},
        {QStringLiteral("byeFullWin"), int(state.byeFullWin)},
        {QStringLiteral("tiebreakers"), Round::tiebreakersText(state.tiebreakers)},
        {QStringLiteral("bigScreenOpen"), int(state.bigScreenOpen)},
        {QStringLiteral("pageServedAt"), state.pageServedAt},
        {QStringLiteral("reviewPairings"), int(state.reviewPairings)},
        {QStringLiteral("publishedRound"), state.publishedRound},
        {QStringLiteral("publishedPairing"), state.publishedPairing},
    };
    values += reportStateValues(state, codes);
    return values;
}

QList<std::pair<QString, QVariant>> clockValues(const State &state)
{
    return {{QStringLiteral("clockRunning"), int(state.clockRunning)},
            {QStringLiteral("clockEnd"), state.clockEndMs},
            {QStringLiteral("clockLeft"), state.clockLeftSeconds}};
}

void takeStateValues(State &state, const QHash<QString, QVariant> &values)
{
    // A server keeps every value as text, a file as the number it was given: both read
    // through their text.
    const auto text = [&](const char *key) { return values.value(QLatin1String(key)).toString(); };
    const auto whole = [&](const char *key) { return text(key).toLongLong(); };
    const auto flag = [&](const char *key) { return whole(key) != 0; };
    state.roundsText = text("rounds");
    state.roundcounter = qint16(std::clamp<qint64>(whole("roundcounter"), 1, 32767));
    state.randomFirst = qint16(std::clamp<qint64>(whole("randomFirst"), -32768, 32767));
    state.started = flag("started");
    state.startedAtMs = whole("startedAt");
    state.roundOpen = flag("roundOpen");
    state.pairingNumber = int(whole("pairing"));
    state.clockRunning = flag("clockRunning");
    state.clockEndMs = whole("clockEnd");
    state.clockLeftSeconds = whole("clockLeft");
    state.avoidRematches = flag("avoidRematches");
    state.draws = Round::drawRuleFromValue(whole("draws"));
    state.byeFullWin = flag("byeFullWin");
    state.tiebreakers = Round::tiebreakersFromText(text("tiebreakers"));
    state.bigScreenOpen = flag("bigScreenOpen");
    state.pageServedAt = text("pageServedAt");
    state.reviewPairings = flag("reviewPairings");
    state.publishedRound = int(whole("publishedRound"));
    state.publishedPairing = int(whole("publishedPairing"));
    state.takeReports = flag("takeReports");
    state.confirmReports = flag("confirmReports");
    state.reports = reportBookFromText(text("reports"));
    state.playerCodes = playerCodesFromText(text("playerCodes"));
}

State stateFromValues(const QHash<QString, QVariant> &values)
{
    State state;
    takeStateValues(state, values);
    return state;
}

QString reportBookText(const ReportBook &book)
{
    QJsonArray refused;
    for (auto it = book.refused.cbegin(); it != book.refused.cend(); ++it)
        refused.append(QJsonArray{it.key(), it.value()});
    QJsonArray reports;
    for (const Report &r : book.reports)
        reports.append(QJsonObject{{QStringLiteral("table"), r.table},
                                   {QStringLiteral("reporter"), r.reporter},
                                   {QStringLiteral("drop"), r.drop},
                                   {QStringLiteral("result1"), r.result1},
                                   {QStringLiteral("power1"), r.power1},
                                   {QStringLiteral("power2"), r.power2},
                                   {QStringLiteral("at"), double(r.at)},
                                   {QStringLiteral("fate"), int(r.fate)}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("round"), book.round},
                                                       {QStringLiteral("pairing"), book.pairing},
                                                       {QStringLiteral("refused"), refused},
                                                       {QStringLiteral("reports"), reports}})
                                 .toJson(QJsonDocument::Compact));
}

ReportBook reportBookFromText(const QString &text)
{
    ReportBook book;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    book.round = object.value(QStringLiteral("round")).toInt();
    book.pairing = object.value(QStringLiteral("pairing")).toInt();
    // A book kept before personal codes has "codes" (each table's code and its wrong codes)
    // instead: they no longer let a report in, and its reports read as they are.
    const QJsonArray refused = object.value(QStringLiteral("refused")).toArray();
    for (const QJsonValue &entry : refused) {
        const int table = entry.toArray().at(0).toInt();
        const int count = entry.toArray().at(1).toInt();
        if (table >= 1 && count > 0)
            book.refused.insert(table, count);
    }
    const QJsonArray reports = object.value(QStringLiteral("reports")).toArray();
    for (const QJsonValue &value : reports) {
        const QJsonObject o = value.toObject();
        Report r;
        r.table = o.value(QStringLiteral("table")).toInt();
        r.reporter = o.value(QStringLiteral("reporter")).toInt();
        r.drop = o.value(QStringLiteral("drop")).toBool();
        r.result1 = o.value(QStringLiteral("result1")).toString();
        r.power1 = o.value(QStringLiteral("power1")).toDouble();
        r.power2 = o.value(QStringLiteral("power2")).toDouble();
        // A damaged file's time is no time; its powers out of range make it no report.
        const double at = o.value(QStringLiteral("at")).toDouble();
        r.at = std::isfinite(at) && std::fabs(at) < 9e18 ? qint64(at) : 0;
        const int fate = o.value(QStringLiteral("fate")).toInt();
        r.fate = fate >= 0 && fate <= int(Report::Fate::Replaced) ? Report::Fate(fate)
                                                                  : Report::Fate::Rejected;
        const auto fits = [](double power) {
            return std::isfinite(power) && power >= 0 && power <= 1e15;
        };
        if (!fits(r.power1) || !fits(r.power2) || (r.reporter != 1 && r.reporter != 2)) {
            r.power1 = fits(r.power1) ? r.power1 : 0;
            r.power2 = fits(r.power2) ? r.power2 : 0;
            r.fate = Report::Fate::Rejected;
        }
        book.reports.append(r);
    }
    return book;
}

QList<Report> pendingResults(const ReportBook &book, int table)
{
    QList<Report> pending;
    for (const Report &r : book.reports) {
        if (r.table == table && !r.drop && r.fate == Report::Fate::Pending)
            pending.append(r);
    }
    return pending;
}

QHash<int, QList<Report>> pendingResultsByTable(const ReportBook &book)
{
    QHash<int, QList<Report>> pending;
    for (const Report &r : book.reports) {
        if (!r.drop && r.fate == Report::Fate::Pending)
            pending[r.table].append(r);
    }
    return pending;
}

TableReports tableReports(const ReportBook &book, int table)
{
    return tableReportsOf(pendingResults(book, table));
}

TableReports tableReportsOf(const QList<Report> &pending)
{
    if (pending.isEmpty())
        return TableReports::None;
    // Each player has one pending report at most (a later one replaces the earlier); the
    // latest of each counts. Only a report from each of the two players can agree.
    const Report *first = nullptr;
    const Report *second = nullptr;
    for (const Report &r : pending)
        (r.reporter == 1 ? first : second) = &r;
    if (!first || !second)
        return TableReports::Reported;
    return first->result1 == second->result1 && first->power1 == second->power1 &&
                   first->power2 == second->power2
               ? TableReports::Agreed
               : TableReports::Disputed;
}

std::optional<Report> agreedReport(const ReportBook &book, int table)
{
    if (tableReports(book, table) != TableReports::Agreed)
        return std::nullopt;
    return pendingResults(book, table).last();
}

QString reportText(const Report &report, const Seat &seat)
{
    const QString &reporter = report.reporter == 1 ? seat.player1 : seat.player2;
    if (report.drop)
        return QStringLiteral("%1 asks to drop").arg(isolated(reporter));
    return QStringLiteral("%1: %2 for %3, %4 to %5")
        .arg(isolated(reporter), report.result1, isolated(seat.player1),
             Round::powerText(report.power1), Round::powerText(report.power2));
}

} // namespace Zuvi::Progress
