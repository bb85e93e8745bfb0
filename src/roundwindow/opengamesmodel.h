#pragma once

#include "tournament/progresstypes.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>

namespace Zuvi {

class TournamentProgress;

/// One of the round window's two facing lists: the games of the open round that wait for
/// their results, in table order, each row showing one side's player (row i of the first
/// list plays row i of the second). It keeps which game each row shows, so that the window
/// turns a row the organiser picked into a game (a round and a table) and back; the
/// tournament itself never hears of rows. It follows the tournament's changes one game at a
/// time, so that the selection stays where it can.
class OpenGamesModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Side { Player1, Player2 };
    OpenGamesModel(const TournamentProgress *progress, Side side, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(OpenGamesModel)

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    /// The game shown at row; a null game where the row shows none.
    Progress::GameRef gameAt(int row) const;
    /// The row that shows the game at table (1-based) of the open round, or -1.
    int rowOfTable(int table) const;
    /// The row that shows game, or -1 (a game of another round or pairing shows nowhere).
    int rowOf(const Progress::GameRef &game) const;
    /// The name shown at row.
    QString name(int row) const;
    /// What the row's game is, by its table: "Table 12: Lovelace, Ada against Turing,
    /// Alan", or "Table 5: Lovelace, Ada has a bye".
    QString tableText(int row) const;

    /// Follows a change of the open round's pairing, as the tournament announced it.
    void follow(const Progress::PairingChange &change);
    /// A note on the game of each table (by table; none: no note), shown as the row's tool
    /// tip on a tinted background and read after its name.
    void setNotes(const QHash<int, QString> &notes);
    QString note(int row) const;
    /// A mark on the game of each table (by table; none: no mark) for a pairing the
    /// organiser made that the pairing would have avoided (a rematch, two players kept
    /// apart): shown first in the row's tool tip, on a background of its own, and read after
    /// the table.
    void setMarks(const QHash<int, QString> &marks);
    QString mark(int row) const;
    /// The background of a marked row.
    static QColor markedBackground();

private:
    /// The tables of the open round whose games wait, and the name this side shows.
    struct Row
    {
        int table = 0;
        QString name;
    };
    QString nameAt(int table) const;
    /// Shows every waiting game again: in place where the same tables wait, else afresh.
    void showAll();

    const TournamentProgress *m_progress;
    Side m_side;
    QList<Row> m_rows;
    QHash<int, QString> m_notes;
    QHash<int, QString> m_marks;
};

} // namespace Zuvi
