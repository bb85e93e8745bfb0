#include "page/httpconnection.h"

#include "core/errorpath.h"

#include <QDateTime>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTcpSocket>

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace Zuvi {

namespace {

// How long a closing connection waits for the client to close its side.
constexpr int kLingerMs = 2000;

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, const QString &client, qint64 maxRequestBytes,
                               int idleMs, Answer answer, Headers always, QObject *parent)
    : QObject(parent), m_socket(socket), m_client(client), m_maxRequestBytes(maxRequestBytes),
      m_answer(std::move(answer)), m_always(std::move(always))
{
    m_socket->setParent(this);
    // Qt reads no more from the network than one request may take: a client that sends
    // faster than it is answered waits for the network.
    m_socket->setReadBufferSize(m_maxRequestBytes + kHttpLeadingBytes);
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    connect(&m_idle, &QTimer::timeout, this, &HttpConnection::finish);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        // The client reads its answers: the connection is alive, and may be read again.
        if (!m_closing)
            m_idle.start();
        if (m_socket->bytesToWrite() == 0 && m_closing)
            closeAfterAnswer();
        else
            readRequests();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::finish);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // The client has gone, reset the connection or closed its side (its answers are
        // with the system already): nothing more is read or sent.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            finish();
    });
    m_idle.start();
    readRequests();
}

void HttpConnection::readRequests()
{
    if (m_finished)
        return;
    if (m_closing) {
        // Read and dropped: the answer is sent, nothing more is taken.
        m_socket->readAll();
        return;
    }
    // Writing an answer reports its bytes written at once: the loop below goes on by itself.
    if (m_reading)
        return;
    const QScopedValueRollback reading(m_reading, true);
    const qsizetype held = m_maxRequestBytes + kHttpLeadingBytes;
    while (!m_closing && m_socket->bytesToWrite() <= kMaxUnsentBytes) {
        // Never more than one request's worth is held; the rest waits in the network.
        if (m_buffer.size() < held && m_socket->bytesAvailable() > 0)
            m_buffer += m_socket->read(held - m_buffer.size());
        // A body still coming is not read again until it is whole; header fields coming are
        // read on from where the last look ended.
        if (m_buffer.size() < m_needed)
            return;
        const HttpParse parse = parseHttpRequest(m_buffer, m_maxRequestBytes, m_scanned);
        if (parse.outcome == HttpParse::Outcome::NeedMore) {
            m_scanned = parse.scanned;
            m_needed = parse.needed;
            return;
        }
        if (parse.outcome == HttpParse::Outcome::Refused) {
            refuse(parse.status, parse.problem);
            return;
        }
        m_buffer.remove(0, parse.consumed);
        m_scanned = 0;
        m_needed = 0;
        HttpRequest request = parse.request;
        request.remoteAddress = m_client;
        answer(request);
    }
}

void HttpConnection::answer(const HttpRequest &request)
{
    std::optional<HttpResponse> response;
    // A failure while answering is the organiser's to see; the client is told to try later.
    Core::runGuarded([&] { response = m_answer(request); });
    if (!response) {
        refuse(503, QStringLiteral("The page cannot answer now."));
        return;
    }
    m_idle.start();
    m_closing = !request.keepAlive;
    write(*response, request.method != "HEAD", request.keepAlive);
    if (m_closing && m_socket->bytesToWrite() == 0)
        closeAfterAnswer();
}

void HttpConnection::refuse(int status, const QString &problem)
{
    // What follows a request that could not be read cannot be read either: the connection
    // ends with the answer.
    m_closing = true;
    m_buffer.clear();
    write({status, "text/plain; charset=utf-8", problem.toUtf8() + '\n', {}}, true, false);
    if (m_socket->bytesToWrite() == 0)
        closeAfterAnswer();
}

void HttpConnection::write(const HttpResponse &response, bool withBody, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                     httpReason(response.status) + "\r\n";
    const auto field = [&out](const QByteArray &name, const QByteArray &value) {
        out += name + ": " + value + "\r\n";
    };
    field("Date", QLocale::c()
                      .toString(QDateTime::currentDateTimeUtc(),
                                QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                      .toLatin1());
    for (const auto &[name, value] : std::as_const(m_always))
        field(name, value);
    if (!response.type.isEmpty())
        field("Content-Type", response.type);
    for (const auto &[name, value] : response.headers)
        field(name, value);
    // A 304 says nothing of a body; every other answer says how long its body is (a HEAD's
    // the one a GET would have).
    if (response.status != 304)
        field("Content-Length", QByteArray::number(response.body.size()));
    if (!keepAlive)
        field("Connection", "close");
    out += "\r\n";
    if (withBody && response.status != 304)
        out += response.body;
    m_socket->write(out);
    // Handed to the system at once: a client that has closed its side after its request
    // ends the socket as soon as Qt sees it, and what was still waiting in Qt would be lost.
    m_socket->flush();
}

void HttpConnection::closeAfterAnswer()
{
    if (m_finished || m_lingering)
        return;
    m_lingering = true;
    m_idle.stop();
#ifdef Q_OS_UNIX
    // Only the sending side is closed: the client reads its answer whole, then closes.
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    m_socket->readAll();
    QTimer::singleShot(kLingerMs, this, &HttpConnection::finish);
#else
    m_socket->disconnectFromHost();
#endif
}

void HttpConnection::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_idle.stop();
    m_socket->abort();
    deleteLater();
}

} // namespace Zuvi
