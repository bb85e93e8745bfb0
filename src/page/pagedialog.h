#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace Zuvi {

class PageServer;
class ReportDesk;

/// "Players' page on the network…": where the page is served (this computer only, or one
/// of its network addresses, and a port), Start and Stop, and the address to give out.
class PageDialog final : public QDialog
{
    Q_OBJECT

public:
    PageDialog(PageServer *server, QWidget *parent = nullptr);

private:
    void startOrStop();
    void showState();

    PageServer *m_server;
    QComboBox *m_address;
    QSpinBox *m_port;
    QPushButton *m_start;
    QLabel *m_state;
};

/// At start-up, once the question about a stored tournament is answered: where the tournament
/// was resumed (resumed) and its page was served when Zuvi stopped, the page is served again
/// at the same address and port, by a server made for window (a message says why where it
/// cannot be). Returns that server, or nothing where the page is not served again (an
/// address that is not this computer's, as with a shared tournament resumed at another
/// station, is left alone).
PageServer *restorePage(ReportDesk *desk, QWidget *window, bool resumed);

} // namespace Zuvi
