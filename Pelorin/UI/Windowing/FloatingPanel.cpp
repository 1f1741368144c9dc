#include "Pelorin/UI/Windowing/FloatingPanel.h"

#include "Pelorin/Platform/DisplayID.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/UI/Kit/QuickWindowAccessible.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Windowing/EdgeAligned.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJSValue>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>

#include <cmath>

namespace {

QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

QEasingCurve easeInEaseOut() { return bezier({0.42, 0}, {0.58, 1}); }
QEasingCurve easeOut() { return bezier({0, 0}, {0.58, 1}); }

QPoint rounded(QPointF point) { return point.toPoint(); }
QSize rounded(QSizeF size) { return size.toSize(); }

QList<ScreenInfo> screenInfos()
{
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && !screens.isEmpty()) {
        screens.removeOne(primary);
        screens.prepend(primary);
    }
    QList<ScreenInfo> infos;
    for (QScreen* screen : std::as_const(screens))
        infos.append({DisplayID::of(screen), screen->geometry(), screen->availableGeometry()});
    return infos;
}

} // namespace

FloatingPanel::FloatingPanel(int level, Placement placement, bool keyable,
                             bool joinsAllSpaces, DockEdge& edge, Content content,
                             PanelWindowing& windowing)
    : FloatingPanel(level, placement, keyable, joinsAllSpaces, edge, std::move(content),
                    windowing, SystemClock::shared())
{
}

