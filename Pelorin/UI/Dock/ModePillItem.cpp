/*
 * Draws one row of the pill's model and takes its input. refresh() copies the row into members and
 * child items, then restyle() picks colours and the capsule, and relayout() computes the width and
 * places the children. The state string decides much of this: colours, padding, hop and entrance.
 * Hovering only restyles. A click or an assistive press goes to the model and changes nothing here
 * directly; the new look comes back through refresh() once the model reports it.
 */
#include "Pelorin/UI/Dock/ModePillItem.h"

#include "Pelorin/UI/Dock/ModePillModel.h"
#include "Pelorin/UI/Kit/ButtonAccessible.h"
#include "Pelorin/UI/Kit/DockToolTip.h"
#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/SymbolLabel.h"
#include "Pelorin/UI/Kit/TextLabel.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <utility>

namespace {

// Also the width of a compact item, which makes it square.
constexpr qreal itemHeight = 30;
constexpr qreal symbolSize = 15;
constexpr qreal contentSpacing = 5;
// Scale 0 would make the item's transform singular.
constexpr qreal hiddenScale = 0.00001;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The target is also the parent, so the animation goes when its target does. No start or end value
// is set: follow() or the caller gives them, and an animation without a start value begins from
// the property's value at that moment.
QPropertyAnimation* tween(QObject* target, const char* property, int milliseconds,
                          QEasingCurve curve = QEasingCurve::Linear)
{
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve);
    return animation;
}

// Moves the animated property to `to`: eased from where it stands when `animated`, else at once.
// A value asked for again changes nothing.
void follow(QPropertyAnimation* animation, double to, bool animated)
{
    QObject* target = animation->targetObject();
    const char* property = animation->propertyName().constData();
    // A running animation is stopped before the value is read, so a new one starts from what is on
    // screen: a fade to 1 interrupted at 0.4 goes from 0.4 to 0. A call that is not animated must
    // stop it too, or its next step would overwrite the value set here.
    if (animation->state() == QAbstractAnimation::Running) {
        if (animated && animation->endValue().toDouble() == to)
            return;
        animation->stop();
    }
    const double from = target->property(property).toDouble();
    if (!animated || from == to) {
        target->setProperty(property, to);
        return;
    }
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

// The item shows only while its opacity is above 0.
void showWhileOpaque(QQuickItem* item)
{
    // A fade in shows the item at its first step above 0, and a fade out hides it at its last. The
    // call below settles the starting state, so the opacity is set before this function is called.
    QObject::connect(item, &QQuickItem::opacityChanged, item,
                     [item] { item->setVisible(item->opacity() > 0); });
    item->setVisible(item->opacity() > 0);
}

// What assistive tools see of a mode: a button named after it, selected while current; its
// description is its state and what pressing it does.
QAccessibleInterface* modePillItemAccessible(const QString& className, QObject* object)
{
    // Qt asks the factory about other classes too, base classes included. Null leaves them to
    // other factories, and the match on the name is what makes the cast below valid.
    if (className != QLatin1String(ModePillItem::staticMetaObject.className()))
        return nullptr;
    auto* item = static_cast<ModePillItem*>(object);
    // The lambdas read the item when asked, so a changed name or state needs no new interface.
    ButtonAccessible::Button described;
    described.name = [item] { return item->name(); };
    described.description = [item] { return item->description(); };
    described.isSelected = [item] { return item->isCurrent(); };
    described.press = [item] { item->press(); };
    return new ButtonAccessible(item, std::move(described));
}

} // namespace

