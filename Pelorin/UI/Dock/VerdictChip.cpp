/*
 * Draws a chip that is a spinner while classifying, a line of symbol and words on a horizontal
 * dock, or a lone symbol on a vertical one. refresh() reads what is shown from m_chip, m_look and
 * the dock, then runs layout(), the spinner and the tool tip; changes of the model or the dock's
 * edge lead back to it. The opacity is the product of two factors, the fade on a new key and the
 * row's own, so neither overwrites the other. Mouse clicks and the accessible action meet in
 * press().
 */
#include "Pelorin/UI/Dock/VerdictChip.h"

#include "Pelorin/UI/Dock/DockBackgroundModel.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/VerdictChipModel.h"
#include "Pelorin/UI/Kit/DockToolTip.h"
#include "Pelorin/UI/Kit/ItemAccessible.h"
#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/SymbolLabel.h"
#include "Pelorin/UI/Kit/TextLabel.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace {

// The line of text is cut at this width; the chip adds its padding around it.
constexpr qreal widest = 240;
constexpr qreal padding = 10;
constexpr qreal chipHeight = 30;
constexpr qreal spinnerSize = 16;
constexpr qreal spinningSpacing = 6;
constexpr qreal lineSpacing = 4;
constexpr qreal lineSymbolSize = 13;
constexpr qreal sideSymbolSize = 15;
// What is kept of the verdict's words when the chip is cut short: room for "· …".
constexpr qreal leastWhat = 22;
// ... after at most this much of the mode's words.
constexpr qreal leastVerdict = 120;

// Where a centred child of `size` stands in `room`, rounded as anchors round a centre: an odd
// whole length's half rounds up.
qreal centred(qreal room, qreal size)
{
    // Each half is rounded by itself: a child of 13 in a room of 30 stands at 15 - 7 = 8, not at
    // 8.5.
    const auto half = [](qreal length) { return int(length) % 2 ? (length + 1) / 2 : length / 2; };
    return half(room) - half(size);
}

QColor faint(const QColor& color)
{
    QColor faint = color;
    faint.setAlphaF(0.12f);
    return faint;
}

// Lays `items` out in a row `spacing` apart, each centred on the row's height, leaving out the
// hidden (the flag beside each) and the empty ones; the row takes the size they need.
void row(QQuickItem& row, const QList<std::pair<QQuickItem*, bool>>& items, qreal spacing)
{
    qreal width = 0;
    qreal height = 0;
    QList<QQuickItem*> shown;
    for (const auto& [item, visible] : items) {
        if (!visible || item->width() <= 0 || item->height() <= 0)
            continue;
        shown.append(item);
        height = std::max(height, item->height());
    }
    // A second pass, because no item can be centred before the tallest one is known.
    for (QQuickItem* item : shown) {
        // The width is 0 only before the first item, as empty ones were left out, so no spacing
        // leads the row.
        if (width > 0)
            width += spacing;
        item->setPosition({width, centred(height, item->height())});
        width += item->width();
    }
    // The implicit size keeps what the items need, even where layout() then makes the row itself
    // narrower.
    row.setImplicitWidth(width);
    row.setImplicitHeight(height);
    row.setSize({width, height});
}

// What assistive tools see of the chip: a menu button while it offers corrections, else text.
class ChipAccessible final : public ItemAccessible, public QAccessibleActionInterface {
public:
    explicit ChipAccessible(VerdictChip* chip) : ItemAccessible(chip) {}

    QAccessible::Role role() const override
    {
        return chip()->form() == QLatin1String("menu") ? QAccessible::ButtonMenu
                                                       : QAccessible::StaticText;
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? chip()->accessibleName() : QString();
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is a second base at an address of its own. The cast has to happen
        // before the pointer turns into void*, or the caller would read the wrong base through it.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return ItemAccessible::interface_cast(type);
    }
    QStringList actionNames() const override
    {
        return chip()->form() == QLatin1String("menu") ? QStringList{pressAction()}
                                                       : QStringList{};
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override
    {
        // press() looks at the form itself, so an action asked for after the chip stopped being a
        // menu does nothing.
        if (action == pressAction())
            chip()->press();
    }

private:
    VerdictChip* chip() const { return static_cast<VerdictChip*>(object()); }
};

QAccessibleInterface* chipAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(VerdictChip::staticMetaObject.className()))
        return new ChipAccessible(static_cast<VerdictChip*>(object));
    // Null leaves the object to the other factories.
    return nullptr;
}

} // namespace

