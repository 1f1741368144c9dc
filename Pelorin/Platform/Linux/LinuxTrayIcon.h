#pragma once

#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/TrayIcon.h"

#include <QDBusConnection>
#include <QPointer>

#include <memory>

class StatusNotifierTrayIcon;
class XEmbedTrayIcon;

// The icon in whichever tray the desktop has: a status notifier item while a watcher is on the
// session bus, else the X11 system tray, following the watcher as it comes and goes. Until the
// bus has said whether there is a watcher, the icon waits in neither.
class LinuxTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    // On the session bus and the shared X connection.
    explicit LinuxTrayIcon(QObject* parent = nullptr);
    LinuxTrayIcon(const QDBusConnection& bus, XConnection* x, QObject* parent = nullptr);
    ~LinuxTrayIcon() override;

    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void setDark(bool dark) override;
    void show() override;
    void hide() override;
    bool isVisible() const override { return m_visible; }
    bool hostExists() const override;
    bool toolTipShown() const override;
    int iconSide() const override;

    // The tray in use; null until the bus has answered.
    TrayIcon* current() const { return m_current; }

Q_SIGNALS:
    // `current` changed.
    void currentChanged();

private:
    void choose();
    void adopt(TrayIcon& tray);

    std::unique_ptr<StatusNotifierTrayIcon> m_statusNotifier;
    std::unique_ptr<XEmbedTrayIcon> m_xembed;
    QPointer<XConnection> m_x;
    TrayIcon* m_current = nullptr;
    QIcon m_icon;
    QString m_toolTip;
    bool m_dark = false;
    bool m_visible = false;
};
