#pragma once

#include <QHash>
#include <QString>

namespace Zuvi::Data {
class ServerLink;
}

namespace Zuvi {

/// The options a new tournament starts with: the organiser's last choice of each, kept
/// across tournaments. A key never chosen is missing, and its option starts off.
class OptionDefaults
{
public:
    virtual ~OptionDefaults() = default;

    /// The remembered choices by option key (the tournament's state keys).
    virtual QHash<QString, int> read() = 0;
    /// Remembers value as the next tournament's choice for key.
    virtual void remember(const QString &key, int value) = 0;
};

/// The remembered choices beside the stored players: in players.db on this computer, or
/// on the shared server over link. Each call is one connection or one statement; failures
/// throw DbError or ServerError.
class StoredOptionDefaults final : public OptionDefaults
{
public:
    /// In players.db where link is null, else on the server over link (which must outlive
    /// this).
    explicit StoredOptionDefaults(Data::ServerLink *link = nullptr) : m_link(link) {}

    /// Every remembered choice.
    QHash<QString, int> read() override;
    /// Stores the choice, replacing the one remembered for key.
    void remember(const QString &key, int value) override;

private:
    Data::ServerLink *m_link;
};

} // namespace Zuvi