FloatingPanel::FloatingPanel(int level, Placement placement, bool keyable,
                             bool joinsAllSpaces, DockEdge& edge, Content content,
                             PanelWindowing& windowing, Clock& clock)
    : m_placement(placement)
    , m_keyable(keyable)
    , m_windowing(windowing)
    , m_clock(clock)
    , m_dockEdge(edge.position())
    , m_edge(edge)
{
    static const bool accessible = (QuickWindowAccessible::install(staticMetaObject), true);
    Q_UNUSED(accessible)
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!m_keyable)
        flags |= Qt::WindowDoesNotAcceptFocus;
    setFlags(flags);
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
    setColor(Qt::transparent);
    resize(1, 1);

    // The slider carries the content; its position is the tuck's translation.
    m_slider = new QQuickItem(contentItem());
    m_slider->setSize(size());
    connect(this, &QWindow::widthChanged, m_slider, [this] { m_slider->setSize(size()); });
    connect(this, &QWindow::heightChanged, m_slider, [this] { m_slider->setSize(size()); });

    QQuickItem* hosted = content ? content(edge) : nullptr;
    m_aligned = new EdgeAligned(edge, hosted, m_slider);
    layoutAligned();
    connect(m_slider, &QQuickItem::widthChanged, m_aligned, [this] { layoutAligned(); });
    connect(m_slider, &QQuickItem::heightChanged, m_aligned, [this] { layoutAligned(); });
    if (hosted) {
        // A view whose glass has round corners says how round in its "glassRadius".
        const QVariant radius = hosted->property("glassRadius");
        if (radius.isValid())
            m_glassCornerRadius = radius.toDouble();
        // A view that draws more than its glass (the dock's cards) says where each lies.
        const QMetaObject* meta = hosted->metaObject();
        const QMetaMethod reshaped =
            metaObject()->method(metaObject()->indexOfSlot("hostedShapeChanged()"));
        for (const char* name : {"barRect", "cardRects"}) {
            const int index = meta->indexOfProperty(name);
            if (index >= 0 && meta->property(index).hasNotifySignal())
                connect(hosted, meta->property(index).notifySignal(), this, reshaped);
        }
        connect(hosted, &QQuickItem::implicitWidthChanged, this, &FloatingPanel::contentReported);
        connect(hosted, &QQuickItem::implicitHeightChanged, this, &FloatingPanel::contentReported);
        // The window shows what the content draws where it is now drawn: at rest, sliding while
        // it tucks, gliding to another edge.
        for (const auto changed :
             {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
              &QQuickItem::heightChanged, &QQuickItem::visibleChanged})
            connect(hosted, changed, this, &FloatingPanel::updateDrawnArea);
    }
    for (const auto changed :
         {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::opacityChanged})
        connect(m_slider, changed, this, &FloatingPanel::updateDrawnArea);
    connect(&edge, &DockEdge::positionChanged, this, &FloatingPanel::updateDrawnArea);

    m_tuck = new QVariantAnimation(this);
    m_tuck->setObjectName(QStringLiteral("tuck"));
    m_tuck->setEasingCurve(easeInEaseOut());
    connect(m_tuck, &QVariantAnimation::valueChanged, m_slider,
            [this](const QVariant& value) { m_slider->setPosition(value.toPointF()); });
    connect(m_tuck, &QVariantAnimation::finished, this, [this] {
        if (m_isTucked) {
            setAlpha(0);
            // Out of sight, the window may fit its content again.
            followDrawnSoon();
        }
    });

    m_popIn = new QVariantAnimation(this);
    m_popIn->setObjectName(QStringLiteral("popIn"));
    m_popIn->setStartValue(0.0);
    m_popIn->setEndValue(1.0);
    m_popIn->setDuration(int(PanelGeometry::popInSeconds * 1000));
    m_popIn->setEasingCurve(easeOut());
    connect(m_popIn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double progress = value.toDouble();
        setAlpha(m_popInFades ? progress : 1);
        // The whole place each frame: a move the window manager made of the window while it was
        // mapped (to the screen's edge, under load) must not stay.
        setPosition(m_popInOrigin + QPoint(0, qRound(PanelGeometry::popInDrop * (1 - progress))));
    });
    connect(m_popIn, &QVariantAnimation::finished, this, [this] {
        if (!m_contentSize.isEmpty() && !m_movingEdge)
            applyContentSize();
    });

    m_shake = new QVariantAnimation(this);
    m_shake->setObjectName(QStringLiteral("shake"));
    m_shake->setStartValue(0.0);
    m_shake->setEndValue(1.0);
    m_shake->setDuration(int(PanelGeometry::shakeSeconds * 1000));
    connect(m_shake, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Linear between key frames spaced evenly over the shake.
        const auto& offsets = PanelGeometry::shakeOffsets;
        const double at = value.toDouble() * double(offsets.size() - 1);
        const int index = std::min(int(at), int(offsets.size()) - 2);
        const double fraction = at - index;
        const double offset = offsets[index] + (offsets[index + 1] - offsets[index]) * fraction;
        setX(m_shakeX + qRound(offset));
    });

    m_windowing.prepare(*this, level, keyable, joinsAllSpaces);
    // Told on the main thread: the render thread may hand the frame over.
    connect(
        this, &QQuickWindow::frameSwapped, this, [this] { m_windowing.framePresented(*this); },
        Qt::QueuedConnection);
    watchScreens();
    contentReported();
    updateDrawnArea();
}

FloatingPanel::~FloatingPanel()
{
    // The items go with the window, after this object's own parts: stop hearing from them first.
    m_slider->disconnect(this);
    if (QQuickItem* hosted = m_aligned->content())
        hosted->disconnect(this);
    m_edge.disconnect(this);
}

std::optional<ScreenInfo> FloatingPanel::chosenScreen() const
{
    const QList<ScreenInfo> screens = screenInfos();
    if (m_placement == Placement::center)
        return PanelGeometry::centerScreen(screens, m_centreOn.value_or(QPointF(QCursor::pos())));
    std::optional<ScreenInfo> screen = PanelGeometry::dockScreen(screens, m_targetDisplay);
    // The strip this dock keeps is gone from the screen's usable area, but the dock itself
    // stands in it: place it as if it kept none, or it would climb by its own strip each time.
    if (screen && m_reservedStrip) {
        QRectF& visible = screen->visibleFrame;
        const QRectF& frame = screen->frame;
        const double reach = m_reservedStrip->thickness + 1;
        switch (m_reservedStrip->edge) {
        case PanelWindowing::EdgeStrip::Edge::bottom:
            if (frame.bottom() - visible.bottom() <= reach)
                visible.setBottom(frame.bottom());
            break;
        case PanelWindowing::EdgeStrip::Edge::left:
            if (visible.left() - frame.left() <= reach)
                visible.setLeft(frame.left());
            break;
        case PanelWindowing::EdgeStrip::Edge::right:
            if (frame.right() - visible.right() <= reach)
                visible.setRight(frame.right());
            break;
        }
    }
    return screen;
}

