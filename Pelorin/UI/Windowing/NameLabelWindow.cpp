/*
 * Shows a dock name label in a click-through window and keeps that window up until its fade has
 * ended. A change of `shown` first settles whether the window is needed, then sends three springs
 * for height, opacity and scale to their new ends. Each opacity step comes back through
 * `followWanted()`, which hides the window once the label is fully transparent. Text changes reach
 * the window's size through the label's implicit size signals.
 */
#include "Pelorin/UI/Windowing/NameLabelWindow.h"

#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/NameLabel.h"
#include "Pelorin/UI/Kit/SpringValue.h"
#include "Pelorin/UI/Windowing/PopupWindowing.h"

NameLabelWindow::NameLabelWindow(QWindow* transientParent)
    : m_windowing(new PopupWindowing(this)),
      m_label(new NameLabel(contentItem())),
      m_y(new SpringValue(riseHeight, {0.25, 0.8, 0.01}, this)),
      m_opacity(new SpringValue(0, {0.25, 1, 0.01}, this)),
      m_scale(new SpringValue(0.92, {0.25, 0.8, 0.01}, this))
{
    setTransientParent(transientParent);
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
             | Qt::WindowTransparentForInput);
    setColor(Qt::transparent);

    m_label->setObjectName(QStringLiteral("nameLabel"));
    m_label->setTransformOrigin(QQuickItem::Bottom);
    m_label->setY(m_y->value());
    m_label->setOpacity(m_opacity->value());
    m_label->setScale(m_scale->value());
    connect(m_y, &SpringValue::valueChanged, m_label, [this] { m_label->setY(m_y->value()); });
    connect(m_scale, &SpringValue::valueChanged, m_label,
            [this] { m_label->setScale(m_scale->value()); });
    // The label takes the new opacity first because `followWanted()` reads it back from the label.
    connect(m_opacity, &SpringValue::valueChanged, this, [this] {
        m_label->setOpacity(m_opacity->value());
        followWanted();
    });
    connect(m_label, &QQuickItem::implicitWidthChanged, this, &NameLabelWindow::resize);
    connect(m_label, &QQuickItem::implicitHeightChanged, this, &NameLabelWindow::resize);

    m_windowing->setWindow(this);
    m_windowing->setTakesClicks(false);
    // The connections above only catch later changes, so the label's initial size is applied here.
    resize();
}

NameLabelWindow::~NameLabelWindow() = default;

// The popup windowing holds the only reference to the dock; a place of another type reads as null.
DockViewModel* NameLabelWindow::dock() const
{
    return qobject_cast<DockViewModel*>(m_windowing->place());
}

void NameLabelWindow::setDock(DockViewModel* dock)
{
    if (dock == this->dock())
        return;
    m_windowing->setPlace(dock);
    Q_EMIT dockChanged();
}

void NameLabelWindow::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setTitle(text);
    m_label->setName(text);
    Q_EMIT textChanged();
}

void NameLabelWindow::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_label->setDark(dark);
    Q_EMIT darkChanged();
}

void NameLabelWindow::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    // Placed and shown first, which also reads again whether the desktop blends.
    followWanted();
    move(m_windowing->compositing());
}

void NameLabelWindow::move(bool animated)
{
    const double y = m_shown ? 0 : riseHeight;
    const double opacity = m_shown ? 1 : 0;
    const double scale = m_shown ? 1 : 0.92;
    if (animated) {
        m_y->setTarget(y);
        m_scale->setTarget(scale);
        m_opacity->setTarget(opacity);
    } else {
        m_y->jumpTo(y);
        m_scale->jumpTo(scale);
        m_opacity->jumpTo(opacity);
    }
}

// On hiding, opacity is still above 0 at first, so the window stays until the fade reaches 0.
// Shown again before then, `wanted` never drops and `aboutToShow` is not sent again.
void NameLabelWindow::followWanted()
{
    const bool wanted = m_shown || m_label->opacity() > 0;
    if (wanted == m_wanted)
        return;
    // Set before the signals, so that a handler that leads back here finds nothing to do.
    m_wanted = wanted;
    if (wanted)
        Q_EMIT aboutToShow();
    m_windowing->setShown(wanted);
    Q_EMIT wantedChanged();
}

// The extra `riseHeight` leaves room for the label at its lowest: a label 61.5 by 24 gets a window
// of 61 by 28, and fills y 4 to 28 before it rises to 0.
void NameLabelWindow::resize()
{
    const qreal width = m_label->implicitWidth();
    const qreal height = m_label->implicitHeight();
    m_label->setSize(QSizeF(width, height));
    m_windowing->setCornerRadius(m_label->radius());
    m_windowing->setShape(QRectF(0, 0, width, height));
    // Whole pixels, cut as a window sized from a fractional width is.
    QQuickWindow::resize(int(width), int(height) + riseHeight);
}
