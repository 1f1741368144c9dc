#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ModeEngine;
class Workspace;

// The "Modes" window: the list of modes with their names and symbols. Main thread only.
class ModeEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    // One map per mode, in the engine's order: id, name, symbol, color.
    Q_PROPERTY(QVariantList modes READ modes NOTIFY modesChanged)

public:
    ModeEditorModel(ModeEngine& engine, Workspace& workspace, QObject* parent = nullptr);

    QVariantList modes() const;

    // Opens the widget gallery for the mode with this id; unset: nothing.
    std::function<void(const QString& modeID)> onOpenGallery;

Q_SIGNALS:
    void modesChanged();

private:
    ModeEngine& m_engine;
    Workspace& m_workspace;
};