ModePillItem::ModePillItem(ModePillModel& model, int row, QQuickItem* parent)
    : QQuickItem(parent), m_model(model), m_row(row)
{
    // A static initialiser runs once per process, so the factory is installed once however many
    // items are built.
    static const bool accessible = (QAccessible::installFactory(&modePillItemAccessible), true);
    Q_UNUSED(accessible)
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    // The height is fixed here; relayout() computes only the width.
    setHeight(itemHeight);

    // The capsule and the content only draw; the item takes the input. Qt Quick looks through
    // every enabled item on each pointer move, so what draws stays out of that walk.
    m_capsule = new RoundedBox(this);
    m_capsule->setEnabled(false);
    m_capsule->setOpacity(0);
    showWhileOpaque(m_capsule);
    m_capsuleFade = tween(m_capsule, "opacity", 150, QEasingCurve::OutQuad);

    m_content = new QQuickItem(this);
    m_content->setEnabled(false);
    // Two nested boxes keep placing and hopping apart: relayout() sets the position of `m_icon`,
    // while the hop animates the y of `m_bounce` inside it. On one item the two would overwrite
    // each other.
    m_icon = new QQuickItem(m_content);
    m_icon->setSize({symbolSize, symbolSize});
    m_bounce = new QQuickItem(m_icon);
    m_bounce->setSize({symbolSize, symbolSize});
    m_symbol = new SymbolLabel(m_bounce);
    m_symbol->setPixelSize(symbolSize);
    m_symbol->setSize({symbolSize, symbolSize});

    // The budget meter: what is left of today's budget, or a lock once spent.
    m_meter = new QQuickItem(m_bounce);
    m_meter->setObjectName(QStringLiteral("budgetMeter"));
    m_meter->setSize({symbolSize, symbolSize});
    m_meterBar = new RoundedBox(m_meter);
    m_meterBar->setObjectName(QStringLiteral("meterBar"));
    m_meterBar->setSize({ModePillModel::meterTrackWidth, ModePillModel::meterHeight});
    // Centred under the symbol, with its lower edge at 20, which is 5 below the 15 high symbol.
    m_meterBar->setPosition({(symbolSize - ModePillModel::meterTrackWidth) / 2,
                             symbolSize + 5 - ModePillModel::meterHeight});
    m_meterBar->setRadius(ModePillModel::meterHeight / 2);
    m_meterBar->setOpacity(0);
    showWhileOpaque(m_meterBar);
    m_meterBarFade = tween(m_meterBar, "opacity", 200);
    // A child of the bar, so it fades with it. The bar's paleness lies in its colour and not in
    // its opacity, which would make the fill pale as well.
    m_meterFill = new RoundedBox(m_meterBar);
    m_meterFill->setObjectName(QStringLiteral("meterFill"));
    m_meterFill->setHeight(ModePillModel::meterHeight);
    m_meterFill->setRadius(ModePillModel::meterHeight / 2);
    m_meterFillWidth = tween(m_meterFill, "width", 600, QEasingCurve::InOutQuad);

    m_lock = new RoundedBox(m_meter);
    m_lock->setObjectName(QStringLiteral("lock"));
    m_lock->setSize({11, 11});
    // x is 15 + 5 - 11 = 9, so the lock reaches 5 beyond the symbol's right edge and 4 above its
    // top.
    m_lock->setPosition({symbolSize + 5 - 11, -4});
    m_lock->setRadius(5.5);
    m_lock->setScale(hiddenScale);
    m_lock->setOpacity(0);
    showWhileOpaque(m_lock);
    m_lockScale = tween(m_lock, "scale", 350, QEasingCurve::OutBack);
    m_lockFade = tween(m_lock, "opacity", 200);
    m_lockSymbol = new SymbolLabel(m_lock);
    m_lockSymbol->setName(QStringLiteral("lock.fill"));
    m_lockSymbol->setPixelSize(7);
    m_lockSymbol->setSize({7, 7});
    m_lockSymbol->setPosition({2, 2});

    // Notifications held for the mode.
    m_heldBadge = new RoundedBox(m_bounce);
    m_heldBadge->setObjectName(QStringLiteral("heldBadge"));
    m_heldBadge->setColor(Qt::red);
    m_heldBadge->setHeight(13);
    // Half the height of 13, so at its least width, also 13, the badge is a circle.
    m_heldBadge->setRadius(6.5);
    m_heldBadge->setY(-7);
    m_heldBadge->setScale(hiddenScale);
    m_heldBadge->setOpacity(0);
    showWhileOpaque(m_heldBadge);
    m_heldScale = tween(m_heldBadge, "scale", 350, QEasingCurve::OutBack);
    m_heldFade = tween(m_heldBadge, "opacity", 200);
    m_heldText = new TextLabel(m_heldBadge);
    m_heldText->setPixelSize(9);
    m_heldText->setWeight(QFont::Bold);
    m_heldText->setColor(Qt::white);

    m_text = new TextLabel(m_content);
    m_text->setObjectName(QStringLiteral("modeText"));
    m_text->setPixelSize(13);
    m_text->setWeight(QFont::DemiBold);
    // The name grows away from the symbol beside it instead of from its own centre.
    m_text->setTransformOrigin(QQuickItem::Left);
    m_text->setVisible(false);

    // The symbol hops each time the item becomes or stops being current.
    m_hop = new QSequentialAnimationGroup(this);
    auto* up = tween(m_bounce, "y", 120, QEasingCurve::OutQuad);
    up->setEndValue(-4.0);
    auto* down = tween(m_bounce, "y", 220, QEasingCurve::OutBounce);
    down->setEndValue(0.0);
    m_hop->addAnimation(up);
    m_hop->addAnimation(down);

    // The name enters as it shows on the current item.
    m_enter = new QParallelAnimationGroup(this);
    auto* grow = tween(m_text, "scale", 300, QEasingCurve::OutBack);
    // Replaces the curve given to tween() with one of smaller overshoot, so the name barely
    // exceeds its full size.
    QEasingCurve overshoot(QEasingCurve::OutBack);
    overshoot.setOvershoot(0.6);
    grow->setEasingCurve(overshoot);
    grow->setStartValue(0.88);
    grow->setEndValue(1.0);
    auto* appear = tween(m_text, "opacity", 200);
    appear->setStartValue(0.0);
    appear->setEndValue(1.0);
    m_enter->addAnimation(grow);
    m_enter->addAnimation(appear);

    m_toolTip = new DockToolTip(this);

    // relayout() itself sets the width, so it is entered a second time from within. The inner call
    // finds the width already right and the recursion ends there.
    connect(this, &QQuickItem::widthChanged, this, &ModePillItem::relayout);
    connect(m_text, &QQuickItem::implicitWidthChanged, this, &ModePillItem::relayout);
    connect(m_heldText, &QQuickItem::implicitWidthChanged, this, &ModePillItem::relayout);
    // Last, because it writes to nearly all the children made above.
    refresh(false);
}

