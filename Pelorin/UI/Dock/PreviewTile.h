#pragma once

#include <QQuickItem>
#include <QVariant>
#include <QVariantMap>

class PreviewPicture;
class RoundedLayers;
class TextLabel;

// One window in the preview popover: its picture with a soft shadow and a hairline, its title
// below, elided in the middle, and a highlight under the pointer. A click reports the preview's
// id. The pointer is only noted, never taken, so that the popover around it still sees it.
// Assistive tools see a button named by the window's title, pressed to pick the window.
class PreviewTile : public QQuickItem {
    Q_OBJECT

public:
    // Room around the picture and the title.
    static constexpr qreal padding = 6;
    static constexpr qreal titleHeight = 16;
    // Between the picture and its title.
    static constexpr qreal titleGap = 6;
    // As wide as the widest picture, so that titles have the same room.
    static constexpr qreal tileWidth = 220 + 2 * padding;

    explicit PreviewTile(QQuickItem* parent = nullptr);

    // How tall a tile stands around a picture `pictureHeight` tall.
    static qreal heightFor(qreal pictureHeight)
    {
        return pictureHeight + titleGap + titleHeight + 2 * padding;
    }

    // One of ShownPreviews' maps: id, title, image, width and height.
    QVariantMap preview() const { return m_preview; }
    void setPreview(const QVariantMap& preview);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool hovered() const { return m_hovered; }

    // Picks the window, as a click does.
    void pick();

Q_SIGNALS:
    void clicked(const QVariant& previewID);

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    void setHovered(bool hovered);
    void restyle();
    void layout();

    RoundedLayers* m_highlight;
    RoundedLayers* m_shadow;
    PreviewPicture* m_picture;
    RoundedLayers* m_hairline;
    TextLabel* m_title;
    QVariantMap m_preview;
    bool m_dark = false;
    bool m_hovered = false;
    bool m_pressed = false;
};
