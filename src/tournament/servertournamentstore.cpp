#include "tournament/servertournamentstore.h"

#include "tournament/progresssql.h"

#include "data/displayname.h"
#include "data/serverlink.h"
#include "data/serverschema.h"
#include "data/statements.h"
#include "history/archivestorage.h"

#include <QHash>
#include <QSqlDriver>
#include <QUuid>
#include <QVariant>

namespace Zuvi {

using Data::ServerConflict;
using Data::ServerError;
using Data::ServerLink;
using Data::ServerTransaction;

namespace {

const QString kChannel = QStringLiteral("zuvi_changes");
const QString kCounter = QStringLiteral("serial");
// The key of the advisory lock held by the station that pairs.
constexpr qint64 kPairingLock = 0x5A5550;
// How soon the tournament is read again after another station's change (several changes
// in that time are read once), the longest wait between two tries of a lost server, and
// how often an idle station checks that its connection still stands.
constexpr int kReadAgainMs = 30;
constexpr int kLongestRetryMs = 30000;
constexpr int kWatchMs = 10000;

QString upsertState()
{
    return QStringLiteral("INSERT INTO ZuviState (Key, Value) VALUES (?, ?) ON CONFLICT (Key) DO "
                          "UPDATE SET Value = excluded.Value");
}

/// One stored value of the state, read in the caller's transaction.
QString storedValue(ServerLink &link, const QString &key)
{
    QSqlQuery &query =
        link.exec(QStringLiteral("SELECT Value FROM ZuviState WHERE Key = ?"), {key});
    return link.next(query) ? query.value(0).toString() : QString();
}

} // namespace

ServerTournamentStore::ServerTournamentStore(std::unique_ptr<ServerLink> link, Role role)
    : ServerTournamentStore(*link, role)
{
    m_ownLink = std::move(link);
}

ServerTournamentStore::ServerTournamentStore(ServerLink &link, Role role)
    : m_link(link), m_listener(link.address(), link.station()), m_role(role),
      m_token(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_reloadTimer.setSingleShot(true);
    // Several changes of other stations in a moment are read once.
    m_reloadTimer.setInterval(kReadAgainMs);
    QObject::connect(&m_reloadTimer, &QTimer::timeout, &m_context, [this] { readAgain(); });
    // A lost connection is noticed even while the station is idle, and opened again.
    m_watchTimer.setInterval(kWatchMs);
    QObject::connect(&m_watchTimer, &QTimer::timeout, &m_context, [this] { checkConnections(); });
    m_watchTimer.start();
    Data::ensureServerTables(m_link);
    // The change counter's row is what every change locks first.
    QSqlQuery &counter =
        m_link.exec(QStringLiteral("SELECT count(*) FROM ZuviState WHERE Key = ?"), {kCounter});
    if (!m_link.next(counter) || counter.value(0).toInt() == 0) {
        m_link.exec(QStringLiteral("INSERT INTO ZuviState (Key, Value) VALUES (?, ?) ON CONFLICT "
                                   "(Key) DO NOTHING"),
                    {kCounter, QStringLiteral("0")});
    }
    listen();
}

ServerTournamentStore::~ServerTournamentStore() = default;

QString ServerTournamentStore::station() const
{
    return m_link.station();
}

void ServerTournamentStore::setChangeHandler(std::function<void()> handler)
{
    m_changeHandler = std::move(handler);
}

void ServerTournamentStore::scheduleReload()
{
    if (!m_reloadTimer.isActive())
        m_reloadTimer.start();
}

void ServerTournamentStore::checkConnections()
{
    try {
        // Each answer is read to its end: the driver reads an answer row by row, and the
        // listening connection hands on the notifications that come after an answer only
        // once all of it has been taken: an answer left unread would hold back every other
        // station's change until the next check.
        for (ServerLink *link : {&m_link, &m_listener}) {
            QSqlQuery &answer = link->exec(QStringLiteral("SELECT 1"));
            while (link->next(answer)) {
            }
        }
    } catch (const ServerError &) {
        scheduleReload();
    }
}

void ServerTournamentStore::readAgain()
{
    // A lost server is tried again quietly, less and less often, until it answers; then
    // the tournament is read as it is stored now.
    try {
        m_link.connect();
        listen();
    } catch (const ServerError &) {
        m_retryMs = qMin(m_retryMs * 2, kLongestRetryMs);
        m_reloadTimer.start(m_retryMs);
        return;
    }
    m_retryMs = kReadAgainMs;
    m_reloadTimer.setInterval(kReadAgainMs);
    if (m_changeHandler)
        m_changeHandler();
}

void ServerTournamentStore::listen()
{
    // The other stations' changes are heard on a connection of their own, which does
    // nothing else: they arrive while this station's own connection is busy in a change of
    // its own, and a long read never holds them back.
    QSqlDriver *driver = m_listener.database().driver();
    if (driver->subscribedToNotifications().contains(kChannel))
        return;
    if (m_listeningDriver != driver) {
        QObject::connect(
            driver, &QSqlDriver::notification, &m_context,
            [this](const QString &name, QSqlDriver::NotificationSource, const QVariant &payload) {
                // This station's own changes carry its token: they are read already.
                if (name == kChannel && payload.toString() != m_token)
                    scheduleReload();
            });
        m_listeningDriver = driver;
    }
    if (!driver->subscribeToNotification(kChannel)) {
        throw ServerError(0, QStringLiteral("The server %1 does not let this station follow "
                                            "the others' changes.")
                                 .arg(m_listener.address().where()));
    }
}

/// The station that holds the pairing's lock, by the name its connection gives the
/// server ("another station" where the server does not say).
static QString stationPairing(ServerLink &link)
{
    // The lock's 64-bit key is kept as two 32-bit halves; the connection's name is
    // "Zuvi: " and the station's name.
    QSqlQuery &holder = link.exec(
        QStringLiteral(
            "SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a "
            "ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted "
            "AND l.classid::bigint = ? AND l.objid::bigint = ? AND l.objsubid = 1 LIMIT 1"),
        {qint64(quint64(kPairingLock) >> 32), qint64(quint64(kPairingLock) & 0xFFFFFFFFu)});
    const QString prefix = QStringLiteral("Zuvi: ");
    const QString name = link.next(holder) ? holder.value(0).toString() : QString();
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return QStringLiteral("another station");
    return name.mid(prefix.size());
}

void ServerTournamentStore::change(const StoreStep &step, const Write &write)
{
    using Check = StoreStep::Check;
    if (step.organising && m_role == Role::ResultsOnly) {
        throw ServerError(0, resultsOnlyRefusal(m_link.station()));
    }
    try {
        listen();
        ServerTransaction transaction(m_link);
        if (step.check == Check::Pairing) {
            QSqlQuery &lock =
                m_link.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock(?)"), {kPairingLock});
            if (!m_link.next(lock) || !lock.value(0).toBool()) {
                const int round =
                    qMax(1, storedValue(m_link, QStringLiteral("roundcounter")).toInt());
                throw ServerConflict(QStringLiteral("Round %1 is being paired at %2.")
                                         .arg(round)
                                         .arg(isolated(stationPairing(m_link))));
            }
        }
        QSqlQuery &counterQuery = m_link.exec(
            QStringLiteral("SELECT Value FROM ZuviState WHERE Key = ? FOR UPDATE"), {kCounter});
        const qint64 stored = m_link.next(counterQuery) ? counterQuery.value(0).toLongLong() : 0;
        if (step.check != Check::Unchecked && m_seen >= 0 && stored != m_seen) {
            throw ServerConflict(QStringLiteral("The tournament was changed at another station a "
                                                "moment ago. It is shown as it is now: please "
                                                "look and try again."));
        }
        ProgressSql::Tables<ServerLink> tables(m_link, {QString(), true});
        write(tables);
        m_link.exec(upsertState(), {kCounter, QString::number(stored + 1)});
        m_link.exec(QStringLiteral("INSERT INTO ZuviStep (Serial, Station, Step) VALUES (?, ?, ?) "
                                   "ON CONFLICT (Serial) DO NOTHING"),
                    {stored + 1, m_link.station(), QString::fromLatin1(step.name)});
        m_link.exec(QStringLiteral("SELECT pg_notify(?, ?)"), {kChannel, m_token});
        transaction.commit();
        // A change on top of one this station has not read yet leaves it behind: its next
        // checked change is refused until it has read the tournament again.
        if (stored == m_seen || m_seen < 0)
            m_seen = stored + 1;
    } catch (const ServerError &) {
        scheduleReload();
        throw;
    }
}

Progress::State ServerTournamentStore::read()
{
    listen();
    // One snapshot: the counter read is the one the state read belongs to.
    m_link.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    QHash<QString, QVariant> values;
    Progress::State state;
    try {
        state = ProgressSql::readProgress(m_link, true, &values);
        m_link.commit();
    } catch (...) {
        m_link.rollback();
        throw;
    }
    m_seen = values.value(kCounter).toString().toLongLong();
    return state;
}

QList<Progress::StandingsRow> ServerTournamentStore::standings()
{
    return ProgressSql::readStandings(m_link);
}

} // namespace Zuvi
