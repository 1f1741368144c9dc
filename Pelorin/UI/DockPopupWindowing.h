#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class DockViewModel;

// Makes a small window that an app button opens beside the dock (its name label, its preview
// popover) stand above the dock and show only its rounded shape, also without a compositor.
class DockPopupWindowing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY changed)
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    // A window that takes no clicks lets them through to what lies below.
    Q_PROPERTY(bool takesClicks READ takesClicks WRITE setTakesClicks NOTIFY changed)
    // A window that may take keyboard focus (a list the user works in); set before it shows.
    Q_PROPERTY(bool keyable READ keyable WRITE setKeyable NOTIFY changed)
    // Where the window draws, in its own coordinates; empty for all of it.
    Q_PROPERTY(QRectF shape READ shape WRITE setShape NOTIFY changed)
    // Whether the desktop blends transparent pixels (a compositor runs); without it fades and
    // translucency show dark, so views skip them. Read again each time the window is shown.
    Q_PROPERTY(bool compositing READ compositing NOTIFY compositingChanged)

public:
    // Above the dock panels.
    static constexpr int level = 4;

    using QObject::QObject;

    DockViewModel* dock() const;
    void setDock(DockViewModel* dock);
    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool takesClicks() const { return m_takesClicks; }
    bool keyable() const { return m_keyable; }
    void setKeyable(bool keyable);
    void setTakesClicks(bool takes);
    QRectF shape() const { return m_shape; }
    void setShape(const QRectF& shape);
    bool compositing() const { return m_compositing; }

    // Shows the window above the dock, or hides it.
    Q_INVOKABLE void setShown(bool shown);

Q_SIGNALS:
    void changed();
    void compositingChanged();

private:
    void prepare();
    void reshape();

    QPointer<DockViewModel> m_dock;
    QPointer<QQuickWindow> m_window;
    double m_cornerRadius = 0;
    bool m_takesClicks = true;
    bool m_keyable = false;
    QRectF m_shape;
    // The native window made ready; Qt may make a new one when it shows the window again.
    WId m_preparedID = 0;
    bool m_compositing = true;
};
