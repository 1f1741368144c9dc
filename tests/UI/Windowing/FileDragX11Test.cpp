#include "Pelorin/UI/Windowing/FileDrag.h"

#include "Support/ToolCheck.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

namespace {

// A red disc on a clear square: the picture of a file's kind, as an icon theme gives one.
QIcon discIcon()
{
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 30, 30));
    painter.drawEllipse(QRectF(0, 0, 64, 64));
    return QIcon(picture);
}

// The window Qt shows the drag's picture in, while a drag runs.
QWindow* pictureWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->inherits("QShapedPixmapWindow"))
            return window;
    }
    return nullptr;
}

} // namespace

// A file dragged out of Pelorin on a desktop without a compositor: the picture beside the pointer
// is the file's icon alone, its window cut to the icon's drawn pixels, with no square around it.
class FileDragX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theIconShowsWithoutASquare()
    {
        PELORIN_REQUIRE(QGuiApplication::platformName() == QLatin1String("xcb"),
                        "Needs the X11 session");
        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCursor::setPos(window.mapToGlobal(QPoint(100, 100)));

        // Looked at inside the drag's own loop, which Escape ends.
        std::optional<QRegion> mask;
        QTimer look;
        look.setInterval(50);
        int looks = 0;
        connect(&look, &QTimer::timeout, this, [&] {
            QWindow* picture = pictureWindow();
            if (picture || ++looks > 60) {
                if (picture)
                    mask = picture->mask();
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&window, &escape);
            }
        });
        look.start();
        FileDrag::exec(window.contentItem(), QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                       discIcon(), false);
        look.stop();

        QVERIFY2(mask, "no picture showed while the drag ran");
        const int side = FileDrag::pictureSide;
        QVERIFY(mask->contains(QPoint(side / 2, side / 2)));
        for (const QPoint corner : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1),
                                    QPoint(side - 1, side - 1)})
            QVERIFY2(!mask->contains(corner), "the square around the icon shows");
        QVERIFY(!pictureWindow());
    }
};

QTEST_MAIN(FileDragX11Test)
#include "FileDragX11Test.moc"
