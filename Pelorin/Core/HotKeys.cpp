/*
 * Binds key combinations to actions through the system's key grabber. Each registration takes a
 * new id, under which the grab and the action are kept; a press comes back with that id and `fire`
 * looks the action up. Refused combinations go to the sorted `m_taken` instead, until
 * `unregisterAll` clears everything.
 */
#include "Pelorin/Core/HotKeys.h"

#include "Pelorin/Platform/GlobalKeyGrabber.h"

#include <algorithm>

HotKeys::HotKeys(GlobalKeyGrabber& grabber, QObject* parent) : QObject(parent), m_grabber(&grabber)
{
    connect(&grabber, &GlobalKeyGrabber::pressed, this, &HotKeys::fire);
}

HotKeys::~HotKeys()
{
    // The grabber may be gone first; the QPointer is null then, and there is nothing to release.
    if (m_grabber) {
        for (quint32 id : std::as_const(m_refs))
            m_grabber->ungrab(id);
    }
}

void HotKeys::registerShortcut(const Shortcut& shortcut, std::function<void()> action)
{
    const quint32 id = m_nextID++;
    // A key event never makes negative values; a stored shortcut with them is refused like a
    // combination the system won't give.
    if (shortcut.keyCode < 0 || shortcut.modifiers < 0) {
        markTaken(shortcut);
        return;
    }
    if (!m_grabber)
        return;
    switch (m_grabber->grab(id, shortcut.keyCode, shortcut.modifiers)) {
    case GlobalKeyGrabber::GrabResult::grabbed:
        m_refs.append(id);
        m_actions.insert(id, std::move(action));
        break;
    case GlobalKeyGrabber::GrabResult::taken:
    case GlobalKeyGrabber::GrabResult::refused:
        markTaken(shortcut);
        break;
    // No system-wide keys exist here, so the combination isn't marked as taken by someone.
    case GlobalKeyGrabber::GrabResult::unavailable:
        break;
    }
}

void HotKeys::unregisterAll()
{
    if (m_grabber) {
        for (quint32 id : std::as_const(m_refs))
            m_grabber->ungrab(id);
    }
    m_refs.clear();
    m_actions.clear();
    if (!m_taken.isEmpty()) {
        m_taken.clear();
        Q_EMIT takenChanged();
    }
}

void HotKeys::fire(quint32 id)
{
    const auto it = m_actions.constFind(id);
    if (it == m_actions.cend() || !*it)
        return;
    // A copy: the action may unregister everything, its own stored copy included.
    const std::function<void()> action = *it;
    action();
}

void HotKeys::markTaken(const Shortcut& shortcut)
{
    const QString text = shortcut.text();
    // The lower bound serves both to find a duplicate and to insert in order: "B" goes between "A"
    // and "C".
    const auto at = std::lower_bound(m_taken.begin(), m_taken.end(), text);
    if (at != m_taken.end() && *at == text)
        return;
    m_taken.insert(at, text);
    Q_EMIT takenChanged();
}
