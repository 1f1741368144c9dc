#include "Pelorin/Core/WindowTitles.h"

#include <QPointer>

namespace {

constexpr double trustCheckSeconds = 2.0;

} // namespace

WindowTitles::WindowTitles(RunningApps& apps, AppWindows& windows, Clock& clock, QObject* parent)
    : QObject(parent), m_apps(apps), m_windows(windows)
{
    m_isTrusted = m_windows.isTrusted();
    connect(&m_apps, &RunningApps::activated, this, &WindowTitles::track);
    connect(&m_apps, &RunningApps::frontCleared, this, &WindowTitles::clear);
    // The trust is asked again every 2 s to follow the user granting or taking it back. Where
    // it can't change (X11 grants it to every client) the first answer stays true for good, so
    // nothing is polled and titles are followed just the same.
    if (m_windows.canTrustChange()) {
        QPointer<WindowTitles> self(this);
        m_trustTimer = clock.every(trustCheckSeconds, [self] {
            if (self)
                self->checkTrust();
        });
    }
    if (const std::optional<RunningApps::App> front = m_apps.frontmostApplication())
        track(*front);
}

WindowTitles::~WindowTitles() = default;

const QUrl& WindowTitles::settingsURL()
{
    static const QUrl url;
    return url;
}

void WindowTitles::setIsTrusted(bool trusted)
{
    if (trusted == m_isTrusted)
        return;
    m_isTrusted = trusted;
    Q_EMIT isTrustedChanged();
}

void WindowTitles::requestPermission()
{
    setIsTrusted(m_windows.requestTrust());
}

void WindowTitles::checkTrust()
{
    const bool trusted = m_windows.isTrusted();
    if (trusted == m_isTrusted)
        return;
    setIsTrusted(trusted);
    if (const std::optional<RunningApps::App> front = m_apps.frontmostApplication())
        track(*front);
}

void WindowTitles::track(const RunningApps::App& app)
{
    if (app.pid == m_apps.currentProcess())
        return;
    if (app.bundleID.isEmpty())
        return;
    stopObserving();
    const QString appName = app.localizedName.isEmpty() ? app.bundleID : app.localizedName;
    if (m_isTrusted) {
        m_appElement = app;
        observe(app);
        windowDidChange();
        return;
    }
    publish(Front{app.pid, app.bundleID, appName, std::nullopt});
}

void WindowTitles::clear()
{
    stopObserving();
    if (!m_front)
        return;
    m_front.reset();
    Q_EMIT frontChanged();
}

void WindowTitles::stopObserving()
{
    m_observer.reset();
    m_titleWatch.reset();
    m_appElement.reset();
    m_window.reset();
}

void WindowTitles::observe(const RunningApps::App& app)
{
    // Without an observer nothing more is heard of this app until it is activated again; its
    // title is still read once.
    m_observer = m_windows.observe(app, [this](AppWindows::Notice notice) {
        if (notice == AppWindows::Notice::focusedWindowChanged
            || notice == AppWindows::Notice::mainWindowChanged)
            windowDidChange();
    });
}

void WindowTitles::windowDidChange()
{
    if (!m_appElement)
        return;
    m_titleWatch.reset();
    m_window = m_windows.focusedWindow(*m_appElement);
    if (!m_window)
        m_window = m_windows.mainWindow(*m_appElement);
    if (!m_window) {
        readTitle();
        return;
    }
    if (m_observer)
        m_titleWatch = m_windows.observeTitle(*m_window, [this] { readTitle(); });
    readTitle();
}

void WindowTitles::readTitle()
{
    if (!m_appElement)
        return;
    const std::optional<RunningApps::App> app =
        m_apps.application(m_appElement->pid, m_appElement->bundleID);
    // The app has quit meanwhile, or has no id: nothing to publish.
    if (!app || app->bundleID.isEmpty())
        return;
    std::optional<QString> title;
    if (m_window) {
        if (const std::optional<QString> read = m_windows.title(*m_window)) {
            const QString trimmed = read->trimmed();
            if (!trimmed.isEmpty())
                title = trimmed;
        }
    }
    const QString appName = app->localizedName.isEmpty() ? app->bundleID : app->localizedName;
    publish(Front{app->pid, app->bundleID, appName, title});
}

void WindowTitles::publish(const Front& front)
{
    if (m_front && *m_front == front)
        return;
    m_front = front;
    Q_EMIT frontChanged();
    if (onChange)
        onChange(front);
}
