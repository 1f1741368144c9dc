#include "Pelorin/UI/Kit/LiquidSurface.h"

#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Kit/LiquidShape.h"
#include "Pelorin/UI/Kit/PictureNode.h"
#include "Pelorin/UI/Kit/Sight.h"

#include <QDateTime>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRendererInterface>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {

// The waves' phases at `t`: the back one drifts at 1.4 radians a second, the front one at 2.1.
double backPhase(double t)
{
    return 1.4 * t + 2;
}
double frontPhase(double t)
{
    return 2.1 * t;
}
constexpr double fastestDrift = 2.1;

// Seconds since 1 January 2001, UTC.
double referenceNow()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000 - 978307200.0;
}

// A picture of the liquid in `rect` (item coordinates) as a node, or nothing when it is empty.
QSGNode* picture(QQuickWindow& window, const QRectF& rect, const QSizeF& size, double level,
                 double t, const QColor& color, double amplitude, double cornerRadius)
{
    if (rect.width() < 1 || rect.height() < 1)
        return nullptr;
    const bool software =
        window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const qreal ratio = software ? 1.0 : window.effectiveDevicePixelRatio();
    QImage image((rect.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        LiquidSurface::paint(painter, size, rect, level, t, color, amplitude, cornerRadius);
    }
    return PictureNode::make(window, image, rect);
}

// Puts `fresh` in the place of the child `old` of `parent` (either may be missing).
QSGNode* replace(QSGNode* parent, QSGNode* old, QSGNode* fresh, QSGNode* before)
{
    if (old) {
        parent->removeChildNode(old);
        delete old;
    }
    if (fresh) {
        if (before)
            parent->insertChildNodeBefore(fresh, before);
        else
            parent->appendChildNode(fresh);
    }
    return fresh;
}

// The root node keeps its two pictures apart.
// A transform node, though it moves nothing: the software renderer finds the place of a picture
// added to a node it has seen by that node's own transform, and knows none for a plain node, so
// a fresh strip of waves would be drawn at the window's corner.
class LiquidNode : public QSGTransformNode {
public:
    QSGNode* body = nullptr;
    QSGNode* band = nullptr;
};

} // namespace

LiquidSurface::LiquidSurface(QQuickItem* parent) : QQuickItem(parent), m_sight(Sight::of(this))
{
    setFlag(ItemHasContents);
    connect(m_sight, &Sight::seenChanged, this, &LiquidSurface::updateMotion);
}

LiquidSurface::~LiquidSurface() = default;

void LiquidSurface::setLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
    redraw(false);
    updateMotion(); // empty and full have no waves
}

void LiquidSurface::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    redraw(true);
}

void LiquidSurface::setAmplitude(double amplitude)
{
    if (amplitude == m_amplitude)
        return;
    m_amplitude = amplitude;
    Q_EMIT amplitudeChanged();
    redraw(true);
    updateMotion();
}

void LiquidSurface::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    Q_EMIT cornerRadiusChanged();
    redraw(true);
}

void LiquidSurface::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    Q_EMIT liveChanged();
    updateMotion();
}

void LiquidSurface::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    Q_EMIT reduceMotionChanged();
    updateMotion();
}

int LiquidSurface::frameInterval(double waveHeight)
{
    if (!(waveHeight > 0))
        return 1000;
    const double ms = 500.0 / (fastestDrift * waveHeight);
    return int(std::clamp(std::floor(ms), double(fastestFrameMs), 1000.0));
}

QRectF LiquidSurface::band(const QSizeF& size, double level, double waveHeight)
{
    const double surface = size.height() * (1 - LiquidShape{level, 0, 0}.clampedLevel());
    const double top = std::clamp(std::floor(surface - waveHeight - 1), 0.0, size.height());
    const double bottom = std::clamp(std::ceil(surface + waveHeight + 1), top, size.height());
    return QRectF(0, top, size.width(), bottom - top);
}

