#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ModeEditorModel;
class ModeEngine;
class Workspace;

// What a part of the "Modes" window shares: the window's model, which hands over the mode engine
// and the workspace, and following their changes. A part connects to them in `follow`, which
// runs each time they are handed over (also when they go). Main thread only.
class ModeEditorPart : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The window's model, which hands over the engine and the workspace.
    Q_PROPERTY(ModeEditorModel* editor READ editor WRITE setEditor NOTIFY editorChanged)

public:
    using QObject::QObject;

    ModeEditorModel* editor() const;
    void setEditor(ModeEditorModel* editor);

Q_SIGNALS:
    void editorChanged();

protected:
    // Takes these parts (none: nothing): drops the old ones' connections and calls `follow`.
    void use(ModeEngine* engine, Workspace* workspace);
    // Connects to the parts' changes and tells what changed with them.
    virtual void follow() = 0;

    ModeEngine* engine() const;
    Workspace* workspace() const;

private:
    QPointer<ModeEditorModel> m_editor;
    QPointer<ModeEngine> m_engine;
    QPointer<Workspace> m_workspace;
};