// Three quarters of a ring, from the top round to the left, in the secondary colour, turned by
// its angle. The turn is drawn into the ring's own pixels, without smoothing, as a path item is
// drawn turned; a turned picture of the ring would blur it.
class VerdictChip::Spinner final : public QQuickPaintedItem {
public:
    explicit Spinner(QQuickItem* parent) : QQuickPaintedItem(parent)
    {
        setSize({spinnerSize, spinnerSize});
    }

    void setColor(const QColor& color)
    {
        if (color == m_color)
            return;
        m_color = color;
        update();
    }
    qreal angle() const { return m_angle; }
    void setAngle(qreal angle)
    {
        if (angle == m_angle)
            return;
        m_angle = angle;
        update();
    }

    void paint(QPainter* painter) override
    {
        QPen pen(m_color, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const QPointF centre(spinnerSize / 2, spinnerSize / 2);
        // Moves the origin to the middle, turns, and moves it back; a bare rotate() would swing
        // the ring round the item's corner.
        painter->translate(centre);
        painter->rotate(m_angle);
        painter->translate(-centre);
        // A pen 2 wide reaches 1 to either side of its path, so a ring from 1 to 15 just fills the
        // item's 16.
        const QRectF ring(1, 1, 14, 14);
        QPainterPath arc;
        // Angles start at three o'clock and grow counter-clockwise: 90 is the top, and -270 runs
        // clockwise by way of the right and the bottom.
        arc.arcMoveTo(ring, 90);
        arc.arcTo(ring, 90, -270);
        painter->drawPath(arc);
    }

private:
    QColor m_color;
    qreal m_angle = 0;
};

VerdictChip::VerdictChip(QQuickItem* parent)
    : QQuickItem(parent)
    , m_chip(new VerdictChipModel(this))
    , m_look(new DockBackgroundModel(this))
    , m_background(new RoundedBox(this))
    , m_spinning(new QQuickItem(this))
    , m_line(new QQuickItem(this))
    , m_spin(new QVariantAnimation(this))
    , m_fade(new QSequentialAnimationGroup(this))
{
    // The static runs this once, with the first chip, so that further chips do not install the
    // factory again.
    static const bool accessible = (QAccessible::installFactory(&chipAccessible), true);
    Q_UNUSED(accessible)
    setObjectName(QStringLiteral("verdictChip"));
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);

    m_background->setObjectName(QStringLiteral("chipBackground"));

    m_spinner = new Spinner(m_spinning);
    m_spinner->setObjectName(QStringLiteral("classifyingSpinner"));
    m_spinner->setEnabled(false);
    m_classifyingText = new TextLabel(m_spinning);
    m_classifyingText->setObjectName(QStringLiteral("classifyingText"));
    m_classifyingText->setText(tr("Classifying…"));
    m_classifyingText->setPixelSize(12);
    m_classifyingText->setWeight(QFont::Medium);

    m_line->setObjectName(QStringLiteral("verdictLine"));
    m_lineSymbol = new SymbolLabel(m_line);
    m_lineSymbol->setPixelSize(lineSymbolSize);
    m_lineSymbol->setSize({lineSymbolSize, lineSymbolSize});
    m_verdictText = new TextLabel(m_line);
    m_verdictText->setObjectName(QStringLiteral("verdictText"));
    m_verdictText->setPixelSize(12);
    m_verdictText->setWeight(QFont::DemiBold);
    m_verdictText->setElide(Qt::ElideRight);
    m_whatText = new TextLabel(m_line);
    m_whatText->setObjectName(QStringLiteral("verdictWhat"));
    m_whatText->setPixelSize(12);
    m_whatText->setWeight(QFont::DemiBold);
    m_whatText->setElide(Qt::ElideRight);

    m_sideSymbol = new SymbolLabel(this);
    m_sideSymbol->setPixelSize(sideSymbolSize);
    m_sideSymbol->setSize({sideSymbolSize, sideSymbolSize});
    setImplicitHeight(chipHeight);

