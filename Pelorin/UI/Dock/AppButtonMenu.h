/*
 * Declares the item that opens an app's context menu. Its properties mirror those of the model it
 * holds; dock and bundleID are required, so QML must set them when it creates the item. Opening is
 * handed to the model, which reads the state at that moment.
 */
#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppButtonMenuModel;
class DockViewModel;

// The context menu of an app button: its own window at the pointer, built when it opens.
class AppButtonMenu : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    Q_PROPERTY(QString bundleID READ bundleID WRITE setBundleID NOTIFY bundleIDChanged REQUIRED)
    Q_PROPERTY(bool inMode READ inMode WRITE setInMode NOTIFY inModeChanged)

public:
    explicit AppButtonMenu(QQuickItem* parent = nullptr);
    ~AppButtonMenu() override;

    DockViewModel* dock() const;
    void setDock(DockViewModel* dock);
    QString bundleID() const;
    void setBundleID(const QString& bundleID);
    bool inMode() const;
    void setInMode(bool inMode);

    AppButtonMenuModel* model() const { return m_model; }

    Q_INVOKABLE void popup();

Q_SIGNALS:
    void dockChanged();
    void bundleIDChanged();
    void inModeChanged();

private:
    // Created in the constructor with this item as parent and never replaced.
    AppButtonMenuModel* m_model;
};
