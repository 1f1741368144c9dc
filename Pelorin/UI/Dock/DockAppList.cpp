/*
 * Turns the present list of app buttons into a new one by single-row removals, moves, inserts and
 * data changes, and serves the rows to views by role. setEntries does all the changing, with each
 * removal, move or insert between its begin and end calls, so listeners can follow row by row.
 * Changed bundle ids and a changed count are announced last, once the rows are final.
 */
#include "Pelorin/UI/Dock/DockAppList.h"

#include "Pelorin/UI/Kit/AppIconProvider.h"

void DockAppList::setEntries(const QList<Entry>& entries)
{
    const int countBefore = count();
    QSet<QString> keys;
    for (const Entry& entry : entries)
        keys.insert(entry.key);

    // Rows whose identity went, from the back.
    for (int row = count() - 1; row >= 0; --row) {
        // Going backwards, a removal does not renumber the rows still to be checked.
        if (keys.contains(m_entries.at(row).key))
            continue;
        beginRemoveRows({}, row, row);
        m_entries.removeAt(row);
        endRemoveRows();
    }
    // Then, place by place: keep, fetch from further down, or insert.
    for (int row = 0; row < entries.size(); ++row) {
        // The rows before this one already match. From A B C D to A D B E: C was removed above, D
        // moves from row 2 to 1, B stays and E is inserted at row 3. With unique keys no row is
        // left over.
        const Entry& wanted = entries.at(row);
        if (row < count() && m_entries.at(row).key == wanted.key) {
            if (!(m_entries.at(row) == wanted)) {
                m_entries[row] = wanted;
                Q_EMIT dataChanged(index(row), index(row));
            }
            continue;
        }
        int from = -1;
        for (int other = row + 1; other < count(); ++other) {
            if (m_entries.at(other).key == wanted.key) {
                from = other;
                break;
            }
        }
        if (from >= 0) {
            // from is greater than row, so the destination is never the moved row's own place,
            // which beginMoveRows refuses.
            beginMoveRows({}, from, from, {}, row);
            m_entries.move(from, row);
            endMoveRows();
            if (!(m_entries.at(row) == wanted)) {
                m_entries[row] = wanted;
                Q_EMIT dataChanged(index(row), index(row));
            }
        } else {
            beginInsertRows({}, row, row);
            m_entries.insert(row, wanted);
            endInsertRows();
        }
    }

    QStringList ids;
    for (const Entry& entry : std::as_const(m_entries))
        ids.append(entry.bundleID);
    // Listeners to the row signals above still saw the old ids; idsChanged brings them the new
    // ones.
    if (ids != m_ids) {
        m_ids = ids;
        Q_EMIT idsChanged();
    }
    if (count() != countBefore)
        Q_EMIT countChanged();
}

int DockAppList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant DockAppList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Entry& entry = m_entries.at(index.row());
    switch (role) {
    case KeyRole:
        return entry.key;
    case BundleIDRole:
        return entry.bundleID;
    case IconRole:
        return AppIconProvider::url(entry.bundleID);
    case RunningRole:
        return entry.running;
    case BadgeRole:
        return entry.badge;
    case ShortcutRole:
        return entry.shortcut;
    default:
        return {};
    }
}

QHash<int, QByteArray> DockAppList::roleNames() const
{
    return {{KeyRole, "key"},         {BundleIDRole, "bundleID"}, {IconRole, "icon"},
            {RunningRole, "running"}, {BadgeRole, "badge"},       {ShortcutRole, "shortcut"}};
}
