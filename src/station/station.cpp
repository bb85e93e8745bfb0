#include "station/station.h"

#include "tournament/servertournamentstore.h"
#include "tournament/sqlitetournamentstore.h"

#include <QSettings>
#include <QSysInfo>

namespace Zuvi::Station {

namespace {

const QString kServerKey = QStringLiteral("station/server");
const QString kNameKey = QStringLiteral("station/name");
const QString kResultsOnlyKey = QStringLiteral("station/resultsOnly");

} // namespace

QString Choice::stationName() const
{
    const QString name = station.simplified();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

Choice Choice::remembered()
{
    const QSettings settings;
    Choice choice;
    const QString url = settings.value(kServerKey).toString();
    if (!url.isEmpty())
        choice.server = Data::ServerAddress::fromUrl(url);
    if (choice.server)
        choice.server->password.clear();
    choice.station = settings.value(kNameKey).toString();
    choice.resultsOnly = settings.value(kResultsOnlyKey).toBool();
    return choice;
}

void Choice::remember() const
{
    QSettings settings;
    if (!server) {
        settings.remove(kServerKey);
        settings.remove(kResultsOnlyKey);
        return;
    }
    // url() leaves the password out.
    settings.setValue(kServerKey, server->url());
    settings.setValue(kNameKey, station);
    settings.setValue(kResultsOnlyKey, resultsOnly);
}

Station::Station(Choice choice) : m_choice(std::move(choice))
{
    if (m_choice.server) {
        m_link = std::make_unique<Data::ServerLink>(*m_choice.server, m_choice.stationName());
        m_players = std::make_unique<Players::PlayerStore>(*m_link);
        m_defaults = std::make_unique<StoredOptionDefaults>(m_link.get());
    } else {
        m_players = std::make_unique<Players::PlayerStore>();
        m_defaults = std::make_unique<StoredOptionDefaults>();
    }
}

Station::~Station() = default;

void Station::open()
{
    if (m_store)
        return;
    if (!m_link) {
        m_store = std::make_unique<SqliteTournamentStore>();
        return;
    }
    m_link->connect();
    m_store = std::make_unique<ServerTournamentStore>(
        *m_link, m_choice.resultsOnly ? ServerTournamentStore::Role::ResultsOnly
                                      : ServerTournamentStore::Role::Full);
}

TournamentStore &Station::tournamentStore()
{
    open();
    return *m_store;
}

History::ArchiveAccess Station::archive()
{
    return m_link ? History::ArchiveAccess(*m_link) : History::ArchiveAccess();
}

} // namespace Zuvi::Station
