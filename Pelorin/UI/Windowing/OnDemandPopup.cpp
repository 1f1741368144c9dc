#include "Pelorin/UI/Windowing/OnDemandPopup.h"

#include "Pelorin/Platform/PlatformServices.h"

#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

Q_LOGGING_CATEGORY(lcOnDemandPopup, "app.pelorin.Pelorin.OnDemandPopup")

OnDemandPopup::OnDemandPopup(QObject* parent) : QObject(parent) {}

OnDemandPopup::~OnDemandPopup()
{
    // The window goes with its parent, or with the freeing that runs now.
    m_windows.reset();
}

void OnDemandPopup::setPlace(CardPlace* place)
{
    if (m_place == place)
        return;
    m_place = place;
    setUp();
    Q_EMIT placeChanged();
}

void OnDemandPopup::setComponent(QQmlComponent* component)
{
    if (m_component == component)
        return;
    m_component = component;
    Q_EMIT componentChanged();
}

QQuickWindow* OnDemandPopup::window() const
{
    if (m_kept)
        return m_kept;
    return m_windows ? m_windows->window() : nullptr;
}

QQuickWindow* OnDemandPopup::open()
{
    if (m_kept)
        return m_kept;
    if (m_windows)
        return m_windows->open();
    m_kept = make();
    if (m_kept) {
        connect(m_kept, &QObject::destroyed, this, &OnDemandPopup::windowChanged);
        Q_EMIT windowChanged();
    }
    return m_kept;
}

// The freeing runs on the clock of the first place; every place's parts share the one clock and
// outlive the views. A window made before there was a place is kept.
void OnDemandPopup::setUp()
{
    if (!m_place || m_windows)
        return;
    m_windows = std::make_unique<OnDemandWindow>(m_place->parts().platform.clock, closedSeconds,
                                                 [this] { return make(); });
    connect(m_windows.get(), &OnDemandWindow::windowChanged, this, &OnDemandPopup::windowChanged);
}

QQuickWindow* OnDemandPopup::make()
{
    if (!m_component || !m_component->isReady())
        return nullptr;
    QQmlContext* context = m_component->creationContext();
    if (!context)
        context = qmlContext(this);
    QObject* made = m_component->beginCreate(context);
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (made) {
        // Parented before it completes, as `createObject(parent)` does: a window made for an item
        // stands for that item's window (the window manager keeps it above it).
        made->setParent(parent());
        QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
        if (auto* item = qobject_cast<QQuickItem*>(parent()); item && window)
            window->setTransientParent(item->window());
    }
    m_component->completeCreate();
    if (!window) {
        qCWarning(lcOnDemandPopup) << "A popup's component made no window:"
                                   << m_component->errorString();
        delete made;
    }
    return window;
}
