#include "page/pagelistener.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace Zuvi {

namespace {

// How long the listener rests after the system refused it a connection.
constexpr int kAcceptRestMs = 200;

/// The files this process may open (its soft limit), or a large number where none is known.
qint64 openFileLimit()
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return qint64(limit.rlim_cur);
#endif
    return 1 << 20;
}

/// A client's address as one address, whether it came over IPv4 or as IPv4 within IPv6.
QHostAddress clientAddress(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(ipv4) : address;
}

} // namespace

PageListener::PageListener(const Limits &limits, HttpConnection::Answer answer,
                           HttpConnection::Headers always, QObject *parent)
    : QTcpServer(parent), m_limits(limits),
      m_inAll(int(std::clamp<qint64>(openFileLimit() / 2, 1, limits.inAll))),
      m_answer(std::move(answer)), m_always(std::move(always))
{
    // Qt stops listening when the system refuses a connection (no file left); the page
    // listens again after a rest, when the connections past the limits have been closed.
    connect(this, &QTcpServer::acceptError, this,
            [this] { QTimer::singleShot(kAcceptRestMs, this, &QTcpServer::resumeAccepting); });
}

void PageListener::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QHostAddress address = clientAddress(socket->peerAddress());
    int &fromAddress = m_perAddress[address];
    if (m_total >= m_inAll || fromAddress >= m_limits.perAddress) {
        if (fromAddress == 0)
            m_perAddress.remove(address);
        socket->abort();
        delete socket;
        return;
    }
    ++fromAddress;
    ++m_total;
    auto *connection = new HttpConnection(socket, address.toString(), m_limits.maxRequestBytes,
                                          m_limits.idleMs, m_answer, m_always, this);
    connect(connection, &QObject::destroyed, this, [this, address] {
        --m_total;
        const auto held = m_perAddress.find(address);
        if (held != m_perAddress.end() && --held.value() <= 0)
            m_perAddress.erase(held);
    });
}

} // namespace Zuvi
