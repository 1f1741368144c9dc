/*
 * Places an icon slot and a dot side by side or one above the other, and fades and scales the dot
 * as it comes and goes. Children declared in QML pass through the list functions into the slot. A
 * new position or icon size runs layout again, a new colour only repaints the dot, and showsDot
 * goes to followDot, which drives two springs whose values are copied to the dot.
 */
#include "Pelorin/UI/Dock/IconWithDot.h"

#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/SpringValue.h"

namespace {

// The list's data pointer is the slot handed over by icon(). The slot becomes the owner of each
// object, and for an item also the visual parent, without which it would not be drawn.
void appendToSlot(QQmlListProperty<QObject>* list, QObject* object)
{
    auto* slot = static_cast<QQuickItem*>(list->data);
    object->setParent(slot);
    if (auto* item = qobject_cast<QQuickItem*>(object))
        item->setParentItem(slot);
}

qsizetype slotCount(QQmlListProperty<QObject>* list)
{
    // Counts visual children only, as slotAt does, so an object that is not an item is owned by
    // the slot but not listed.
    return static_cast<QQuickItem*>(list->data)->childItems().size();
}

QObject* slotAt(QQmlListProperty<QObject>* list, qsizetype index)
{
    return static_cast<QQuickItem*>(list->data)->childItems().value(index);
}

} // namespace

IconWithDot::IconWithDot(QQuickItem* parent)
    : QQuickItem(parent)
    , m_slot(new QQuickItem(this))
    , m_dot(new RoundedBox(this))
    , m_dotOpacity(new SpringValue(0, {0.35, 1, 0.01}, this))
    , m_dotScale(new SpringValue(0.2, {0.35, 0.6, 0.01}, this))
{
    m_slot->setObjectName(QStringLiteral("iconSlot"));
    m_dot->setObjectName(QStringLiteral("runningDot"));
    // The springs already hold 0 and 0.2 before the connections below exist, so the dot has to be
    // given its hidden look by hand.
    m_dot->setOpacity(0);
    m_dot->setScale(0.2);
    connect(m_dotOpacity, &SpringValue::valueChanged, m_dot, [this] { m_dot->setOpacity(m_dotOpacity->value()); });
    connect(m_dotScale, &SpringValue::valueChanged, m_dot, [this] { m_dot->setScale(m_dotScale->value()); });
    paintDot();
    layout();
}

IconWithDot::~IconWithDot() = default;

QQmlListProperty<QObject> IconWithDot::icon()
{
    return QQmlListProperty<QObject>(this, m_slot, &appendToSlot, &slotCount, &slotAt, nullptr);
}

void IconWithDot::setShowsDot(bool shows)
{
    if (shows == m_showsDot)
        return;
    m_showsDot = shows;
    // Before the component is complete the dot jumps to its state; afterwards it animates.
    followDot(isComponentComplete());
    Q_EMIT showsDotChanged();
}

void IconWithDot::setPosition(const QString& position)
{
    if (position == m_position)
        return;
    m_position = position;
    layout();
    Q_EMIT positionChanged();
}

void IconWithDot::setIconSize(qreal size)
{
    if (qFuzzyCompare(size, m_iconSize))
        return;
    m_iconSize = size;
    layout();
    Q_EMIT iconSizeChanged();
}

void IconWithDot::setForeground(const QColor& color)
{
    if (color == m_foreground)
        return;
    m_foreground = color;
    paintDot();
    Q_EMIT foregroundChanged();
}

void IconWithDot::paintDot()
{
    QColor dot = m_foreground;
    // Replaces the foreground's own alpha rather than multiplying it.
    dot.setAlphaF(0.7f);
    m_dot->setColor(dot);
}

void IconWithDot::componentComplete()
{
    // The base call marks the component complete, so later changes of showsDot animate.
    QQuickItem::componentComplete();
    // What the view set while building shows at once, as a first value does.
    followDot(false);
}

void IconWithDot::layout()
{
    const bool bottom = m_position == QLatin1String("bottom");
    const bool left = m_position == QLatin1String("left");
    const qreal dot = dotSize();
    // With the default size 44, gap 3 and dot 4, a bottom dock gives 44 by 51 with the dot at (20,
    // 47). A left dock gives 51 by 44 with the slot moved to x 7 and the dot at (0, 20); a right
    // dock puts the dot at (47, 20).
    setImplicitSize(bottom ? m_iconSize : m_iconSize + gap() + dot,
                    bottom ? m_iconSize + gap() + dot : m_iconSize);
    m_slot->setSize({m_iconSize, m_iconSize});
    m_slot->setPosition({left ? dot + gap() : 0, 0});
    m_dot->setSize({dot, dot});
    m_dot->setRadius(dot / 2);
    const qreal x = left ? 0 : m_position == QLatin1String("right") ? m_iconSize + gap()
                                                                     : (m_iconSize - dot) / 2;
    const qreal y = bottom ? m_iconSize + gap() : (m_iconSize - dot) / 2;
    m_dot->setPosition({x, y});
}

void IconWithDot::followDot(bool animated)
{
    const double opacity = m_showsDot ? 1 : 0;
    const double scale = m_showsDot ? 1 : 0.2;
    if (animated) {
        m_dotOpacity->setTarget(opacity);
        m_dotScale->setTarget(scale);
    } else {
        m_dotOpacity->jumpTo(opacity);
        m_dotScale->jumpTo(scale);
        // Set directly as well, so the dot is right even if a jump to the value already held sends
        // no signal.
        m_dot->setOpacity(opacity);
        m_dot->setScale(scale);
    }
}
