#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PreviewTile;
class ShownPreviews;

// The row of window pictures in an app button's preview popover, one tile per shown preview,
// stacked when `vertical`; picking a tile reports that preview's id. Its implicit size is
// reckoned from the previews rather than from the laid-out tiles, so that the popover has its
// size before it first shows.
class PreviewStrip : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/ShownPreviews.h")
    Q_PROPERTY(ShownPreviews* shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool vertical READ vertical WRITE setVertical NOTIFY verticalChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    // Around the tiles, and between them.
    static constexpr qreal padding = 10;
    static constexpr qreal spacing = 10;

    explicit PreviewStrip(QQuickItem* parent = nullptr);

    ShownPreviews* shown() const { return m_shown; }
    void setShown(ShownPreviews* shown);
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    bool dark() const { return m_dark; }
    void setDark(bool dark);

    // The room the tiles of `previews` (ShownPreviews' maps) take side by side, or stacked.
    static QSizeF tilesSize(const QVariantList& previews, bool vertical);

    QList<PreviewTile*> tiles() const { return m_tiles; }

Q_SIGNALS:
    void shownChanged();
    void verticalChanged();
    void darkChanged();
    void picked(const QVariant& previewID);

private:
    void refill();
    void layout();

    QPointer<ShownPreviews> m_shown;
    bool m_vertical = false;
    bool m_dark = false;
    QVariantList m_previews;
    QList<PreviewTile*> m_tiles;
};
