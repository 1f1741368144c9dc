#include "Pelorin/Core/ModeWallpaper.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/X11PanelWindowing.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/UI/Wallpaper/WallpaperWindow.h"
#include "Support/FakeScreenSource.h"
#include "Support/PointerInput.h"
#include "Support/PressCountingWindow.h"
#include "Support/ToolCheck.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <xcb/shape.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

Mode makeMode(const QString& id, Tint tint)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.tint = tint;
    return mode;
}

} // namespace

class WallpaperWindowX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        PELORIN_REQUIRE(QGuiApplication::platformName() == QLatin1String("xcb"),
                        "Needs the X11 session");
        m_x = XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY(m_x);
        m_windowing = std::make_unique<X11PanelWindowing>(XConnection::shared());
    }

    // With wallpapers on, each screen is covered by a window of the desktop's type on every
    // desktop, which a mode of another colour cross-fades, which lets every click through to the
    // desktop, and which goes once the setting is off.
    void coversTheScreenFadesAndTakesNoClicks()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        PressCountingWindow desktop; // the desktop below, green
        desktop.colour = Qt::darkGreen;
        desktop.setGeometry(screen);
        desktop.create();
        xcb_atom_t desktopType = m_x->ewmh()->_NET_WM_WINDOW_TYPE_DESKTOP;
        xcb_ewmh_set_wm_window_type(m_x->ewmh(), xcb_window_t(desktop.winId()), 1, &desktopType);
        m_x->flush();
        desktop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));

        FakeScreenSource screens;
        screens.setScreens({{1u, screen, screen}});
        Defaults defaults{QString()};
        QQmlEngine engine;
        ModeWallpaper wallpaper(defaults, screens, SystemClock::shared(),
                                QStringLiteral(PELORIN_SOURCE_DIR "/Pelorin/wallpapers"));
        QList<QPointer<QQuickWindow>> windows;
        wallpaper.makeWindow = [&](const ScreenInfo& info, const QString& picture) {
            auto window = std::make_unique<WallpaperWindow>(
                *m_windowing, info, picture, [&engine]() -> QQuickItem* {
                    QQmlComponent component(
                        &engine, QUrl(QStringLiteral("qrc:/Pelorin/UI/WallpaperView.qml")));
                    auto* item = qobject_cast<QQuickItem*>(component.create());
                    if (!item)
                        qFatal("%s", qPrintable(component.errorString()));
                    return item;
                });
            windows.append(&window->window());
            return window;
        };

        wallpaper.set(true, makeMode("mail", Tint::coral));
        QCOMPARE(windows.size(), 1);
        QQuickWindow* window = windows.first();
        const auto id = xcb_window_t(window->winId());
        QTRY_VERIFY(isViewable(id));
        desktop.lower();

        const auto types = m_x->values32(id, m_x->ewmh()->_NET_WM_WINDOW_TYPE);
        QCOMPARE(types, std::optional<QList<uint32_t>>(QList<uint32_t>{desktopType}));
        QCOMPARE(m_x->values32(id, m_x->ewmh()->_NET_WM_DESKTOP),
                 std::optional<QList<uint32_t>>(QList<uint32_t>{0xFFFFFFFF}));
        const auto states = m_x->values32(id, m_x->ewmh()->_NET_WM_STATE);
        QVERIFY(states);
        for (const xcb_atom_t state :
             {m_x->ewmh()->_NET_WM_STATE_BELOW, m_x->ewmh()->_NET_WM_STATE_SKIP_TASKBAR,
              m_x->ewmh()->_NET_WM_STATE_SKIP_PAGER})
            QVERIFY(states->contains(state));
        QCOMPARE(window->geometry(), screen);
        QCOMPARE(inputShapeCount(id), 0);

        // Coral fills the screen, then blue fades in over it (the pictures are decoded off the main
        // thread: on a busy machine that takes seconds).
        const QPoint middle = screen.center();
        QTRY_VERIFY_WITH_TIMEOUT(isCoral(pixel(middle)), 20000);
        wallpaper.apply(makeMode("writing", Tint::blue));
        QCOMPARE(windows.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(pixel(middle)), 20000);
        QTRY_VERIFY(isBlue(pixel(screen.topLeft() + QPoint(2, 2))));
        QTRY_VERIFY(isBlue(pixel(screen.bottomRight() - QPoint(2, 2))));

        // A click on the picture reaches the desktop below.
        PointerInput::click(middle);
        QTRY_COMPARE(desktop.presses, 1);

        wallpaper.set(false, std::nullopt);
        QCOMPARE(wallpaper.windowCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(windows.first().isNull(), 3000);
        QTRY_VERIFY(isGreen(pixel(middle)));
    }

private:
    static QColor pixel(QPoint point)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, point.x(), point.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    }
    static bool isCoral(const QColor& c)
    {
        return c.red() > c.green() + 40 && c.red() > c.blue() + 40;
    }
    static bool isBlue(const QColor& c)
    {
        return c.blue() > c.red() + 40 && c.blue() > c.green() + 10;
    }
    static bool isGreen(const QColor& c)
    {
        return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
    }

    bool isViewable(xcb_window_t window)
    {
        xcb_connection_t* c = m_x->connection();
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    int inputShapeCount(xcb_window_t window)
    {
        xcb_connection_t* c = m_x->connection();
        XcbReply<xcb_shape_get_rectangles_reply_t> shape(xcb_shape_get_rectangles_reply(
            c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr));
        return shape ? xcb_shape_get_rectangles_rectangles_length(shape.get()) : -1;
    }

    std::unique_ptr<XConnection> m_x;
    std::unique_ptr<X11PanelWindowing> m_windowing;
};

QTEST_MAIN(WallpaperWindowX11Test)
#include "WallpaperWindowX11Test.moc"
