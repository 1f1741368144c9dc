#include "Pelorin/MenuBarLabel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <numbers>

MenuBarLabel::MenuBarLabel(ModeEngine& engine, PomodoroTimer& timer, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_timer(timer)
{
    connect(&m_engine, &ModeEngine::currentChanged, this, &MenuBarLabel::changed);
    connect(&m_timer, &PomodoroTimer::menuBarTextChanged, this, &MenuBarLabel::changed);
    // The text changes with every change of state, after the rest of it.
    for (const auto signal : {&PomodoroTimer::menuBarTextChanged, &PomodoroTimer::restingChanged})
        connect(&m_timer, signal, this, &MenuBarLabel::followRing);
    setIconSide(0);
}

MenuBarLabel::~MenuBarLabel() = default;

std::optional<QString> MenuBarLabel::text() const
{
    return m_timer.menuBarText();
}

std::optional<double> MenuBarLabel::remaining() const
{
    if (!text())
        return std::nullopt;
    const double length = m_timer.length(m_timer.phase());
    return length > 0 ? std::clamp(m_timer.timeLeft() / length, 0.0, 1.0) : 0.0;
}

QString MenuBarLabel::timerLine() const
{
    const std::optional<QString> left = text();
    if (!left)
        return {};
    return QStringLiteral("Pomodoro: ") + PomodoroTimer::title(m_timer.phase())
        + (m_timer.isPaused() ? QStringLiteral(" paused, ") : QStringLiteral(", ")) + *left
        + QStringLiteral(" left");
}

QString MenuBarLabel::toolTip() const
{
    QString tip = m_engine.current().name;
    if (const QString line = timerLine(); !line.isEmpty())
        tip += QLatin1Char('\n') + line;
    return tip;
}

namespace {

// The sizes a host may pick among, the largest last.
const QList<QSize> iconSizes{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};

// The ring's width on a square of `height` pixels.
double ringPen(int height)
{
    return std::max(2.0, height / 10.0);
}

} // namespace

int MenuBarLabel::ringSteps(int height)
{
    return std::max(1, int((height - ringPen(height)) * std::numbers::pi));
}

void MenuBarLabel::setIconSide(int pixels)
{
    // Whatever size a tray gives the icon, the ring moves no more often than by whole degrees.
    constexpr int mostSteps = 360;
    const int steps =
        std::min(ringSteps(pixels > 0 ? pixels : iconSizes.last().height()), mostSteps);
    if (steps == m_steps)
        return;
    const bool first = m_steps == 0;
    m_steps = steps;
    followRing();
    if (!first && ringStep())
        Q_EMIT changed();
}

std::optional<int> MenuBarLabel::ringStep() const
{
    const std::optional<double> left = remaining();
    if (!left)
        return std::nullopt;
    return int(std::lround(*left * m_steps));
}

void MenuBarLabel::followRing()
{
    m_ringMove.reset();
    // Blanked screens show nothing; the seconds ticking move the ring with the text.
    if (!m_timer.isRunning() || m_timer.isResting() || !m_timer.ticksRest())
        return;
    const std::optional<int> step = ringStep();
    const double length = m_timer.length(m_timer.phase());
    if (!step || *step <= 0 || length <= 0)
        return; // the phase's end changes the state
    // The arc loses its step once under half of it is left; a millisecond after, lest the wake
    // come a hair early and find it unmoved.
    const double wait = m_timer.timeLeft() - (*step - 0.5) * length / m_steps + 0.001;
    m_ringMove = m_timer.clock().after(std::max(wait, 0.001), [this] {
        Q_EMIT changed();
        followRing();
    });
}

QString MenuBarLabel::look() const
{
    const Mode& current = m_engine.current();
    const std::optional<int> step = ringStep();
    return current.symbol + QLatin1Char('|') + current.tint.color().name(QColor::HexArgb)
        + QLatin1Char('|')
        + (step ? QString::number(*step) + QLatin1Char('/') + QString::number(m_steps) : QString());
}

namespace {

// The label's picture, drawn at a size only when that size is asked for: a tray that embeds the
// icon draws the one size it shows each time the ring moves, not all six.
class LabelIconEngine final : public QIconEngine {
public:
    LabelIconEngine(QString symbol, std::optional<double> remaining, QColor color)
        : m_symbol(std::move(symbol)), m_remaining(remaining), m_color(color)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        QImage picture =
            MenuBarLabel::image(m_symbol, m_remaining, m_color, int(std::lround(side * ratio)));
        picture.setDevicePixelRatio(ratio);
        painter->drawImage(QPointF(rect.x() + (rect.width() - side) / 2.0,
                                   rect.y() + (rect.height() - side) / 2.0),
                           picture);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const int side = int(std::lround(std::min(size.width(), size.height()) * scale));
        if (side <= 0)
            return {};
        QPixmap pixmap =
            QPixmap::fromImage(MenuBarLabel::image(m_symbol, m_remaining, m_color, side));
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return iconSizes; }
    QString key() const override { return QStringLiteral("PelorinMenuBarLabel"); }
    QIconEngine* clone() const override { return new LabelIconEngine(*this); }
    bool isNull() override { return false; }

private:
    QString m_symbol;
    std::optional<double> m_remaining;
    QColor m_color;
};

} // namespace

QIcon MenuBarLabel::icon() const
{
    const Mode& current = m_engine.current();
    const std::optional<int> step = ringStep();
    const std::optional<double> left =
        step ? std::optional<double>(double(*step) / m_steps) : std::nullopt;
    return QIcon(new LabelIconEngine(current.symbol, left, current.tint.color()));
}

QImage MenuBarLabel::image(const QString& symbol, std::optional<double> remaining,
                           const QColor& color, int height)
{
    if (!remaining)
        return SymbolGlyphs::image(symbol, height, color);

    // The ring takes the icon's edge, a tenth of its size wide (2 pixels at least); the symbol
    // sits inside it with a pixel to spare.
    const double pen = ringPen(height);
    const int inner = std::max(1, int(std::floor(height - 2 * pen - 2)));
    const QImage glyph = SymbolGlyphs::image(symbol, inner, color);
    QImage result(height, height, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!glyph.isNull())
        painter.drawImage(QPointF((height - glyph.width()) / 2.0, (height - glyph.height()) / 2.0),
                          glyph);
    const QRectF ring(pen / 2, pen / 2, height - pen, height - pen);
    QColor track = color;
    track.setAlphaF(0.3f);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(ring);
    // Qt's angles are sixteenths of a degree, counter-clockwise from three o'clock.
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(ring, 90 * 16, -int(std::lround(*remaining * 360 * 16)));
    return result;
}