ModePillItem::~ModePillItem() = default;

// Joins the value and the hint and leaves out an empty one, so no stray separator is read out: "1
// message held. Switches to Work", or "Current mode" alone.
QString ModePillItem::description() const
{
    QStringList parts;
    for (const QString& part : {m_accessibilityValue, m_accessibilityHint}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(". "));
}

void ModePillItem::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    // The whole refresh is needed, since the text depends on `m_compact` and the width on both.
    refresh(false);
}

void ModePillItem::setDock(DockViewModel* dock)
{
    m_toolTip->setDock(dock);
}

void ModePillItem::refresh(bool animated)
{
    const QModelIndex index = m_model.index(m_row);
    // A row the model does not have leaves the item looking as it did.
    if (!index.isValid())
        return;
    auto data = [&](int role) { return m_model.data(index, role); };
    const QString modeID = data(ModePillModel::ModeIDRole).toString();
    setObjectName(QStringLiteral("mode:") + modeID);

    // Both are taken before `m_state` is overwritten. An empty old state marks the first reading,
    // made in the constructor, which must not count as a change of mode.
    const bool wasCurrent = isCurrent();
    const bool hadState = !m_state.isEmpty();
    m_state = data(ModePillModel::StateRole).toString();
    m_name = data(ModePillModel::NameRole).toString();
    m_label = data(ModePillModel::LabelRole).toString();
    m_tint = data(ModePillModel::TintRole).value<QColor>();
    m_highlightTop = data(ModePillModel::HighlightTopRole).value<QColor>();
    m_accessibilityValue = data(ModePillModel::AccessibilityValueRole).toString();
    m_accessibilityHint = data(ModePillModel::AccessibilityHintRole).toString();
    m_symbol->setName(data(ModePillModel::SymbolRole).toString());
    if (hadState && wasCurrent != isCurrent() && animated)
        m_hop->start();

    // The budget meter.
    const QColor meterColor = data(ModePillModel::MeterColorRole).value<QColor>();
    const bool usedUp = data(ModePillModel::UsedUpRole).toBool();
    m_meter->setVisible(data(ModePillModel::HasBudgetRole).toBool());
    m_meterBar->setColor(withAlpha(meterColor, 0.25));
    m_meterFill->setColor(meterColor);
    follow(m_meterBarFade, data(ModePillModel::MeterShowsBarRole).toBool() ? 1 : 0, animated);
    follow(m_meterFillWidth, data(ModePillModel::MeterFillWidthRole).toDouble(), animated);
    m_lock->setColor(meterColor);
    m_lockSymbol->setColor(data(ModePillModel::LockSymbolColorRole).value<QColor>());
    // Scale and opacity move together, so the lock pops in and out; the opacity reaching 0 is what
    // finally hides it.
    follow(m_lockScale, usedUp ? 1 : hiddenScale, animated);
    follow(m_lockFade, usedUp ? 1 : 0, animated);

    // The held messages.
    const bool showsHeld = data(ModePillModel::ShowsHeldRole).toBool();
    m_heldText->setText(QString::number(data(ModePillModel::HeldRole).toInt()));
    follow(m_heldScale, showsHeld ? 1 : hiddenScale, animated);
    follow(m_heldFade, showsHeld ? 1 : 0, animated);

    // The name, or the name and countdown.
    const QString text = m_compact ? QString() : m_label;
    m_text->setText(text);
    const bool showsText = !text.isEmpty();
    // Acts only when the text appears or disappears. A pending item that becomes current already
    // shows its name, so the name does not enter again.
    if (showsText != m_text->isVisible()) {
        m_text->setVisible(showsText);
        if (showsText && isCurrent() && animated) {
            m_enter->start();
        } else if (!showsText) {
            // The entrance may be cut off halfway. Scale and opacity go back to 1 because the text
            // can next appear without an entrance, on a pending item for instance, and would
            // otherwise stay small and faint.
            m_enter->stop();
            m_text->setScale(1);
            m_text->setOpacity(1);
        }
    }

    m_toolTip->setText(data(ModePillModel::ToolTipRole).toString());
    // These come after the state and the text are set: the colours follow the state, and the width
    // follows both.
    restyle(animated);
    relayout();
    // The event is built only while an assistive tool is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ModePillItem::restyle(bool animated)
{
    const bool tinted = isCurrent() || isPending();
    // White on the highlight or the tinted capsule. Elsewhere the theme's primary colour, at 0.75
    // until hovered.
    const QColor foreground = tinted ? QColor(Qt::white)
                                     : withAlpha(m_model.primary(), m_hovered ? 1 : 0.75);
    m_symbol->setColor(foreground);
    m_text->setColor(foreground);
    // A waiting switch's capsule, or the hover's.
    m_capsule->setColor(isPending() ? withAlpha(m_tint, 0.55) : withAlpha(m_model.primary(), 0.08));
    // The current item gets no capsule on hover, as the pill's highlight already lies under it. A
    // pending one keeps its capsule whether hovered or not. Only the opacity eases; the colour
    // changes at once.
    follow(m_capsuleFade, isPending() || (m_hovered && !isCurrent()) ? 1 : 0, animated);
}

// Places the children from the text's measured size and sets the item's width, which in turn makes
// the pill lay itself out. Hidden text takes no room, nor does the gap before it.
void ModePillItem::relayout()
{
    const bool tinted = isCurrent() || isPending();
    const bool showsText = m_text->isVisible();
    // Whole pixels wide, as a Text item measures itself.
    const QSizeF text(std::ceil(m_text->implicitWidth()), m_text->implicitHeight());
    const QSizeF content(symbolSize + (showsText ? contentSpacing + text.width() : 0),
                         std::max(symbolSize, showsText ? text.height() : 0));
    // A current item with text 40.2 wide rounds it to 41: 15 + 5 + 41 is 61, plus 11 on both sides
    // gives 83. A plain one is 15 + 2 * 8 = 31, and a compact one is 30.
    setImplicitWidth(m_compact ? itemHeight : content.width() + 2 * (tinted ? 11 : 8));
    setWidth(implicitWidth());

    m_capsule->setSize(size());
    m_capsule->setRadius(height() / 2);
    m_content->setSize(content);
    // Centred on whole pixels, as anchors centre.
    m_content->setPosition({std::round((width() - content.width()) / 2),
                            std::round((height() - content.height()) / 2)});
    m_icon->setPosition({0, std::round((content.height() - symbolSize) / 2)});
    m_text->setSize(text);
    m_text->setPosition({symbolSize + contentSpacing, std::round((content.height() - text.height()) / 2)});

    // Text 5.4 wide gives 6 + 7 = 13, a circle; text 11 wide gives 18. The x below keeps the right
    // edge at 23, 8 beyond the symbol, so longer counts grow to the left.
    const qreal badgeWidth = std::max<qreal>(13, std::ceil(m_heldText->implicitWidth()) + 7);
    m_heldBadge->setWidth(badgeWidth);
    m_heldBadge->setX(symbolSize + 8 - badgeWidth);
    const QSizeF held(std::ceil(m_heldText->implicitWidth()), m_heldText->implicitHeight());
    m_heldText->setSize(held);
    m_heldText->setPosition({std::round((badgeWidth - held.width()) / 2), std::round((13 - held.height()) / 2)});
}

void ModePillItem::press()
{
    m_model.switchTo(m_row);
}

void ModePillItem::setHovered(bool hovered)
{
    // Repeated calls with the same value neither restart the fade nor reach the tooltip.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_toolTip->setHovering(hovered);
    // Hovering changes colours and the capsule but no size, so no relayout is needed.
    restyle(true);
}

void ModePillItem::hoverEnterEvent(QHoverEvent* event)
{
    setHovered(true);
    event->accept();
}

void ModePillItem::hoverLeaveEvent(QHoverEvent* event)
{
    setHovered(false);
    event->accept();
}

void ModePillItem::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes this item the one that gets the release, where the click is
    // decided.
    event->accept();
}

void ModePillItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the item cancels the click.
    if (contains(event->position()))
        press();
}
