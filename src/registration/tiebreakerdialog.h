#pragma once

#include "round/tiebreakers.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QListView;
class QPushButton;

namespace Zuvi {

namespace Ui {
class TextListModel;
}

/// "Tiebreakers…": what orders entrants of equal score in the standings, chosen from the
/// tiebreakers there are and put in order. Nothing chosen is power alone.
class TiebreakerDialog final : public QDialog
{
    Q_OBJECT

public:
    /// The dialog over the tournament's tiebreakers as they stand.
    explicit TiebreakerDialog(const QList<Round::Tiebreaker> &chosen, QWidget *parent = nullptr);

    /// The tiebreakers chosen, in order (read after the dialog was accepted).
    const QList<Round::Tiebreaker> &chosen() const { return m_chosen; }

private:
    /// Shows the chosen list with row selected, and offers the tiebreakers not chosen.
    void refresh(int row);
    /// Moves the selected tiebreaker by step places (-1 up, 1 down).
    void move(int step);
    void add();
    void remove();

    QList<Round::Tiebreaker> m_chosen;
    QList<Round::Tiebreaker> m_offered;
    Ui::TextListModel *m_model;
    QListView *m_list;
    QComboBox *m_offer;
    QPushButton *m_add;
};

} // namespace Zuvi
