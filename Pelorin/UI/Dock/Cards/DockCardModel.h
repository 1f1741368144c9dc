#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DockViewModel;

// What every card of the dock's card slot shares: the dock whose parts it reads, the key of the
// item it was made for (empty: whatever its source shows now; set: that item only, kept while
// the card leaves), and following its source's changes. A card model takes what it reads of a
// new dock in `attach`, keeping its connections with `keep`, and re-reads it in `refresh`.
// Main thread only.
class DockCardModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(QString cardKey READ cardKey WRITE setCardKey NOTIFY cardKeyChanged)
    // Whether the source holds a value, so that a card is wanted, and that value's identity
    // (a new one replaces the card): what the card slot reads to know which cards to make.
    Q_PROPERTY(bool wanted READ wanted NOTIFY changed)
    Q_PROPERTY(QString wantedKey READ wantedKey NOTIFY changed)

public:
    using QObject::QObject;

    DockViewModel* dock() const { return m_dock; }
    // Drops the old dock's connections, attaches the new one and refreshes.
    void setDock(DockViewModel* dock);
    const QString& cardKey() const { return m_cardKey; }
    void setCardKey(const QString& key);
    virtual bool wanted() const = 0;
    virtual QString wantedKey() const = 0;

Q_SIGNALS:
    // Anything the card shows changed.
    void changed();
    void dockChanged();
    void cardKeyChanged();

protected:
    // Takes what the card reads of `dock` (none: nothing) and connects to its changes.
    virtual void attach(DockViewModel* dock) = 0;
    // Re-reads what the card shows.
    virtual void refresh() = 0;
    // Holds a connection to the attached dock's parts until the dock changes.
    void keep(QMetaObject::Connection connection) { m_connections.append(connection); }

private:
    QPointer<DockViewModel> m_dock;
    QString m_cardKey;
    QList<QMetaObject::Connection> m_connections;
};
