/*
 * Forwards the icon's state to one of two inner trays and swaps them when the watcher comes or
 * goes. The setters keep each value even while no tray is in use, so `choose` can replay them on
 * the tray it switches to. Signals travel the other way, through the connections `adopt` makes to
 * each inner tray.
 */
#include "Pelorin/Platform/Linux/LinuxTrayIcon.h"

#include "Pelorin/Platform/Linux/StatusNotifierTrayIcon.h"
#include "Pelorin/Platform/Linux/XEmbedTrayIcon.h"

LinuxTrayIcon::LinuxTrayIcon(QObject* parent)
    : LinuxTrayIcon(QDBusConnection::sessionBus(), XConnection::shared(), parent)
{
}

LinuxTrayIcon::LinuxTrayIcon(const QDBusConnection& bus, XConnection* x, QObject* parent)
    : TrayIcon(parent), m_statusNotifier(std::make_unique<StatusNotifierTrayIcon>(bus)), m_x(x)
{
    adopt(*m_statusNotifier);
    connect(m_statusNotifier.get(), &StatusNotifierTrayIcon::watcherPresenceChanged, this,
            &LinuxTrayIcon::choose);
    // The watcher's presence may be known already. If it isn't, `choose` finds null equal to
    // `m_current` and returns without a signal.
    choose();
}

LinuxTrayIcon::~LinuxTrayIcon() = default;

void LinuxTrayIcon::adopt(TrayIcon& tray)
{
    // Only the tray in use shows the icon, so only it is clicked.
    connect(&tray, &TrayIcon::activated, this, &TrayIcon::activated);
    connect(&tray, &TrayIcon::menuRequested, this, &TrayIcon::menuRequested);
    // What the tray in use tells of itself.
    const auto passOn = [this, &tray](void (TrayIcon::*signal)()) {
        // A tray that was left stays alive and connected, so the test is made when the signal
        // comes, not when connecting.
        connect(&tray, signal, this, [this, &tray, signal] {
            if (&tray == m_current)
                Q_EMIT(this->*signal)();
        });
    };
    passOn(&TrayIcon::hostExistsChanged);
    passOn(&TrayIcon::toolTipShownChanged);
    passOn(&TrayIcon::iconSideChanged);
}

void LinuxTrayIcon::choose()
{
    const std::optional<bool> watcher = m_statusNotifier->isWatcherPresent();
    TrayIcon* next = nullptr;
    if (watcher && *watcher) {
        next = m_statusNotifier.get();
    } else if (watcher) {
        // Made at the first need and then kept, so `adopt` connects it only once; a second time
        // would double each click.
        if (!m_xembed) {
            m_xembed = std::make_unique<XEmbedTrayIcon>(m_x.data());
            adopt(*m_xembed);
        }
        next = m_xembed.get();
    }
    if (next == m_current)
        return;
    // Taken before the switch, to compare with the new tray's answer at the end.
    const bool existed = hostExists();
    if (m_current)
        m_current->hide();
    // Set before the calls below, so that what the new tray signals during them is passed on.
    m_current = next;
    if (m_current) {
        m_current->setIcon(m_icon);
        m_current->setToolTip(m_toolTip);
        m_current->setDark(m_dark);
        if (m_visible)
            m_current->show();
    }
    Q_EMIT currentChanged();
    Q_EMIT toolTipShownChanged();
    Q_EMIT iconSideChanged();
    if (existed != hostExists())
        Q_EMIT hostExistsChanged();
}

void LinuxTrayIcon::setIcon(const QIcon& icon)
{
    m_icon = icon;
    if (m_current)
        m_current->setIcon(icon);
}

void LinuxTrayIcon::setToolTip(const QString& text)
{
    m_toolTip = text;
    if (m_current)
        m_current->setToolTip(text);
}

void LinuxTrayIcon::setDark(bool dark)
{
    m_dark = dark;
    if (m_current)
        m_current->setDark(dark);
}

void LinuxTrayIcon::show()
{
    m_visible = true;
    if (m_current)
        m_current->show();
}

void LinuxTrayIcon::hide()
{
    m_visible = false;
    if (m_current)
        m_current->hide();
}

bool LinuxTrayIcon::hostExists() const
{
    return m_current && m_current->hostExists();
}

bool LinuxTrayIcon::toolTipShown() const
{
    return m_current && m_current->toolTipShown();
}

int LinuxTrayIcon::iconSide() const
{
    return m_current ? m_current->iconSide() : 0;
}
