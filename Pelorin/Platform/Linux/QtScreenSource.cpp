/*
 * Keeps a snapshot of the displays and of the reduced motion setting, so questions about them are
 * answered from memory. Qt's screen signals lead to refresh, which reads the whole list anew;
 * changes in the interface settings update the motion flag. The pointer position is instead asked
 * of Qt on each call.
 */
#include "Pelorin/Platform/Linux/QtScreenSource.h"

#include "Pelorin/Platform/DisplayID.h"
#include "Pelorin/Platform/Linux/DesktopInterfaceSettings.h"
#include "Pelorin/Platform/Linux/XInputPointerActivity.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <functional>

// m_interface must stay declared before m_reduceMotion, whose initializer already reads through
// it.
QtScreenSource::QtScreenSource(DesktopInterfaceSettings& interfaceSettings, QObject* parent)
    : ScreenSource(parent), m_interface(interfaceSettings), m_reduceMotion(readReduceMotion())
{
    // Kept as read, so the heartbeat's question costs nothing.
    connect(&m_interface, &DesktopInterfaceSettings::changed, this, [this] {
        const bool reduce = readReduceMotion();
        if (reduce == m_reduceMotion)
            return;
        m_reduceMotion = reduce;
        Q_EMIT reduceMotionChanged();
    });
    const auto changed = [this] { refresh(); };
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        follow(screen);
        refresh();
    });
    // Removal is reported while the screen is still listed; read the list once it is gone.
    connect(qApp, &QGuiApplication::screenRemoved, this, changed, Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, changed);
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    m_screens = read();
}

QtScreenSource::~QtScreenSource() = default;

void QtScreenSource::follow(QScreen* screen)
{
    const auto changed = [this] { refresh(); };
    connect(screen, &QScreen::geometryChanged, this, changed);
    connect(screen, &QScreen::availableGeometryChanged, this, changed);
}

void QtScreenSource::refresh()
{
    // Replaced before the signal, so listeners calling screens() get the new list. Nothing is
    // compared, so the signal can come with an unchanged list.
    m_screens = read();
    Q_EMIT screensChanged();
}

QList<ScreenInfo> QtScreenSource::screens() const
{
    return m_screens;
}

QList<ScreenInfo> QtScreenSource::read()
{
    QList<ScreenInfo> result;
    QList<QScreen*> list = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    // With screens A, B and primary B the result is B, A; a primary missing from the list isn't
    // added.
    if (primary && list.removeOne(primary))
        list.prepend(primary);
    for (const QScreen* screen : std::as_const(list))
        result.append({DisplayID::of(screen), QRectF(screen->geometry()),
                       QRectF(screen->availableGeometry())});
    return result;
}

QPointF QtScreenSource::pointer() const
{
    return QCursor::pos();
}

bool QtScreenSource::awaitPointerActivity()
{
    // Connected only on creation, so repeated waits don't multiply the signal.
    if (!m_activity) {
        m_activity = std::make_unique<XInputPointerActivity>();
        connect(m_activity.get(), &XInputPointerActivity::acted, this, &ScreenSource::pointerActed);
    }
    return m_activity->await();
}

bool QtScreenSource::reduceMotion() const
{
    return m_reduceMotion;
}

bool QtScreenSource::readReduceMotion() const
{
    // An unset value counts as animations enabled, so the answer is then false.
    return !m_interface.values().enableAnimations.value_or(true);
}
