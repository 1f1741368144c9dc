#pragma once

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QRasterWindow>
#include <QTimer>

#include <functional>

// The small window that a system tray embeds for our icon: it draws the icon scaled to fit the
// size the tray gives it, centred, and tells presses on it and when the pointer rests on it. A
// window with an alpha channel draws the icon on transparency, for a tray that blends it; any
// other draws it over the tray's own background, as `background` gives it for the window's size
// (nothing: the palette's window colour). Main thread only.
class TrayIconWindow final : public QRasterWindow {
    Q_OBJECT
public:
    // The icon's size in a panel of the usual thickness.
    static constexpr int requestedSize = 22;

    explicit TrayIconWindow(bool translucent);

    void setIcon(const QIcon& icon);
    const QIcon& icon() const { return m_icon; }
    bool isTranslucent() const { return m_translucent; }

    std::function<QImage(QSize)> background;

Q_SIGNALS:
    void pressed(Qt::MouseButton button, QPoint globalPosition);
    // The pointer has rested on the icon, which lies at `area` of the desktop; and it has left,
    // or pressed.
    void hovered(QRect area);
    void hoverEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QIcon m_icon;
    bool m_translucent = false;
    // The pointer's rest before the tool tip shows, as the desktop's tool tips wait.
    QTimer m_rest;
    // The window's top left on the desktop, as the pointer last showed it.
    QPoint m_origin;
};
