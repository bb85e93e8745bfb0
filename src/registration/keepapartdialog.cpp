#include "registration/keepapartdialog.h"

#include "core/errorpath.h"
#include "data/dbconnection.h"
#include "data/installfolder.h"
#include "data/keptapartstore.h"
#include "ui/messagebox.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Zuvi {

using Core::guarded;
namespace KeptApartStore = Data::KeptApartStore;

KeepApartDialog::KeepApartDialog(QAbstractItemModel *players, const QList<qint64> &ids,
                                 QWidget *parent)
    : QDialog(parent), m_ids(ids)
{
    setObjectName(QStringLiteral("KeepApartDialog"));
    setWindowTitle(QStringLiteral("Keep apart"));
    resize(640, 420);

    auto *playersLabel = new QLabel(QStringLiteral("&Stored players:"), this);
    m_players = new QListView(this);
    m_players->setObjectName(QStringLiteral("KeepApartPlayers"));
    m_players->setModel(players);
    m_players->setUniformItemSizes(true);
    m_players->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_players->setEditTriggers(QAbstractItemView::NoEditTriggers);
    playersLabel->setBuddy(m_players);

    auto *groupsLabel = new QLabel(QStringLiteral("&Groups kept apart:"), this);
    m_groups = new QListWidget(this);
    m_groups->setObjectName(QStringLiteral("KeepApartGroups"));
    m_groups->setUniformItemSizes(true);
    groupsLabel->setBuddy(m_groups);

    auto *add = new QPushButton(QStringLiteral("&Keep the selected players apart"), this);
    add->setObjectName(QStringLiteral("KeepApartAdd"));
    auto *remove = new QPushButton(QStringLiteral("&Remove group"), this);
    remove->setObjectName(QStringLiteral("KeepApartRemove"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("KeepApartClose"));

    auto *left = new QVBoxLayout;
    left->addWidget(playersLabel);
    left->addWidget(m_players);
    left->addWidget(add);
    auto *right = new QVBoxLayout;
    right->addWidget(groupsLabel);
    right->addWidget(m_groups);
    right->addWidget(remove);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Players of one group are paired against each "
                                                "other only where the pairing cannot avoid it, "
                                                "in every tournament."),
                                 this));
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, guarded([this] { addGroup(); }));
    connect(remove, &QPushButton::clicked, this, guarded([this] { removeGroup(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    showGroups();
}

QList<QList<qint64>> KeepApartDialog::storedGroups()
{
    Data::DbConnection players(Data::playersDatabase());
    return KeptApartStore::memberIds(KeptApartStore::groups(players));
}

void KeepApartDialog::showGroups()
{
    QList<KeptApartStore::Group> groups;
    {
        Data::DbConnection players(Data::playersDatabase());
        groups = KeptApartStore::groups(players);
    }
    m_groups->clear();
    m_groupIds.clear();
    for (const KeptApartStore::Group &group : std::as_const(groups)) {
        m_groups->addItem(group.names.join(QStringLiteral("; ")));
        m_groupIds.append(group.id);
    }
}

void KeepApartDialog::addGroup()
{
    QList<qint64> chosen;
    const QModelIndexList rows = m_players->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows) {
        if (row.row() < m_ids.size())
            chosen.append(m_ids.at(row.row()));
    }
    KeptApartStore::AddRefusal refusal;
    {
        Data::DbConnection players(Data::playersDatabase());
        refusal = KeptApartStore::addGroup(players, chosen);
    }
    switch (refusal) {
    case KeptApartStore::AddRefusal::TooFew:
        Ui::message(this, QStringLiteral("Please select at least two players to keep apart"));
        return;
    case KeptApartStore::AddRefusal::UnknownPlayer:
        Ui::message(this, QStringLiteral("A selected player is no longer stored. Nothing was "
                                         "changed."));
        return;
    case KeptApartStore::AddRefusal::None:
        break;
    }
    m_players->clearSelection();
    showGroups();
    Q_EMIT groupsChanged();
}

void KeepApartDialog::removeGroup()
{
    const int row = m_groups->currentRow();
    if (row < 0 || row >= m_groupIds.size()) {
        Ui::message(this, QStringLiteral("Please select a group"));
        return;
    }
    {
        Data::DbConnection players(Data::playersDatabase());
        KeptApartStore::removeGroup(players, m_groupIds.at(row));
    }
    showGroups();
    Q_EMIT groupsChanged();
}

} // namespace Zuvi
