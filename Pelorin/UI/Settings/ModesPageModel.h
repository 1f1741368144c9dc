#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ModeEngine;
class Preferences;

// The modes page of the settings window: one row per mode, in the engine's order, with its hot
// key and whether it is the current one. It edits nothing: a switch goes through the engine and
// editing through the controller's mode editor. It reads the controller's `engine` and
// `preferences`.
class ModesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    // Each row: id, name, symbol, tint (colour), shortcut (text; empty for none), isCurrent,
    // divider (every row but the last).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    explicit ModesPageModel(QObject* parent = nullptr);

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);

    QVariantList rows() const { return m_rows; }

    // Asks the engine to switch to the mode with that id; nothing when there is none.
    Q_INVOKABLE void switchTo(const QString& modeID);
    // Opens the mode editor through the controller, when it has a way to.
    Q_INVOKABLE void openEditor();

Q_SIGNALS:
    void controllerChanged();
    void rowsChanged();

private:
    void refresh();

    QPointer<QObject> m_controller;
    QPointer<ModeEngine> m_engine;
    QPointer<Preferences> m_preferences;
    QVariantList m_rows;
};
