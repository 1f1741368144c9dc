/*
 * Shows the state of a focus session as a button with a symbol and, while a session is on, the
 * time left. The model supplies the state and the words, the dock the colours and the direction. A
 * change of either goes through restyle(), which ends in relayout(); a new time or size needs only
 * relayout(). A click and a press from an assistive tool both end in press(), which opens the
 * model's popup.
 */
#include "Pelorin/UI/Dock/FocusButton.h"

#include "Pelorin/UI/Dock/FocusButtonModel.h"
#include "Pelorin/UI/Kit/DockToolTip.h"
#include "Pelorin/UI/Kit/ButtonAccessible.h"
#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/SymbolLabel.h"
#include "Pelorin/UI/Kit/TextLabel.h"

#include <QAccessible>
#include <QMouseEvent>

#include <utility>

namespace {

constexpr qreal symbolSize = 15;
constexpr qreal rowHeight = 30;

// What assistive tools see of the button: a button with a menu, "Focus", whose description is
// the session's state; pressing it opens the menu.
QAccessibleInterface* focusButtonAccessible(const QString& className, QObject* object)
{
    // Qt asks the factory about objects of other classes too; null leaves those to others. The
    // cast below relies on this check.
    if (className != QLatin1String(FocusButton::staticMetaObject.className()))
        return nullptr;
    auto* button = static_cast<FocusButton*>(object);
    ButtonAccessible::Button described;
    described.name = [] { return FocusButton::tr("Focus"); };
    described.description = [button] { return button->model().accessibilityValue(); };
    described.press = [button] { button->press(); };
    described.role = QAccessible::ButtonMenu;
    return new ButtonAccessible(button, std::move(described));
}

} // namespace

FocusButton::FocusButton(QQuickItem* parent)
    : QQuickItem(parent)
    , m_model(new FocusButtonModel(this))
    , m_background(new RoundedBox(this))
    , m_symbol(new SymbolLabel(this))
    , m_timeLeft(new TextLabel(this))
    , m_toolTip(new DockToolTip(this))
{
    // A static local is set up once, so the factory is installed with the first button and not
    // again for later ones.
    static const bool accessible = (QAccessible::installFactory(&focusButtonAccessible), true);
    Q_UNUSED(accessible)
    setObjectName(QStringLiteral("focusButton"));
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    // The background and the content only draw; this item takes the input. Qt Quick looks
    // through every enabled item on each pointer move, so these stay out of that walk.
    m_background->setObjectName(QStringLiteral("focusBackground"));
    m_background->setEnabled(false);
    m_symbol->setObjectName(QStringLiteral("focusSymbol"));
    m_symbol->setEnabled(false);
    m_symbol->setPixelSize(symbolSize);
    m_timeLeft->setObjectName(QStringLiteral("timeLeft"));
    m_timeLeft->setEnabled(false);
    m_timeLeft->setWeight(QFont::DemiBold);
    // The interface font's digits are of equal width, so the countdown does not jitter.
    m_timeLeft->setVisible(false);

    connect(m_model, &FocusButtonModel::stateChanged, this, [this] {
        restyle();
        m_toolTip->setText(m_model->toolTip());
        // The session's state is the button's accessible description, so a change of state is
        // announced as a change of description, and only while an assistive tool is listening.
        if (QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    });
    connect(m_model, &FocusButtonModel::timeLeftChanged, this, [this] {
        m_timeLeft->setText(m_model->timeLeft());
        relayout();
    });
    // The text's measured size can also change without a new time, as when restyle() changes the
    // font size, so the layout follows the measurements themselves.
    connect(m_timeLeft, &QQuickItem::implicitWidthChanged, this, &FocusButton::relayout);
    connect(m_timeLeft, &QQuickItem::implicitHeightChanged, this, &FocusButton::relayout);
    restyle();
}

FocusButton::~FocusButton() = default;

void FocusButton::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock) {
        // Cuts just the three connections made here; the model and the tooltip are given the new
        // dock through their own setDock().
        disconnect(m_edge);
        disconnect(m_dark);
        disconnect(m_modeColor);
    }
    m_dock = dock;
    if (dock) {
        m_edge = connect(dock, &DockViewModel::edgeChanged, this, &FocusButton::restyle);
        m_dark = connect(dock, &DockViewModel::darkChanged, this, &FocusButton::restyle);
        m_modeColor = connect(dock, &DockViewModel::modesChanged, this, &FocusButton::restyle);
    }
    // The model gets the dock before its tooltip and time are read again, so both can reflect the
    // new dock.
    m_model->setDock(dock);
    m_toolTip->setDock(dock);
    m_toolTip->setText(m_model->toolTip());
    m_timeLeft->setText(m_model->timeLeft());
    restyle();
    Q_EMIT dockChanged();
}

