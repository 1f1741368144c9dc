/*
 * Draws the gate card and turns clicks and keys into calls on its view model. The constructor
 * makes the items once; from then on follow copies the model's state into them at each change and
 * ends with relayout, which stacks the rows and sizes the card and the view. Colours come from two
 * sides: restyle sets those of the light or dark theme, follow those of the modes. relayout
 * measures texts and asks which rows are visible, so it has to run after both are set.
 */
#include "Pelorin/UI/Gate/GateView.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/Gate/GateViewModel.h"
#include "Pelorin/UI/Kit/ActionButton.h"
#include "Pelorin/UI/Kit/AppIconPicture.h"
#include "Pelorin/UI/Kit/LineField.h"
#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/SymbolLabel.h"
#include "Pelorin/UI/Kit/TextLabel.h"
#include "Pelorin/UI/Widgets/DesktopAppearance.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Where an item `width` wide stands centred in `room`, placed on whole pixels as Qt Quick's
// layouts place what they centre: its width rounded up, its offset rounded.
qreal centred(qreal room, qreal width)
{
    // For a room of 336 and a width of 100.4, the width counts as 101 and the offset 117.5 becomes
    // 118.
    return std::round((room - std::ceil(width)) / 2);
}

// The card's measures: its width, the panel's room around it (for the pop-in and the shadow of
// a compositor), the space inside its edge and between its rows.
constexpr qreal cardWidth = 380;
// Added on both sides, so the view is 380 + 2 * 36 = 452 wide while the card is shown.
constexpr qreal around = 36;
constexpr qreal inset = 22;
constexpr qreal rowSpacing = 16;
// 380 - 2 * 22 = 336, the width that the rows share.
constexpr qreal innerWidth = cardWidth - 2 * inset;

constexpr qreal iconSide = 44;
constexpr int iconPixels = 88;
constexpr qreal headerSpacing = 12;
constexpr qreal nameSpacing = 2;
constexpr qreal ownerSymbolSize = 12;
constexpr qreal ownerSpacing = 4;
constexpr qreal lockSize = 13;
constexpr qreal lockSpacing = 6;
constexpr qreal reasonHeight = 28;
constexpr qreal buttonSpacing = 10;
constexpr qreal textButtonSpacing = 16;

QColor secondaryColor(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, 0.55) : QColor::fromRgbF(0, 0, 0, 0.55);
}

TextLabel* label(QQuickItem* parent, const QString& name, int pixelSize,
                 QFont::Weight weight = QFont::Normal)
{
    auto* text = new TextLabel(parent);
    text->setObjectName(name);
    text->setPixelSize(pixelSize);
    text->setWeight(weight);
    return text;
}

ActionButton* textButton(QQuickItem* parent, const QString& name)
{
    auto* button = new ActionButton(ActionButton::Kind::text, parent);
    button->setObjectName(name);
    button->label().setPixelSize(13);
    return button;
}

} // namespace

