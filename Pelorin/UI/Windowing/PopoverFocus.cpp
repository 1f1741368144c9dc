#include "Pelorin/UI/Windowing/PopoverFocus.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {
constexpr double handBackDelay = 0.15; // seconds
}

PopoverFocus::PopoverFocus(RunningApps& apps, Clock& clock) : m_apps(apps), m_clock(clock) {}

PopoverFocus::~PopoverFocus() = default;

PopoverFocus& PopoverFocus::shared(RunningApps& apps, Clock& clock)
{
    // One for each platform, which goes with the platform's running apps: the program has one
    // platform, but a test makes one after another, and none may be asked after it went.
    static QHash<RunningApps*, PopoverFocus*> instances;
    if (PopoverFocus* instance = instances.value(&apps))
        return *instance;
    auto* instance = new PopoverFocus(apps, clock);
    instances.insert(&apps, instance);
    QObject::connect(&apps, &QObject::destroyed, [key = &apps] { delete instances.take(key); });
    return *instance;
}

bool PopoverFocus::isFrontmost() const
{
    // Pelorin's own windows may belong to no known app; with the popover gone the window manager
    // may also have focused nothing yet. Either way no other app took the front.
    const std::optional<RunningApps::App> front = m_apps.frontmostApplication();
    return !front || front->pid == m_apps.currentProcess();
}

void PopoverFocus::activate()
{
    const std::optional<RunningApps::App> front = m_apps.frontmostApplication();
    if (front && front->pid != m_apps.currentProcess())
        m_previousApp = front;
    // Pelorin itself becomes active through the popover window taking the focus.
}

void PopoverFocus::liftDesktop(CardPlace& place)
{
    place.liftDesktop();
    if (!m_lifted.contains(&place))
        m_lifted.append(&place);
}

void PopoverFocus::restoreFocus()
{
    // Each closed popover checks on its own; its handle goes once its check has run.
    const quint64 id = ++m_lastID;
    m_pending.emplace(id, m_clock.after(handBackDelay, [this, id] {
        // Held until this action has returned.
        const auto handle = m_pending.extract(id);
        handBack();
    }));
}

void PopoverFocus::handBack()
{
    if (popoverOpen && popoverOpen())
        return;
    for (const QPointer<CardPlace>& place : std::exchange(m_lifted, {})) {
        if (place)
            place->restDesktop();
    }
    if (!m_previousApp)
        return;
    const RunningApps::App previous = *m_previousApp;
    m_previousApp.reset();
    if (!isFrontmost())
        return;
    const QList<RunningApps::App> running = m_apps.runningApplications();
    const bool stillRunning = std::any_of(running.begin(), running.end(), [&](const auto& app) {
        return app.pid == previous.pid && app.bundleID == previous.bundleID;
    });
    if (!stillRunning)
        return;
    if (titledWindowOpen && titledWindowOpen())
        return;
    m_apps.activate(previous, false);
}
