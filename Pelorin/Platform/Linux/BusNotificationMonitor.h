#pragma once

#include "Pelorin/Platform/NotificationSource.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QMutex>

#include <atomic>
#include <memory>

class DesktopEntryIndex;
typedef struct _GDBusConnection GDBusConnection;

// The notifications of this session, overheard on the session bus: every one passes it as a call
// of org.freedesktop.Notifications.Notify, whichever server shows it (or none). A connection of
// its own becomes a monitor of those calls (the bus's Monitoring interface) and never answers
// anything; a second one asks the bus which process sent a call. Both live on the worker
// "app.pelorin.notificationmonitor". A row's app is the call's "desktop-entry" hint, else the
// app whose desktop entry the sending process belongs to, else the name the call gives; its body
// is the call's body with the markup the notification protocol allows taken out.
class BusNotificationMonitor final : public NotificationSource {
    Q_OBJECT
public:
    // On the session bus; `entries` names the sending processes' apps.
    explicit BusNotificationMonitor(DesktopEntryIndex& entries, QObject* parent = nullptr);
    // On the bus at `address`; without `entries` a call without a hint is named by its app name.
    BusNotificationMonitor(DesktopEntryIndex* entries, const QString& address,
                           QObject* parent = nullptr);
    ~BusNotificationMonitor() override;

    bool canListen() const override;
    std::optional<QList<Row>> read() override;

    // Whether the attempt to become a monitor has ended, either way.
    bool isSettled() const;

    // `text` without the markup a notification body may carry (<b>, <i>, <u>, <a>, <img>) and with
    // its character references resolved; any other "<" stays as it is.
    static QString plainText(const QString& text);

    // What is kept of a notification's summary and body, in bytes of UTF-8: a sender may put
    // up to a bus message's size in them, and nothing past these is ever copied.
    static constexpr qsizetype maxSummaryBytes = 512;
    static constexpr qsizetype maxBodyBytes = 4096;

    struct Shared;
    struct PendingCall;

Q_SIGNALS:
    // The attempt to become a monitor has ended.
    void settled();

private Q_SLOTS:
    // Takes the calls the bus's thread has gathered.
    void collect();

private:
    void start(const QString& address);
    // Hands the calls taken so far to the worker, one batch at a time.
    void readPending();

    DesktopEntryIndex* m_entries = nullptr;
    std::shared_ptr<Shared> m_shared;
    SerialQueue m_queue{QStringLiteral("app.pelorin.notificationmonitor")};
    QMutex m_mutex;
    QList<Row> m_ready;
    // Main thread: calls taken from the bus's thread, not yet read on the worker.
    QList<PendingCall> m_pending;
    bool m_reading = false;
    qint64 m_dropped = 0;
    bool m_droppedSaid = false;
};