QSizeF FloatingPanel::windowSize(QSizeF content) const
{
    return PanelGeometry::windowSize(m_placement, m_dockEdge, content, chosenScreen());
}

std::optional<QPointF> FloatingPanel::origin() const
{
    if (m_placement == Placement::dock && m_span) {
        if (const std::optional<QRectF> room = roomFrame())
            return PanelGeometry::spanFrame(m_dockEdge, *room, *m_span).topLeft();
    }
    return PanelGeometry::restingOrigin(m_placement, m_dockEdge, m_hugsScreenEdge, QSizeF(size()),
                                        chosenScreen());
}

std::optional<QRectF> FloatingPanel::roomFrame() const
{
    if (m_placement != Placement::dock || m_contentSize.isEmpty())
        return std::nullopt;
    const std::optional<ScreenInfo> screen = chosenScreen();
    if (!screen)
        return std::nullopt;
    const QSizeF size = rounded(windowSize(m_contentSize));
    const std::optional<QPointF> origin =
        PanelGeometry::restingOrigin(m_placement, m_dockEdge, m_hugsScreenEdge, size, screen);
    if (!origin)
        return std::nullopt;
    return QRectF(*origin, size);
}

void FloatingPanel::layoutAligned()
{
    // A dock at rest lays its content out in its whole room, of which the window shows a span;
    // anything else (a centred panel, a dock moving to another edge) in the whole window.
    QRectF area(QPointF(), m_slider->size());
    if (m_placement == Placement::dock && !m_movingEdge && m_roomFrame && m_restingOrigin)
        area = QRectF(m_roomFrame->topLeft() - QPointF(rounded(*m_restingOrigin)),
                      m_roomFrame->size());
    if (m_aligned->size() != area.size())
        m_aligned->setSize(area.size());
    if (m_aligned->position() != area.topLeft()) {
        m_aligned->setPosition(area.topLeft());
        // What is drawn stays where it is on screen, but not in the window.
        updateDrawnArea();
    }
}

std::optional<PanelGeometry::Span> FloatingPanel::wantedSpan() const
{
    const QQuickItem* hosted = m_aligned->content();
    if (!m_roomFrame || !hosted)
        return std::nullopt;
    // In the room's coordinates, which are the aligned item's.
    const QRectF room(QPointF(), m_roomFrame->size());
    const double length = m_dockEdge == Preferences::DockPosition::bottom ? room.width()
                                                                          : room.height();
    const double contentLength = m_dockEdge == Preferences::DockPosition::bottom
        ? m_contentSize.width()
        : m_contentSize.height();
    const QRectF content = hosted->mapRectToItem(m_aligned, hosted->boundingRect());
    const std::optional<QRectF> glass = hostedGlass();
    QRectF drawn = glass ? hosted->mapRectToItem(m_aligned, *glass)
                         : PanelGeometry::glassFrame(m_placement, m_dockEdge, content);
    for (const QRectF& card : hostedCards())
        drawn = drawn.united(hosted->mapRectToItem(m_aligned, card));
    // Nothing shows while the window is off screen or its content tucked away and faded out.
    const bool hidden = !isVisible() || (m_isTucked && m_slider->opacity() == 0);
    return PanelGeometry::windowSpan(m_span, PanelGeometry::restingSpan(contentLength, length),
                                     PanelGeometry::spanOf(m_dockEdge, room, drawn), length,
                                     hidden);
}

void FloatingPanel::followDrawn()
{
    if (m_placement != Placement::dock || m_movingEdge)
        return;
    if (roomFrame() != m_roomFrame || wantedSpan() != m_span)
        reposition();
}

