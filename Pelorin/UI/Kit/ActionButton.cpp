/*
 * Builds a clickable item from a label and, except for a bare text, a ground with a squeeze
 * animation. Pointer events pass through setPressed, which keeps the two flags behind isDown and
 * from them drives the opacity, the squeeze and downChanged. A release inside and the assistive
 * press action both end in press, where clicked is emitted. A bare text has neither ground nor
 * animation, so code that touches them has to check the kind or the pointer first.
 */
#include "Pelorin/UI/Kit/ActionButton.h"

#include "Pelorin/UI/Kit/ButtonAccessible.h"
#include "Pelorin/UI/Kit/ItemAccessible.h"
#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/TextLabel.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPropertyAnimation>

namespace {

// The opacity of a disabled button, label and all: still readable, and plainly off.
constexpr qreal disabledOpacity = 0.4;
// How far a held button's ground shrinks, and how quickly.
constexpr qreal heldScale = 0.94;
constexpr int squeezeMsecs = 120;
// A bare text button held down.
constexpr qreal heldTextOpacity = 0.6;
constexpr qreal groundRadius = 10;
constexpr qreal groundHeight = 34;
// The label's inset from a ground's sides, and a bare text's padding.
constexpr qreal labelInset = 4;
constexpr qreal textPadding = 2;

// Qt offers an object's class names to each factory, so the match on the name is what makes the
// cast valid. Null leaves the object to other factories.
QAccessibleInterface* buttonAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(ActionButton::staticMetaObject.className())) {
        auto* button = static_cast<ActionButton*>(object);
        return new ButtonAccessible(button,
                                    {[button] { return button->text(); },
                                     [button] { return button->isDown(); },
                                     [button] { button->press(); },
                                     {},
                                     {}});
    }
    return nullptr;
}

} // namespace

ActionButton::ActionButton(Kind kind, QQuickItem* parent) : QQuickItem(parent), m_kind(kind)
{
    // A function-local static installs the factory once, with the first button made. The comma
    // gives the static a value, as installFactory returns none.
    static const bool accessible = (QAccessible::installFactory(&buttonAccessible), true);
    Q_UNUSED(accessible)
    setAcceptedMouseButtons(Qt::LeftButton);
    if (kind != Kind::text) {
        m_ground = new RoundedBox(this);
        m_ground->setRadius(groundRadius);
        m_squeeze = new QPropertyAnimation(m_ground, "scale", this);
        m_squeeze->setDuration(squeezeMsecs);
        if (kind == Kind::outlined)
            m_ground->setBorderWidth(1);
    }
    m_label = new TextLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    // setText emits nothing itself: the signal comes from the label, so a text set through label()
    // is announced too.
    connect(m_label, &TextLabel::textChanged, this, &ActionButton::textChanged);
    if (kind == Kind::text) {
        m_label->setPadding(textPadding);
        // A bare text takes its implicit size from the label, so a new text or font has to lay it
        // out again.
        connect(m_label, &QQuickItem::implicitWidthChanged, this, &ActionButton::relayout);
        connect(m_label, &QQuickItem::implicitHeightChanged, this, &ActionButton::relayout);
    } else {
        setImplicitHeight(groundHeight);
    }
    setDark(false);
    relayout();
}

void ActionButton::setDark(bool dark)
{
    if (m_kind != Kind::outlined)
        return;
    m_ground->setColor(dark ? QColor::fromRgbF(1, 1, 1, 0.1) : QColor::fromRgbF(1, 1, 1, 0.55));
    m_ground->setBorderColor(dark ? QColor::fromRgbF(1, 1, 1, 0.18)
                                  : QColor::fromRgbF(0, 0, 0, 0.14));
    m_label->setColor(dark ? QColor::fromRgbF(1, 1, 1, 0.9) : QColor(Qt::black));
}

QString ActionButton::text() const
{
    return m_label->text();
}

void ActionButton::setText(const QString& text)
{
    m_label->setText(text);
    ItemAccessible::tellNameChanged(this);
}

void ActionButton::setTint(const QColor& tint)
{
    if (m_ground && m_kind == Kind::prominent)
        m_ground->setColor(tint);
}

void ActionButton::press()
{
    // Qt Quick keeps the pointer from a disabled item, but the assistive action calls this
    // directly.
    if (isEnabled())
        Q_EMIT clicked();
}

void ActionButton::mousePressEvent(QMouseEvent* event)
{
    setPressed(true, true);
    event->accept();
}

void ActionButton::mouseMoveEvent(QMouseEvent* event)
{
    setPressed(m_pressed, contains(event->position()));
}

void ActionButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = contains(event->position());
    const bool wasPressed = m_pressed;
    // The flags are cleared before the click goes out, so its handlers find the button up.
    setPressed(false, inside);
    if (wasPressed && inside)
        press();
}

void ActionButton::mouseUngrabEvent()
{
    setPressed(false, false);
}

void ActionButton::setPressed(bool pressed, bool containsPointer)
{
    const bool wasDown = isDown();
    const bool wasPressed = m_pressed;
    m_pressed = pressed;
    m_containsPointer = containsPointer;
    // The opacity follows m_pressed alone, the squeeze both flags: a bare text dragged off stays
    // dimmed although isDown turns false.
    if (wasPressed != m_pressed)
        restyle();
    if (wasDown == isDown())
        return;
    if (m_squeeze) {
        m_squeeze->stop();
        // Starting from the current scale avoids a jump when the direction turns midway: let go at
        // 0.97, it grows from there to 1.
        m_squeeze->setStartValue(m_ground->scale());
        m_squeeze->setEndValue(isDown() ? heldScale : 1.0);
        m_squeeze->start();
    }
    Q_EMIT downChanged();
}

void ActionButton::restyle()
{
    qreal opacity = isEnabled() ? 1 : disabledOpacity;
    if (m_kind == Kind::text && m_pressed)
        opacity *= heldTextOpacity;
    setOpacity(opacity);
}

void ActionButton::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemEnabledHasChanged) {
        restyle();
        if (QAccessible::isActive()) {
            // Marks which state changed, not its new value.
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void ActionButton::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void ActionButton::relayout()
{
    if (m_kind == Kind::text) {
        // This may resize the item and so re-enter through geometryChange; the second pass sets
        // the same implicit size and ends there.
        setImplicitSize(m_label->implicitWidth(), m_label->implicitHeight());
        m_label->setSize(size());
        return;
    }
    m_ground->setSize(size());
    m_label->setPosition(QPointF(labelInset, 0));
    m_label->setSize(QSizeF(qMax<qreal>(0, width() - 2 * labelInset), height()));
}
