/*
 * Keeps one cached dark-or-light answer and signals when it flips. Portal values, from the first
 * read or from a change signal, go through takeScheme() into m_portalDark; desktop setting changes
 * and palette events store nothing of their own. All of these paths end in update(), which works
 * the answer out again and compares it with m_dark. A generation counter ties the read to the
 * signals, so that a late reply can't replace a newer value.
 */
#include "Pelorin/Platform/Linux/PortalAppearance.h"

#include "Pelorin/Platform/Linux/DesktopInterfaceSettings.h"
#include "Pelorin/Platform/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

PELORIN_LOGGING_CATEGORY(lcPortalAppearance, "PortalAppearance")

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
constexpr int readTimeoutMs = 5000;

// color-scheme: 0 no preference, 1 dark, 2 light.
std::optional<bool> darkFromScheme(QVariant value)
{
    // Read (the older method) wraps the value in a second variant.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    // The type is checked because toUInt() would also convert a string such as "1" and so make it
    // mean dark.
    const int type = value.metaType().id();
    if (type != QMetaType::UInt && type != QMetaType::Int)
        return std::nullopt;
    switch (value.toUInt()) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace

PortalAppearance::PortalAppearance(DesktopInterfaceSettings& desktop, QObject* parent)
    : PortalAppearance(QDBusConnection::sessionBus(), &desktop, parent)
{
}

PortalAppearance::PortalAppearance(const QDBusConnection& bus, DesktopInterfaceSettings* desktop,
                                   QObject* parent)
    : SystemAppearance(parent), m_bus(bus), m_desktop(desktop)
{
    // Set directly rather than through update(): isDark() has an answer from the start, and nobody
    // can be connected to changed() yet.
    m_dark = fallbackIsDark();
    if (m_desktop)
        connect(m_desktop, &DesktopInterfaceSettings::changed, this, &PortalAppearance::update);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (!m_bus.isConnected()) {
        qCDebug(lcPortalAppearance) << "No session bus; following the desktop's own settings";
        return;
    }
    // Listen first, so that no change between the read and its answer is missed.
    // Taken as the whole message: a typed slot would need the D-Bus types registered first.
    // Matched by path and interface, not by service name: naming the service makes Qt ask the
    // bus for its owner with a blocking call.
    m_bus.connect(QString(), portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"), m_generation);
}

bool PortalAppearance::isDark() const
{
    return m_dark;
}

void PortalAppearance::read(const QString& method, quint64 generation)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceGroup << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, readTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method, generation](QDBusPendingCallWatcher* w) {
        // Deleted later, since this runs inside the watcher's own signal.
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) {
            // Portals before version 2 have only Read.
            if (method == QLatin1String("ReadOne")
                && reply.error().type() == QDBusError::UnknownMethod) {
                // The generation of the first call is passed on, so a change signalled during
                // either call voids the answer.
                read(QStringLiteral("Read"), generation);
                return;
            }
            // m_portalDark stays as it is: the fallback goes on deciding, unless a change signal
            // has already brought a value.
            qCDebug(lcPortalAppearance) << "Portal colour scheme unavailable:" << reply.error().name();
            return;
        }
        // For example, a read begun at generation 0 is dropped when a signal has raised the
        // counter to 1 before its reply.
        if (generation != m_generation)
            return;
        takeScheme(reply.value().variant());
    });
}

void PortalAppearance::onSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3 || arguments.at(0).toString() != appearanceGroup
        || arguments.at(1).toString() != colorSchemeKey)
        return;
    // Raised before the value is looked at, so even a signal with "no preference" outdates a
    // pending read.
    ++m_generation;
    takeScheme(arguments.at(2));
}

void PortalAppearance::takeScheme(const QVariant& value)
{
    // A value that is neither 1 nor 2 empties m_portalDark, which hands the decision back to the
    // fallback.
    m_portalDark = darkFromScheme(value);
    update();
}

void PortalAppearance::update()
{
    // Tests whether the portal has answered, not what: a stored false means light and doesn't fall
    // through.
    const bool dark = m_portalDark ? *m_portalDark : fallbackIsDark();
    if (dark == m_dark)
        return;
    // Stored before the signal, so a slot that calls isDark() gets the new answer.
    m_dark = dark;
    Q_EMIT changed();
}

bool PortalAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application sees the events of its other objects too, hence the check of
    // `watched`. With a portal answer the palette has no say.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()
        && !m_portalDark)
        update();
    return SystemAppearance::eventFilter(watched, event);
}

bool PortalAppearance::fallbackIsDark() const
{
    // A known scheme settles it without the palette: "prefer-dark" is dark, and every other string
    // is light.
    if (m_desktop) {
        if (const std::optional<QString> scheme = m_desktop->values().colorScheme)
            return *scheme == QLatin1String("prefer-dark");
    }
    return paletteIsDark();
}

bool PortalAppearance::paletteIsDark()
{
    // The palette belongs to QGuiApplication; without one, the answer is light.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 255, so 127 still counts as dark and 128 as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}
