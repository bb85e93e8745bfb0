#pragma once

#include <QDialog>
#include <QList>

class QAbstractItemModel;
class QListView;
class QListWidget;

namespace Zuvi {

/// "Keep apart…": the groups of stored players (a family, a team, a club) that the pairing
/// keeps apart wherever it can, in every tournament. The organiser picks two or more stored
/// players and keeps them apart, or removes a group. Every change is stored at once in
/// players.db.
class KeepApartDialog final : public QDialog
{
    Q_OBJECT

public:
    /// The stored players shown by players (one row per player), with ids giving each row's
    /// stored player; both must outlive the dialog.
    KeepApartDialog(QAbstractItemModel *players, const QList<qint64> &ids,
                    QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(KeepApartDialog)

    /// The groups as stored, each a list of stored players' ids, as the pairing takes them.
    /// Throws Data::DbError where players.db cannot be read.
    static QList<QList<qint64>> storedGroups();

Q_SIGNALS:
    /// A group was made or removed.
    void groupsChanged();

private:
    void showGroups();
    void addGroup();
    void removeGroup();

    const QList<qint64> &m_ids;
    QListView *m_players = nullptr;
    QListWidget *m_groups = nullptr;
    QList<qint64> m_groupIds;
};

} // namespace Zuvi
