/*
 * Keeps one tile per preview, in a row or a column, and publishes the space they need as its
 * implicit size. A new source or a change in its previews leads to refill, which matches the tiles
 * to the list and then calls layout. A change of direction needs layout alone, which works from
 * the stored list.
 */
#include "Pelorin/UI/Dock/PreviewStrip.h"

#include "Pelorin/UI/Dock/PreviewTile.h"
#include "Pelorin/UI/Dock/ShownPreviews.h"

#include <algorithm>

PreviewStrip::PreviewStrip(QQuickItem* parent) : QQuickItem(parent)
{
    // With no tiles yet, the implicit size is the padding alone.
    layout();
}

void PreviewStrip::setShown(ShownPreviews* shown)
{
    if (shown == m_shown)
        return;
    if (m_shown)
        disconnect(m_shown, nullptr, this, nullptr);
    m_shown = shown;
    if (shown)
        connect(shown, &ShownPreviews::previewsChanged, this, &PreviewStrip::refill);
    Q_EMIT shownChanged();
    refill();
}

void PreviewStrip::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    Q_EMIT verticalChanged();
    layout();
}

void PreviewStrip::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    for (PreviewTile* tile : std::as_const(m_tiles))
        tile->setDark(dark);
    Q_EMIT darkChanged();
}

// Sums lengths along the strip and takes the largest across it. Gaps stand only between tiles:
// three in a row are three tile widths plus two spacings wide.
QSizeF PreviewStrip::tilesSize(const QVariantList& previews, bool vertical)
{
    qreal along = 0;
    qreal across = 0;
    for (qsizetype i = 0; i < previews.size(); ++i) {
        const qreal width = PreviewTile::tileWidth;
        const qreal height = PreviewTile::heightFor(
            previews.at(i).toMap().value(QStringLiteral("height")).toDouble());
        const qreal gap = i > 0 ? spacing : 0;
        if (vertical) {
            along += height + gap;
            across = std::max(across, width);
        } else {
            along += width + gap;
            across = std::max(across, height);
        }
    }
    return vertical ? QSizeF(across, along) : QSizeF(along, across);
}

void PreviewStrip::refill()
{
    m_previews = m_shown ? m_shown->previewMaps() : QVariantList();
    const QVariantList& previews = m_previews;
    // The tiles there are show the new previews; only what is missing or left over is made or
    // dropped.
    while (m_tiles.size() > previews.size())
        delete m_tiles.takeLast();
    while (m_tiles.size() < previews.size()) {
        auto* tile = new PreviewTile(this);
        // setDark reaches only tiles that exist at the time, so a new one is given the current
        // scheme here.
        tile->setDark(m_dark);
        connect(tile, &PreviewTile::clicked, this, &PreviewStrip::picked);
        m_tiles.append(tile);
    }
    // Previews are set before the layout, which reads each tile's height and width.
    for (qsizetype i = 0; i < previews.size(); ++i)
        m_tiles.at(i)->setPreview(previews.at(i).toMap());
    layout();
}

void PreviewStrip::layout()
{
    // In a row the tiles line up at their tops; in a column they are centred, and all are as
    // wide.
    QPointF at(padding, padding);
    for (PreviewTile* tile : std::as_const(m_tiles)) {
        tile->setPosition(at);
        if (m_vertical)
            at.ry() += tile->height() + spacing;
        else
            at.rx() += tile->width() + spacing;
    }
    // The size is computed from the previews while positions use the tiles' own sizes, so
    // PreviewTile::heightFor has to agree with the tiles' real heights.
    const QSizeF tiles = tilesSize(m_previews, m_vertical);
    setImplicitSize(tiles.width() + 2 * padding, tiles.height() + 2 * padding);
}