bool FocusButton::compact() const
{
    // Without a dock the button lays itself out as on a horizontal one.
    return m_dock && m_dock->vertical();
}

bool FocusButton::on() const
{
    return m_model->isOn();
}

QColor FocusButton::primary() const
{
    return m_dock && m_dock->dark() ? Qt::white : Qt::black;
}

QColor FocusButton::ink() const
{
    return on() ? QColor(Qt::white) : primary();
}

void FocusButton::press()
{
    m_model->popup();
}

void FocusButton::restyle()
{
    const bool isOn = on();
    QColor ground = primary();
    ground.setAlphaF(0.06f);
    // The mode's colour needs a dock; without one, or with no session, the ground is the primary
    // colour at 6 percent opacity.
    m_background->setColor(isOn && m_dock ? m_dock->modeColor() : ground);
    m_symbol->setName(m_model->symbol());
    m_symbol->setColor(ink());
    m_timeLeft->setColor(ink());
    m_timeLeft->setPixelSize(compact() ? 9 : 13);
    // Set before relayout(), which leaves room for the time only when the label is visible.
    m_timeLeft->setVisible(isOn);
    relayout();
    Q_EMIT lookChanged();
}

// Works from the content outwards: measures symbol and time, derives the implicit size from them,
// then centres both in the size the item really has, which its parent may have set otherwise.
void FocusButton::relayout()
{
    const bool isCompact = compact();
    const bool isOn = on();
    const bool showsTime = m_timeLeft->isVisible();
    // Whole pixels wide, as a Text item measures itself.
    const QSizeF text(std::ceil(m_timeLeft->implicitWidth()), m_timeLeft->implicitHeight());
    const qreal spacing = isCompact ? 1 : 5;
    // The content: the symbol, then the time left beside it, or below it on a side dock.
    QSizeF content(symbolSize, symbolSize);
    if (showsTime) {
        // On a side dock the wider of symbol and time sets the width and the heights add up;
        // otherwise it is the other way round.
        content = isCompact ? QSizeF(std::max(symbolSize, text.width()), symbolSize + spacing + text.height())
                            : QSizeF(symbolSize + spacing + text.width(), std::max(symbolSize, text.height()));
    }
    // With a time 32 wide, a horizontal button is 15 + 5 + 32 = 52 plus 2 * 11, so 74 wide;
    // without a session it is 15 + 2 * 8 = 31. A compact one is a square of 40 or 30, whatever the
    // text's width.
    const qreal width = isCompact ? (isOn ? 40 : 30) : content.width() + 2 * (isOn ? 11 : 8);
    // This may resize the item and so enter relayout() again through geometryChange(). The width
    // comes from the content and not from the item's size, so the inner call asks for the same
    // size and the nesting ends.
    setImplicitSize(width, isCompact ? width : rowHeight);

    m_background->setSize(size());
    // A radius of 15 makes the compact square of 30 a circle and the one of 40 a rounded square; a
    // horizontal button gets half its height, for fully round ends.
    m_background->setRadius(isCompact ? 15 : this->height() / 2);
    // Centred as a positioner centres its content: on whole pixels.
    const QPointF origin(std::round((this->width() - content.width()) / 2),
                         std::round((this->height() - content.height()) / 2));
    m_symbol->setSize({symbolSize, symbolSize});
    m_timeLeft->setSize(text);
    if (isCompact) {
        m_symbol->setPosition(origin + QPointF(std::round((content.width() - symbolSize) / 2), 0));
        m_timeLeft->setPosition(origin + QPointF(std::round((content.width() - text.width()) / 2),
                                                 symbolSize + spacing));
    } else {
        m_symbol->setPosition(origin + QPointF(0, std::round((content.height() - symbolSize) / 2)));
        m_timeLeft->setPosition(origin + QPointF(symbolSize + spacing,
                                                 std::round((content.height() - text.height()) / 2)));
    }
}

void FocusButton::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The layout depends on the size alone, so a mere move is ignored.
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void FocusButton::hoverEnterEvent(QHoverEvent* event)
{
    m_toolTip->setHovering(true);
    event->accept();
}

void FocusButton::hoverLeaveEvent(QHoverEvent* event)
{
    m_toolTip->setHovering(false);
    event->accept();
}

void FocusButton::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes this item the one that receives the release.
    event->accept();
}

void FocusButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the button does nothing, so a press can be called off by moving away.
    if (contains(event->position()))
        press();
}
