#include "Pelorin/Core/Widgets/DesktopWidgets.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/X11PanelWindowing.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/UI/Widgets/DesktopWidgetsModel.h"
#include "Pelorin/UI/Widgets/DesktopWidgetsPanel.h"
#include "Support/DockRig.h"
#include "Support/FakeScreenSource.h"
#include "Support/PointerInput.h"
#include "Support/PressCountingWindow.h"
#include "Support/ToolCheck.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <xcb/shape.h>

// The view module is a static library: import its plugin so the engine registers its types.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// Two cards with a gap between them, each counting the presses it gets.
const char* const twoCards = R"(
import QtQuick
Item {
    id: root
    property int presses: 0
    readonly property real cardRadius: 16
    property var cardAreas: [Qt.rect(40, 40, 240, 96), Qt.rect(40, 176, 96, 96)]
    Repeater {
        model: root.cardAreas
        Rectangle {
            required property rect modelData
            x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
            radius: 16
            color: "white"
            TapHandler { onPressedChanged: if (pressed) root.presses++ }
        }
    }
}
)";


} // namespace

class DesktopWidgetsPanelX11Test : public QObject {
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

    void liesBelowWindowsAndTakesClicksOnlyOnItsCards()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The desktop below everything, and an app's window over part of the cards.
        PressCountingWindow desktop;
        desktop.setGeometry(screen);
        desktop.create();
        xcb_atom_t desktopType = m_x->ewmh()->_NET_WM_WINDOW_TYPE_DESKTOP;
        xcb_ewmh_set_wm_window_type(m_x->ewmh(), xcb_window_t(desktop.winId()), 1, &desktopType);
        m_x->flush();
        desktop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));

        FakeScreenSource screens;
        screens.setScreens({{7u, screen, screen}});
        Defaults defaults{QString()};
        DesktopWidgets store(defaults);
        QQmlEngine engine;
        QQuickItem* content = nullptr;
        DesktopWidgetsPanel panel(screens, *m_windowing, store,
                                  [&]() -> QQuickItem* {
                                      QQmlComponent component(&engine);
                                      component.setData(twoCards, QUrl());
                                      content = qobject_cast<QQuickItem*>(component.create());
                                      return content;
                                  });
        // No view while the desktop holds no widget; the first one makes it.
        QVERIFY(!content);
        store.add({DockWidget::clock, WidgetSize::medium}, QStringLiteral("work"));
        QVERIFY(content);
        panel.orderFrontRegardless();
        const auto id = xcb_window_t(panel.window().winId());
        QTRY_VERIFY(isViewable(id));

        // Kept below the ordinary windows, on every desktop (the window manager may keep that
        // in the desktop alone), off the task bar and pager.
        const auto states = m_x->values32(id, m_x->ewmh()->_NET_WM_STATE);
        QVERIFY(states);
        for (const xcb_atom_t state :
             {m_x->ewmh()->_NET_WM_STATE_BELOW, m_x->ewmh()->_NET_WM_STATE_SKIP_TASKBAR,
              m_x->ewmh()->_NET_WM_STATE_SKIP_PAGER})
            QVERIFY(states->contains(state));
        QVERIFY(!states->contains(m_x->ewmh()->_NET_WM_STATE_ABOVE));
        QCOMPARE(m_x->values32(id, m_x->ewmh()->_NET_WM_DESKTOP),
                 std::optional<QList<uint32_t>>(QList<uint32_t>{0xFFFFFFFF}));
        QTRY_COMPARE(inputShape(id), (QList<QRect>{{40, 40, 240, 96}, {40, 176, 96, 96}}));
        // Without a compositor only the cards show: the window is shaped to them.
        if (!m_windowing->isCompositing()) {
            QRegion drawn;
            for (const QRect& rect : shape(id, XCB_SHAPE_SK_BOUNDING))
                drawn += rect;
            QVERIFY(drawn.contains(QPoint(160, 88)));
            QVERIFY(!drawn.contains(QPoint(100, 156)));
            QVERIFY(!drawn.contains(QPoint(600, 400)));
            QVERIFY(!drawn.contains(QPoint(41, 41))); // the rounded corner
        }

        PressCountingWindow app;
        app.colour = Qt::darkGreen;
        app.setFlags(Qt::Window | Qt::FramelessWindowHint);
        app.setGeometry(screen.x() + 200, screen.y() + 20, 300, 300);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        panel.orderFrontRegardless();

        const QPoint origin = panel.window().position();
        // On a card: the panel's card takes it.
        PointerInput::click(origin + QPoint(100, 80));
        QTRY_COMPARE(content->property("presses").toInt(), 1);
        // Between the cards: the desktop below gets it.
        PointerInput::click(origin + QPoint(100, 156));
        QTRY_COMPARE(desktop.presses, 1);
        // Where the app's window covers a card: the window, which stays above.
        PointerInput::click(origin + QPoint(250, 80));
        QTRY_COMPARE(app.presses, 1);
        QCOMPARE(content->property("presses").toInt(), 1);

        // While a card's details are open the panel stands above the app's window, and goes
        // back below it after.
        const auto appID = xcb_window_t(app.winId());
        QVERIFY(stackIndex(id) < stackIndex(appID));
        panel.setLifted(true);
        QTRY_VERIFY(stackIndex(id) > stackIndex(appID));
        PointerInput::click(origin + QPoint(250, 80));
        QTRY_COMPARE(content->property("presses").toInt(), 2);
        panel.setLifted(false);
        QTRY_VERIFY(stackIndex(id) < stackIndex(appID));
        PointerInput::click(origin + QPoint(250, 80));
        QTRY_COMPARE(app.presses, 2);
        QCOMPARE(content->property("presses").toInt(), 2);

        // Without cards it leaves the screen.
        content->setProperty("cardAreas", QVariantList());
        QTRY_VERIFY(!panel.isShown());
    }

    // The real view: a widget added to the current mode's desktop list shows on the panel, and
    // the user drags the stack to another place, which is kept.
    void showsAddedWidgetsAndMovesTheStackByDrag()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        DockRig rig;
        DesktopWidgets& store = rig.widgets.desktop();
        FakeScreenSource screens;
        screens.setScreens({{1u, screen, screen}});
        QQmlEngine engine;
        DesktopWidgetsPanel panel(
            screens, *m_windowing, store, [&]() -> QQuickItem* {
                QQmlComponent component(
                    &engine, QUrl(QStringLiteral("qrc:/Pelorin/UI/DesktopWidgetsView.qml")));
                auto* model = new DesktopWidgetsModel(rig.parts());
                auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
                    {{QStringLiteral("desktop"), QVariant::fromValue<QObject*>(model)}}));
                if (!item)
                    qFatal("%s", qPrintable(component.errorString()));
                model->setParent(item);
                return item;
            });
        panel.orderFrontRegardless();
        QVERIFY(!panel.isShown());

        store.add({DockWidget::clock, WidgetSize::medium}, rig.engine.current().id);
        QTRY_VERIFY(panel.isShown());
        const auto id = xcb_window_t(panel.window().winId());
        QTRY_VERIFY(isViewable(id));
        // In the top-right corner, 24 inside.
        const int right = screen.width() - 24;
        QTRY_COMPARE(inputShape(id), (QList<QRect>{{right - 240, 24, 240, 96}}));

        const QPoint origin = panel.window().position();
        PointerInput::drag(origin + QPoint(right - 120, 72), origin + QPoint(right - 320, 172));
        QTRY_VERIFY(std::abs(store.offset().width() + 200) <= 2 && store.offset().height() == 100);
        QTRY_COMPARE(inputShape(id).value(0).topLeft(),
                     QPoint(right - 240 + int(store.offset().width()), 124));
    }

    void followsTheChosenDisplay()
    {
        FakeScreenSource screens;
        const ScreenInfo first{1u, QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 760)};
        const ScreenInfo second{2u, QRectF(1280, 0, 800, 600), QRectF(1280, 0, 800, 600)};
        screens.setScreens({first, second});
        Defaults defaults{QString()};
        DesktopWidgets store(defaults);
        DesktopWidgetsPanel panel(screens, *m_windowing, store, {});
        QCOMPARE(panel.frame(), first.visibleFrame);
        store.setDisplay(2u);
        QCOMPARE(panel.frame(), second.visibleFrame);
        // Unplugged: the first screen; plugged back in: there again.
        screens.setScreens({first});
        QCOMPARE(panel.frame(), first.visibleFrame);
        screens.setScreens({first, second});
        QCOMPARE(panel.frame(), second.visibleFrame);
        store.setDisplay(std::nullopt);
        QCOMPARE(panel.frame(), first.visibleFrame);
    }

