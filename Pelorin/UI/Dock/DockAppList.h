#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The app buttons of one dock section, in dock order. Each row keeps its identity (`key`) across
// updates: an update moves, inserts and removes only the rows whose keys came or went, and
// reports changed data of the others, so the views keep their items (and their animations) for
// as long as the identity lives. Main thread only.
class DockAppList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the dock")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The bundle ids, in dock order.
    Q_PROPERTY(QStringList ids READ ids NOTIFY idsChanged)

public:
    struct Entry {
        QString key; // identity of the button
        QString bundleID;
        bool running = false;
        QString badge;    // empty: none
        QString shortcut; // empty: none
        bool operator==(const Entry&) const = default;
    };

    enum Role {
        KeyRole = Qt::UserRole + 1,
        BundleIDRole,
        IconRole,
        RunningRole,
        BadgeRole,
        ShortcutRole
    };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_entries.size()); }
    const QStringList& ids() const { return m_ids; }
    const QList<Entry>& entries() const { return m_entries; }

    // Makes the list `entries` (keys unique) with the fewest row changes.
    void setEntries(const QList<Entry>& entries);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
    void idsChanged();

private:
    QList<Entry> m_entries;
    QStringList m_ids;
};
