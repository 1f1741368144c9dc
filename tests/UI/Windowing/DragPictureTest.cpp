#include "Pelorin/UI/Windowing/DragPicture.h"

#include <QPainter>
#include <QTest>

namespace {

// A red disc filling a square of `side` pixels, its edge soft and its corners clear.
QImage disc(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 30, 30));
    painter.drawEllipse(QRectF(0, 0, side, side));
    return image;
}

} // namespace

// The picture of a drag on a desktop that blends and on one that doesn't: without a compositor
// each pixel is either drawn fully in its own colour or not at all, and the window is cut to the
// drawn ones; with one the picture stays as it is.
class DragPictureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void solidPixels_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QColor>("given");
        QTest::addColumn<QColor>("made");
        const QColor clear(0, 0, 0, 0);
        QTest::newRow("opaque") << QImage::Format_ARGB32 << QColor(20, 40, 60)
                                << QColor(20, 40, 60);
        QTest::newRow("mostly covered: its own colour, opaque")
            << QImage::Format_ARGB32 << QColor(200, 0, 0, 200) << QColor(200, 0, 0);
        QTest::newRow("half covered")
            << QImage::Format_ARGB32 << QColor(0, 0, 200, 128) << QColor(0, 0, 200);
        QTest::newRow("less than half") << QImage::Format_ARGB32 << QColor(0, 0, 200, 127) << clear;
        QTest::newRow("clear") << QImage::Format_ARGB32 << QColor(255, 255, 255, 0) << clear;
        // Stored premultiplied, the colour of a soft edge is darker: it comes back at its own
        // brightness, not blackened.
        QTest::newRow("premultiplied soft edge") << QImage::Format_ARGB32_Premultiplied
                                                 << QColor(200, 100, 0, 160) << QColor(200, 100, 0);
    }
    void solidPixels()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QColor, given);
        QFETCH(QColor, made);
        QImage picture(1, 1, format);
        picture.fill(given);
        const QColor result = DragPicture::solid(picture).pixelColor(0, 0);
        QCOMPARE(result.alpha(), made.alpha());
        if (made.alpha() == 0)
            return;
        QVERIFY2(std::abs(result.red() - made.red()) <= 1
                     && std::abs(result.green() - made.green()) <= 1
                     && std::abs(result.blue() - made.blue()) <= 1,
                 qPrintable(result.name()));
    }

    void withoutACompositorTheWindowIsCutToTheDrawnPixels()
    {
        const DragPicture shown(QPixmap::fromImage(disc(48)), false);
        const QImage made = shown.pixmap().toImage();
        QVERIFY(shown.shape().has_value());
        const QRegion shape = *shown.shape();
        QCOMPARE(made.size(), QSize(48, 48));
        QCOMPARE(shape.boundingRect(), QRect(0, 0, 48, 48));
        // The window shows exactly the pixels the picture draws, each at full strength.
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                const int alpha = qAlpha(made.pixel(x, y));
                QVERIFY2(alpha == 0 || alpha == 255,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                QCOMPARE(shape.contains(QPoint(x, y)), alpha == 255);
            }
        }
        QVERIFY(shape.contains(QPoint(24, 24)));
        for (const QPoint corner : {QPoint(1, 1), QPoint(46, 1), QPoint(1, 46), QPoint(46, 46)})
            QVERIFY(!shape.contains(corner));
    }

    void onAScreenOfTwoDevicePixelsTheShapeCountsLogicalPixels()
    {
        QPixmap picture = QPixmap::fromImage(disc(96));
        picture.setDevicePixelRatio(2);
        const DragPicture shown(picture, false);
        QCOMPARE(shown.pixmap().devicePixelRatio(), 2.0);
        QCOMPARE(shown.shape()->boundingRect(), QRect(0, 0, 48, 48));
        QVERIFY(shown.shape()->contains(QPoint(24, 24)));
        QVERIFY(!shown.shape()->contains(QPoint(1, 1)));
    }

    void withACompositorThePictureStaysSoftAndWhole()
    {
        const QImage picture = disc(48);
        const DragPicture shown(QPixmap::fromImage(picture), true);
        QVERIFY(!shown.shape());
        QCOMPARE(shown.pixmap().toImage().convertToFormat(picture.format()), picture);
    }

    void noPictureShowsNothing()
    {
        const DragPicture bare(QPixmap(), false);
        QVERIFY(bare.pixmap().isNull());
        QVERIFY(bare.shape().has_value() && bare.shape()->isEmpty());
        QVERIFY(DragPicture(QPixmap(), true).pixmap().isNull());
    }
};

QTEST_MAIN(DragPictureTest)
#include "DragPictureTest.moc"
