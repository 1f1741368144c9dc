/*
 * Answers questions about running and installed apps from three sources: the running apps, their
 * windows and the desktop entries. The running lists are pushed: each notice rebuilds both from
 * one snapshot and signals only a real difference. What comes from the entries is pulled: url(),
 * icon() and installedApps() look things up on demand and cache what they find until the directory
 * reports a change. icon(), name(), revealInFinder() and keepingInstalledApps() all go through
 * url(), so an id without an entry fails the same way in each. The actions and window queries keep
 * no state and ask for the running instances every time.
 */
#include "Pelorin/Core/Workspace.h"

#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/RunningApps.h"

#include <QCollator>

#include <algorithm>

Workspace::Workspace(RunningApps& apps, AppWindows& windows, AppDirectory& directory,
                     QObject* parent)
    : QObject(parent), m_apps(apps), m_windows(windows), m_directory(directory)
{
    refreshRunning();
    // The notices carry nothing that is used: each one reads the whole list again.
    connect(&m_apps, &RunningApps::launched, this, &Workspace::refreshRunning);
    connect(&m_apps, &RunningApps::terminated, this, &Workspace::refreshRunning);
    connect(&m_apps, &RunningApps::activated, this, &Workspace::refreshRunning);
    connect(&m_apps, &RunningApps::changed, this, &Workspace::refreshRunning);
    connect(&m_directory, &AppDirectory::changed, this, &Workspace::directoryChanged);
    connect(&m_directory, &AppDirectory::iconsChanged, this, [this] {
        // Icons fetched earlier may date from before the icon reading was over, so they are
        // fetched again. Locations and the app list don't depend on it and stay.
        m_icons.clear();
        Q_EMIT installedAppsChanged();
    });
}

Workspace::~Workspace() = default;

void Workspace::refreshRunning()
{
    const QList<RunningApps::App> snapshot = m_apps.runningApplications();

    QSet<QString> running;
    for (const RunningApps::App& app : snapshot) {
        if (!app.bundleID.isEmpty())
            running.insert(app.bundleID);
    }
    // Compared as sets, so a mere change of order in the snapshot sends no signal.
    if (running != m_running) {
        m_running = running;
        Q_EMIT runningChanged();
    }

    const qint32 self = m_apps.currentProcess();
    QList<RunningApps::App> regular;
    for (const RunningApps::App& app : snapshot) {
        if (app.activationPolicy == RunningApps::ActivationPolicy::regular && app.pid != self)
            regular.append(app);
    }
    // A missing launch date counts as the distant past.
    std::stable_sort(regular.begin(), regular.end(),
                     [](const RunningApps::App& a, const RunningApps::App& b) {
                         // Keeps a strict order with missing dates: launches at 10:00, none and
                         // 9:00 sort as none, 9:00, 10:00. Two missing dates compare as equal and
                         // keep the snapshot's order.
                         if (!a.launchDate || !b.launchDate)
                             return !a.launchDate && b.launchDate;
                         return *a.launchDate < *b.launchDate;
                     });
    QStringList runningApps;
    for (const RunningApps::App& app : std::as_const(regular)) {
        // Ids are made unique after the sort, so an app with several instances takes the place of
        // its oldest one.
        if (!app.bundleID.isEmpty() && !runningApps.contains(app.bundleID))
            runningApps.append(app.bundleID);
    }
    if (runningApps != m_runningApps) {
        m_runningApps = runningApps;
        Q_EMIT runningAppsChanged();
    }
}

void Workspace::directoryChanged()
{
    // Apps were installed, removed or moved: what the next reader is told comes from the new
    // entries, not from what was found before.
    m_installedCache.reset();
    // The caches are emptied before the signal, because a slot may ask for the apps again right
    // away and would otherwise get the old answers.
    m_urls.clear();
    m_icons.clear();
    Q_EMIT installedAppsChanged();
}

std::optional<QUrl> Workspace::url(const QString& bundleID)
{
    const auto cached = m_urls.constFind(bundleID);
    if (cached != m_urls.constEnd())
        return *cached;
    const std::optional<QUrl> found = m_directory.url(bundleID);
    // Only a hit is stored. A miss is looked up again on the next call.
    if (found)
        m_urls.insert(bundleID, *found);
    return found;
}

std::optional<QIcon> Workspace::icon(const QString& bundleID)
{
    const auto cached = m_icons.constFind(bundleID);
    if (cached != m_icons.constEnd())
        return *cached;
    const std::optional<QUrl> location = url(bundleID);
    if (!location)
        return std::nullopt;
    const QIcon icon = m_directory.icon(*location);
    // Stored as it came, even if it holds no picture yet; the iconsChanged handler drops it later.
    m_icons.insert(bundleID, icon);
    return icon;
}

QString Workspace::name(const QString& bundleID)
{
    const std::optional<QUrl> location = url(bundleID);
    if (!location)
        return bundleID;
    // A missing name and an empty one become the same case here, and both fall back to the id.
    const QString name = m_directory.name(*location).value_or(QString());
    return name.isEmpty() ? bundleID : name;
}

void Workspace::revealInFinder(const QString& bundleID)
{
    if (const std::optional<QUrl> location = url(bundleID))
        m_directory.reveal(*location);
}

