/*
 * Works out whether an item can be seen and signals when the answer changes. `watch` connects to
 * the item, the items above it and its window, and runs again when a parent or the window changes.
 * Other changes of these, the window's expose events and the blanking of the screens lead to
 * `update`, which recomputes both flags from scratch. The sights share one blanked flag and one
 * list, in which each stands from construction to destruction.
 */
#include "Pelorin/UI/Kit/Sight.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>
#include <vector>

namespace {

bool blanked = false;
// Every sight, told when the screens blank or wake (all on the main thread).
std::vector<Sight*>& everySight()
{
    static std::vector<Sight*> sights;
    return sights;
}

} // namespace

Sight::Sight(QObject* parent) : QObject(parent), m_item(qobject_cast<QQuickItem*>(parent))
{
    everySight().push_back(this);
    // Ends in `update`, so both flags are right from the start. With a parent that is no
    // QQuickItem, `m_item` is null and the sight stays unseen and uncut.
    watch();
}

Sight::~Sight()
{
    std::vector<Sight*>& sights = everySight();
    sights.erase(std::remove(sights.begin(), sights.end(), this), sights.end());
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    if (m_window)
        m_window->removeEventFilter(this);
}

Sight* Sight::qmlAttachedProperties(QObject* object)
{
    return new Sight(object);
}

Sight* Sight::of(QQuickItem* item)
{
    return qobject_cast<Sight*>(qmlAttachedPropertiesObject<Sight>(item, true));
}

bool Sight::screensBlanked()
{
    return blanked;
}

void Sight::setScreensBlanked(bool blank)
{
    if (blank == blanked)
        return;
    blanked = blank;
    // A copy: a sight told may make or end others.
    const std::vector<Sight*> sights = everySight();
    for (Sight* sight : sights)
        sight->update();
}

void Sight::watch()
{
    // The old connections go first; otherwise every change of parent would add a second set, and
    // items no longer above this one would still be heard.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    QQuickWindow* const window = m_item ? m_item->window() : nullptr;
    if (m_window != window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        // The window is told it is exposed (or no longer) before this hears of it.
        if (m_window)
            m_window->installEventFilter(this);
    }
    if (m_window)
        m_watches.append(connect(m_window, &QWindow::visibleChanged, this, &Sight::update));
    if (m_item)
        m_watches.append(connect(m_item, &QQuickItem::windowChanged, this, &Sight::watch));
    // Starts at the item itself and climbs to the root, because a new parent anywhere on the way
    // changes which items matter.
    for (QQuickItem* at = m_item; at; at = at->parentItem()) {
        m_watches.append(connect(at, &QQuickItem::parentChanged, this, &Sight::watch));
        m_watches.append(connect(at, &QQuickItem::visibleChanged, this, &Sight::update));
        m_watches.append(connect(at, &QQuickItem::opacityChanged, this, &Sight::update));
        m_watches.append(connect(at, &QQuickItem::clipChanged, this, &Sight::update));
        // Where it lies inside what clips above it.
        m_watches.append(connect(at, &QQuickItem::xChanged, this, &Sight::update));
        m_watches.append(connect(at, &QQuickItem::yChanged, this, &Sight::update));
        m_watches.append(connect(at, &QQuickItem::widthChanged, this, &Sight::update));
        m_watches.append(connect(at, &QQuickItem::heightChanged, this, &Sight::update));
    }
    update();
}

bool Sight::outsideClips() const
{
    if (!m_item)
        return false;
    // An item of no size is seen where it stands.
    const QRectF shown = m_item->mapRectToScene(QRectF(0, 0, m_item->width(), m_item->height()))
                             .marginsAdded(QMarginsF(0.5, 0.5, 0.5, 0.5));
    // Compared in scene coordinates, so items at different depths can be set against each other.
    // The item's own clip is left out, as it can't hide the item's whole area.
    for (const QQuickItem* at = m_item->parentItem(); at; at = at->parentItem()) {
        if (at->clip()
            && !shown.intersects(at->mapRectToScene(QRectF(0, 0, at->width(), at->height()))))
            return true;
    }
    return false;
}

bool Sight::look() const
{
    if (blanked || !m_item || !m_item->isVisible() || !m_window || !m_window->isVisible()
        || !m_window->isExposed() || m_cut)
        return false;
    // `isVisible()` already takes in the items above, but `opacity()` is each item's own value, so
    // the chain has to be walked.
    for (const QQuickItem* at = m_item; at; at = at->parentItem()) {
        if (at->opacity() <= 0)
            return false;
    }
    return true;
}

void Sight::update()
{
    const bool cut = outsideClips();
    const bool cutChanged = cut != m_cut;
    // Stored before `look()` runs, since that reads `m_cut`. Both flags are set before either
    // signal goes out, so a handler of one finds the other up to date.
    m_cut = cut;
    const bool seen = look();
    const bool seenChanged = seen != m_seen;
    m_seen = seen;
    if (cutChanged)
        Q_EMIT this->cutChanged();
    if (seenChanged)
        Q_EMIT this->seenChanged();
}

bool Sight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Expose)
        update();
    return QObject::eventFilter(watched, event);
}
