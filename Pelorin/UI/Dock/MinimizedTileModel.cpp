/*
 * Finds one minimized window by its id and derives the icon, texts and menu of its tile. The
 * window is not cached: item searches the dock's list on each call, so a window that has left the
 * list yields empty results and restore does nothing. A single changed signal covers the derived
 * properties; it is emitted for a new key or new parts, and passed on from the window list and the
 * workspace.
 */
#include "Pelorin/UI/Dock/MinimizedTileModel.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/PlatformServices.h"

MinimizedTileModel::MinimizedTileModel(QObject* parent) : StackTilePart(parent) {}

MinimizedTileModel::MinimizedTileModel(const DockParts& parts, const QString& key, QObject* parent)
    : StackTilePart(parts, parent), m_key(key)
{
    // While the base constructor runs, a virtual call cannot reach this class's override, so the
    // connections are made here.
    partsChanged();
}

void MinimizedTileModel::setKey(const QString& key)
{
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    Q_EMIT changed();
}

void MinimizedTileModel::partsChanged()
{
    // Drops the links to the previous parts, which would otherwise go on triggering changed. On
    // the first run the connections are empty and disconnecting them does nothing.
    disconnect(m_itemsConnection);
    disconnect(m_iconsConnection);
    if (m_parts) {
        m_itemsConnection = connect(&m_parts->minimizedWindows, &MinimizedWindows::itemsChanged,
                                    this, &MinimizedTileModel::changed);
        // The app's icon may come after the tile.
        m_iconsConnection = connect(&m_parts->workspace, &Workspace::installedAppsChanged, this,
                                    &MinimizedTileModel::changed);
    }
    Q_EMIT changed();
}

std::optional<MinimizedWindows::Item> MinimizedTileModel::item() const
{
    if (!m_parts || m_key.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The ok flag tells a real id 0 from text that is no number: "12a" also converts to 0, but
    // leaves ok false.
    const qint64 id = m_key.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    for (const MinimizedWindows::Item& item : m_parts->minimizedWindows.items()) {
        // Returned as a copy, so the caller's item stays valid when the list changes, for instance
        // while the window is being restored.
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

bool MinimizedTileModel::hasIcon() const
{
    const std::optional<MinimizedWindows::Item> window = item();
    // item finds a window only when m_parts is set, so a non-empty result also makes m_parts
    // usable here and in the methods below.
    return window && m_parts->workspace.icon(window->bundleID).has_value();
}

QIcon MinimizedTileModel::icon() const
{
    const std::optional<MinimizedWindows::Item> window = item();
    if (!window)
        return {};
    return m_parts->workspace.icon(window->bundleID).value_or(QIcon());
}

QString MinimizedTileModel::toolTip() const
{
    const std::optional<MinimizedWindows::Item> window = item();
    return window ? window->title : QString();
}

QString MinimizedTileModel::appName() const
{
    const std::optional<MinimizedWindows::Item> window = item();
    if (!window)
        return {};
    const std::optional<QUrl> location = m_parts->workspace.url(window->bundleID);
    // An app with no known location has no name to look up, and displayName then falls back to the
    // bundle id.
    return displayName(location ? m_parts->platform.appDirectory.name(*location) : std::nullopt,
                       window->bundleID);
}

QString MinimizedTileModel::accessibleName() const
{
    const std::optional<MinimizedWindows::Item> window = item();
    return window ? accessibleLabel(appName(), window->title) : QString();
}

void MinimizedTileModel::restore()
{
    if (const std::optional<MinimizedWindows::Item> window = item())
        m_parts->minimizedWindows.restore(*window);
}

QList<StackTilePart::MenuRow> MinimizedTileModel::menuRows() const
{
    const std::optional<MinimizedWindows::Item> window = item();
    if (!window)
        return {};
    // The method is const but the action calls restore, hence the cast. The guarded pointer covers
    // a menu row picked after the model is gone.
    QPointer<MinimizedTileModel> self(const_cast<MinimizedTileModel*>(this));
    return {MenuRow{window->title, {}}, MenuRow{tr("Show Window"), [self] {
                                                    if (self)
                                                        self->restore();
                                                }}};
}

QString MinimizedTileModel::displayName(const std::optional<QString>& name, const QString& bundleID)
{
    if (!name || name->isEmpty())
        return bundleID;
    static const QLatin1String extension(".app");
    // The size test keeps a name that is just ".app" from becoming empty. "Notes.app" gives
    // "Notes", and "A.app.app" gives "A.app", because one extension is cut.
    if (name->endsWith(extension) && name->size() > extension.size())
        return name->chopped(extension.size());
    return *name;
}

QString MinimizedTileModel::accessibleLabel(const QString& appName, const QString& title)
{
    return appName + QStringLiteral(" window, minimized: ") + title;
}
