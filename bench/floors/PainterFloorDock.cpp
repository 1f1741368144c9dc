// The painter floor: an 8-icon magnifying dock painted with QPainter on a QRasterWindow. A
// pointer move repaints only the rectangles of the icons whose size changed (as drawn before and
// after), so the window system gets the least damage the picture allows.

#include "FloorDock.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRasterWindow>
#include <QRegion>
#include <QSurfaceFormat>

#include <array>

using namespace floordock;

namespace {

// Keeps the scale each icon was last given and turns pointer moves into changes of those scales. A
// move or a leave goes to pointAt(), which stores the new scales and requests a repaint of the old
// and new places; paintEvent() then draws from the stored scales alone.
class PainterFloorDock : public QRasterWindow {
public:
    PainterFloorDock()
    {
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
        // The resting scale is what scaleAt() gives with the pointer away, so a leave before any
        // move damages nothing.
        m_scales.fill(1);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Leave)
            pointAt(-1);
        return QRasterWindow::event(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override { pointAt(event->position().x()); }

    void paintEvent(QPaintEvent* event) override
    {
        // The backing store has cleared the region to transparent.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRegion(event->region());
        const QRectF bar(padding / 2, windowHeight - barHeight, windowWidth - padding,
                         barHeight);
        if (event->region().intersects(bar.toAlignedRect())) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(40, 40, 40, 200));
            painter.drawRoundedRect(bar, 14, 14);
        }
        QFont font = painter.font();
        for (int i = 0; i < iconCount; ++i) {
            const QRectF icon = iconRect(i, m_scales[std::size_t(i)]);
            // Grown neighbours can overlap, so an icon that didn't change is still redrawn where
            // it touches the damage. Later icons lie over earlier ones.
            if (!event->region().intersects(icon.toAlignedRect()))
                continue;
            painter.setPen(Qt::NoPen);
            painter.setBrush(colours()[std::size_t(i)]);
            painter.drawRoundedRect(icon, icon.width() * 0.22, icon.width() * 0.22);
            font.setPixelSize(int(std::lround(11 * m_scales[std::size_t(i)])));
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(icon, Qt::AlignCenter, labels()[i]);
        }
    }

private:
    void pointAt(double x)
    {
        QRegion damage;
        for (int i = 0; i < iconCount; ++i) {
            const double scale = scaleAt(i, x);
            double& shown = m_scales[std::size_t(i)];
            // Exact comparison works because icons out of reach get exactly 1 each time. With the
            // pointer at x 38, over the middle of icon 0, the scales are 1.3, 1.225, 1.075 and
            // then 1, so from rest only three icons are damaged.
            if (scale == shown)
                continue;
            // The old place must be added before `shown` is overwritten, or the larger icon's
            // edges would stay on screen after it shrinks.
            damage += iconRect(i, shown).toAlignedRect().adjusted(-1, -1, 1, 1);
            damage += iconRect(i, scale).toAlignedRect().adjusted(-1, -1, 1, 1);
            shown = scale;
        }
        if (!damage.isEmpty())
            update(damage);
    }

    std::array<double, iconCount> m_scales;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    PainterFloorDock dock;
    makeDockPanel(dock);
    dock.show();
    return app.exec();
}
