#include "roundwindow/opengamesmodel.h"

#include "data/displayname.h"
#include "round/pairing.h"
#include "tournament/tournamentprogress.h"
#include "ui/layout.h"
#include "ui/textlistmodel.h"

#include <QBrush>

#include <algorithm>

namespace Zuvi {

OpenGamesModel::OpenGamesModel(const TournamentProgress *progress, Side side, QObject *parent)
    : QAbstractListModel(parent), m_progress(progress), m_side(side)
{
}

int OpenGamesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OpenGamesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.name;
    const QString mark = m_marks.value(row.table);
    const QString note = m_notes.value(row.table);
    QStringList said;
    for (const QString &text : {mark, note}) {
        if (!text.isEmpty())
            said.append(text);
    }
    switch (role) {
    case Qt::ToolTipRole:
        said.prepend(tableText(index.row()));
        return Ui::plainToolTip(said.join(QLatin1Char('\n')));
    case Qt::BackgroundRole:
        if (!mark.isEmpty())
            return QBrush(markedBackground());
        if (!note.isEmpty())
            return QBrush(Ui::TextListModel::notedBackground());
        return QVariant();
    case Qt::AccessibleTextRole:
        // Colour is not the only sign: the mark and the note are read after the table.
        if (said.isEmpty())
            return tableText(index.row());
        return QStringLiteral("%1 (%2)").arg(tableText(index.row()),
                                             said.join(QStringLiteral(". ")));
    default:
        return QVariant();
    }
}

QString OpenGamesModel::tableText(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const int table = m_rows.at(row).table;
    const Progress::Seat &seat = m_progress->seats().at(table - 1);
    if (seat.player2 == Round::bye())
        return QStringLiteral("Table %1: %2 has a bye").arg(table).arg(isolated(seat.player1));
    return QStringLiteral("Table %1: %2 against %3")
        .arg(table)
        .arg(isolated(seat.player1), isolated(seat.player2));
}

QColor OpenGamesModel::markedBackground()
{
    // A light rose, apart from the notes' amber: the text's contrast on it stays as on white.
    return QColor(0xff, 0xd9, 0xd9);
}

QString OpenGamesModel::mark(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_marks.value(m_rows.at(row).table) : QString();
}

void OpenGamesModel::setMarks(const QHash<int, QString> &marks)
{
    QHash<int, QString> next;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        if (!it.value().isEmpty())
            next.insert(it.key(), it.value());
    }
    if (next == m_marks)
        return;
    std::swap(m_marks, next);
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const int table = m_rows.at(row).table;
        if (m_marks.value(table) != next.value(table))
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}

Progress::GameRef OpenGamesModel::gameAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_progress->openRoundGame(m_rows.at(row).table);
}

int OpenGamesModel::rowOfTable(int table) const
{
    const auto found = std::lower_bound(m_rows.cbegin(), m_rows.cend(), table,
                                        [](const Row &row, int t) { return row.table < t; });
    return found != m_rows.cend() && found->table == table ? int(found - m_rows.cbegin()) : -1;
}

int OpenGamesModel::rowOf(const Progress::GameRef &game) const
{
    if (!m_progress->isOpen(game))
        return -1;
    return rowOfTable(game.table);
}

QString OpenGamesModel::name(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).name : QString();
}

QString OpenGamesModel::note(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_notes.value(m_rows.at(row).table) : QString();
}

QString OpenGamesModel::nameAt(int table) const
{
    const Progress::Seat &seat = m_progress->seats().at(table - 1);
    return m_side == Side::Player1 ? seat.player1 : seat.player2;
}

void OpenGamesModel::follow(const Progress::PairingChange &change)
{
    using Kind = Progress::PairingChange::Kind;
    const QList<Progress::Seat> &seats = m_progress->seats();
    switch (change.kind) {
    case Kind::Recorded:
        if (const int row = rowOfTable(change.table); row >= 0) {
            beginRemoveRows(QModelIndex(), row, row);
            m_rows.removeAt(row);
            endRemoveRows();
            return;
        }
        break;
    case Kind::Reopened:
        if (change.table >= 1 && change.table <= seats.size() && rowOfTable(change.table) < 0) {
            const int row = int(std::lower_bound(m_rows.cbegin(), m_rows.cend(), change.table,
                                                 [](const Row &r, int t) { return r.table < t; }) -
                                m_rows.cbegin());
            beginInsertRows(QModelIndex(), row, row);
            m_rows.insert(row, {change.table, nameAt(change.table)});
            endInsertRows();
            return;
        }
        break;
    case Kind::Swapped:
        for (const int table : {change.table, change.otherTable}) {
            const int row = rowOfTable(table);
            if (row < 0)
                continue;
            m_rows[row].name = nameAt(table);
            Q_EMIT dataChanged(index(row), index(row));
        }
        return;
    case Kind::Whole:
        break;
    }
    showAll();
}

void OpenGamesModel::showAll()
{
    QList<Row> next;
    const QList<int> &open = m_progress->openSeats();
    next.reserve(open.size());
    for (const int seat : open)
        next.append({seat + 1, nameAt(seat + 1)});
    const bool sameTables =
        next.size() == m_rows.size() && !next.isEmpty() &&
        std::equal(next.cbegin(), next.cend(), m_rows.cbegin(),
                   [](const Row &a, const Row &b) { return a.table == b.table; });
    if (sameTables) {
        // The same games wait: names that changed change in place, the selection stays.
        for (qsizetype row = 0; row < next.size(); ++row) {
            if (m_rows.at(row).name == next.at(row).name)
                continue;
            m_rows[row].name = next.at(row).name;
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
        return;
    }
    beginResetModel();
    m_rows = std::move(next);
    m_notes.clear();
    m_marks.clear();
    endResetModel();
}

void OpenGamesModel::setNotes(const QHash<int, QString> &notes)
{
    QHash<int, QString> next;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        if (!it.value().isEmpty())
            next.insert(it.key(), it.value());
    }
    if (next == m_notes)
        return;
    std::swap(m_notes, next);
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const int table = m_rows.at(row).table;
        if (m_notes.value(table) != next.value(table))
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}

} // namespace Zuvi