void LiquidSurface::paint(QPainter& painter, const QSizeF& size, const QRectF& clip, double level,
                          double t, const QColor& color, double amplitude, double cornerRadius)
{
    const QRectF rect(QPointF(0, 0), size);
    painter.save();
    painter.translate(-clip.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    // Only rows of the rounded corners need the liquid cut to the tile.
    const bool corners = cornerRadius > 0
        && (clip.top() < cornerRadius || clip.bottom() > size.height() - cornerRadius);
    QPainterPath tile;
    if (corners)
        tile.addRoundedRect(rect, cornerRadius, cornerRadius);
    const auto shape = [&](double phase) {
        QPainterPath path;
        path.addPolygon(QPolygonF(LiquidShape{level, phase, amplitude}.outline(rect)));
        path.closeSubpath();
        return corners ? path.intersected(tile) : path;
    };
    QColor back = color;
    back.setAlphaF(color.alphaF() * 0.45f);
    painter.fillPath(shape(backPhase(t)), back);
    QLinearGradient front(0, 0, 0, size.height());
    front.setColorAt(0, ColorMix::mix(color, Qt::white, 0.25));
    front.setColorAt(1, color);
    painter.fillPath(shape(frontPhase(t)), front);
    painter.restore();
}

double LiquidSurface::waveHeight() const
{
    return LiquidShape{m_level, 0, m_amplitude}.waveHeight();
}

void LiquidSurface::updateMotion()
{
    const bool seen = m_sight->seen() && width() > 0 && height() > 0;
    const bool move = m_live && !m_reduceMotion && seen && waveHeight() > 0;
    const int interval = frameInterval(waveHeight());
    const bool was = m_frames.isActive();
    if (move && (!was || m_interval != interval)) {
        m_interval = interval;
        m_frames.start(interval, Qt::CoarseTimer, this);
        if (!was) {
            // Where the waves are now, not where they were when they last stopped.
            m_t = referenceNow();
            Q_EMIT tChanged();
            redraw(false);
        }
    } else if (!move && was) {
        m_frames.stop();
    }
    // Not live, the waves rest where a still liquid has them.
    if (!m_live && m_t != 0) {
        m_t = 0;
        Q_EMIT tChanged();
        redraw(false);
    }
    if (was != m_frames.isActive())
        Q_EMIT movingChanged();
}

void LiquidSurface::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_frames.timerId())
        return QQuickItem::timerEvent(event);
    m_t = referenceNow();
    Q_EMIT tChanged();
    redraw(false);
}

void LiquidSurface::redraw(bool body)
{
    m_bandStale = true;
    m_bodyStale = m_bodyStale || body;
    update();
}

void LiquidSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        redraw(true);
        updateMotion();
    }
}

QSGNode* LiquidSurface::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    QQuickWindow* const shown = window();
    if (!shown || width() < 1 || height() < 1) {
        delete old;
        m_bandStale = m_bodyStale = true;
        return nullptr;
    }
    auto* node = static_cast<LiquidNode*>(old);
    if (!node) {
        node = new LiquidNode;
        m_bandStale = m_bodyStale = true;
    }
    const QSizeF size = this->size();
    const QRectF band = LiquidSurface::band(size, m_level, waveHeight());
    const QRectF body(0, band.bottom(), size.width(), size.height() - band.bottom());
    if (band != m_madeBand || body != m_madeBody)
        m_bandStale = m_bodyStale = true;
    // The still liquid under the waves: the same whatever their phase.
    if (m_bodyStale) {
        node->body =
            replace(node, node->body,
                    picture(*shown, body, size, m_level, m_t, m_color, m_amplitude, m_cornerRadius),
                    node->band);
        m_madeBody = body;
        m_bodyStale = false;
    }
    if (m_bandStale) {
        node->band =
            replace(node, node->band,
                    picture(*shown, band, size, m_level, m_t, m_color, m_amplitude, m_cornerRadius),
                    nullptr);
        m_madeBand = band;
        m_bandStale = false;
    }
    return node;
}
