#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/UI/Windowing/DockPanel.h"
#include "Pelorin/UI/Windowing/PanelGeometry.h"

#include <QQuickWindow>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class DockEdge;
class EdgeAligned;
class QQuickItem;

// The window of every panel Pelorin keeps above other apps: the dock bars and the gate. A
// frameless window that never takes focus unless it is keyable, hosting one Qt Quick item that
// it sizes itself from. It places itself against one edge of a display (dock placement) or
// centred a little high on the display under the pointer (centre placement), again whenever the
// displays change; tucks a dock toward its screen edge by sliding its content (the window stays
// at rest) and then hiding it; glides a dock to another edge; pops in and shakes; and passes
// Escape to `onCancel`. It tells the window system where its content draws the glass (the gate's
// card, the dock's bar), so that without a compositor nothing else of the window shows; then its
// content does not slide or fade: tucks and edge changes are instant, the pop-in rises unfaded.
//
// A dock's window is only as long as its content along the edge (the content is laid out in the
// display's whole length, centred, and the window shows the span of it that holds the content),
// so that its backing store and the window system's work are no larger than what it draws. It
// grows when the content grows or draws beyond it (a bar held under the pointer while it grows),
// evenly about what it shows so that nothing moves on screen; it shrinks to the content only
// while tucked away or off screen, as a shown window that shrinks is seen to blink or jump. It
// never changes while the pointer only moves over the content.
class FloatingPanel final : public QQuickWindow, public DockPanel {
    Q_OBJECT
public:
    using Placement = PanelGeometry::Placement;
    // Builds the hosted item; the panel owns it.
    using Content = std::function<QQuickItem*(DockEdge&)>;

    // Makes the panel without showing it. Callers then set the target display (docks), call
    // `reposition()` and bring it front. Logic waits run on the system clock.
    FloatingPanel(int level, Placement placement, bool keyable,
                  bool joinsAllSpaces, DockEdge& edge, Content content, PanelWindowing& windowing);
    // The same, with the waits on `clock`.
    FloatingPanel(int level, Placement placement, bool keyable,
                  bool joinsAllSpaces, DockEdge& edge, Content content, PanelWindowing& windowing,
                  Clock& clock);
    ~FloatingPanel() override;

    Placement placement() const { return m_placement; }

    std::optional<quint32> targetDisplay() const override { return m_targetDisplay; }
    void setTargetDisplay(std::optional<quint32> display) override { m_targetDisplay = display; }
    void reposition() override;
    // A centred panel stands on the screen holding `point` (in the screens' coordinates), or on
    // the pointer's while there is none.
    std::optional<QPointF> centreOn() const { return m_centreOn; }
    void setCentreOn(std::optional<QPointF> point) { m_centreOn = point; }
    bool isOnActiveSpace() const override;
    void orderFrontRegardless() override;
    void close() override;
    bool hugsScreenEdge() const override { return m_hugsScreenEdge; }
    void setHugsScreenEdge(bool hugs) override;
    Preferences::DockPosition dockEdge() const override { return m_dockEdge; }
    void setDockEdge(Preferences::DockPosition edge) override;
    bool isTucked() const override { return m_isTucked; }
    bool movingEdge() const override { return m_movingEdge; }
    void setTucked(bool tucked, bool animated) override;
    QRectF glassFrame() const override;
    void setReservesEdge(bool reserves) override;
    bool reservesEdge() const { return m_reservesEdge; }

    // Shows the panel, fading it in from slightly below when it was not on screen.
    void popIn();
    // Shakes the panel sideways once; still under Reduce Motion.
    void shake();

    // The last size with both sides above zero that the hosted item reported; empty before.
    QSizeF contentSize() const { return m_contentSize; }
    // Where the latest `reposition()` put the window; none without a display.
    std::optional<QPointF> restingOrigin() const { return m_restingOrigin; }
    // Where the hosted content lies when the panel rests.
    QRectF restingFrame() const;
    // How far a tucked dock's content slides toward its edge.
    double tuckDistance() const;