private:
    // Where the window stands in the window manager's stacking list, bottom first; -1 when absent.
    qsizetype stackIndex(xcb_window_t window) const
    {
        const auto list = m_x->values32(m_x->root(), m_x->ewmh()->_NET_CLIENT_LIST_STACKING);
        return list ? list->indexOf(window) : -1;
    }

    bool isViewable(xcb_window_t window)
    {
        xcb_connection_t* c = m_x->connection();
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QList<QRect> inputShape(xcb_window_t window) { return shape(window, XCB_SHAPE_SK_INPUT); }

    QList<QRect> shape(xcb_window_t window, xcb_shape_kind_t kind)
    {
        xcb_connection_t* c = m_x->connection();
        XcbReply<xcb_shape_get_rectangles_reply_t> shape(
            xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, kind), nullptr));
        QList<QRect> rectangles;
        if (!shape)
            return rectangles;
        const xcb_rectangle_t* data = xcb_shape_get_rectangles_rectangles(shape.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(shape.get()); ++i)
            rectangles.append(QRect(data[i].x, data[i].y, data[i].width, data[i].height));
        std::sort(rectangles.begin(), rectangles.end(),
                  [](const QRect& a, const QRect& b) { return a.y() < b.y(); });
        return rectangles;
    }

    std::unique_ptr<XConnection> m_x;
    std::unique_ptr<X11PanelWindowing> m_windowing;
};

QTEST_MAIN(DesktopWidgetsPanelX11Test)
#include "DesktopWidgetsPanelX11Test.moc"