void FloatingPanel::followDrawnSoon()
{
    if (m_followQueued)
        return;
    m_followQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_followQueued = false;
            followDrawn();
        },
        Qt::QueuedConnection);
}

void FloatingPanel::contentReported()
{
    const QQuickItem* hosted = m_aligned->content();
    if (!hosted)
        return;
    const QSizeF reported(hosted->implicitWidth(), hosted->implicitHeight());
    if (reported.width() <= 0 || reported.height() <= 0)
        return;
    m_contentSize = reported;
    if (m_movingEdge)
        return;
    if (m_placement == Placement::dock) {
        // A dock's view reports its size and where it draws in the same pass of its bindings,
        // in no set order: the window follows once all of them are in.
        followDrawnSoon();
    } else {
        applyContentSize();
    }
    // The glass follows the content even when the window keeps its size.
    updateInputRegion();
}

void FloatingPanel::applyContentSize()
{
    if (m_placement == Placement::dock) {
        reposition();
        return;
    }
    const QSize target = rounded(windowSize(m_contentSize));
    if (size() != target) {
        resizeWindow(target);
        reposition();
    }
}

void FloatingPanel::resizeWindow(QSize target)
{
    m_windowing.willResize(*this, target);
    resize(target);
    // The window system reports the new size later: lay the content out for it now, so that
    // what is drawn and where it is shown agree from the start (and a glide under way is not
    // cut short by a late report).
    m_slider->setSize(target);
}

void FloatingPanel::reposition()
{
    if (m_movingEdge)
        return;
    const std::optional<ScreenInfo> screen = chosenScreen();
    if (m_placement == Placement::dock) {
        const std::optional<QRectF> room = roomFrame();
        // Another room (another display, edge or size across) starts the span afresh.
        const bool sameRoom = room && m_roomFrame && room->size() == m_roomFrame->size()
            && room->topLeft() == m_roomFrame->topLeft();
        if (!room || !m_roomFrame || room->size() != m_roomFrame->size())
            m_span.reset();
        const std::optional<PanelGeometry::Span> previous = m_span;
        m_roomFrame = room;
        if (m_roomFrame) {
            // The content laid out in its room first, so the span sees where it draws.
            m_aligned->setSize(m_roomFrame->size());
            m_span = wantedSpan();
        }
        if (m_roomFrame && m_span) {
            const QRectF spanned = PanelGeometry::spanFrame(m_dockEdge, *m_roomFrame, *m_span);
            const QRect frame(rounded(spanned.topLeft()), rounded(spanned.size()));
            if (size() != frame.size()) {
                const bool shown = isVisible() && m_slider->opacity() > 0;
                if (shown && sameRoom && previous
                    && PanelGeometry::changesEvenly(*previous, *m_span)) {
                    // What it shows stays where it is on screen: the window takes its new size
                    // and place in one step, around it.
                    m_windowing.willReframe(*this, frame.size());
                    setGeometry(frame);
                    m_slider->setSize(frame.size());
                } else {
                    resizeWindow(frame.size());
                }
            }
        }
    }
    m_restingOrigin = origin();
    layoutAligned();
    if (m_placement == Placement::center) {
        if (m_restingOrigin)
            setPosition(rounded(*m_restingOrigin));
        updateInputRegion();
        return;
    }
    if (screen)
        m_edge.setRoom(PanelGeometry::room(m_dockEdge, *screen));
    applyTuck(Change::relayout);
    updateReservedStrip();
}

void FloatingPanel::setReservesEdge(bool reserves)
{
    if (m_reservesEdge == reserves)
        return;
    m_reservesEdge = reserves;
    updateReservedStrip();
}

