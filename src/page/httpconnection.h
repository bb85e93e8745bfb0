#pragma once

#include "page/httprequest.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

class QTcpSocket;

namespace Zuvi {

/// What the players' page answers to one request.
struct HttpResponse
{
    int status = 200;
    QByteArray type; ///< Content-Type; none where empty
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers; ///< besides the length and Connection
};

/// One client's connection to the players' page. It reads the client's requests one after
/// the other (pipelined ones too), each at most maxRequestBytes, answers each in order,
/// and closes the connection after an answer that ends it (HTTP/1.0, Connection: close, a
/// request refused as malformed or too large). A connection that has not sent a whole
/// request within idleMs of its opening or of its last answer is closed, so that a silent or
/// half-sent request cannot hold it; one that reads no answers stops being read, so that
/// neither side's buffers grow. It deletes itself with its socket when it ends.
class HttpConnection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpConnection)

public:
    using Answer = std::function<HttpResponse(const HttpRequest &)>;

    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    /// Takes socket over (a connected one, from the client address client) and answers its
    /// requests with answer; every answer, refusals included, carries the header fields
    /// always.
    HttpConnection(QTcpSocket *socket, const QString &client, qint64 maxRequestBytes, int idleMs,
                   Answer answer, Headers always, QObject *parent);

    /// Answers not yet taken by the client beyond which no further request is read.
    static constexpr qint64 kMaxUnsentBytes = 256 * 1024;

private:
    void readRequests();
    void answer(const HttpRequest &request);
    void refuse(int status, const QString &problem);
    void write(const HttpResponse &response, bool withBody, bool keepAlive);
    /// Ends the connection once the last answer has left: no more is sent, what the client
    /// still sends is read and dropped for a moment, so that it reads its answer whole.
    void closeAfterAnswer();
    void finish();

    QTcpSocket *m_socket;
    QString m_client;
    qint64 m_maxRequestBytes;
    Answer m_answer;
    Headers m_always;
    QByteArray m_buffer;
    qsizetype m_scanned = 0; ///< the front of m_buffer read through without a whole request
    qsizetype m_needed = 0;  ///< the bytes the request being received takes, once known
    QTimer m_idle;
    bool m_closing = false;
    bool m_reading = false;
    bool m_lingering = false;
    bool m_finished = false;
};

} // namespace Zuvi
