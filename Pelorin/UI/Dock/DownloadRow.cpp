/*
 * Builds one row of the Downloads list from a model entry and shows it with child items: a rounded
 * ground, an icon and one or two text labels. Hover and dark mode lead to restyle(), size changes
 * to relayout(). The mouse events share m_pressed: a press sets it, and a release on the row
 * becomes a click only if no drag or lost grab cleared it first. Opening the entry is left to
 * whoever listens to clicked().
 */
#include "Pelorin/UI/Dock/DownloadRow.h"

#include "Pelorin/UI/Kit/AppIconPicture.h"
#include "Pelorin/UI/Kit/ButtonAccessible.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"
#include "Pelorin/UI/Kit/TextLabel.h"
#include "Pelorin/UI/Windowing/FileDrag.h"

#include <QAccessible>
#include <QIcon>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal iconSide = 28;
constexpr qreal inset = 6;   // the icon's and the text's distance from the row's sides
constexpr qreal padding = 4; // above and below the line
constexpr qreal gap = 8;     // between the icon and the text
constexpr qreal lineGap = 1; // between the name and the date
constexpr qreal groundRadius = 6;

// Qt asks with each class name up an object's inheritance chain, so the name check is what makes
// the static_cast valid. Null lets Qt go on to other factories.
QAccessibleInterface* rowAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(DownloadRow::staticMetaObject.className())) {
        auto* row = static_cast<DownloadRow*>(object);
        return new ButtonAccessible(row,
                                    {[row] { return row->name(); },
                                     [row] { return row->pressed(); },
                                     [row] { row->press(); },
                                     {},
                                     {}});
    }
    return nullptr;
}

} // namespace

DownloadRow::DownloadRow(const QVariantMap& entry, QQuickItem* parent)
    : QQuickItem(parent),
      m_name(entry.value(QStringLiteral("name")).toString()),
      m_url(entry.value(QStringLiteral("url")).toUrl()),
      m_ground(new RoundedLayers(this)),
      m_icon(new AppIconPicture(this)),
      m_nameLabel(new TextLabel(this)),
      m_dateLabel(new TextLabel(this))
{
    // The static's initializer runs once per process, at the first row, so later rows don't
    // install the factory again.
    static const bool accessible = (QAccessible::installFactory(&rowAccessible), true);
    Q_UNUSED(accessible)
    setObjectName(QStringLiteral("download:") + m_name);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);

    m_icon->setSize(QSizeF(iconSide, iconSide));
    m_kindIcon = entry.value(QStringLiteral("icon")).value<QIcon>();
    m_icon->setIcon(m_kindIcon);
    m_nameLabel->setObjectName(QStringLiteral("name"));
    m_nameLabel->setPixelSize(13);
    m_nameLabel->setElide(Qt::ElideMiddle);
    m_nameLabel->setText(m_name);
    m_dateLabel->setObjectName(QStringLiteral("date"));
    m_dateLabel->setPixelSize(11);
    m_dateLabel->setText(entry.value(QStringLiteral("dateText")).toString());
    m_dateLabel->setVisible(hasDate());

    // The name's line and the date's under it, beside the icon, centred together on it.
    setImplicitHeight(std::max(iconSide, textHeight()) + 2 * padding);
    restyle();
    relayout();
}

bool DownloadRow::hasDate() const
{
    return !m_dateLabel->text().isEmpty();
}

// With a name line of 16 and a date line of 14 this gives 16 + 1 + 14 = 31, more than the icon's
// 28, so the row's implicit height is 31 + 8 = 39. Without a date the icon decides: 28 + 8 = 36.
qreal DownloadRow::textHeight() const
{
    return m_nameLabel->implicitHeight()
        + (hasDate() ? lineGap + m_dateLabel->implicitHeight() : 0);
}

void DownloadRow::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    restyle();
}

void DownloadRow::restyle()
{
    const qreal lit = m_hovered ? 0.08 : 0;
    RoundedLayers::Layer ground;
    ground.radius = groundRadius;
    ground.color = m_dark ? QColor::fromRgbF(1, 1, 1, lit) : QColor::fromRgbF(0, 0, 0, lit);
    m_ground->setLayers({ground});
    m_ground->setVisible(m_hovered);
    m_nameLabel->setColor(m_dark ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.88));
    m_dateLabel->setColor(m_dark ? QColor::fromRgbF(1, 1, 1, 0.6)
                                 : QColor::fromRgbF(0, 0, 0, 0.55));
}

void DownloadRow::relayout()
{
    m_ground->setSize(size());
    const qreal lineHeight = height() - 2 * padding;
    const qreal textHeight = this->textHeight();
    m_icon->setPosition(QPointF(inset, padding + (lineHeight - iconSide) / 2));
    const qreal textX = inset + iconSide + gap;
    const qreal textY = padding + (lineHeight - textHeight) / 2;
    // Both insets, the icon and the gap take 12 + 28 + 8 = 48, so a row 296 wide leaves 248, past
    // which the name is shortened. A row narrower than 48 gets 0, not a negative width.
    const qreal textWidth = std::max<qreal>(0, width() - 2 * inset - iconSide - gap);
    m_nameLabel->setPosition(QPointF(textX, textY));
    m_nameLabel->setSize(QSizeF(textWidth, m_nameLabel->implicitHeight()));
    m_dateLabel->setPosition(QPointF(textX, textY + m_nameLabel->implicitHeight() + lineGap));
    m_dateLabel->setSize(QSizeF(m_dateLabel->implicitWidth(), m_dateLabel->implicitHeight()));
}

void DownloadRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void DownloadRow::hoverEnterEvent(QHoverEvent* event)
{
    event->accept();
    setHovered(true);
}

void DownloadRow::hoverLeaveEvent(QHoverEvent* event)
{
    event->accept();
    setHovered(false);
}

void DownloadRow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    // The state and colours are settled before the signal, because the list's handler reads
    // hovered() back.
    m_hovered = hovered;
    restyle();
    Q_EMIT hoveredChanged();
}

void DownloadRow::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Q_EMIT pressedChanged();
}

void DownloadRow::mousePressEvent(QMouseEvent* event)
{
    m_pressedAt = event->position();
    setPressed(true);
    // Accepting makes the row the mouse grabber, so the moves and the release come here even after
    // the pointer has left it.
    event->accept();
}

void DownloadRow::mouseMoveEvent(QMouseEvent* event)
{
    // Held down, the row still knows whether the pointer is on it.
    setHovered(contains(event->position()));
    if (!m_pressed)
        return;
    const QPointF moved = event->position() - m_pressedAt;
    // Each axis is checked by itself: a move of (6, 6) can still end as a click, while (7, 0)
    // starts the drag.
    if (std::abs(moved.x()) > dragThreshold || std::abs(moved.y()) > dragThreshold)
        drag();
}

void DownloadRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    setPressed(false);
    setHovered(contains(event->position()));
    if (wasPressed && contains(event->position()))
        press();
}

void DownloadRow::mouseUngrabEvent()
{
    setPressed(false);
}

void DownloadRow::drag()
{
    // What the drag carries: the file, as a copy.
    setPressed(false);
    // The press has already ended, so further moves can't start a second drag. An unset
    // compositing function counts as no; calling it unchecked would throw.
    FileDrag::exec(this, m_url, m_kindIcon, compositing && compositing());
}