void FloatingPanel::updateReservedStrip()
{
    const std::optional<PanelWindowing::EdgeStrip> strip = wantedStrip();
    if (!strip || strip == m_reservedStrip) {
        // Given up (or back as it is) at once.
        m_stripTimer.reset();
        m_pendingStrip.reset();
        if (strip == m_reservedStrip)
            return;
        m_reservedStrip = strip;
        m_windowing.reserveStrip(*this, strip);
        return;
    }
    // Kept or changed once the bar has stood still a moment: the window manager never hears of
    // a strip the bar only passes through (springing to another length or edge), which would
    // narrow the usable area the dock itself stands in.
    if (m_stripTimer && m_pendingStrip == strip)
        return;
    m_pendingStrip = strip;
    m_stripTimer = m_clock.after(PanelGeometry::stripSettleSeconds, [this] {
        m_stripTimer.reset();
        m_pendingStrip.reset();
        const std::optional<PanelWindowing::EdgeStrip> settled = wantedStrip();
        if (settled == m_reservedStrip)
            return;
        m_reservedStrip = settled;
        m_windowing.reserveStrip(*this, settled);
    });
}

std::optional<PanelWindowing::EdgeStrip> FloatingPanel::wantedStrip() const
{
    std::optional<PanelWindowing::EdgeStrip> strip;
    if (m_reservesEdge && m_placement == Placement::dock && !m_movingEdge && m_restingOrigin
        && !m_contentSize.isEmpty()) {
        // The bar where it rests, whole pixels outward, from the edge of the whole desktop.
        const QRectF glass = glassFrame();
        const QRect desktop = screen() ? screen()->virtualGeometry() : QRect();
        if (!glass.isEmpty() && !desktop.isEmpty()) {
            const double left = std::floor(glass.left());
            const double top = std::floor(glass.top());
            const double right = std::ceil(glass.right());
            const double bottom = std::ceil(glass.bottom());
            const double desktopRight = desktop.x() + desktop.width();
            const double desktopBottom = desktop.y() + desktop.height();
            using Edge = PanelWindowing::EdgeStrip::Edge;
            switch (m_dockEdge) {
            case Preferences::DockPosition::bottom:
                strip = PanelWindowing::EdgeStrip{Edge::bottom, desktopBottom - top, left, right};
                break;
            case Preferences::DockPosition::left:
                strip = PanelWindowing::EdgeStrip{Edge::left, right - desktop.x(), top, bottom};
                break;
            case Preferences::DockPosition::right:
                strip = PanelWindowing::EdgeStrip{Edge::right, desktopRight - left, top, bottom};
                break;
            }
            if (strip && strip->thickness <= 0)
                strip.reset();
        }
    }
    return strip;
}

bool FloatingPanel::isOnActiveSpace() const
{
    return m_windowing.isOnCurrentDesktop(*this);
}

void FloatingPanel::orderFrontRegardless()
{
    m_windowing.orderFront(*this);
}

void FloatingPanel::close()
{
    m_popIn->stop();
    stopShake();
    hide();
}

void FloatingPanel::setHugsScreenEdge(bool hugs)
{
    if (m_hugsScreenEdge == hugs)
        return;
    m_hugsScreenEdge = hugs;
    reposition();
}

void FloatingPanel::setDockEdge(Preferences::DockPosition edge)
{
    if (m_dockEdge == edge)
        return;
    m_dockEdge = edge;
    moveEdge();
}

void FloatingPanel::setTucked(bool tucked, bool animated)
{
    if (tucked == m_isTucked || m_movingEdge)
        return;
    m_isTucked = tucked;
    applyTuck(animated && movesContent() ? Change::animated : Change::instant);
}

QRectF FloatingPanel::restingFrame() const
{
    // A dock's content rests centred in its room.
    if (m_placement == Placement::dock && m_roomFrame)
        return PanelGeometry::restingFrame(m_placement, m_roomFrame->topLeft(),
                                           m_roomFrame->size(), m_contentSize);
    return PanelGeometry::restingFrame(m_placement, m_restingOrigin.value_or(QPointF(position())),
                                       QSizeF(size()), m_contentSize);
}

QRectF FloatingPanel::glassFrame() const
{
    if (const std::optional<QRectF> glass = hostedGlass())
        return glass->translated(restingFrame().topLeft());
    return PanelGeometry::glassFrame(m_placement, m_dockEdge, restingFrame());
}

