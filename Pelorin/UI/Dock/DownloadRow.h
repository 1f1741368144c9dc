#pragma once

#include <QIcon>
#include <QPointF>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class AppIconPicture;
class RoundedLayers;
class TextLabel;

// One entry of the Downloads list: its kind's icon, its name shortened in the middle to fit, and
// when it came in on a second line when that is known. The row is lit while the pointer is on
// it; a click opens the entry, a drag carries it out as the file. Assistive tools see a button
// named by the entry.
class DownloadRow : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)

public:
    // How far the pointer moves, held down, before the row is dragged.
    static constexpr qreal dragThreshold = 6;

    // `entry`: a row of the Downloads tile's model (url, name, dateText, icon).
    DownloadRow(const QVariantMap& entry, QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    QUrl url() const { return m_url; }
    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    void setDark(bool dark);
    // Whether the desktop blends what Pelorin draws (a compositor runs), asked as a drag starts;
    // unset: it doesn't.
    std::function<bool()> compositing;
    // Does what a click does.
    void press() { Q_EMIT clicked(); }

Q_SIGNALS:
    void clicked();
    void hoveredChanged();
    void pressedChanged();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    bool hasDate() const;
    // The name's line and the date's under it.
    qreal textHeight() const;
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    void restyle();
    void relayout();
    void drag();

    QString m_name;
    QUrl m_url;
    QIcon m_kindIcon;
    RoundedLayers* m_ground;
    AppIconPicture* m_icon;
    TextLabel* m_nameLabel;
    TextLabel* m_dateLabel;
    bool m_dark = false;
    bool m_hovered = false;
    bool m_pressed = false;
    QPointF m_pressedAt;
};
