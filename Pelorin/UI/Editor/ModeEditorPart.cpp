/*
 * Gives a part of the window its engine and workspace and moves its connections along when they
 * are replaced. setEditor takes both from the editor, or null for no editor, and editorChanged
 * comes last, once follow has run on the new ones.
 */
#include "Pelorin/UI/Editor/ModeEditorPart.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/Editor/ModeEditorModel.h"

ModeEditorModel* ModeEditorPart::editor() const
{
    return m_editor;
}

ModeEngine* ModeEditorPart::engine() const
{
    return m_engine;
}

Workspace* ModeEditorPart::workspace() const
{
    return m_workspace;
}

void ModeEditorPart::setEditor(ModeEditorModel* editor)
{
    if (m_editor == editor)
        return;
    m_editor = editor;
    use(editor ? &editor->engine() : nullptr, editor ? &editor->workspace() : nullptr);
    Q_EMIT editorChanged();
}

void ModeEditorPart::use(ModeEngine* engine, Workspace* workspace)
{
    // Must come before the pointers are overwritten, or the old objects would go on signalling
    // this part.
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    if (m_workspace)
        disconnect(m_workspace, nullptr, this, nullptr);
    m_engine = engine;
    m_workspace = workspace;
    follow();
}