QList<Workspace::InstalledApp> Workspace::installedApps()
{
    if (m_installedCache)
        return *m_installedCache;
    // Reading the entries has not finished: an empty answer, not a cached one.
    if (!m_directory.isReady())
        return {};
    QList<InstalledApp> apps;
    QSet<QString> taken;
    const QList<AppDirectory::Entry> entries = m_directory.installedApps();
    for (const AppDirectory::Entry& entry : entries) {
        // When two entries share an id, the first in the directory's order wins.
        if (entry.bundleID.isEmpty() || taken.contains(entry.bundleID))
            continue;
        taken.insert(entry.bundleID);
        apps.append(InstalledApp{entry.bundleID, entry.name});
    }
    // As file managers order names: case-insensitive, digits compared as numbers. Qt compares
    // plainly under the C locale, so that one sorts as English does.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Puts "App 2" before "App 10". Names that differ only in case compare as equal, and the
    // stable sort leaves them in the directory's order.
    collator.setNumericMode(true);
    std::stable_sort(apps.begin(), apps.end(),
                     [&collator](const InstalledApp& a, const InstalledApp& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    m_installedCache = apps;
    return apps;
}

QList<Workspace::AppWindow> Workspace::windows(const QString& bundleID)
{
    QList<AppWindow> result;
    if (!m_windows.isTrusted())
        return result;
    const QList<RunningApps::App> instances = m_apps.instances(bundleID);
    for (const RunningApps::App& app : instances) {
        const std::optional<QList<AppWindows::Window>> windows = m_windows.windows(app);
        // An instance whose windows can't be listed is passed over; the others still count.
        if (!windows)
            continue;
        for (qsizetype position = 0; position < windows->size(); ++position) {
            const AppWindows::Window& window = windows->at(position);
            // A title of spaces counts as a title; a missing or empty one doesn't.
            if (!window.title || window.title->isEmpty())
                continue;
            AppWindow entry;
            // Process 1234 and position 2 give 1234 * 65536 + 2 = 80871426. The cast comes before
            // the shift because a process id from 32768 up would overflow 32 bits. Positions must
            // stay below 65536 to keep out of the process id's bits. As the id rests on the
            // position, it can change when an earlier window closes.
            entry.id = (qint64(app.pid) << 16) | qint64(position);
            entry.title = *window.title;
            entry.isMinimized = window.isMinimized;
            // Any other document, such as a web address, is left out and the window is still
            // listed.
            if (window.document && window.document->isValid() && window.document->isLocalFile())
                entry.document = window.document;
            entry.element = window.ref;
            result.append(entry);
        }
    }
    return result;
}

bool Workspace::hasVisibleWindow(const QString& bundleID)
{
    const QList<RunningApps::App> instances = m_apps.instances(bundleID);
    return !instances.isEmpty() && m_windows.hasVisibleWindow(instances);
}

void Workspace::hide(const QString& bundleID)
{
    // The loop runs over its own copy of the list, so apps that come or go meanwhile don't disturb
    // it. The other actions do the same.
    const QList<RunningApps::App> instances = m_apps.instances(bundleID);
    for (const RunningApps::App& app : instances)
        m_apps.hide(app);
}

void Workspace::quit(const QString& bundleID)
{
    const QList<RunningApps::App> instances = m_apps.instances(bundleID);
    for (const RunningApps::App& app : instances)
        m_apps.terminate(app);
}

void Workspace::forceQuit(const QString& bundleID)
{
    const QList<RunningApps::App> instances = m_apps.instances(bundleID);
    for (const RunningApps::App& app : instances)
        m_apps.forceTerminate(app);
}

void Workspace::hideOthers(const QString& bundleID)
{
    const qint32 self = m_apps.currentProcess();
    const QList<RunningApps::App> apps = m_apps.runningApplications();
    for (const RunningApps::App& app : apps) {
        if (app.activationPolicy != RunningApps::ActivationPolicy::regular)
            continue;
        // A regular app without an id is hidden too.
        if (!app.bundleID.isEmpty() && app.bundleID == bundleID)
            continue;
        if (app.pid != self)
            m_apps.hide(app);
    }
}

void Workspace::showAllWindows(const QString& bundleID)
{
    const QList<RunningApps::App> instances = m_apps.instances(bundleID);
    for (const RunningApps::App& app : instances) {
        // Unhidden first, then activated. With several instances the last in the list is activated
        // last.
        m_apps.unhide(app);
        m_apps.activate(app, true);
    }
}

Mode Workspace::keepingInstalledApps(const Mode& mode)
{
    Mode copy = mode;
    copy.apps.clear();
    for (const QString& bundleID : mode.apps) {
        // Installed means that url() finds an entry at this moment; the caller's own mode keeps
        // its full list.
        if (url(bundleID))
            copy.apps.append(bundleID);
    }
    return copy;
}

size_t qHash(const Workspace::InstalledApp& app, size_t seed) noexcept
{
    // Hashes the same fields that equality compares. A field hashed here but ignored there would
    // give equal apps different hashes and break lookups in sets.
    return qHashMulti(seed, app.bundleID, app.name);
}
