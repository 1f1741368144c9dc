#include "Pelorin/UI/Editor/AppPickerModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Editor/ModeEditorModel.h"

AppPickerModel::AppPickerModel(QObject* parent) : ModeEditorPart(parent) {}

AppPickerModel::AppPickerModel(ModeEngine& engine, Workspace& workspace, const QString& modeID,
                               QObject* parent)
    : ModeEditorPart(parent), m_modeID(modeID)
{
    use(&engine, &workspace);
}

void AppPickerModel::follow()
{
    if (engine())
        connect(engine(), &ModeEngine::modesChanged, this, &AppPickerModel::appsChanged);
    // The list comes once the desktop entries have been read.
    if (workspace())
        connect(workspace(), &Workspace::installedAppsChanged, this, &AppPickerModel::appsChanged);
    Q_EMIT appsChanged();
}

void AppPickerModel::setModeID(const QString& modeID)
{
    if (m_modeID == modeID)
        return;
    m_modeID = modeID;
    Q_EMIT appsChanged();
}

void AppPickerModel::setSearch(const QString& search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT searchChanged();
    Q_EMIT appsChanged();
}

QList<Workspace::InstalledApp> AppPickerModel::matching(const QList<Workspace::InstalledApp>& apps,
                                                        const QString& search)
{
    if (search.isEmpty())
        return apps;
    QList<Workspace::InstalledApp> kept;
    for (const Workspace::InstalledApp& app : apps) {
        if (app.name.contains(search, Qt::CaseInsensitive))
            kept.append(app);
    }
    return kept;
}

QVariantList AppPickerModel::apps() const
{
    QVariantList list;
    if (!workspace())
        return list;
    const std::optional<Mode> mode = engine() ? engine()->modeWithID(m_modeID) : std::nullopt;
    for (const Workspace::InstalledApp& app : matching(workspace()->installedApps(), m_search)) {
        const std::optional<QIcon> icon = workspace()->icon(app.bundleID);
        list.append(QVariantMap{
            {QStringLiteral("bundleID"), app.bundleID},
            {QStringLiteral("name"), app.name},
            {QStringLiteral("icon"),
             icon && !icon->isNull() ? AppIconProvider::url(app.bundleID) : QString()},
            {QStringLiteral("member"), mode && mode->apps.contains(app.bundleID)},
        });
    }
    return list;
}

QColor AppPickerModel::color() const
{
    const std::optional<Mode> mode = engine() ? engine()->modeWithID(m_modeID) : std::nullopt;
    return (mode ? mode->tint : Tint(Tint::graphite)).color();
}

void AppPickerModel::toggle(const QString& bundleID)
{
    const std::optional<Mode> mode = engine() ? engine()->modeWithID(m_modeID) : std::nullopt;
    if (!mode)
        return;
    if (mode->apps.contains(bundleID))
        engine()->removeApp(bundleID, *mode);
    else
        engine()->addApp(bundleID, *mode);
}
