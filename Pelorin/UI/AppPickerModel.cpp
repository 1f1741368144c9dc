#include "Pelorin/UI/AppPickerModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/AppIconProvider.h"
#include "Pelorin/UI/ModeEditorModel.h"

AppPickerModel::AppPickerModel(QObject* parent) : QObject(parent) {}

AppPickerModel::AppPickerModel(ModeEngine& engine, Workspace& workspace, const QString& modeID,
                               QObject* parent)
    : QObject(parent), m_modeID(modeID)
{
    attach(&engine, &workspace);
}

void AppPickerModel::setEditor(ModeEditorModel* editor)
{
    if (m_editor == editor)
        return;
    m_editor = editor;
    attach(editor ? &editor->engine() : nullptr, editor ? &editor->workspace() : nullptr);
    Q_EMIT editorChanged();
}

void AppPickerModel::attach(ModeEngine* engine, Workspace* workspace)
{
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    if (m_workspace)
        disconnect(m_workspace, nullptr, this, nullptr);
    m_engine = engine;
    m_workspace = workspace;
    if (m_engine)
        connect(m_engine, &ModeEngine::modesChanged, this, &AppPickerModel::appsChanged);
    // The list comes once the desktop entries have been read.
    if (m_workspace)
        connect(m_workspace, &Workspace::installedAppsChanged, this, &AppPickerModel::appsChanged);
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
    if (!m_workspace)
        return list;
    const std::optional<Mode> mode = m_engine ? m_engine->modeWithID(m_modeID) : std::nullopt;
    for (const Workspace::InstalledApp& app : matching(m_workspace->installedApps(), m_search)) {
        const std::optional<QIcon> icon = m_workspace->icon(app.bundleID);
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
    const std::optional<Mode> mode = m_engine ? m_engine->modeWithID(m_modeID) : std::nullopt;
    return (mode ? mode->tint : Tint(Tint::graphite)).color();
}

void AppPickerModel::toggle(const QString& bundleID)
{
    const std::optional<Mode> mode = m_engine ? m_engine->modeWithID(m_modeID) : std::nullopt;
    if (!mode)
        return;
    if (mode->apps.contains(bundleID))
        m_engine->removeApp(bundleID, *mode);
    else
        m_engine->addApp(bundleID, *mode);
}
