#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

struct Mode;
class ModeEngine;
class Workspace;

// The "Modes" window: the list of modes in the engine's order, which one is selected, adding,
// deleting (after a confirmation) and reordering them. It keeps no modes: every read asks the
// engine, every change goes through the engine's operations. Main thread only.
class ModeEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    // One map per mode, in the engine's order: id, title, symbol, color.
    Q_PROPERTY(QVariantList modes READ modes NOTIFY modesChanged)
    // The id of the selected mode; empty for none. It may name a mode that no longer exists.
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // Whether the selection names an existing mode (so its form shows).
    Q_PROPERTY(bool hasSelectedMode READ hasSelectedMode NOTIFY selectedModeChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY selectedModeChanged)
    Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY confirmingDeleteChanged)

public:
    ModeEditorModel(ModeEngine& engine, Workspace& workspace, QObject* parent = nullptr);

    ModeEngine& engine() const { return m_engine; }
    Workspace& workspace() const { return m_workspace; }

    QVariantList modes() const;
    const QString& selection() const { return m_selection; }
    void setSelection(const QString& modeID);
    std::optional<Mode> selectedMode() const;
    bool hasSelectedMode() const;
    // A mode is selected and another one would be left.
    bool canDelete() const;
    bool confirmingDelete() const { return m_confirmingDelete; }

    // A row's title: the mode's name, "Untitled Mode" for an empty one (blanks stay as they are).
    static QString title(const QString& name);
    // The confirmation's title: the selected mode's stored name, "mode" when none is selected.
    QString deleteTitle() const;
    static QString deleteMessage();

    // Opens the widget gallery for the mode with this id; unset: nothing.
    std::function<void(const QString& modeID)> onOpenGallery;
    // Asks the user to confirm a deletion; true to delete. Unset: an alert, answered later.
    std::function<bool(const QString& title, const QString& message)> confirm;

    // The window shows: with nothing selected, the current mode becomes the selection.
    Q_INVOKABLE void appear();
    // Appends a new mode and selects it.
    Q_INVOKABLE void addMode();
    // Shows the confirmation (on the next turn of the event loop) and deletes when it is
    // confirmed.
    Q_INVOKABLE void askToDelete();
    // Deletes the selected mode, then selects the first mode.
    Q_INVOKABLE void deleteSelected();
    // A list move of one row: `from` goes before the row that was at `toOffset`.
    Q_INVOKABLE void moveMode(int from, int toOffset);
    Q_INVOKABLE void openGallery(const QString& modeID);

Q_SIGNALS:
    void modesChanged();
    void selectionChanged();
    void selectedModeChanged();
    void confirmingDeleteChanged();

private:
    void setConfirmingDelete(bool confirming);
    void askUser(const QString& title, const QString& message,
                 const std::function<void(bool)>& answer);

    ModeEngine& m_engine;
    Workspace& m_workspace;
    QString m_selection;
    bool m_confirmingDelete = false;
};
