#pragma once

#include "Pelorin/Platform/BadgeCounts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QVariantMap>

#include <optional>

class QDBusServiceWatcher;

// Badge counts from the launcher-entry signal that applications (Chromium, Telegram and others)
// broadcast on the session bus: com.canonical.Unity.LauncherEntry.Update(s app_uri, a{sv} props)
// with app_uri "application://<id>.desktop" and the properties "count" (an integer) and
// "count-visible" (a boolean). Each signal carries only what changed; the rest stays. An
// application's counts go when it leaves the bus.
class LauncherEntryBadges final : public BadgeCounts {
    Q_OBJECT
public:
    // On the session bus.
    explicit LauncherEntryBadges(QObject* parent = nullptr);
    explicit LauncherEntryBadges(const QDBusConnection& bus, QObject* parent = nullptr);

    QHash<QString, qint64> counts() const override;

    // The desktop-file id named by an app_uri; nothing for anything else.
    static std::optional<QString> appID(const QString& appURI);

private Q_SLOTS:
    void onUpdate(const QDBusMessage& message);

private:
    struct Entry {
        qint64 count = 0;
        bool countVisible = false;
        QString sender; // the unique bus name that last set it
        quint64 touched = 0; // when it was last set, in updates
    };

    void watch(const QString& sender);
    void forget(const QString& sender);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    QHash<QString, Entry> m_entries;
    quint64 m_updates = 0;

public:
    // The most ids kept at once: far more apps than a dock shows. A client that names more
    // pushes out the ids set longest ago, so memory stays flat whatever it sends.
    static constexpr int maxEntries = 256;
};
