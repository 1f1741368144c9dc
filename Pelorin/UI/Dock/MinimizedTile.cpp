/*
 * Shows a label and a window badge inside the base tile's holder, fed by a model the tile owns.
 * The dock and the key go down to the model, and its changed signal comes back to restyle, as do
 * the base tile's icon size, position and hover changes. restyle updates the label first and ends
 * in layoutBadge, which measures the label and also runs alone when the label's size changes.
 */
#include "Pelorin/UI/Dock/MinimizedTile.h"

#include "Pelorin/UI/Dock/MinimizedTileModel.h"
#include "Pelorin/UI/Dock/TileLabel.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"
#include "Pelorin/UI/Kit/SymbolLabel.h"

#include <cmath>

MinimizedTile::MinimizedTile(QQuickItem* parent)
    : StackTile(parent),
      m_model(new MinimizedTileModel(this)),
      m_label(new TileLabel(holder())),
      m_badgeLayer(new QQuickItem(holder())),
      m_badge(new RoundedLayers(m_badgeLayer)),
      m_glyph(new SymbolLabel(m_badge))
{
    setObjectName(QStringLiteral("minimizedTile:"));
    setPart(m_model);
    m_badge->setObjectName(QStringLiteral("windowBadge"));
    m_glyph->setName(QStringLiteral("macwindow"));
    m_glyph->setColor(Qt::white);

    connect(this, &StackTile::dockChanged, m_model, [this] { m_model->setDock(dock()); });
    connect(m_model, &MinimizedTileModel::changed, this, &MinimizedTile::restyle);
    connect(this, &StackTile::iconSizeChanged, this, &MinimizedTile::restyle);
    connect(this, &StackTile::positionChanged, this, &MinimizedTile::restyle);
    connect(this, &StackTile::hoveringChanged, this, &MinimizedTile::restyle);
    connect(this, &StackTile::clicked, m_model, &MinimizedTileModel::restore);
    connect(m_label, &QQuickItem::widthChanged, this, &MinimizedTile::layoutBadge);
    connect(m_label, &QQuickItem::heightChanged, this, &MinimizedTile::layoutBadge);
    // None of the signals above has fired yet, so the first look is set by hand.
    restyle();
}

MinimizedTile::~MinimizedTile() = default;

void MinimizedTile::setKey(const QString& key)
{
    if (key == m_key)
        return;
    m_key = key;
    setObjectName(QStringLiteral("minimizedTile:") + key);
    // The model answers with changed, so the tile is already restyled when keyChanged goes out.
    m_model->setKey(key);
    Q_EMIT keyChanged();
}

void MinimizedTile::restyle()
{
    setToolTip(m_model->toolTip());
    setAccessibleName(m_model->accessibleName());
    m_label->setIcon(QVariant::fromValue(m_model->icon()));
    m_label->setHasIcon(m_model->hasIcon());
    m_label->setIconSize(iconSize());
    m_label->setPosition(position());
    m_label->setLifted(hovering());
    m_badgeLayer->setTransformOrigin(TileLabel::liftOrigin(position()));
    // Read after the label has its new size, position and lift, since the scale comes from the
    // label.
    m_badgeLayer->setScale(m_label->liftScale());
    layoutBadge();
}

void MinimizedTile::layoutBadge()
{
    m_badgeLayer->setSize(m_label->size());
    // At icon size 44 the glyph is 11.44 and the disc 17.44 across, which leaves a margin of 3 on
    // each side of the glyph.
    const qreal glyph = 0.26 * iconSize();
    const qreal side = glyph + 6;
    m_badge->setSize({side, side});
    // A disc, drawn as a rounded rectangle of its size is.
    RoundedLayers::Layer disc;
    disc.radius = side / 2;
    disc.color = QColor::fromRgbF(0, 0, 0, 0.55);
    m_badge->setLayers({disc});
    // In the label's bottom-trailing corner, then 2 right and 4 up.
    m_badge->setPosition({m_label->width() - side + 2, m_label->height() - side - 4});
    m_glyph->setPixelSize(glyph);
    m_glyph->setSize({glyph, glyph});
    // Centred, on the whole pixel a text there would be drawn on.
    const qreal offset = qRound((side - glyph) / 2);
    const QPointF badge = m_badge->position();
    // The glyph's position is relative to the badge, so the sum is rounded in the layer's
    // coordinates and the badge's offset taken off again. For a 44 by 44 label at icon size 44 the
    // badge lies at (28.56, 22.56): x is floor(31.56) = 31, hence 2.44, and y is round(25.56) =
    // 26, hence 3.44.
    m_glyph->setPosition(
        {std::floor(badge.x() + offset) - badge.x(), std::round(badge.y() + offset) - badge.y()});
}
