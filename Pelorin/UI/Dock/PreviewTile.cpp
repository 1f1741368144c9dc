/*
 * Draws one tile out of five child items and turns a press and release on it into a picked id. A
 * new preview map feeds the picture and the title and then goes through layout(), which works from
 * the sizes in the map. A change of theme or hover goes through restyle() instead, which rebuilds
 * colours and moves nothing. The children are made from back to front, since siblings of equal z
 * paint in the order they were added.
 */
#include "Pelorin/UI/Dock/PreviewTile.h"

#include "Pelorin/UI/Dock/PreviewPicture.h"
#include "Pelorin/UI/Kit/ButtonAccessible.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"
#include "Pelorin/UI/Kit/TextLabel.h"

#include <QAccessible>
#include <QImage>
#include <QMouseEvent>

#include <cmath>
#include <utility>

namespace {

constexpr qreal highlightRadius = 10;
constexpr qreal pictureRadius = 6;

// Qt offers each installed factory the class names of an object, so any other class has to get
// null here. The match is also what makes the cast below valid. Both lambdas read the tile when
// called, so the name follows later previews.
QAccessibleInterface* tileAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(PreviewTile::staticMetaObject.className()))
        return nullptr;
    auto* tile = static_cast<PreviewTile*>(object);
    ButtonAccessible::Button described;
    described.name = [tile] { return tile->preview().value(QStringLiteral("title")).toString(); };
    described.press = [tile] { tile->pick(); };
    return new ButtonAccessible(tile, std::move(described));
}

} // namespace

PreviewTile::PreviewTile(QQuickItem* parent)
    : QQuickItem(parent),
      m_highlight(new RoundedLayers(this)),
      m_shadow(new RoundedLayers(this)),
      m_picture(new PreviewPicture(this)),
      m_hairline(new RoundedLayers(this)),
      m_title(new TextLabel(this))
{
    // A local static runs the install once, with the first tile; the comma expression only gives
    // it a value to hold.
    static const bool accessible = (QAccessible::installFactory(&tileAccessible), true);
    Q_UNUSED(accessible)
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_title->setPixelSize(11);
    m_title->setElide(Qt::ElideMiddle);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidth(tileWidth);
    restyle();
}

// The constructor sets just the width; the tile's height comes with its first preview, through
// layout().
void PreviewTile::setPreview(const QVariantMap& preview)
{
    if (preview == m_preview)
        return;
    m_preview = preview;
    setObjectName(QStringLiteral("preview:") + preview.value(QStringLiteral("id")).toString());
    m_picture->setImage(preview.value(QStringLiteral("image")).value<QImage>());
    m_title->setText(preview.value(QStringLiteral("title")).toString());
    layout();
}

void PreviewTile::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    restyle();
}

void PreviewTile::layout()
{
    const qreal pictureWidth = m_preview.value(QStringLiteral("width")).toDouble();
    const qreal pictureHeight = m_preview.value(QStringLiteral("height")).toDouble();
    // A picture 150 tall makes the tile 150 + 6 + 16 + 12 = 184 tall. This has to come first, as
    // the highlight takes its size from the tile.
    setHeight(heightFor(pictureHeight));
    m_highlight->setSize(size());
    // Centred on a whole pixel across the tile, the title below.
    const QPointF picture(padding + std::round((tileWidth - 2 * padding - pictureWidth) / 2),
                          padding);
    // A picture 101 wide leaves (232 - 12 - 101) / 2 = 59.5, rounded to 60, so it starts at x =
    // 66.
    const QSizeF pictureSize(pictureWidth, pictureHeight);
    m_picture->setPosition(picture);
    m_picture->setSize(pictureSize);
    // One lower than the picture, which covers all of the shadow but its bottom edge.
    m_shadow->setPosition(picture + QPointF(0, 1));
    m_shadow->setSize(pictureSize);
    m_hairline->setPosition(picture);
    m_hairline->setSize(pictureSize);
    m_title->setPosition(QPointF(padding, padding + pictureHeight + titleGap));
    m_title->setSize(QSizeF(tileWidth - 2 * padding, titleHeight));
}

void PreviewTile::restyle()
{
    const QColor ink = m_dark ? QColor(Qt::white) : QColor(Qt::black);
    const auto withAlpha = [](QColor colour, float alpha) {
        colour.setAlphaF(alpha);
        return colour;
    };

    // The highlight under the pointer, at once.
    RoundedLayers::Layer highlight;
    highlight.radius = highlightRadius;
    highlight.color = withAlpha(ink, 0.08f);
    // An empty list takes the highlight away, so the item itself can stay in place.
    m_highlight->setLayers(m_hovered ? QList<RoundedLayers::Layer>{highlight}
                                     : QList<RoundedLayers::Layer>{});

    // A soft shadow below the picture.
    RoundedLayers::Layer shadow;
    shadow.radius = pictureRadius;
    shadow.color = QColor::fromRgbF(0, 0, 0, 0.15f);
    m_shadow->setLayers({shadow});

    // A hairline, so that a window as pale as the popover still stands out.
    RoundedLayers::Layer hairline;
    hairline.radius = pictureRadius;
    hairline.borderWidth = 1;
    hairline.borderColor = withAlpha(ink, m_dark ? 0.2f : 0.18f);
    m_hairline->setLayers({hairline});

    m_title->setColor(m_dark ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.85f));
}

void PreviewTile::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    restyle();
}

void PreviewTile::hoverEnterEvent(QHoverEvent* event)
{
    setHovered(true);
    event->ignore();
}

// Repeated moves cost little, since setHovered() restyles only on a change.
void PreviewTile::hoverMoveEvent(QHoverEvent* event)
{
    setHovered(true);
    event->ignore();
}

void PreviewTile::hoverLeaveEvent(QHoverEvent* event)
{
    setHovered(false);
    event->ignore();
}

void PreviewTile::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    // Accepting makes the tile the mouse grabber, so that the release comes here even from outside
    // it.
    event->accept();
}

void PreviewTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the tile cancels the click.
    const bool inside = m_pressed && contains(event->position());
    m_pressed = false;
    if (inside)
        pick();
}

void PreviewTile::pick()
{
    Q_EMIT clicked(m_preview.value(QStringLiteral("id")));
}

// Once the grab is lost the press no longer counts, so a later release can't pick.
void PreviewTile::mouseUngrabEvent()
{
    m_pressed = false;
}
