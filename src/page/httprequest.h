#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <utility>

namespace Zuvi {

/// One HTTP/1.x request as a phone sent it to the players' page, read strictly: its method,
/// its path (decoded), its header fields (names in lower case, in the order sent), its body,
/// and whether the connection stays open after the answer.
struct HttpRequest
{
    QByteArray method;
    QByteArray target; ///< as sent: the path and the query
    QString path;      ///< the target's path, percent-decoded
    int minorVersion = 1;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool keepAlive = true;
    QString remoteAddress; ///< the client's address, as text (IPv4 as such, also over IPv6)

    /// The value of the header field name (lower case), empty where it was not sent.
    QByteArray value(QByteArrayView name) const;
};

/// The empty lines (CR LF) a client may send before a request, in bytes, beyond its limit.
inline constexpr qsizetype kHttpLeadingBytes = 8;

/// What the bytes received so far hold.
struct HttpParse
{
    enum class Outcome {
        NeedMore, ///< no whole request yet, and nothing wrong so far
        Request,  ///< a whole request, in request; consumed bytes are its own
        Refused,  ///< a request the server answers with status and then closes the connection
    };
    Outcome outcome = Outcome::NeedMore;
    HttpRequest request;
    qsizetype consumed = 0;
    int status = 0;  ///< for Refused: 400, 413, 431, 501 or 505
    QString problem; ///< for Refused: why, in words
    /// For NeedMore: the bytes read through, to be given to the next call with more bytes
    /// (so that a request sent a byte at a time is read through once, not once per byte),
    /// and where the header fields are whole, the bytes the request takes in all.
    qsizetype scanned = 0;
    qsizetype needed = 0;
};

/// Reads the first request of buffer (the bytes a connection has sent and the server has not
/// yet answered). A request may take at most maxRequestBytes, its line, fields and body
/// together: a larger header section is refused with 431, a larger body with 413. Framing
/// that two readers could take differently is refused with 400 (a line without a colon, a
/// folded field, a space before a colon, two Host fields or none in HTTP/1.1, Content-Length
/// given twice or not a number, Content-Length beside Transfer-Encoding, a bare CR or LF);
/// transfer codings with 501; a version other than HTTP/1.x with 505. scanned is what an
/// earlier call on the front of the same bytes said it read through (0: nothing); the answer
/// is the same as without it. Pure: the same bytes always read the same. QtCore only, like
/// the other readers of what phones send.
HttpParse parseHttpRequest(QByteArrayView buffer, qsizetype maxRequestBytes, qsizetype scanned = 0);

/// The reason phrase of a status the page sends.
QByteArray httpReason(int status);

} // namespace Zuvi
