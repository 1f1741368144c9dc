#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppButtonDropTarget;
class DockViewModel;

// What an app button takes when something is dropped on it: files open with its app, and an app
// button of the dock moves next to it in the current mode. Anything else is refused. The area
// may reach beyond the button: where a drop fell is told in the coordinates of its parent item,
// the button.
class AppButtonDropArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    Q_PROPERTY(QString bundleID READ bundleID WRITE setBundleID NOTIFY bundleIDChanged REQUIRED)
    Q_PROPERTY(bool inMode READ inMode WRITE setInMode NOTIFY inModeChanged)
    // A drag that the button would take is over it.
    Q_PROPERTY(bool dropTarget READ dropTarget NOTIFY dropTargetChanged)

public:
    explicit AppButtonDropArea(QQuickItem* parent = nullptr);
    ~AppButtonDropArea() override;

    DockViewModel* dock() const;
    void setDock(DockViewModel* dock);
    QString bundleID() const;
    void setBundleID(const QString& bundleID);
    bool inMode() const;
    void setInMode(bool inMode);
    bool dropTarget() const { return m_dropTarget; }

Q_SIGNALS:
    void dockChanged();
    void bundleIDChanged();
    void inModeChanged();
    void dropTargetChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropTarget(bool dropTarget);

    AppButtonDropTarget* m_target;
    bool m_dropTarget = false;
};