GateView::GateView(GateViewModel& gate, Workspace& workspace, QQuickItem* parent)
    : QQuickItem(parent), m_gate(gate), m_workspace(workspace)
{
    // An app's icon may become available while its card is up. The source is then unchanged, so
    // `force` is needed to get past the early return in showIcon.
    connect(&m_workspace, &Workspace::installedAppsChanged, this,
            [this] { showIcon(m_iconSource, true); });
    // As a focus scope the view passes keys to the reason field while that has the focus, and
    // otherwise receives them itself in keyPressEvent.
    setFlag(ItemIsFocusScope);
    setFocus(true);

    m_card = new RoundedBox(this);
    m_card->setPosition(QPointF(around, around));
    m_card->setWidth(cardWidth);
    m_card->setRadius(cardRadius);
    m_card->setBorderWidth(1);

    m_appIcon = new AppIconPicture(m_card);
    m_appIcon->setObjectName(QStringLiteral("appIcon"));
    m_appIcon->setSize(QSizeF(iconSide, iconSide));
    m_siteIcon = new RoundedBox(m_card);
    m_siteIcon->setObjectName(QStringLiteral("siteIcon"));
    m_siteIcon->setSize(QSizeF(iconSide, iconSide));
    m_siteIcon->setRadius(10);
    m_globe = new SymbolLabel(m_siteIcon);
    m_globe->setName(QStringLiteral("globe"));
    m_globe->setPixelSize(22);
    // Centres the 22 pixel symbol in the 44 pixel box, 11 from the left and the top.
    m_globe->setPosition(QPointF((iconSide - 22) / 2, (iconSide - 22) / 2));

    m_name = label(m_card, QStringLiteral("name"), 15, QFont::DemiBold);
    m_name->setElide(Qt::ElideRight);
    m_ownerSymbol = new SymbolLabel(m_card);
    m_ownerSymbol->setPixelSize(ownerSymbolSize);
    m_ownerLine = label(m_card, QStringLiteral("ownerLine"), 12);
    m_ownerLine->setElide(Qt::ElideRight);

    m_title = label(m_card, QString(), 20, QFont::DemiBold);
    m_title->setText(tr("Stay focused, or switch?"));

    // A plain container, so that the lock and its line show, hide and move as one row; their
    // positions are relative to it.
    m_usedUp = new QQuickItem(m_card);
    m_usedUp->setObjectName(QStringLiteral("usedUp"));
    m_lock = new SymbolLabel(m_usedUp);
    m_lock->setName(QStringLiteral("lock.fill"));
    m_lock->setPixelSize(lockSize);
    m_usedUpLine = label(m_usedUp, QStringLiteral("usedUpLine"), 13);
    m_usedUpLine->setWrap(true);

    m_reason = new LineField(m_card);
    m_reason->setObjectName(QStringLiteral("reason"));
    m_reason->setPixelSize(13);
    m_reason->setPadding(9);
    m_reason->setPlaceholderText(tr("Why switch now?"));
    // The typed text goes to the model and may come back through follow, which compares before it
    // sets the field.
    connect(m_reason, &LineField::textEdited, this, [this] { m_gate.setReason(m_reason->text()); });
    connect(m_reason, &LineField::accepted, this, [this] { m_gate.switchToOwner(); });

    m_stay = new ActionButton(ActionButton::Kind::prominent, m_card);
    m_stay->setObjectName(QStringLiteral("stay"));
    m_stay->setText(tr("Stay"));
    m_stay->label().setColor(Qt::white);
    m_stay->label().setWeight(QFont::Medium);
    m_stay->label().setAlignment(Qt::AlignCenter);
    connect(m_stay, &ActionButton::clicked, this, [this] { m_gate.stay(); });

    m_switch = new ActionButton(ActionButton::Kind::outlined, m_card);
    m_switch->setObjectName(QStringLiteral("switch"));
    m_switch->label().setAlignment(Qt::AlignCenter);
    connect(m_switch, &ActionButton::clicked, this, [this] { m_gate.switchToOwner(); });

    m_allowOnce = textButton(m_card, QStringLiteral("allowOnce"));
    m_allowOnce->setText(tr("Allow once"));
    connect(m_allowOnce, &ActionButton::clicked, this, [this] { m_gate.allowOnce(); });
    m_addToMode = textButton(m_card, QStringLiteral("addToMode"));
    connect(m_addToMode, &ActionButton::clicked, this, [this] { m_gate.addToMode(); });

    m_hint = label(m_card, QStringLiteral("hint"), 11);
    m_hint->setText(tr("Each extra press cuts the wait"));

    connect(&DesktopAppearance::instance(), &DesktopAppearance::darkChanged, this,
            &GateView::restyle);
    // The signals tell only of later changes, so restyle and follow each run once here to fill the
    // card from the present state.
    restyle();
    connect(&m_gate, &GateViewModel::changed, this, &GateView::follow);
    follow();
}

void GateView::restyle()
{
    const bool dark = DesktopAppearance::instance().dark();
    // Opaque: nothing blurs what lies behind it, and text there would read through.
    m_card->setColor(dark ? QColor::fromRgbF(0.17, 0.17, 0.18, 1)
                          : QColor::fromRgbF(0.97, 0.97, 0.98, 1));
    m_card->setBorderColor(dark ? QColor::fromRgbF(1, 1, 1, 0.14)
                                : QColor::fromRgbF(0, 0, 0, 0.08));
    const QColor primary = dark ? QColor::fromRgbF(1, 1, 1, 0.92) : QColor(Qt::black);
    const QColor secondary = secondaryColor(dark);
    m_name->setColor(primary);
    m_title->setColor(primary);
    m_reason->setTextColor(primary);
    m_reason->setFrame(dark ? QColor::fromRgbF(0.215, 0.215, 0.23, 1) : QColor(Qt::white),
                       dark ? QColor::fromRgbF(1, 1, 1, 0.2) : QColor::fromRgbF(0, 0, 0, 0.2), 8);
    m_reason->setPlaceholderColor(dark ? QColor::fromRgbF(1, 1, 1, 0.4)
                                       : QColor::fromRgbF(0, 0, 0, 0.4));
    // The text buttons are coloured through their labels, to match the quiet lines around them.
    for (TextLabel* line : {m_usedUpLine, m_hint, &m_allowOnce->label(), &m_addToMode->label()})
        line->setColor(secondary);
    m_lock->setColor(secondary);
    m_switch->setDark(dark);
}

