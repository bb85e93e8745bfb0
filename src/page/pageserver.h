#pragma once

#include "page/httpconnection.h"
#include "page/reportwaits.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace Zuvi {

class PageListener;
class ReportDesk;
class TournamentProgress;

/// The players' page on the local network: a read-only page of its own (GET /, /page.js,
/// /page.css; the same page at a player's private link /p/<code>) and the tournament as JSON
/// (GET /state.json: the round, the moment the round's clock runs out, the pairing by table,
/// the standings between rounds), which the page asks for every few seconds. A private link's page
/// asks whose it is (POST /me); where the organiser takes results from the page, players report
/// their table's result with their personal codes (POST /report). Both take requests only from the
/// page's own origin; wrong codes make their sender wait (ReportWaits). Only names, houses, scores,
/// powers and tables are served: nothing else of the stored players, and no file of the data
/// folder. Every response carries a content security policy that lets the page load nothing from
/// elsewhere and run no inline script. HTTP/1.1 is read and answered by the page's own small,
/// strict reader (HttpConnection): what a phone sends is untrusted, and a request two readers could
/// take differently is refused rather than guessed at.
class PageServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageServer)

public:
    explicit PageServer(ReportDesk *desk, QObject *parent = nullptr);

    /// Listens at address and port (0: any free port). Returns the port, or 0 with the
    /// reason in problem.
    quint16 start(const QHostAddress &address, quint16 port, QString *problem);
    void stop();
    bool isServing() const { return m_port != 0; }
    /// The address to give out ("http://192.168.1.20:8080/"), empty while not serving.
    QString pageAddress() const;
    /// The address and port served at last (0: none yet), served now or not.
    QHostAddress lastAddress() const { return m_address; }
    quint16 lastPort() const { return m_lastPort; }
    /// Keeps with the tournament where the page is served now (or that it is not), so that
    /// a resumed tournament serves it there again: the organiser's Start and Stop.
    void keepWithTournament();

    /// The tournament as the page reads it.
    QByteArray stateJson();

    /// Where the time of day comes from (ms since the epoch), for the moment the round's
    /// clock runs out; tests give a clock of their own.
    void setTimeSource(std::function<qint64()> now) { m_now = std::move(now); }

    /// What a connection may cost: a request (its line, headers and body) larger than
    /// maxRequestBytes is refused (431 or 413) and its connection closed; a connection that
    /// has not sent a whole request within idleMs of its opening or its last answer is closed.
    /// Applies from the next start().
    void setLimits(qint64 maxRequestBytes, int idleMs);
    static constexpr qint64 kMaxRequestBytes = 16 * 1024;
    static constexpr int kIdleMs = 30000;

    /// How many connections are held at once: perAddress from one client address, inAll in
    /// all (at most half the files the process may open). A connection past either is closed
    /// at once. Applies from the next start().
    void setConnectionLimits(int perAddress, int inAll);
    static constexpr int kConnectionsPerAddress = 32;
    static constexpr int kConnections = 512;
    /// The connections held now.
    int openConnections() const;

    /// Reports (POST /report) taken from one client address in a minute; more are refused
    /// until the minute has passed.
    void setReportLimit(int perMinute) { m_reportsPerMinute = std::max(1, perMinute); }
    static constexpr int kReportsPerMinute = 12;
    /// Whether this page takes reports at all: the page served without a window
    /// (--serve-page) does not, since the organiser's window would not hear of them.
    void setAcceptReports(bool accept) { m_acceptReports = accept; }

    /// The senders that gave wrong codes, those waiting first.
    QList<ReportWaits::Sender> wrongCodeSenders() const;
    /// Lets every waiting sender report again (the organiser's command). Returns how many
    /// were waiting.
    int liftWaits();

private:
    /// Takes the clock's state in: the data is new where the clock started, stopped, or its
    /// end moved by more than kClockSlackMs.
    void followClock();
    static constexpr qint64 kClockSlackMs = 2000;
    /// The answer to one request.
    HttpResponse answer(const HttpRequest &request);
    /// Answers POST /report: the status and the player's message.
    std::pair<int, QString> takeReport(const HttpRequest &request);
    /// Answers POST /me: the status, and the name of the code's owner or the message.
    std::pair<int, QString> identify(const HttpRequest &request);
    /// Refuses a sender that reports too often or waits for its wrong codes (the status and
    /// the message); nothing where it may go on. Counts the request.
    std::optional<std::pair<int, QString>> holdBack(const QString &sender, qint64 now);

    ReportDesk *m_desk;
    TournamentProgress *m_progress;
    int m_reportsPerMinute = kReportsPerMinute;
    bool m_acceptReports = true;
    // The times of the reports of each client address within the last minute.
    QHash<QString, QList<qint64>> m_reportTimes;
    ReportWaits m_waits;
    // The Retry-After of the last request held back.
    qint64 m_retryAfterSeconds = 60;
    PageListener *m_listener = nullptr;
    QHostAddress m_address;
    quint16 m_port = 0;
    quint16 m_lastPort = 0;
    qint64 m_maxRequestBytes = kMaxRequestBytes;
    int m_idleMs = kIdleMs;
    int m_perAddress = kConnectionsPerAddress;
    int m_inAll = kConnections;
    std::function<qint64()> m_now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    bool m_clockRunning = false;
    qint64 m_clockEnds = 0; ///< ms since the epoch
    qint64 m_clockLeft = 0; ///< seconds
    QByteArray m_json;
    QByteArray m_etag;
    bool m_stale = true;
};

} // namespace Zuvi
