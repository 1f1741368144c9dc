#include "Pelorin/Core/Widgets/DesktopWidgets.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/Linux/DesktopInterfaceSettings.h"
#include "Pelorin/Platform/Linux/QtScreenSource.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/X11PanelWindowing.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/UI/Widgets/CardShellModel.h"
#include "Pelorin/UI/Widgets/DesktopWidgetsModel.h"
#include "Pelorin/UI/Widgets/DesktopWidgetsPanel.h"
#include "Support/DockRig.h"
#include "Support/FakeScreenSource.h"
#include "Support/PointerInput.h"
#include "Support/PressCountingWindow.h"
#include "Support/ToolCheck.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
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

// Makes the real desktop widgets view over the rig's parts.
DesktopWidgetsPanel::Content desktopView(QQmlEngine& engine, DockRig& rig)
{
    return [&engine, &rig]() -> QQuickItem* {
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/Pelorin/UI/DesktopWidgetsView.qml")));
        auto* model = new DesktopWidgetsModel(rig.parts());
        auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("desktop"), QVariant::fromValue<QObject*>(model)}}));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        model->setParent(item);
        return item;
    };
}

// The real view on a panel over the whole first screen, over the parts of a rig of its own.
struct RealPanel {
    explicit RealPanel(PanelWindowing& windowing)
        : panel(screens, windowing, rig.widgets.desktop(), desktopView(engine, rig))
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        screens.setScreens({{1u, screen, screen}});
    }

    DockRig rig;
    FakeScreenSource screens;
    QQmlEngine engine;
    DesktopWidgetsPanel panel;
};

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
        RealPanel real(*m_windowing);
        DockRig& rig = real.rig;
        DesktopWidgets& store = rig.widgets.desktop();
        DesktopWidgetsPanel& panel = real.panel;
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

    // Twelve cards of mixed sizes beside a dock at the bottom or on the left of 1280 × 800: the
    // panel covers the work area the docks leave, and every card stands inside it, in columns,
    // none over another.
    void keepsTwelveCardsInsideTheWorkArea_data()
    {
        QTest::addColumn<PanelWindowing::EdgeStrip::Edge>("edge");
        QTest::newRow("dock at the bottom") << PanelWindowing::EdgeStrip::Edge::bottom;
        QTest::newRow("dock on the left") << PanelWindowing::EdgeStrip::Edge::left;
    }

    void keepsTwelveCardsInsideTheWorkArea()
    {
        QFETCH(PanelWindowing::EdgeStrip::Edge, edge);
        const bool bottom = edge == PanelWindowing::EdgeStrip::Edge::bottom;
        constexpr int thickness = 92;

        PressCountingWindow dock;
        const QRect workArea = keepStrip(dock, edge, thickness);
        QTRY_COMPARE(netWorkArea(), workArea);

        DesktopInterfaceSettings interface(QDBusConnection::sessionBus(), QStringLiteral("true"));
        QtScreenSource screens(interface);
        QTRY_COMPARE(screens.screens().value(0).visibleFrame, QRectF(workArea));
        DockRig rig;
        DesktopWidgets& store = rig.widgets.desktop();
        store.setCorner(bottom ? DesktopWidgets::Corner::topRight
                               : DesktopWidgets::Corner::topLeft);
        QQmlEngine engine;
        DesktopWidgetsPanel panel(screens, *m_windowing, store, desktopView(engine, rig));
        panel.orderFrontRegardless();
        const QString id = rig.engine.current().id;
        const auto S = WidgetSize::small, M = WidgetSize::medium, L = WidgetSize::large;
        const QList<WidgetItem> twelve{
            {DockWidget::clock, M},  {DockWidget::timer, S},     {DockWidget::calendar, L},
            {DockWidget::note, S},   {DockWidget::weather, M},   {DockWidget::sky, L},
            {DockWidget::decide, S}, {DockWidget::countdown, M}, {DockWidget::garden, S},
            {DockWidget::ticker, L}, {DockWidget::daily, M},     {DockWidget::today, S}};
        for (const WidgetItem& item : twelve)
            store.add(item, id);
        QTRY_VERIFY(panel.isShown());
        const auto window = xcb_window_t(panel.window().winId());
        QTRY_COMPARE(inputShape(window).size(), twelve.size());

        // The panel itself, as the X server has it, is the work area.
        QTRY_COMPARE(rootGeometry(window), workArea);
        QList<QRect> cards;
        for (const QRect& card : inputShape(window))
            cards.append(card.translated(workArea.topLeft()));
        // Each column's first card stands 24 below the top.
        int columns = 0;
        for (int i = 0; i < cards.size(); ++i) {
            QVERIFY2(workArea.contains(cards.at(i)), qPrintable(describe(cards.at(i))));
            for (int j = 0; j < i; ++j)
                QVERIFY2(!cards.at(i).intersects(cards.at(j)),
                         qPrintable(describe(cards.at(i)) + " over " + describe(cards.at(j))));
            columns += cards.at(i).top() == workArea.top() + 24 ? 1 : 0;
        }
        QCOMPARE(columns, 2);
        saveScreenshot(QStringLiteral("desktop-cards-%1").arg(bottom ? "bottom" : "left"));
    }

    // A card's details open beside it, away from the corner; the card and its open details
    // stay through changes of the other cards and of other modes' lists.
    void cardKeepsItsOpenDetailsBesideIt()
    {
        RealPanel real(*m_windowing);
        DockRig& rig = real.rig;
        DesktopWidgets& store = rig.widgets.desktop();
        DesktopWidgetsPanel& panel = real.panel;
        panel.orderFrontRegardless();
        const QString id = rig.engine.current().id;
        store.add({DockWidget::clock, WidgetSize::medium}, id);
        store.add({DockWidget::note, WidgetSize::small}, id);
        QTRY_VERIFY(panel.isShown());
        QPointer<QQuickItem> slot =
            inTree<QQuickItem>(panel.window().contentItem(), "desktopCard:" + id + "/clock");
        QVERIFY(slot);
        auto* card = inTree<CardShellModel>(slot);
        QVERIFY(card);
        auto* shell = qobject_cast<QQuickItem*>(card->parent());
        QVERIFY(shell);
        card->openDetails();
        QQuickWindow* popover = nullptr;
        QTRY_VERIFY((popover = details(shell)) && popover->isVisible());

        // Left of the card (the stack stands top right), level with it.
        const QRect cardRect(shell->mapToGlobal(QPointF(0, 0)).toPoint(), shell->size().toSize());
        QTRY_VERIFY2(popover->geometry().right() < cardRect.left()
                         && popover->geometry().top() < cardRect.bottom()
                         && popover->geometry().bottom() > cardRect.top(),
                     qPrintable(describe(popover->geometry()) + " by " + describe(cardRect)));

        // Cards come and go around it, another mode's list changes: the card and its open
        // details stay.
        store.add({DockWidget::sky, WidgetSize::large}, QStringLiteral("other"));
        store.remove(DockWidget::note, id);
        store.add({DockWidget::timer, WidgetSize::small}, id);
        store.resize(DockWidget::clock, WidgetSize::large, id);
        const auto window = xcb_window_t(panel.window().winId());
        QTRY_COMPARE(inputShape(window).size(), 2);
        QVERIFY(slot);
        QVERIFY(popover->isVisible());
        QVERIFY(shell->property("showing").toBool());
    }

    // A card in the bottom-right corner above a dock that keeps the bottom of the screen: its
    // details open beside it (on its other side when the stack stands in the left corner, since
    // there is no room right of it), lifted to stay inside the work area, off the dock.
    void cardDetailsStayInsideTheWorkArea_data()
    {
        QTest::addColumn<DesktopWidgets::Corner>("corner");
        QTest::addColumn<QString>("side");
        QTest::newRow("stack from the right corner") << DesktopWidgets::Corner::topRight
                                                     << QStringLiteral("left");
        QTest::newRow("stack from the left corner, flipped")
            << DesktopWidgets::Corner::topLeft << QStringLiteral("left");
    }

    void cardDetailsStayInsideTheWorkArea()
    {
        QFETCH(DesktopWidgets::Corner, corner);
        QFETCH(QString, side);
        PressCountingWindow dock;
        const QRect workArea = keepStrip(dock, PanelWindowing::EdgeStrip::Edge::bottom, 88);
        QTRY_COMPARE(netWorkArea(), workArea);
        DesktopInterfaceSettings interface(QDBusConnection::sessionBus(), QStringLiteral("true"));
        QtScreenSource screens(interface);
        QTRY_COMPARE(screens.screens().value(0).visibleFrame, QRectF(workArea));

        DockRig rig;
        // The cards' place knows the displays as the panels do.
        rig.platform.screens.setScreens(screens.screens());
        DesktopWidgets& store = rig.widgets.desktop();
        store.setCorner(corner);
        // Dragged as far down and right as the panel lets it.
        store.setOffset(QSizeF(corner == DesktopWidgets::Corner::topLeft ? 5000 : 0, 5000));
        QQmlEngine engine;
        DesktopWidgetsPanel panel(screens, *m_windowing, store, desktopView(engine, rig));
        panel.orderFrontRegardless();
        const QString id = rig.engine.current().id;
        store.add({DockWidget::toggles, WidgetSize::medium}, id);
        QTRY_VERIFY(panel.isShown());
        QPointer<QQuickItem> slot =
            inTree<QQuickItem>(panel.window().contentItem(), "desktopCard:" + id + "/toggles");
        QVERIFY(slot);
        auto* card = inTree<CardShellModel>(slot);
        QVERIFY(card);
        auto* shell = qobject_cast<QQuickItem*>(card->parent());
        QVERIFY(shell);
        // In the corner once the stack has glided there and the card has grown in.
        const auto cardRect = [shell] {
            return QRectF(shell->mapToGlobal(QPointF(0, 0)),
                          shell->mapToGlobal(QPointF(shell->width(), shell->height())))
                .toRect();
        };
        QRect settled;
        int still = 0;
        QVERIFY(QTest::qWaitFor([&] {
            const QRect now = cardRect();
            still = now == settled ? still + 1 : 0;
            settled = now;
            return still >= 4;
        }));
        QVERIFY2(cardRect().bottom() > workArea.bottom() - 60
                     && cardRect().right() > workArea.right() - 60,
                 qPrintable(describe(cardRect())));

        card->openDetails();
        QQuickWindow* popover = nullptr;
        QTRY_VERIFY((popover = details(shell)) && popover->isExposed());
        const auto popoverID = xcb_window_t(popover->winId());
        // Taller than the room below the card's middle: centred on the card it would reach
        // into the dock's strip.
        QVERIFY2(cardRect().center().y() + popover->height() / 2 > workArea.bottom(),
                 qPrintable(describe(popover->geometry())));
        QTRY_VERIFY2(workArea.contains(rootGeometry(popoverID)),
                     qPrintable(describe(rootGeometry(popoverID)) + " in "
                                + describe(workArea)));
        QCOMPARE(popover->property("side").toString(), side);
        // Beside the card, level with part of it.
        const QRect placed = rootGeometry(popoverID);
        QVERIFY2(placed.right() < cardRect().left() && placed.bottom() >= cardRect().top(),
                 qPrintable(describe(placed) + " by " + describe(cardRect())));
        saveScreenshot(QStringLiteral("desktop-details-%1")
                           .arg(corner == DesktopWidgets::Corner::topLeft ? "flipped" : "beside"));
        shell->setProperty("showing", false);
        QTRY_VERIFY(!popover->isVisible());
    }

    // A card's tooltip wider than the room on either side of the card: it stays on the screen.
    void cardTipStaysOnTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        RealPanel real(*m_windowing);
        DockRig& rig = real.rig;
        DesktopWidgetsPanel& panel = real.panel;
        panel.orderFrontRegardless();
        const QString id = rig.engine.current().id;
        // The stack dragged from its top-right corner toward the middle of the screen.
        rig.widgets.desktop().setOffset(QSizeF(-500, 200));
        rig.widgets.desktop().add({DockWidget::clock, WidgetSize::medium}, id);
        QTRY_VERIFY(panel.isShown());
        auto* card = inTree<CardShellModel>(
            inTree<QQuickItem>(panel.window().contentItem(), "desktopCard:" + id + "/clock"));
        QVERIFY(card);
        auto* shell = qobject_cast<QQuickItem*>(card->parent());
        QVERIFY(shell);
        shell->setProperty("partHelp",
                           QStringLiteral("Send the signed invoice to Harbour. ").repeated(3));
        const auto cardRect = [shell] {
            return QRect(shell->mapToGlobal(QPointF(0, 0)).toPoint(), shell->size().toSize());
        };
        QTRY_VERIFY2(std::abs(cardRect().center().x() - screen.center().x()) < 200,
                     qPrintable(describe(cardRect())));
        PointerInput::moveTo(cardRect().center());
        QPointer<QQuickWindow> tip;
        QTRY_VERIFY((tip = qobject_cast<QQuickWindow*>(
                        shell->property("tipWindow").value<QObject*>()))
                    && tip->isExposed());
        const auto tipID = xcb_window_t(tip->winId());
        // Wider than the room on either side of the card.
        QVERIFY2(tip->width() > cardRect().left() - screen.left()
                     && tip->width() > screen.right() - cardRect().right(),
                 qPrintable(describe(tip->geometry())));
        QTRY_VERIFY2(screen.contains(rootGeometry(tipID)),
                     qPrintable(describe(rootGeometry(tipID)) + " on " + describe(screen)));
        // Not over the card.
        QVERIFY(!rootGeometry(tipID).intersects(cardRect()));
        PointerInput::moveTo(screen.topLeft());
        QTRY_VERIFY(!tip || !tip->isVisible());
    }

