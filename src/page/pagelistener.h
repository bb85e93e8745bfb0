#pragma once

#include "page/httpconnection.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>

namespace Zuvi {

/// The listening socket of the players' page. It holds at most perAddress connections from
/// one client address and inAll in all (never more than half the files the process may
/// open, so that the windows, the databases and the display keep theirs); a connection past
/// either limit is closed as soon as it is taken. Each connection it holds is an
/// HttpConnection answering with answer. Where the system refuses a connection (no file
/// left), it waits a moment and takes connections again rather than stopping for good.
class PageListener final : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageListener)

public:
    struct Limits
    {
        qint64 maxRequestBytes;
        int idleMs;
        int perAddress;
        int inAll;
    };

    PageListener(const Limits &limits, HttpConnection::Answer answer,
                 HttpConnection::Headers always, QObject *parent);

    /// The connections held now.
    int connections() const { return m_total; }
    /// The most held at once, as the process's open-file limit allows.
    int connectionLimit() const { return m_inAll; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Limits m_limits;
    int m_inAll;
    HttpConnection::Answer m_answer;
    HttpConnection::Headers m_always;
    QHash<QHostAddress, int> m_perAddress;
    int m_total = 0;
};

} // namespace Zuvi
