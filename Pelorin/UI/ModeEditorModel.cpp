/*
 * Turns the engine's modes into plain maps for the view and passes the engine's change signal on
 * as its own.
 */
#include "Pelorin/UI/ModeEditorModel.h"

#include "Pelorin/Core/ModeEngine.h"

ModeEditorModel::ModeEditorModel(ModeEngine& engine, Workspace& workspace, QObject* parent)
    : QObject(parent), m_engine(engine), m_workspace(workspace)
{
    connect(&m_engine, &ModeEngine::modesChanged, this, &ModeEditorModel::modesChanged);
}

QVariantList ModeEditorModel::modes() const
{
    // Built afresh on each read, with nothing cached, so the list can't lag behind the engine.
    QVariantList list;
    for (const Mode& mode : m_engine.modes()) {
        list.append(QVariantMap{
            {QStringLiteral("id"), mode.id},
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("symbol"), mode.symbol},
            {QStringLiteral("color"), mode.tint.color()},
        });
    }
    return list;
}