    // A turn a second, for as long as it runs.
    m_spin->setStartValue(0.0);
    // 0 and 360 draw the same ring, so the loop shows no jump where it starts over.
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, m_spinner,
            [this](const QVariant& angle) { m_spinner->setAngle(angle.toReal()); });

    // A new key fades the chip out quickly and in again; each step starts from where it stands.
    m_fadeOut = new QVariantAnimation(m_fade);
    // The start value is left out here, because followKey() sets it to the opacity of the moment
    // before each run.
    m_fadeOut->setEndValue(0.0);
    m_fadeOut->setDuration(80);
    m_fadeOut->setEasingCurve(QEasingCurve::OutQuad);
    auto* in = new QVariantAnimation(m_fade);
    in->setStartValue(0.0);
    in->setEndValue(1.0);
    in->setDuration(180);
    in->setEasingCurve(QEasingCurve::OutQuad);
    for (QVariantAnimation* step : {m_fadeOut, in}) {
        connect(step, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& shown) { setKeyShown(shown.toDouble()); });
        m_fade->addAnimation(step);
    }

    // Slots run in the order they were connected: refresh() has worked out the new widths before
    // shapeChanged sends others to read them.
    connect(m_chip, &VerdictChipModel::changed, this, &VerdictChip::refresh);
    connect(m_chip, &VerdictChipModel::changed, this, &VerdictChip::shapeChanged);
    refresh();
}

VerdictChip::~VerdictChip()
{
    // The animations are children, deleted only after this class's own part is gone. Stopped here,
    // they call no handler that would touch it.
    m_spin->stop();
    m_fade->stop();
}

void VerdictChip::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock)
        disconnect(m_dock, nullptr, this, nullptr);
    m_dock = dock;
    // Both need the new dock before the refresh() below, which reads the form, the words and the
    // glass from them.
    m_chip->setDock(dock);
    m_look->setDock(dock);
    if (dock) {
        connect(dock, &DockViewModel::verdictChanged, this, &VerdictChip::followKey);
        // The edge decides compact(), and with it which parts show and how wide the chip is.
        connect(dock, &DockViewModel::edgeChanged, this, [this] {
            refresh();
            Q_EMIT shapeChanged();
        });
    }
    // The key the chip is made with is no new key: it shows without a fade.
    const QString key = dock ? dock->chipKey() : QString();
    if (key != m_key) {
        m_key = key;
        Q_EMIT keyChanged();
    }
    refresh();
    makeToolTip();
    Q_EMIT dockChanged();
    Q_EMIT shapeChanged();
}

void VerdictChip::setRoom(double room)
{
    if (room == m_room)
        return;
    m_room = room;
    // The room only changes how the words are cut. The natural and the least width do not depend
    // on it, so no shapeChanged is sent.
    layout();
}

double VerdictChip::longest(bool vertical)
{
    // The greatest length along the dock: 30 on a vertical one, else 240 + 2 * 10 = 260.
    return vertical ? chipHeight : widest + 2 * padding;
}

bool VerdictChip::compact() const
{
    return m_dock && m_dock->vertical();
}

QString VerdictChip::form() const
{
    return m_chip->form();
}

bool VerdictChip::classifying() const
{
    return form() == QLatin1String("classifying");
}

QString VerdictChip::toolTipText() const
{
    if (classifying())
        return {};
    // A chip reduced to its symbol gives its words in the tip. One that shows them offers the
    // hint, and only while a click would open the menu.
    if (compact())
        return m_chip->sideToolTip();
    return form() == QLatin1String("menu") ? tr("Not right? Click to tell Pelorin") : QString();
}

QString VerdictChip::accessibleName() const
{
    return classifying() ? tr("Classifying…") : m_chip->sideToolTip();
}

void VerdictChip::press()
{
    if (form() == QLatin1String("menu"))
        m_chip->popup();
}

bool VerdictChip::isSpinning() const
{
    return m_spin->state() == QAbstractAnimation::Running;
}

bool VerdictChip::isFading() const
{
    return m_fade->state() == QAbstractAnimation::Running;
}