private:
    // Makes `dock` a dock that keeps a strip `thickness` deep along `edge` of the first screen,
    // as Pelorin's own does; the work area it leaves.
    QRect keepStrip(PressCountingWindow& dock, PanelWindowing::EdgeStrip::Edge edge,
                    int thickness)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const bool bottom = edge == PanelWindowing::EdgeStrip::Edge::bottom;
        dock.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        dock.setGeometry(bottom ? QRect(screen.left(), screen.bottom() + 1 - thickness,
                                        screen.width(), thickness)
                                : QRect(screen.left(), screen.top(), thickness, screen.height()));
        m_windowing->prepare(dock, 1, false, true);
        m_windowing->reserveStrip(
            dock,
            PanelWindowing::EdgeStrip{edge, double(thickness), 0,
                                      double(bottom ? screen.width() : screen.height())});
        m_windowing->orderFront(dock);
        return bottom ? screen.adjusted(0, 0, 0, -thickness) : screen.adjusted(thickness, 0, 0, 0);
    }

    // The first T under `root` in the visual tree (a repeater's views hang only there), named
    // `name` unless that is null.
    template <typename T>
    static T* inTree(QQuickItem* root, const QString& name = QString())
    {
        if (auto* self = qobject_cast<T*>(root);
            self && (name.isNull() || root->objectName() == name))
            return self;
        if (auto* child = root->findChild<T*>(name, Qt::FindDirectChildrenOnly))
            return child;
        for (QQuickItem* item : root->childItems()) {
            if (T* found = inTree<T>(item, name))
                return found;
        }
        return nullptr;
    }

    // The card's details window while it exists.
    static QQuickWindow* details(QQuickItem* shell)
    {
        for (QQuickWindow* candidate : shell->findChildren<QQuickWindow*>()) {
            if (candidate->title() == QLatin1String("Details"))
                return candidate;
        }
        return nullptr;
    }

    static QString describe(const QRect& rect)
    {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    }

    // The work area the window manager gives the first desktop; empty when it gives none.
    QRect netWorkArea() const
    {
        const auto area = m_x->values32(m_x->root(), m_x->ewmh()->_NET_WORKAREA);
        if (!area || area->size() < 4)
            return {};
        return QRect(int(area->at(0)), int(area->at(1)), int(area->at(2)), int(area->at(3)));
    }

    // Where the window stands on the root window.
    QRect rootGeometry(xcb_window_t window) const
    {
        xcb_connection_t* c = m_x->connection();
        XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, m_x->root(), 0, 0), nullptr));
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    // With PELORIN_SCREENSHOT_DIR set, a picture of the screen as the test left it.
    static void saveScreenshot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(800);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name
                                                             + QStringLiteral(".png"));
    }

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
