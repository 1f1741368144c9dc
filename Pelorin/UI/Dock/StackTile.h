#pragma once

#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class DockViewModel;
class NameLabelWindow;

// What every stack tile of the dock shares: a plain button around its picture, the hover flag,
// a tooltip beside the tile toward the inside of the screen, an accessibility label and the
// context menu of the object behind it. What it holds fills the tile.
class StackTile : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_MOC_INCLUDE("Pelorin/UI/Windowing/NameLabelWindow.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    // The object behind the tile, whose menu a right click opens (it has `popupMenu()`).
    Q_PROPERTY(QObject* part READ part WRITE setPart NOTIFY partChanged)
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip NOTIFY toolTipChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY
                   accessibleNameChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)
    Q_PROPERTY(QString position READ position NOTIFY positionChanged)
    Q_PROPERTY(qreal iconSize READ iconSize NOTIFY iconSizeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    // The tooltip's window, made the first time it shows and kept; null until then.
    Q_PROPERTY(NameLabelWindow* tipWindow READ tipWindow NOTIFY tipWindowChanged)
    Q_PROPERTY(QQmlListProperty<QObject> content READ content)
    Q_CLASSINFO("DefaultProperty", "content")

public:
    explicit StackTile(QQuickItem* parent = nullptr);
    ~StackTile() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    QObject* part() const { return m_part; }
    void setPart(QObject* part);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);
    QString accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const QString& name);
    bool hovering() const { return m_hovering; }
    QString position() const;
    qreal iconSize() const;
    bool dark() const;
    NameLabelWindow* tipWindow() const;
    QQmlListProperty<QObject> content();

    // What the tile's content lies in: the tile's whole area.
    QQuickItem* holder() const { return m_holder; }
    // Held down with any button.
    bool isPressed() const { return m_pressed; }

    // The tile as on the screen, in global coordinates.
    QRectF globalRect() const;
    // Places `window` beside the tile, `gap` away from it toward the inside of the screen: above
    // a bottom dock (kept within the screen's width), beside a side dock (kept within its height
    // when `clampAlong`).
    void placeBeside(QWindow* window, qreal gap, bool clampAlong) const;

    // Does what a click does.
    void click() { Q_EMIT clicked(); }

Q_SIGNALS:
    void clicked();
    void dockChanged();
    void partChanged();
    void toolTipChanged();
    void accessibleNameChanged();
    void hoveringChanged();
    void positionChanged();
    void iconSizeChanged();
    void darkChanged();
    void tipWindowChanged();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    // A window the tile opened stands beside it (the Downloads list): no tooltip comes over it.
    void setHoldsWindow(bool holds);

private:
    void placeTip();
    void setHovering(bool hovering);
    void setPressed(bool pressed);
    void relayout();
    void followTip();
    void showTip();

    QPointer<DockViewModel> m_dock;
    QPointer<QObject> m_part;
    QString m_toolTip;
    QString m_accessibleName;
    bool m_hovering = false;
    bool m_pressed = false;
    bool m_wantsTip = false;
    bool m_holdsWindow = false;
    QQuickItem* m_holder = nullptr;
    QTimer m_tipDelay;
    QPointer<NameLabelWindow> m_tipWindow;
};