void VerdictChip::followKey()
{
    const QString key = m_dock ? m_dock->chipKey() : QString();
    // A verdict can change under the same key; then nothing fades, and refresh() alone shows the
    // new words.
    if (key == m_key)
        return;
    m_key = key;
    if (!m_look->compositing()) {
        // Stopped first, since a running fade would go on writing its own values over the 1.
        m_fade->stop();
        setKeyShown(1);
    } else {
        m_fade->stop();
        // Starting from the opacity of the moment avoids a jump when a fade is cut short: a key
        // that changes at 0.4 on the way in takes the chip from 0.4 to 0, then to 1.
        m_fadeOut->setStartValue(m_keyShown);
        m_fade->start();
    }
    Q_EMIT keyChanged();
}

void VerdictChip::setKeyShown(double shown)
{
    m_keyShown = shown;
    setOpacity(m_keyShown * m_rowFade);
}

void VerdictChip::setRowFade(double shown)
{
    m_rowFade = shown;
    // With the row at 0.5 and the key's fade at 0.4, the chip stands at 0.2.
    setOpacity(m_keyShown * m_rowFade);
}

void VerdictChip::refresh()
{
    const bool judging = classifying();
    const bool side = compact();
    const QColor secondary = m_chip->secondary();

    const QColor background = faint(judging ? secondary : m_chip->color());
    m_background->setColor(background);
    // The mode's colour in the chip's words and symbol, as dark or light as the chip drawn on
    // the bar needs to be read.
    const QColor ground = DockBackgroundModel::over(background, m_look->flatGlass());
    // The ground is the faint background laid over the bar's glass, which is what the words stand
    // on. Without a tint the model's colours are used as they are.
    const bool tinted = m_chip->tinted();
    const QColor tint =
        tinted ? VerdictChipModel::readable(m_chip->color(), ground) : m_chip->color();
    const QColor ink =
        tinted ? VerdictChipModel::readable(m_chip->textColor(), ground) : m_chip->textColor();

    m_spinning->setVisible(judging);
    m_spinner->setColor(secondary);
    m_classifyingText->setVisible(!side);
    m_classifyingText->setColor(secondary);

    m_line->setVisible(!judging && !side);
    m_lineSymbol->setName(m_chip->symbol());
    m_lineSymbol->setColor(tint);
    m_verdictText->setText(m_chip->text());
    m_verdictText->setColor(ink);
    m_whatText->setText(QStringLiteral("· ") + m_chip->what());
    m_whatText->setColor(secondary);

    m_sideSymbol->setVisible(!judging && side);
    m_sideSymbol->setName(m_chip->symbol());
    m_sideSymbol->setColor(tint);

    // A chip still judging takes no clicks, and no hover for its tooltip.
    setAcceptedMouseButtons(judging ? Qt::NoButton : Qt::LeftButton);
    setAcceptHoverEvents(!judging);
    // The chip has just stopped listening for hover events, so a hover already begun is ended by
    // hand.
    if (judging)
        setHovering(false);

    // Comes after the words are set, because it measures their implicit widths.
    layout();
    followSpin();
    updateToolTip();
    ItemAccessible::tellNameChanged(this);
}

