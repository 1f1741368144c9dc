/*
 * Draws the same box twice and compares the results pixel by pixel: once as an item in a real
 * window that is grabbed back, once by RoundedBox::paint on a white image. Each data row gives a
 * size, a corner radius and a border width. The comparison remembers the largest difference and
 * where it was, so a failure names the worst pixel.
 */
#include "Pelorin/UI/Kit/RoundedBox.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

// A box as the scene draws it: the same pixels as the box painted at its size, whatever its size
// next to its corners.
class RoundedBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Quick takes the graphics backend when the first window is made, so it has to be set
    // before any test runs.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
    void drawsAsPainted_data();
    void drawsAsPainted();
};

void RoundedBoxTest::drawsAsPainted_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<qreal>("border");
    QTest::newRow("wide box") << QSizeF(60, 30) << 10.0 << 1.0;
    QTest::newRow("disc") << QSizeF(15, 15) << 7.5 << 0.0;
    QTest::newRow("disc with a border") << QSizeF(12, 12) << 6.0 << 1.0;
    QTest::newRow("capsule") << QSizeF(40, 15) << 7.5 << 0.0;
    // 20 is more than half of either side (9 and 5), so the drawings agree only if both treat the
    // excess alike.
    QTest::newRow("corners larger than the box") << QSizeF(18, 10) << 20.0 << 1.0;
}

void RoundedBoxTest::drawsAsPainted()
{
    QFETCH(QSizeF, size);
    QFETCH(qreal, radius);
    QFETCH(qreal, border);
    const QColor fill(40, 120, 220);
    const QColor edge(0, 0, 0, 90);
    // The widest box ends at 66, 36, inside the 80 by 50 window, so pixels drawn outside a box are
    // compared too.
    const QPointF at(6, 6);

    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(80, 50);
    RoundedBox box(window.contentItem());
    box.setPosition(at);
    box.setSize(size);
    box.setColor(fill);
    box.setRadius(radius);
    box.setBorderColor(edge);
    box.setBorderWidth(border);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage drawn = window.grabWindow().convertToFormat(QImage::Format_ARGB32);

    QImage painted(drawn.size(), QImage::Format_ARGB32);
    painted.fill(Qt::white);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&painted);
        RoundedBox::paint(painter, QRectF(at, size), fill, edge, border, radius);
    }
    int worst = 0;
    QPoint where;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = painted.pixel(x, y);
            // A pixel counts by its worst channel, not by the sum: (40, 120, 220) against (42,
            // 119, 220) is 2. Alpha is not compared.
            const int off = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
            if (off > worst) {
                worst = off;
                where = QPoint(x, y);
            }
        }
    }
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("off by %1 at %2,%3").arg(worst).arg(where.x()).arg(where.y())));
}

QTEST_MAIN(RoundedBoxTest)
#include "RoundedBoxTest.moc"