GateView::~GateView() = default;

void GateView::showIcon(const QString& source, bool force)
{
    // follow runs every second during a countdown; this spares it a new icon lookup each time.
    if (source == m_iconSource && !force)
        return;
    m_iconSource = source;
    // The URL made for an empty id is the part that app icon URLs share. What follows it in
    // `source` is the percent-encoded bundle id, so a tail of "a%20b" stands for "a b". A source
    // without this start leaves the icon empty.
    const QString prefix = AppIconProvider::url(QString());
    QIcon icon;
    if (source.startsWith(prefix)) {
        const QString bundleID = QUrl::fromPercentEncoding(source.mid(prefix.size()).toLatin1());
        // With no icon at hand an empty one is set, which also clears the picture of the app shown
        // before.
        icon = m_workspace.icon(bundleID).value_or(QIcon());
    }
    m_appIcon->setIcon(icon);
}

void GateView::follow()
{
    // This also runs when the gate closes; the model's getters then give empty values, and the
    // view is hidden.
    const bool shown = m_gate.isShown();
    setVisible(shown);

    const QString iconSource = m_gate.iconSource();
    showIcon(iconSource);
    // Exactly one of the two is switched on. relayout gives both the same place, so the texts
    // beside them do not depend on which it is.
    m_appIcon->setVisible(!iconSource.isEmpty());
    m_siteIcon->setVisible(iconSource.isEmpty());
    const QColor owner = m_gate.ownerColor();
    // The box behind the globe takes the owner's colour at 15 percent, and the globe the same
    // colour in full.
    QColor faint = owner;
    faint.setAlphaF(0.15);
    m_siteIcon->setColor(faint);
    m_globe->setColor(owner);

    m_name->setText(m_gate.name());
    m_ownerSymbol->setName(m_gate.ownerSymbol());
    m_ownerSymbol->setColor(owner);
    m_ownerLine->setText(m_gate.ownerLine());
    m_ownerLine->setColor(owner);

    m_usedUpLine->setText(m_gate.usedUpLine());
    m_usedUp->setVisible(!m_gate.usedUpLine().isEmpty());

    const bool reasonRequired = m_gate.reasonRequired();
    m_reason->setVisible(reasonRequired);
    // While the user types, the field already holds this text and is left alone; it is set only
    // when the reason was changed elsewhere, such as being emptied for a new subject.
    if (m_reason->text() != m_gate.reason())
        m_reason->setText(m_gate.reason());
    m_reason->setFocusColor(m_gate.stayColor());
    // Typing goes to the field whenever a reason is asked for.
    m_reason->setFocus(shown && reasonRequired);

    m_stay->setTint(m_gate.stayColor());
    const bool switching = m_gate.isSwitching();
    m_switch->setText(m_gate.switchTitle());
    m_switch->setEnabled(m_gate.switchEnabled());
    // The countdown with every digit in a cell of one width, so the label keeps still as it
    // counts; the button's title otherwise, elided.
    m_switch->label().setEqualDigits(switching);
    m_switch->label().setElide(switching ? Qt::ElideNone : Qt::ElideRight);

    m_addToMode->setText(m_gate.addTitle());
    m_hint->setVisible(switching);
    // Comes last because the new texts change the implicit sizes and the rows shown, and with them
    // the card's height.
    relayout();
}

