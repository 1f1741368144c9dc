#pragma once

#include "Pelorin/Platform/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <memory>
#include <optional>

class QDBusPendingCall;
class QDBusServiceWatcher;
class StatusNotifierItem;

// The icon as a status notifier item on the session bus: while shown, the item object is at
// /StatusNotifierItem under a name of its own (org.kde.StatusNotifierItem-<pid>-<n>), registered
// with the watcher (org.kde.StatusNotifierWatcher), which hands it to the hosts that draw it.
// A watcher that comes later, or starts again, is told again. A host exists while the watcher
// says one is registered. Every call to the bus is asynchronous.
class StatusNotifierTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    explicit StatusNotifierTrayIcon(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                    QObject* parent = nullptr);
    ~StatusNotifierTrayIcon() override;

    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    // The host draws the tool tip, in the desktop's colours.
    void setDark(bool) override {}
    void show() override;
    void hide() override;
    bool isVisible() const override { return m_visible; }
    bool hostExists() const override
    {
        return m_watcherPresent.value_or(false) && m_hostRegistered;
    }

    // Whether a watcher is on the bus; nothing until the bus has answered.
    std::optional<bool> isWatcherPresent() const { return m_watcherPresent; }
    // Whether the watcher has taken the item.
    bool isRegistered() const { return m_registered; }
    // The name the item has on the bus.
    const QString& serviceName() const { return m_serviceName; }

Q_SIGNALS:
    void watcherPresenceChanged();
    void registeredChanged();

private Q_SLOTS:
    void onHostsChanged();

private:
    // A watcher came (again) or went.
    void watcherChanged(bool present);
    void setRegistered(bool registered);
    void registerWithWatcher();
    void readHostRegistered();
    // Runs `done` with the reply on the main thread, unless this is gone by then.
    void whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> done);

    QDBusConnection m_bus;
    std::unique_ptr<StatusNotifierItem> m_item;
    QDBusServiceWatcher* m_watcher = nullptr;
    QString m_serviceName;
    std::optional<bool> m_watcherPresent;
    bool m_hostRegistered = false;
    bool m_visible = false;
    bool m_named = false;
    bool m_registered = false;
    // Counts shows and hides, so that an answer to an earlier one is dropped.
    quint64 m_generation = 0;
};