    // The corner radius of the glass the hosted view draws: its "glassRadius" property, else 0
    // (square) unless set.
    double glassCornerRadius() const { return m_glassCornerRadius; }
    void setGlassCornerRadius(double radius);

    // Run when Escape reaches the panel and nothing inside took it.
    std::function<void()> onCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    // The hosted view moved its glass or its cards within itself.
    void hostedShapeChanged();

private:
    enum class Change { relayout, animated, instant };

    bool reducesMotion() const { return reduceMotion && reduceMotion(); }
    bool movesContent() const;
    std::optional<ScreenInfo> chosenScreen() const;
    QSizeF windowSize(QSizeF content) const;
    std::optional<QPointF> origin() const;
    // Where a dock's window would stand were it as long as its room (the display's visible
    // length along the edge); none for a centred panel, or before the content has a size or a
    // display is known.
    std::optional<QRectF> roomFrame() const;
    // Places the content's aligned item: over the room at rest, in the window otherwise.
    void layoutAligned();
    // The span of the room the window should cover now, from what it covers, the content's size
    // and where the content draws; none before the room is known.
    std::optional<PanelGeometry::Span> wantedSpan() const;
    // Places the window again when the content's size or what it draws asks for another room
    // or span; soon: once the content's bindings of this pass have settled.
    void followDrawn();
    void followDrawnSoon();
    void contentReported();
    void applyContentSize();
    void resizeWindow(QSize target);
    void applyTuck(Change change);
    void setAlpha(double alpha);
    void updateInputRegion();
    void updateDrawnArea();
    // Keeps the strip under the resting bar for the panel, or none, as `m_reservesEdge` says.
    void updateReservedStrip();
    // The strip under the bar as it stands now; none when the panel keeps none.
    std::optional<PanelWindowing::EdgeStrip> wantedStrip() const;
    // Where the hosted view says its glass lies ("barRect", in its own coordinates); none when it
    // does not say, and the glass is the content less its margins.
    std::optional<QRectF> hostedGlass() const;
    // The frames of the cards the hosted view draws beside its glass ("cardRects").
    QList<QRectF> hostedCards() const;
    void moveEdge();
    void showEdge(bool animated);
    void finishMove(quint64 move);
    void watchScreens();
    void stopShake();

    const Placement m_placement;
    const bool m_keyable;
    PanelWindowing& m_windowing;
    Clock& m_clock;
    std::optional<quint32> m_targetDisplay;
    std::optional<QPointF> m_centreOn;
    Preferences::DockPosition m_dockEdge;
    bool m_hugsScreenEdge = false;
    DockEdge& m_edge;
    QQuickItem* m_slider = nullptr;
    EdgeAligned* m_aligned = nullptr;
    QSizeF m_contentSize;
    bool m_movingEdge = false;
    quint64 m_edgeMove = 0;
    bool m_isTucked = false;
    std::optional<QPointF> m_restingOrigin;
    // The room of the latest `reposition()`, and the span of it the window covers.
    std::optional<QRectF> m_roomFrame;
    std::optional<PanelGeometry::Span> m_span;
    bool m_followQueued = false;
    double m_glassCornerRadius = 0;
    bool m_reservesEdge = false;
    // The strip last kept, in the desktop's coordinates; the one to keep once the bar has stood
    // still, and the wait for that.
    std::optional<PanelWindowing::EdgeStrip> m_reservedStrip;
    std::optional<PanelWindowing::EdgeStrip> m_pendingStrip;
    Clock::Handle m_stripTimer;

    QVariantAnimation* m_tuck = nullptr;
    QVariantAnimation* m_popIn = nullptr;
    QVariantAnimation* m_shake = nullptr;
    QPoint m_popInOrigin;
    bool m_popInFades = true;
    int m_shakeX = 0;
    Clock::Handle m_moveTimer;
};