void VerdictChip::layout()
{
    m_classifyingText->setSize(
        {m_classifyingText->implicitWidth(), m_classifyingText->implicitHeight()});
    // The flags are passed along because isVisible() is false for a child of a hidden parent,
    // which would leave a hidden row with no size.
    row(*m_spinning, {{m_spinner, true}, {m_classifyingText, !compact()}}, spinningSpacing);

    // The line is at most 240 wide, and at most what the bar leaves it; the mode's words keep
    // their place before "· …" as far as they can, and both are cut with an ellipsis.
    const qreal fixed = lineSymbolSize + 2 * lineSpacing;
    // Say the verdict's words need 100 and the rest 90. The symbol and two gaps take 13 + 2 * 4 =
    // 21, so the natural width is 211. In a room of 190 the limit is 170: the verdict keeps its
    // 100 and the rest is cut to 49.
    const qreal natural = std::min(fixed + m_verdictText->implicitWidth()
                                       + m_whatText->implicitWidth(),
                                   widest);
    const qreal keptWhat = std::min(m_whatText->implicitWidth(), leastWhat);
    // The line never goes below this, however small the room: with the same words 21 + 100 + 22 =
    // 143. A verdict longer than 120 counts as 120 here, so it is cut as well when room is short.
    const qreal least = std::min(
        natural, fixed + std::min(m_verdictText->implicitWidth(), leastVerdict) + keptWhat);
    const qreal limit = std::min(natural, std::max(m_room - 2 * padding, least));
    // What is kept for the rest is set aside first. A verdict of 200 in a line of 240 gets 240 -
    // 21 - 22 = 197.
    const qreal verdictWidth = std::max<qreal>(
        0, std::min(m_verdictText->implicitWidth(), limit - fixed - keptWhat));
    m_verdictText->setSize({verdictWidth, m_verdictText->implicitHeight()});
    m_whatText->setSize(
        {std::max<qreal>(0, std::min(m_whatText->implicitWidth(), limit - fixed - verdictWidth)),
         m_whatText->implicitHeight()});
    row(*m_line, {{m_lineSymbol, true}, {m_verdictText, true}, {m_whatText, true}}, lineSpacing);
    const qreal lineWidth = m_line->implicitWidth();
    m_line->setClip(lineWidth > limit);
    m_line->setWidth(std::min(lineWidth, limit));

    const qreal width = classifying() ? m_spinning->implicitWidth() + 2 * padding
                        : compact()   ? chipHeight
                                      : std::min(lineWidth, limit) + 2 * padding;
    // Kept beside the actual width: what the chip would take with ample room and with none, 231
    // and 163 for the words above. A spinner or a lone symbol has one width for both.
    m_naturalWidth = classifying() || compact() ? width : natural + 2 * padding;
    m_leastWidth = classifying() || compact() ? width : least + 2 * padding;
    // This can resize the chip at once and run layout() again through geometryChange(). The inner
    // run comes to the same implicit width, so it goes no deeper.
    setImplicitWidth(width);

    m_background->setSize(size());
    m_background->setRadius(height() / 2);
    m_spinning->setPosition(
        {centred(this->width(), m_spinning->width()), centred(height(), m_spinning->height())});
    m_line->setPosition({padding, centred(height(), m_line->height())});
    m_sideSymbol->setPosition(
        {centred(this->width(), sideSymbolSize), centred(height(), sideSymbolSize)});
}

void VerdictChip::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // (Until its parts are made, there is nothing to lay out.)
    if (m_sideSymbol && newGeometry.size() != oldGeometry.size())
        layout();
}

void VerdictChip::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // This change also comes when an item further up is hidden or shown, so the spinner does not
    // run on while out of sight.
    if (change == ItemVisibleHasChanged)
        followSpin();
}

void VerdictChip::followSpin()
{
    // refresh() comes here on every change; a spinner that is already turning is left alone and
    // keeps its angle.
    const bool spins = classifying() && isVisible();
    if (spins && m_spin->state() != QAbstractAnimation::Running)
        m_spin->start();
    else if (!spins && m_spin->state() == QAbstractAnimation::Running)
        m_spin->stop();
}

void VerdictChip::componentComplete()
{
    QQuickItem::componentComplete();
    makeToolTip();
}

void VerdictChip::hoverEnterEvent(QHoverEvent* event)
{
    setHovering(true);
    event->accept();
}

void VerdictChip::hoverLeaveEvent(QHoverEvent* event)
{
    setHovering(false);
    event->accept();
}

void VerdictChip::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    event->accept();
}

void VerdictChip::mouseReleaseEvent(QMouseEvent* event)
{
    // Accepting the press made the chip the mouse grabber, so a release outside it arrives here
    // too. contains() tells a click from a press that was dragged away.
    const bool clicked = m_pressed && contains(event->position());
    m_pressed = false;
    if (clicked)
        press();
}

void VerdictChip::mouseUngrabEvent()
{
    // The grab was taken away and no release will follow, so the press must not be left to count
    // later.
    m_pressed = false;
}

void VerdictChip::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    updateToolTip();
}

void VerdictChip::makeToolTip()
{
    if (m_toolTip || !m_dock)
        return;
    m_toolTip = new DockToolTip(this);
    m_toolTip->setDock(m_dock);
    updateToolTip();
}

void VerdictChip::updateToolTip()
{
    if (!m_toolTip)
        return;
    // The text is handed over on each call, since the form, the edge and the model's words can
    // change it while the pointer stays where it is.
    m_toolTip->setText(toolTipText());
    m_toolTip->setHovering(m_hovering);
}
