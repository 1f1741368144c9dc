/*
 * Answers app lookups from a list kept in memory. Locations are computed from bundle ids, and
 * `icon` and `name` find an entry by computing them again. Readiness gates `url` and
 * `installedApps`, and through `url` also `launch` and `openWith`, but not `icon` or `name`.
 */
#include "FakeAppDirectory.h"

#include <QPixmap>

namespace {

QUrl locationOf(const QString& bundleID)
{
    return QUrl::fromLocalFile(QStringLiteral("/apps/%1.desktop").arg(bundleID));
}

} // namespace

FakeAppDirectory::FakeAppDirectory(QObject* parent) : AppDirectory(parent) {}

std::optional<QUrl> FakeAppDirectory::url(const QString& bundleID) const
{
    // Counted even when not ready, and also for calls from `launch` and `openWith`.
    ++m_urlLookups;
    if (!m_ready)
        return std::nullopt;
    for (const Fake& entry : m_entries) {
        if (entry.bundleID == bundleID)
            return locationOf(bundleID);
    }
    return std::nullopt;
}

QIcon FakeAppDirectory::icon(const QUrl& location) const
{
    ++m_iconLookups;
    for (const Fake& entry : m_entries) {
        if (locationOf(entry.bundleID) == location) {
            if (m_icons.contains(entry.bundleID))
                return m_icons.value(entry.bundleID);
            // Needs a running QGuiApplication, as any QPixmap does.
            QPixmap pixmap(4, 4);
            pixmap.fill(Qt::red);
            return QIcon(pixmap);
        }
    }
    return QIcon();
}

std::optional<QString> FakeAppDirectory::name(const QUrl& location) const
{
    for (const Fake& entry : m_entries) {
        if (locationOf(entry.bundleID) == location)
            return entry.name;
    }
    return std::nullopt;
}

QList<AppDirectory::Entry> FakeAppDirectory::installedApps() const
{
    QList<Entry> entries;
    if (!m_ready)
        return entries;
    for (const Fake& entry : m_entries) {
        if (entry.shown)
            entries.append(Entry{entry.bundleID, entry.name});
    }
    return entries;
}

bool FakeAppDirectory::launch(const QString& bundleID)
{
    // Recorded even when the app is unknown and the launch fails, whereas `openWith` records only
    // requests it accepts.
    m_launched.append(bundleID);
    return url(bundleID).has_value();
}

bool FakeAppDirectory::openWith(const QString& bundleID, const QList<QUrl>& urls)
{
    if (!url(bundleID) || urls.isEmpty())
        return false;
    m_opened.append(Opened{bundleID, urls});
    return true;
}

void FakeAppDirectory::add(const QString& bundleID, const QString& name, bool shown)
{
    // An id added twice keeps both entries, and lookups find the first.
    m_entries.append(Fake{bundleID, name, shown});
}

void FakeAppDirectory::remove(const QString& bundleID)
{
    // Drops every entry with this id but keeps an icon set for it, and sends no `changed`.
    m_entries.removeIf([&bundleID](const Fake& entry) { return entry.bundleID == bundleID; });
}

void FakeAppDirectory::setReady(bool ready)
{
    m_ready = ready;
    if (ready)
        Q_EMIT changed();
}
