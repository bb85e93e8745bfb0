#pragma once

#include "station/station.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace Zuvi {

/// "Connect to a shared tournament…": the server (host, port, database, user, password,
/// TLS) and this station (its name, full or results only). OK builds the station typed and
/// connects it; where that fails the reason is shown and the dialog stays. Nothing else
/// changes until the organiser's new station is taken and put in place of the current one.
class StationDialog final : public QDialog
{
    Q_OBJECT

public:
    /// The boxes show current where it is a server, else the remembered server.
    explicit StationDialog(const Station::Choice &current = {}, QWidget *parent = nullptr);

    /// The choice typed.
    Station::Choice choice() const;
    /// The station connected when the dialog was accepted, handed over once (null before).
    std::unique_ptr<Station::Station> takeStation();

    void accept() override;

private:
    /// The station connected on OK, until it is taken.
    std::unique_ptr<Station::Station> m_connected;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QComboBox *m_sslmode;
    QLineEdit *m_station;
    QCheckBox *m_resultsOnly;
};

/// Builds and opens the station of choice for the windows. Where the server asks for a
/// password, it is asked for; where the server cannot be reached, the organiser may work on
/// this computer instead. Nothing when the organiser gives up.
std::unique_ptr<Station::Station> openStation(Station::Choice choice, QWidget *parent);

} // namespace Zuvi