std::optional<QRectF> FloatingPanel::hostedGlass() const
{
    const QQuickItem* hosted = m_aligned ? m_aligned->content() : nullptr;
    if (!hosted)
        return std::nullopt;
    const QVariant glass = hosted->property("barRect");
    if (!glass.isValid())
        return std::nullopt;
    return glass.toRectF();
}

QList<QRectF> FloatingPanel::hostedCards() const
{
    const QQuickItem* hosted = m_aligned ? m_aligned->content() : nullptr;
    if (!hosted)
        return {};
    QVariant cards = hosted->property("cardRects");
    if (cards.metaType() == QMetaType::fromType<QJSValue>())
        cards = cards.value<QJSValue>().toVariant();
    QList<QRectF> rects;
    for (const QVariant& rect : cards.toList()) {
        if (!rect.toRectF().isEmpty())
            rects.append(rect.toRectF());
    }
    return rects;
}

void FloatingPanel::hostedShapeChanged()
{
    followDrawnSoon();
    updateInputRegion();
    updateDrawnArea();
    updateReservedStrip();
}

double FloatingPanel::tuckDistance() const
{
    return PanelGeometry::tuckDistance(m_placement, m_dockEdge, m_contentSize);
}

void FloatingPanel::applyTuck(Change change)
{
    const std::optional<QPointF> resting = origin();
    if (!resting)
        return;
    // The window always stays at rest; only its content slides.
    if (position() != rounded(*resting))
        setPosition(rounded(*resting));

    const double distance = m_isTucked ? tuckDistance() : 0;
    const QPointF target = PanelGeometry::tuckOffset(m_dockEdge, distance);
    const QPointF current = m_slider->position();
    const bool slides = change == Change::animated && current != target;
    const bool running = m_tuck->state() == QAbstractAnimation::Running;

    if (slides) {
        m_tuck->stop();
        m_tuck->setStartValue(current);
        m_tuck->setEndValue(target);
        m_tuck->setDuration(
            qRound(PanelGeometry::slideSeconds(current, target, tuckDistance()) * 1000));
        m_tuck->start();
    } else if (running && change == Change::relayout) {
        // A slide under way goes on, toward the new end.
        m_tuck->setEndValue(target);
    } else {
        m_tuck->stop();
        m_slider->setPosition(target);
    }

    if (!m_isTucked) {
        setAlpha(1);
    } else if (m_tuck->state() != QAbstractAnimation::Running) {
        setAlpha(0);
        followDrawnSoon();
    }
    updateInputRegion();
}

void FloatingPanel::setAlpha(double alpha)
{
    m_slider->setOpacity(alpha);
}

void FloatingPanel::updateInputRegion()
{
    if (m_placement == Placement::center) {
        m_windowing.setInputRegion(*this, std::nullopt);
        return;
    }
    if (m_isTucked || m_movingEdge) {
        m_windowing.setInputRegion(*this, QRectF());
        return;
    }
    m_windowing.setInputRegion(*this, glassFrame().translated(-QPointF(position())));
}

bool FloatingPanel::movesContent() const
{
    // Without a compositor the window shows only what is drawn, and that cannot follow content
    // sliding within the window frame by frame: slivers of unpainted (black) pixels would flicker
    // at its edges. The content then jumps, as under Reduce Motion.
    return !reducesMotion() && m_windowing.isCompositing();
}

void FloatingPanel::setGlassCornerRadius(double radius)
{
    if (m_glassCornerRadius == radius)
        return;
    m_glassCornerRadius = radius;
    updateDrawnArea();
}

