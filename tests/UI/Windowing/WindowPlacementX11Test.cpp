#include "Pelorin/UI/Windowing/WindowPlacement.h"

#include "Pelorin/Platform/Linux/X11PanelWindowing.h"
#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Support/ToolCheck.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QScreen>
#include <QtTest>

using Placed = WindowPlacement::Placed;

Q_DECLARE_METATYPE(Placed)

// Where a titled window first shows: centred in the free area with its frame, the title bar
// inside it, shrunk (down to its minimum) to fit; and a real window of a run's first opening,
// framed by the session's window manager, whose title bar lies on the screen.
class WindowPlacementX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void place_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<Placed>("placed");
        const QSize minimum(820, 560);
        const QMargins frame(1, 22, 1, 1);
        QTest::newRow("room to spare")
            << QSize(940, 700) << frame << QRect(0, 0, 1280, 800) << Placed{{170, 60}, {940, 700}};
        // Above a dock's strip of 92: the frame takes the area's height.
        QTest::newRow("taller than the area with its frame")
            << QSize(940, 700) << frame << QRect(0, 0, 1280, 708) << Placed{{170, 22}, {940, 685}};
        QTest::newRow("beside a left dock") << QSize(940, 700) << frame << QRect(100, 0, 1180, 800)
                                            << Placed{{220, 60}, {940, 700}};
        // Never below its minimum: the title bar stays on the screen, the rest goes below.
        QTest::newRow("a screen smaller than the minimum")
            << QSize(940, 700) << frame << QRect(0, 0, 800, 500) << Placed{{1, 22}, minimum};
        QTest::newRow("no frame told") << QSize(940, 700) << QMargins() << QRect(0, 0, 1280, 708)
                                       << Placed{{170, 4}, {940, 700}};
    }
    void place()
    {
        QFETCH(QSize, size);
        QFETCH(QMargins, frame);
        QFETCH(QRect, area);
        QFETCH(Placed, placed);
        const Placed made = WindowPlacement::place(size, QSize(820, 560), frame, area);
        QCOMPARE(made.position, placed.position);
        QCOMPARE(made.size, placed.size);
    }

    // The first titled window of the run, taller than the screen's free area: its frame lies
    // inside the area, the title bar on the screen.
    void theFirstWindowShowsItsTitleBar()
    {
        PELORIN_REQUIRE(QGuiApplication::platformName() == QLatin1String("xcb"),
                        "Needs the X11 session");
        X11PanelWindowing windowing(XConnection::shared());
        QRasterWindow window;
        window.setTitle(QStringLiteral("Placed"));
        window.resize(940, 790);
        window.setMinimumSize(QSize(820, 560));
        WindowPlacement::bringForward(window, windowing);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!window.frameMargins().isNull());
        QVERIFY(window.frameMargins().top() > 0);
        const QRect area = window.screen()->availableGeometry();
        QTRY_VERIFY2(area.contains(window.frameGeometry()),
                     qPrintable(QStringLiteral("frame %1,%2 %3×%4 outside the free area")
                                    .arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())));
        QVERIFY(qAbs(window.frameGeometry().center().x() - area.center().x()) <= 1);

        // Shown again, it stays where it was.
        window.hide();
        window.setPosition(window.position() + QPoint(10, 10));
        const QPoint moved = window.position();
        WindowPlacement::bringForward(window, windowing);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.position(), moved);
    }

    // On a run's first start the dock reserves its strip a moment after the first window was
    // placed: the window is placed again, its frame inside the area left above the strip.
    void aStripReservedJustAfterMovesTheWindowOutOfIt()
    {
        PELORIN_REQUIRE(QGuiApplication::platformName() == QLatin1String("xcb"),
                        "Needs the X11 session");
        X11PanelWindowing windowing(XConnection::shared());
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect whole = screen->geometry();
        QCOMPARE(screen->availableGeometry(), whole);
        QRasterWindow window;
        window.setTitle(QStringLiteral("Placed first"));
        window.resize(940, whole.height() - 60);
        window.setMinimumSize(QSize(400, 300));
        WindowPlacement::bringForward(window, windowing);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!window.frameMargins().isNull());

        QRasterWindow dock;
        dock.setFlags(Qt::Tool | Qt::FramelessWindowHint);
        dock.setGeometry(whole.left(), whole.bottom() - 91, whole.width(), 92);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        windowing.prepare(dock, 1, false, true);
        windowing.reserveStrip(dock, PanelWindowing::EdgeStrip{
                                         PanelWindowing::EdgeStrip::Edge::bottom, 92, 0,
                                         double(whole.width())});
        QTRY_COMPARE(screen->availableGeometry().height(), whole.height() - 92);
        const QRect area = screen->availableGeometry();
        QTRY_VERIFY2(area.contains(window.frameGeometry()),
                     qPrintable(QStringLiteral("frame ends at %1, the free area at %2")
                                    .arg(window.frameGeometry().bottom())
                                    .arg(area.bottom())));
    }
};

QTEST_MAIN(WindowPlacementX11Test)
#include "WindowPlacementX11Test.moc"
