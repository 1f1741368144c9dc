#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppButtonDropArea;
class AppButtonMenu;
class AppButtonModel;
class AppDrag;
class AppIconPicture;
class BadgeLabel;
class DockPressStyle;
class DockViewModel;
class IconWithDot;
class NameLabelWindow;
class PreviewPopover;
class QSequentialAnimationGroup;
class SpringValue;

// One app icon of the dock with its running dot and badge: dimmed outside the current mode,
// magnified by the hovered app, bouncing when a click starts the app. A click follows the click
// table of AppButtonModel; a right press opens the menu; dragging carries the app. Resting on it
// shows the name label and, for a running app, its window pictures, each in a window of its own
// beside the dock. The icon, dot and badge only draw: this item takes the pointer.
class AppButton : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/AppButtonModel.h")
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_MOC_INCLUDE("Pelorin/UI/Windowing/NameLabelWindow.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    Q_PROPERTY(QString bundleID READ bundleID WRITE setBundleID NOTIFY bundleIDChanged REQUIRED)
    // In the current mode (false: another running app).
    Q_PROPERTY(bool inMode READ inMode WRITE setInMode NOTIFY inModeChanged)
    Q_PROPERTY(QString badge READ badge WRITE setBadge NOTIFY badgeChanged)
    // The bundle ids of this button's section, in dock order.
    Q_PROPERTY(QVariant row READ row WRITE setRow NOTIFY rowChanged)
    Q_PROPERTY(QString shortcut READ shortcut WRITE setShortcut NOTIFY shortcutChanged)
    // No longer read: the button finds the app's icon and running state itself.
    Q_PROPERTY(QUrl icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

    Q_PROPERTY(AppButtonModel* model READ model CONSTANT)
    Q_PROPERTY(QString position READ position NOTIFY positionChanged)
    Q_PROPERTY(qreal iconSize READ iconSize NOTIFY iconSizeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    // One step toward the inside of the screen.
    Q_PROPERTY(QPointF inward READ inward NOTIFY positionChanged)
    // The launch bounce's offset along `inward`.
    Q_PROPERTY(qreal hop READ hop NOTIFY hopChanged)
    // The icon's scale as drawn, following the model's with a spring.
    Q_PROPERTY(qreal shownScale READ shownScale NOTIFY shownScaleChanged)
    // The drop nudge along `inward`.
    Q_PROPERTY(qreal nudge READ nudge NOTIFY nudgeChanged)
    // The tooltip is due: the pointer rests on the button, and neither the name label, the
    // previews nor a press stand in its way.
    Q_PROPERTY(bool wantsTip READ wantsTip NOTIFY wantsTipChanged)
    // Each window is made the first time it is wanted and kept; null until then.
    Q_PROPERTY(NameLabelWindow* nameWindow READ nameWindow NOTIFY nameWindowChanged)
    Q_PROPERTY(NameLabelWindow* tipWindow READ tipWindow NOTIFY tipWindowChanged)
    Q_PROPERTY(QQuickWindow* previews READ previews NOTIFY previewsChanged)

public:
    // How long the pointer rests on the button before the tooltip shows.
    static constexpr int tipDelayMsecs = 700;
    // How far a press moves, in either direction, before it carries the app.
    static constexpr qreal dragThreshold = 6;

    explicit AppButton(QQuickItem* parent = nullptr);
    ~AppButton() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    QString bundleID() const { return m_bundleID; }
    void setBundleID(const QString& bundleID);
    bool inMode() const { return m_inMode; }
    void setInMode(bool inMode);
    QString badge() const { return m_badge; }
    void setBadge(const QString& badge);
    QVariant row() const { return m_row; }
    void setRow(const QVariant& row);
    QString shortcut() const { return m_shortcut; }
    void setShortcut(const QString& shortcut);
    QUrl icon() const { return m_icon; }
    void setIcon(const QUrl& icon);
    bool running() const { return m_running; }
    void setRunning(bool running);

    AppButtonModel* model() const { return m_model; }
    QString position() const;
    qreal iconSize() const;
    bool dark() const;
    QPointF inward() const;
    qreal hop() const { return m_hop; }
    qreal shownScale() const;
    qreal nudge() const;
    bool wantsTip() const { return m_wantsTip; }
    NameLabelWindow* nameWindow() const;
    NameLabelWindow* tipWindow() const;
    QQuickWindow* previews() const;

    // Held down with the left button, the pointer still on the button.
    bool isPressedDown() const;
    // The button as on the screen, in global coordinates.
    QRectF globalRect() const;
    // Where the windows beside the button go, given their size.
    void placeName(QWindow* window) const;
    void placePreviews(QWindow* window) const;
    // The tooltip beside the button toward the inside of the screen.
    void placeTip(QWindow* window) const;

Q_SIGNALS:
    void dockChanged();
    void bundleIDChanged();
    void inModeChanged();
    void badgeChanged();
    void rowChanged();
    void shortcutChanged();
    void iconChanged();
    void runningChanged();
    void positionChanged();
    void iconSizeChanged();
    void darkChanged();
    void hopChanged();
    void shownScaleChanged();
    void nudgeChanged();
    void wantsTipChanged();
    void nameWindowChanged();
    void tipWindowChanged();
    void previewsChanged();

protected:
    void classBegin() override;
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private Q_SLOTS:
    void placeShownPreviews();

private:
    class Motion;

    void relayout();
    // Moves the drawing by the scale, the bounce and the nudge.
    void move();
    void placeBeside(QWindow* window, bool clampAlong) const;
    void restyle();
    void followScale();
    void followNudge();
    void followBadge();
    void placeBadge();
    void bounce();
    void setHop(qreal hop);
    void setHovered(bool hovered);
    void setPressedButtons(Qt::MouseButtons buttons);
    void followPress();
    void followTip();
    void showTip();
    void followHovering();
    void followPreviews();
    // The previews' window, made hidden, or null when it can't be made.
    PreviewPopover* makePreviews();
    void carry();

    QPointer<DockViewModel> m_dock;
    QString m_bundleID;
    bool m_inMode = true;
    QString m_badge;
    QVariant m_row;
    QString m_shortcut;
    QUrl m_icon;
    bool m_running = false;

    AppButtonModel* m_model;
    AppDrag* m_drag;
    DockPressStyle* m_press;
    IconWithDot* m_stack;
    AppIconPicture* m_picture;
    // Made the first time the app has a badge: most apps never show one.
    BadgeLabel* m_badgeLabel = nullptr;
    SpringValue* m_badgeOpacity = nullptr;
    SpringValue* m_badgeScale = nullptr;
    AppButtonDropArea* m_dropArea;
    AppButtonMenu* m_menu;
    Motion* m_motion;
    SpringValue* m_shownScale;
    SpringValue* m_nudge;
    // Made on the first launch.
    QSequentialAnimationGroup* m_bounce = nullptr;
    qreal m_hop = 0;

    bool m_hovered = false;
    Qt::MouseButtons m_pressedButtons;
    QPointF m_pressScenePos;
    bool m_carrying = false;
    bool m_wantsTip = false;
    QTimer m_tipDelay;
    QPointer<NameLabelWindow> m_nameWindow;
    QPointer<NameLabelWindow> m_tipWindow;
    QPointer<PreviewPopover> m_previews;
};
