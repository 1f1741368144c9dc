/*
 * Shows the pictures of a button's windows in a frameless tooltip window and passes input back to
 * the button's model. The model's previews go to the strip, whose implicit size sets the window's
 * size, which in turn sizes frame and strip. Clicks on tiles and hover on the frame return to the
 * model. Showing, placing and the compositing state go through PopupWindowing.
 */
#include "Pelorin/UI/Dock/PreviewPopover.h"

#include "Pelorin/UI/Dock/AppButtonModel.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/PreviewStrip.h"
#include "Pelorin/UI/Dock/ShownPreviews.h"
#include "Pelorin/UI/Kit/QuickWindowAccessible.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"
#include "Pelorin/UI/Windowing/PopupWindowing.h"

PreviewPopover::PreviewPopover(QWindow* transientParent)
    : m_windowing(new PopupWindowing(this)),
      m_frame(new RoundedLayers(contentItem())),
      // Over the frame and in it: the pointer on a tile is on the frame too.
      m_strip(new PreviewStrip(m_frame))
{
    // A static local is initialised once, so the install runs for the first popover only; the
    // comma expression just yields a value to store.
    static const bool accessible = (QuickWindowAccessible::install(staticMetaObject), true);
    Q_UNUSED(accessible)
    setTransientParent(transientParent);
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // The window itself is clear, so the area outside the frame's rounded corners shows no
    // background.
    setColor(Qt::transparent);

    m_frame->setObjectName(QStringLiteral("previewPopover"));
    // Its hover events tell the button whether the pointer is on the popover.
    m_frame->setAcceptHoverEvents(true);
    m_frame->installEventFilter(this);
    m_strip->setObjectName(QStringLiteral("previewStrip"));
    connect(m_strip, &QQuickItem::implicitWidthChanged, this, &PreviewPopover::resize);
    connect(m_strip, &QQuickItem::implicitHeightChanged, this, &PreviewPopover::resize);
    connect(m_strip, &PreviewStrip::picked, this, &PreviewPopover::pick);
    // Frame and strip fill the window.
    const auto fill = [this] {
        const QSizeF size(width(), height());
        m_frame->setSize(size);
        m_strip->setSize(size);
    };
    connect(this, &QWindow::widthChanged, this, fill);
    connect(this, &QWindow::heightChanged, this, fill);

    m_windowing->setWindow(this);
    m_windowing->setCornerRadius(radius);
    connect(m_windowing, &PopupWindowing::compositingChanged, this, &PreviewPopover::restyle);
    // The signals connected above report later changes only, so the first look and size are
    // applied by hand. The strip had set its implicit size before it was connected; fill comes
    // last because it reads the window's size.
    restyle();
    resize();
    fill();
}

PreviewPopover::~PreviewPopover() = default;

void PreviewPopover::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    m_dock = dock;
    m_windowing->setPlace(dock);
    Q_EMIT dockChanged();
}

void PreviewPopover::setButton(AppButtonModel* button)
{
    if (button == m_button)
        return;
    // Without this the previous button would go on changing the title.
    if (m_button)
        disconnect(m_button, nullptr, this, nullptr);
    m_button = button;
    if (button)
        connect(button, &AppButtonModel::iconChanged, this, &PreviewPopover::retitle);
    // A null button empties the strip, and the window shrinks with it through the implicit size
    // signals.
    m_strip->setShown(button ? button->shown() : nullptr);
    retitle();
    Q_EMIT buttonChanged();
}

void PreviewPopover::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    // Must come before the windowing call, so that a directly connected handler has placed the
    // window by the time it shows.
    if (shown)
        Q_EMIT aboutToShow();
    m_windowing->setShown(shown);
}

void PreviewPopover::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    m_strip->setVertical(vertical);
    Q_EMIT verticalChanged();
}

void PreviewPopover::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_strip->setDark(dark);
    restyle();
    Q_EMIT darkChanged();
}

void PreviewPopover::restyle()
{
    // Translucent only where the desktop blends; without a compositor it would show dark.
    const float alpha = m_windowing->compositing() ? 0.94f : 1.0f;
    RoundedLayers::Layer frame;
    frame.radius = radius;
    frame.color = m_dark ? QColor::fromRgbF(0.16f, 0.16f, 0.17f, alpha)
                         : QColor::fromRgbF(0.96f, 0.96f, 0.96f, alpha);
    frame.borderWidth = 1;
    frame.borderColor =
        m_dark ? QColor::fromRgbF(1, 1, 1, 0.14f) : QColor::fromRgbF(0, 0, 0, 0.14f);
    m_frame->setLayers({frame});
}

void PreviewPopover::retitle()
{
    // The name is read afresh on a button change or on its iconChanged; without a button the title
    // is empty.
    setTitle(m_button ? tr("%1 windows").arg(m_button->displayName()) : QString());
}

// Hides the base class's resize, hence the qualified call inside. A strip 463.6 wide gives a
// window of 463.
void PreviewPopover::resize()
{
    // Whole pixels, cut as a window sized from a fractional size is.
    QQuickWindow::resize(int(m_strip->implicitWidth()), int(m_strip->implicitHeight()));
}

void PreviewPopover::pick(const QVariant& previewID)
{
    // The button is a QPointer, so a click after its model is destroyed does nothing.
    if (m_button)
        m_button->pick(previewID.toUInt());
}

bool PreviewPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && m_button) {
        if (event->type() == QEvent::HoverEnter)
            m_button->hoverPreviews(true);
        else if (event->type() == QEvent::HoverLeave)
            m_button->hoverPreviews(false);
    }
    // Hover events are only observed here and still reach the frame.
    return QQuickWindow::eventFilter(watched, event);
}