void FloatingPanel::updateDrawnArea()
{
    // The glass of the content as it is placed now, by the same rule as the resting glass
    // frame; nothing while the content is hidden, faded out or has no size yet.
    PanelWindowing::DrawnArea area{QRectF(), m_glassCornerRadius};
    QList<PanelWindowing::DrawnArea> cards;
    const QQuickItem* hosted = m_aligned ? m_aligned->content() : nullptr;
    if (hosted && hosted->isVisible() && m_slider->opacity() > 0 && hosted->width() > 0
        && hosted->height() > 0) {
        const QRectF content =
            hosted->mapRectToScene(QRectF(0, 0, hosted->width(), hosted->height()));
        const std::optional<QRectF> glass = hostedGlass();
        area.rect = glass ? hosted->mapRectToScene(*glass)
                          : PanelGeometry::glassFrame(m_placement, m_edge.position(), content);
        const double radius = hosted->property("cardRadius").toDouble();
        for (const QRectF& card : hostedCards())
            cards.append({hosted->mapRectToScene(card), radius});
    }
    m_windowing.setDrawnArea(*this, area);
    m_windowing.setSideAreas(*this, cards);
}

void FloatingPanel::moveEdge()
{
    const quint64 move = ++m_edgeMove;
    // The span belongs to the old edge; the new one starts afresh.
    m_span.reset();
    const std::optional<ScreenInfo> screen = chosenScreen();
    if (m_placement == Placement::center || !isVisible() || m_isTucked || m_contentSize.isEmpty()
        || !movesContent() || !screen) {
        m_movingEdge = false;
        showEdge(false);
        reposition();
        return;
    }

    // Cover the whole display so the content can glide across it.
    m_movingEdge = true;
    updateInputRegion();
    // The content is laid out in the grown window at once, where it still stands on screen, so
    // the glide starts from there.
    const QRect frame = PanelGeometry::movingFrame(m_hugsScreenEdge, *screen).toRect();
    m_windowing.willResize(*this, frame.size());
    setGeometry(frame);
    m_slider->setSize(frame.size());
    QTimer::singleShot(0, this, [this, move] {
        if (move != m_edgeMove)
            return;
        showEdge(true);
        m_moveTimer = m_clock.after(PanelGeometry::edgeMoveSeconds, [this, move] { finishMove(move); });
    });
}

void FloatingPanel::showEdge(bool animated)
{
    m_edge.setSprings(animated);
    m_edge.setPosition(m_dockEdge);
}

void FloatingPanel::finishMove(quint64 move)
{
    if (move != m_edgeMove)
        return;
    m_movingEdge = false;
    m_edge.setSprings(false);
    reposition();
    applyTuck(Change::instant);
}

void FloatingPanel::popIn()
{
    stopShake();
    if (isVisible() || !m_restingOrigin) {
        orderFrontRegardless();
        return;
    }
    const QPoint resting = rounded(*m_restingOrigin);
    // Partly transparent pixels paint dark without a compositor: the panel then rises unfaded.
    m_popInFades = m_windowing.isCompositing();
    setAlpha(m_popInFades ? 0 : 1);
    setPosition(resting + QPoint(0, qRound(PanelGeometry::popInDrop)));
    orderFrontRegardless();

    m_popInOrigin = resting;
    m_popIn->stop();
    m_popIn->start();
}

void FloatingPanel::shake()
{
    if (reducesMotion())
        return;
    if (m_shake->state() != QAbstractAnimation::Running)
        m_shakeX = x();
    m_shake->stop();
    m_shake->start();
}

void FloatingPanel::stopShake()
{
    if (m_shake->state() != QAbstractAnimation::Running)
        return;
    m_shake->stop();
    setX(m_shakeX);
}

void FloatingPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape is the panel's only when nothing inside takes it.
    event->ignore();
    QQuickWindow::keyPressEvent(event);
    if (event->key() != Qt::Key_Escape || event->isAccepted())
        return;
    event->accept();
    if (onCancel)
        onCancel();
}

void FloatingPanel::watchScreens()
{
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &FloatingPanel::reposition);
        connect(screen, &QScreen::availableGeometryChanged, this, &FloatingPanel::reposition);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        reposition();
    });
    // A removed screen is still in the list while this runs: place again once it is gone.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &FloatingPanel::reposition,
            Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &FloatingPanel::reposition);
}
