#pragma once

#include "Pelorin/Platform/KeepAwake.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <variant>

// Keeps the screen awake through the session's screen saver service
// (org.freedesktop.ScreenSaver Inhibit / UnInhibit), falling back to the desktop portal's
// Inhibit (released by closing its request) where no screen saver service answers. The
// desktop drops every hold of ours when the program's bus connection ends.
class ScreenSaverKeepAwake final : public QObject, public KeepAwake {
    Q_OBJECT
public:
    // On the session bus.
    explicit ScreenSaverKeepAwake(QObject* parent = nullptr);
    explicit ScreenSaverKeepAwake(const QDBusConnection& bus, QObject* parent = nullptr);
    ~ScreenSaverKeepAwake() override;

    void hold(const QString& reason, QObject* context, Reply reply) override;
    void release(quint64 hold) override;

private:
    // A screen saver cookie, or the object path of a portal request.
    using Held = std::variant<uint, QString>;

    void holdThroughPortal(const QString& reason, QObject* context, Reply reply);
    quint64 keep(Held held);

    QDBusConnection m_bus;
    QHash<quint64, Held> m_holds;
    quint64 m_next = 1;
};
