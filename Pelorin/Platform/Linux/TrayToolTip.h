#pragma once

#include <QRasterWindow>
#include <QString>
#include <QStringList>

// The tray icon's tool tip: a small box of text by the icon, in Pelorin's light or dark colours,
// that takes no clicks and no focus. Main thread only.
class TrayToolTip final : public QRasterWindow {
    Q_OBJECT
public:
    TrayToolTip();

    // Shows `text` centred below the icon at `icon` (desktop coordinates), or above it where
    // the screen ends below, kept on the screen: each of its lines on a line of its own.
    void showFor(const QString& text, const QRect& icon, bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Each cut short with an ellipsis where it is very long.
    QStringList m_lines;
    bool m_dark = false;
};
