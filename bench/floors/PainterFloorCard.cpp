// The painter floor of a running timer card: the card painted with QPainter on a QRasterWindow.
// Each frame repaints only the card's rectangle, so the window system gets no more damage than
// the liquid makes.

#include "FloorCard.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QSurfaceFormat>
#include <QTimer>

using namespace floorcard;

namespace {

// Draws a still bar and, above it, a card whose liquid moves because a timer marks the card's
// rectangle for repainting every 42 ms. Each repaint works the picture out afresh from two clocks:
// the waves follow the steady clock, the time left follows one started with the window. Nothing
// drawn is remembered between frames, so late or merged repaints can't make the picture drift.
class PainterFloorCard : public QRasterWindow {
public:
    PainterFloorCard()
    {
        // The alpha request must come before the native window exists, and makeDockPanel() creates
        // that through winId().
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
        m_clock.start();
        m_frames.setInterval(frameMs);
        QObject::connect(&m_frames, &QTimer::timeout,
                         [this] { update(cardRect().toAlignedRect()); });
        m_frames.start();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The backing store has cleared the region to transparent.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRegion(event->region());
        painter.setPen(Qt::NoPen);
        // A timer frame damages y 8 to 74 and the bar starts at 86, so the bar is painted only
        // when it is itself exposed.
        if (event->region().intersects(barRect().toAlignedRect())) {
            painter.setBrush(QColor(40, 40, 40, 200));
            painter.drawRoundedRect(barRect(), 14, 14);
        }
        const QRectF card = cardRect();
        if (!event->region().intersects(card.toAlignedRect()))
            return;
        QLinearGradient surface(card.topLeft(), card.bottomLeft());
        surface.setColorAt(0, QColor(250, 250, 252, 235));
        surface.setColorAt(1, QColor(236, 238, 242, 235));
        painter.setBrush(surface);
        painter.drawRoundedRect(card, cardRadius, cardRadius);

        const double t = seconds();
        QColor back = accent();
        back.setAlphaF(0.45 * 0.24);
        painter.setBrush(back);
        painter.drawPolygon(wave(backPhase(t)));
        QLinearGradient front(card.topLeft(), card.bottomLeft());
        front.setColorAt(0, highlight());
        front.setColorAt(1, accent());
        // Opacity fades both gradient stops at once. It has to return to 1 afterwards, or the text
        // would be drawn at 24 % too.
        painter.setOpacity(0.24);
        painter.setBrush(front);
        painter.drawPolygon(wave(frontPhase(t)));
        painter.setOpacity(1);

        QFont font = painter.font();
        font.setPixelSize(int(cardHeight * 0.36));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(QColor(20, 20, 24));
        // After 61.5 s the elapsed time is cut to 61, which leaves 1439 s, shown as 23:59.
        painter.drawText(card.adjusted(10, 8, -10, -8), Qt::AlignLeft | Qt::AlignBottom,
                         countdown(double(m_clock.elapsed()) / 1000));
    }

private:
    QElapsedTimer m_clock;
    QTimer m_frames;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    PainterFloorCard card;
    floordock::makeDockPanel(card, windowWidth, windowHeight);
    card.show();
    return app.exec();
}
