#include "page/httprequest.h"

#include <algorithm>

namespace Zuvi {

namespace {

// Empty lines a client may send between pipelined requests; more are not a request.
constexpr int kLeadingEmptyLines = int(kHttpLeadingBytes / 2);
// More digits than this in Content-Length is a body far beyond any limit.
constexpr qsizetype kLengthDigits = 12;

/// A character of a token (a method, a field's name).
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

/// A control character, which no field value may hold (a tab excepted).
bool isControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

HttpParse refused(int status, const QString &problem)
{
    HttpParse parse;
    parse.outcome = HttpParse::Outcome::Refused;
    parse.status = status;
    parse.problem = problem;
    return parse;
}

QByteArrayView trimmedSpace(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

/// The request line: its method, target and version. Refused where it is not one.
std::optional<HttpParse> readRequestLine(QByteArrayView line, HttpRequest &request)
{
    const qsizetype first = line.indexOf(' ');
    const qsizetype second = first < 0 ? -1 : line.sliced(first + 1).indexOf(' ');
    if (first <= 0 || second <= 0)
        return refused(400, QStringLiteral("The request line is not a method, a path and a "
                                           "version."));
    const QByteArrayView method = line.first(first);
    QByteArrayView target = line.sliced(first + 1, second);
    const QByteArrayView version = line.sliced(first + 1 + second + 1);
    if (!isToken(method))
        return refused(400, QStringLiteral("The method is not a word."));
    // A target in absolute form (as sent to a proxy) names this server: its path is the
    // request's.
    if (target.size() > 7 &&
        QByteArrayView(target.first(7)).compare("http://", Qt::CaseInsensitive) == 0) {
        const qsizetype slash = target.sliced(7).indexOf('/');
        target = slash < 0 ? QByteArrayView("/") : target.sliced(7 + slash);
    }
    if (!target.startsWith('/') || std::any_of(target.begin(), target.end(), [](char c) {
            return c == ' ' || isControl(c) || c == '\t';
        }))
        return refused(400, QStringLiteral("The path is not one of this server's."));
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (version.size() != 8 || !version.startsWith("HTTP/") || !digit(version[5]) ||
        version[6] != '.' || !digit(version[7]))
        return refused(400, QStringLiteral("The version is not written as HTTP's are."));
    if (version[5] != '1')
        return refused(505, QStringLiteral("Only HTTP/1.0 and HTTP/1.1 are spoken here."));
    request.method = method.toByteArray();
    request.target = target.toByteArray();
    // A later minor version of HTTP/1 is read as HTTP/1.1, as it must be.
    request.minorVersion = version[7] == '0' ? 0 : 1;
    const QByteArrayView pathPart = target.first(
        std::min(target.size(), target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(pathPart.toByteArray()));
    return std::nullopt;
}

} // namespace

QByteArray HttpRequest::value(QByteArrayView name) const
{
    for (const auto &[field, text] : headers) {
        if (field == name)
            return text;
    }
    return {};
}

HttpParse parseHttpRequest(QByteArrayView buffer, qsizetype maxRequestBytes, qsizetype scanned)
{
    qsizetype start = 0;
    for (int i = 0; i < kLeadingEmptyLines && buffer.sliced(start).startsWith("\r\n"); ++i)
        start += 2;
    const QByteArrayView rest = buffer.sliced(start);
    // What an earlier call read through holds no end of the header fields (one may end just
    // after it) and no wrong byte (the last one is looked at again with the byte after it).
    scanned = std::clamp<qsizetype>(scanned, 0, buffer.size());
    const qsizetype end = rest.indexOf("\r\n\r\n", std::max<qsizetype>(0, scanned - 3 - start));
    // Line ends are CR LF, nothing else: a bare LF or CR is refused as soon as it arrives,
    // since another reader could end a line there and this one not.
    const QByteArrayView head = end < 0 ? rest : rest.first(end + 2);
    for (qsizetype i = std::max<qsizetype>(0, scanned - 1 - start); i < head.size(); ++i) {
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r'))
            return refused(400, QStringLiteral("A line ends without CR LF."));
        if (head[i] == '\r' && i + 1 < head.size() && head[i + 1] != '\n')
            return refused(400, QStringLiteral("A line holds a bare CR."));
        if (head[i] == '\0')
            return refused(400, QStringLiteral("The request holds a NUL."));
    }
    if (end < 0) {
        if (rest.size() >= maxRequestBytes)
            return refused(431, QStringLiteral("The request's header fields are too large."));
        if (rest.startsWith("\r\n"))
            return refused(400, QStringLiteral("Too many empty lines before the request."));
        HttpParse more;
        more.scanned = buffer.size();
        return more;
    }
    const qsizetype headerBytes = end + 4;
    if (headerBytes > maxRequestBytes)
        return refused(431, QStringLiteral("The request's header fields are too large."));

    HttpParse parse;
    HttpRequest &request = parse.request;
    const QList<QByteArrayView> lines = [&] {
        QList<QByteArrayView> split;
        QByteArrayView left = rest.first(end);
        for (qsizetype at = left.indexOf("\r\n"); at >= 0; at = left.indexOf("\r\n")) {
            split.append(left.first(at));
            left = left.sliced(at + 2);
        }
        split.append(left);
        return split;
    }();
    if (const auto wrong = readRequestLine(lines.first(), request))
        return *wrong;

    int hosts = 0;
    int lengths = 0;
    QByteArrayView length;
    bool transferCoded = false;
    bool close = request.minorVersion == 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines.at(i);
        if (line.startsWith(' ') || line.startsWith('\t'))
            return refused(400, QStringLiteral("A header field is folded onto a second line."));
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return refused(400, QStringLiteral("A header line has no colon."));
        const QByteArrayView name = line.first(colon);
        if (!isToken(name))
            return refused(400, QStringLiteral("A header field's name is not a word."));
        const QByteArrayView text = trimmedSpace(line.sliced(colon + 1));
        if (std::any_of(text.begin(), text.end(), isControl))
            return refused(400, QStringLiteral("A header field holds a control character."));
        const QByteArray field = name.toByteArray().toLower();
        if (field == "host") {
            ++hosts;
        } else if (field == "content-length") {
            ++lengths;
            length = text;
        } else if (field == "transfer-encoding") {
            transferCoded = true;
        } else if (field == "connection") {
            for (const QByteArray &option : text.toByteArray().split(',')) {
                const QByteArray word = option.trimmed().toLower();
                if (word == "close")
                    close = true;
            }
        }
        request.headers.append({field, text.toByteArray()});
    }
    if (hosts > 1 || (hosts == 0 && request.minorVersion == 1))
        return refused(400, QStringLiteral("The request names its host %1.")
                                .arg(hosts ? QStringLiteral("twice") : QStringLiteral("not")));
    if (lengths > 1)
        return refused(400, QStringLiteral("The request gives its length twice."));
    if (transferCoded && lengths)
        return refused(400, QStringLiteral("The request gives both a length and a transfer "
                                           "coding."));
    if (transferCoded)
        return refused(501, QStringLiteral("Transfer codings are not taken here: send a "
                                           "Content-Length."));
    qsizetype bodyBytes = 0;
    if (lengths) {
        if (length.isEmpty() ||
            !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return refused(400, QStringLiteral("The request's length is not a number."));
        if (length.size() > kLengthDigits)
            return refused(413, QStringLiteral("The request's body is too large."));
        bodyBytes = length.toByteArray().toLongLong();
    }
    if (headerBytes + bodyBytes > maxRequestBytes)
        return refused(413, QStringLiteral("The request's body is too large."));
    if (rest.size() < headerBytes + bodyBytes) {
        HttpParse more;
        more.needed = start + headerBytes + bodyBytes;
        return more;
    }
    request.body = rest.sliced(headerBytes, bodyBytes).toByteArray();
    request.keepAlive = !close;
    parse.outcome = HttpParse::Outcome::Request;
    parse.consumed = start + headerBytes + bodyBytes;
    return parse;
}

QByteArray httpReason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

} // namespace Zuvi
