/*
 * Keeps the list of minimized windows by scanning in full: an app starting or ending, the
 * repeating timer and a window notice all lead to the same scan. A scan reads the windows of the
 * regular apps other than this one, drops the observers of apps that are gone and merges what it
 * found into the old list. Restoring a window edits the list directly, without waiting for a scan.
 */
#include "Pelorin/Core/MinimizedWindows.h"

#include <QPointer>
#include <QSet>
#include <QThread>

namespace {

constexpr double rescanSeconds = 5.0;
constexpr double rescanTolerance = 1.0;

} // namespace

MinimizedWindows::MinimizedWindows(RunningApps& apps, AppWindows& windows, Clock& clock,
                                   QObject* parent)
    : QObject(parent), m_apps(apps), m_windows(windows), m_clock(clock)
{
    connect(&m_apps, &RunningApps::launched, this, &MinimizedWindows::scan);
    connect(&m_apps, &RunningApps::terminated, this, &MinimizedWindows::scan);
}

MinimizedWindows::~MinimizedWindows() = default;

void MinimizedWindows::setIsEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    Q_EMIT isEnabledChanged();
    // Switched off, a rescan would only find the list empty again: the timer runs only while
    // on, and switching on scans at once as before.
    m_timer.reset();
    if (enabled) {
        QPointer<MinimizedWindows> self(this);
        m_timer = m_clock.every(
            rescanSeconds,
            [self] {
                if (self)
                    self->scan();
            },
            rescanTolerance);
    }
    // Runs for both values: switched on it fills the list, switched off it takes the early branch
    // that clears the observers and the items.
    scan();
}

void MinimizedWindows::setItems(const QList<Item>& items)
{
    const bool changed = items != m_items;
    // Stored even when the lists compare equal: a changed pid, bundleID or element doesn't count
    // as a difference, yet restore needs the fresh values.
    m_items = items;
    if (changed)
        Q_EMIT itemsChanged();
}

void MinimizedWindows::scan()
{
    // Missing trust empties the list as switching off does, but the timer goes on, so a later scan
    // fills the list once trust is there.
    if (!m_isEnabled || !m_windows.isTrusted()) {
        m_observers.clear();
        setItems({});
        return;
    }

    const qint32 self = m_apps.currentProcess();
    QList<RunningApps::App> apps;
    const QList<RunningApps::App> running = m_apps.runningApplications();
    for (const RunningApps::App& app : running) {
        if (app.activationPolicy == RunningApps::ActivationPolicy::regular && app.pid != self)
            apps.append(app);
    }

    QList<Item> found;
    for (const RunningApps::App& app : std::as_const(apps)) {
        if (app.bundleID.isEmpty())
            continue;
        observe(app);
        const std::optional<QList<AppWindows::Window>> windows = m_windows.windows(app);
        // An app that gives no window list adds nothing to `found`, so its earlier tiles drop out
        // in the merge below.
        if (!windows)
            continue;
        for (const AppWindows::Window& window : *windows) {
            if (!window.isMinimized)
                continue;
            Item item;
            item.id = qint64(window.ref);
            item.pid = app.pid;
            item.bundleID = app.bundleID;
            if (window.title && !window.title->isEmpty())
                item.title = *window.title;
            else if (!app.localizedName.isEmpty())
                item.title = app.localizedName;
            else
                item.title = app.bundleID;
            item.element = window.ref;
            found.append(item);
        }
    }

    QSet<std::pair<qint32, QString>> watched;
    for (const RunningApps::App& app : std::as_const(apps))
        watched.insert({app.pid, app.bundleID});
    for (auto it = m_observers.begin(); it != m_observers.end();) {
        // The key pairs pid and app id, so a pid reused by another app doesn't keep the old
        // observer. Erasing returns the next position, which is why only the other branch
        // advances.
        if (watched.contains(it->first))
            ++it;
        else
            it = m_observers.erase(it);
    }

    // Tiles keep their places: the ones still minimized, refreshed, then the new ones.
    QList<Item> merged;
    QSet<qint64> kept;
    for (const Item& item : std::as_const(m_items)) {
        // With old tiles A, B, C and found windows C, D, A, this pass gives A, C and the next one
        // appends D.
        for (const Item& fresh : std::as_const(found)) {
            if (fresh.id == item.id) {
                merged.append(fresh);
                kept.insert(fresh.id);
                break;
            }
        }
    }
    for (const Item& fresh : std::as_const(found)) {
        if (!kept.contains(fresh.id))
            merged.append(fresh);
    }
    setItems(merged);
}

void MinimizedWindows::observe(const RunningApps::App& app)
{
    const std::pair<qint32, QString> key{app.pid, app.bundleID};
    // Every scan comes through here for each app, so without this check observers would be made
    // again every few seconds.
    if (m_observers.count(key))
        return;
    QPointer<MinimizedWindows> self(this);
    AppWindows::Handle observer = m_windows.observe(app, [self](AppWindows::Notice notice) {
        if (!self)
            return;
        Q_ASSERT(QThread::currentThread() == self->thread());
        if (notice == AppWindows::Notice::windowMinimized
            || notice == AppWindows::Notice::windowDeminimized)
            self->scan();
    });
    // When none can be made, the next scan tries again.
    if (observer)
        m_observers.emplace(key, std::move(observer));
}

void MinimizedWindows::restore(const Item& item)
{
    m_windows.restore(item.element);
    if (const std::optional<RunningApps::App> app = m_apps.application(item.pid, item.bundleID))
        m_apps.activate(*app, false);
    // Edited as a copy: setItems compares against m_items to decide whether to signal, and `item`
    // may itself refer into that list.
    QList<Item> items = m_items;
    items.removeIf([&item](const Item& other) { return other.id == item.id; });
    setItems(items);
}
