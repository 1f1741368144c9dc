#pragma once

#include <QRasterWindow>
#include <QString>

// The tray icon's tool tip: a small box of text by the icon, in the desktop's light or dark
// colours, that takes no clicks and no focus. Main thread only.
class TrayToolTip final : public QRasterWindow {
    Q_OBJECT
public:
    TrayToolTip();

    // Shows `text` centred below the icon at `icon` (desktop coordinates), or above it where
    // the screen ends below, kept on the screen.
    void showFor(const QString& text, const QRect& icon, bool dark);
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_dark = false;
};
