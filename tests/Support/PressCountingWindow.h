#pragma once

#include <QColor>
#include <QRasterWindow>

// A plain window of one colour that counts the presses it gets: the desktop below a test's
// windows (typed so by the test) or an app's window over them.
class PressCountingWindow final : public QRasterWindow {
public:
    int presses = 0;
    QColor colour = QColor(0x33, 0x66, 0xcc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