void GateView::relayout()
{
    const bool shown = m_gate.isShown();
    const qreal left = inset;
    // The top of the next row. Each row up to the two buttons adds its height and rowSpacing. The
    // last rows differ: the hint adds the spacing before itself, so the card ends with just the
    // inset whether or not the hint shows.
    qreal y = inset;

    // The subject: its icon beside its name over the line of the mode it belongs to.
    const qreal nameHeight = m_name->implicitHeight();
    const qreal ownerHeight = std::max(ownerSymbolSize, m_ownerLine->implicitHeight());
    const qreal textHeight = nameHeight + nameSpacing + ownerHeight;
    const qreal headerHeight = std::max(iconSide, textHeight);
    const QPointF icon(left, y + std::round((headerHeight - iconSide) / 2));
    m_appIcon->setPosition(icon);
    m_siteIcon->setPosition(icon);
    const qreal textLeft = left + iconSide + headerSpacing;
    // 336 - 44 - 12 = 280; the owner line, after its symbol and gap, is left with 280 - 12 - 4 =
    // 264. Longer texts are elided.
    const qreal textWidth = innerWidth - iconSide - headerSpacing;
    const qreal textTop = y + std::round((headerHeight - textHeight) / 2);
    m_name->setPosition(QPointF(textLeft, textTop));
    m_name->setSize(QSizeF(textWidth, nameHeight));
    const qreal ownerTop = textTop + nameHeight + nameSpacing;
    m_ownerSymbol->setPosition(
        QPointF(textLeft, ownerTop + std::round((ownerHeight - ownerSymbolSize) / 2)));
    m_ownerLine->setPosition(
        QPointF(textLeft + ownerSymbolSize + ownerSpacing,
                ownerTop + std::round((ownerHeight - m_ownerLine->implicitHeight()) / 2)));
    m_ownerLine->setSize(
        QSizeF(textWidth - ownerSymbolSize - ownerSpacing, m_ownerLine->implicitHeight()));
    y += headerHeight + rowSpacing;

    m_title->setPosition(QPointF(left, y));
    m_title->setSize(QSizeF(innerWidth, m_title->implicitHeight()));
    y += m_title->height() + rowSpacing;

    // isVisible is also false when a parent item is hidden, so while the gate is closed the
    // optional rows take no room.
    if (m_usedUp->isVisible()) {
        const qreal lineWidth = innerWidth - lockSize - lockSpacing;
        // The line wraps, so its height is known only once the width is settled: 336 - 13 - 6 =
        // 317.
        const qreal lineHeight = m_usedUpLine->heightForWidth(lineWidth);
        const qreal rowHeight = std::max(lockSize, lineHeight);
        m_usedUp->setPosition(QPointF(left, y));
        m_usedUp->setSize(QSizeF(innerWidth, rowHeight));
        m_lock->setPosition(QPointF(0, std::round((rowHeight - lockSize) / 2)));
        m_usedUpLine->setPosition(
            QPointF(lockSize + lockSpacing, std::round((rowHeight - lineHeight) / 2)));
        m_usedUpLine->setSize(QSizeF(lineWidth, lineHeight));
        y += rowHeight + rowSpacing;
    }

    if (m_reason->isVisible()) {
        m_reason->setPosition(QPointF(left, y));
        m_reason->setSize(QSizeF(innerWidth, reasonHeight));
        y += reasonHeight + rowSpacing;
    }

    // Stay and the switch share the row in halves.
    const qreal half = (innerWidth - buttonSpacing) / 2;
    m_stay->setPosition(QPointF(left, y));
    m_stay->setSize(QSizeF(half, m_stay->implicitHeight()));
    m_switch->setPosition(QPointF(left + half + buttonSpacing, y));
    m_switch->setSize(QSizeF(half, m_switch->implicitHeight()));
    y += std::max(m_stay->height(), m_switch->height()) + rowSpacing;

    // Allow once and Add to the mode, centred together.
    const qreal pairWidth =
        m_allowOnce->implicitWidth() + textButtonSpacing + m_addToMode->implicitWidth();
    // The two buttons are centred as one block. With widths of 70 and 110 the pair is 196 wide and
    // starts at 22 + 70 = 92, and the second button at 92 + 70 + 16 = 178.
    const qreal pairLeft = left + centred(innerWidth, pairWidth);
    m_allowOnce->setPosition(QPointF(pairLeft, y));
    m_addToMode->setPosition(
        QPointF(pairLeft + m_allowOnce->implicitWidth() + textButtonSpacing, y));
    y += std::max(m_allowOnce->implicitHeight(), m_addToMode->implicitHeight());

    if (m_hint->isVisible()) {
        y += rowSpacing;
        m_hint->setSize(QSizeF(m_hint->implicitWidth(), m_hint->implicitHeight()));
        m_hint->setPosition(QPointF(left + centred(innerWidth, m_hint->width()), y));
        y += m_hint->height();
    }

    m_card->setHeight(y + inset);
    // A closed gate asks for no room at all, instead of keeping the size of the last card.
    setImplicitSize(shown ? cardWidth + 2 * around : 0, shown ? m_card->height() + 2 * around : 0);
}

void GateView::keyPressEvent(QKeyEvent* event)
{
    // Key_Enter is the one on the numeric keypad.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While a reason is asked for, Return must not count as Stay. Once the countdown runs,
    // reasonRequired is false again and Return does mean Stay. Ignored events go on to the parent
    // item.
    if (!isReturn || !m_gate.isShown() || m_gate.reasonRequired()) {
        event->ignore();
        return;
    }
    event->accept();
    m_gate.stay();
}
