/*
 * Checks floating panels as the X server and the window manager see them: type, place, input
 * shape, desktop and focus. makePanel() builds a panel, the test shows it, and XCB queries read
 * back its real state while xdotool supplies clicks, keys and desktop switches. These take effect
 * asynchronously, so most results are awaited with the QTRY macros. The tests need an X11 session
 * and start on desktop 0, which cleanup() restores after each.
 */
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/X11PanelWindowing.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/UI/DockEdge.h"
#include "Pelorin/UI/FloatingPanel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRasterWindow>
#include <QScreen>
#include <QtTest>

#include <xcb/shape.h>

#include <memory>

using Edge = Preferences::DockPosition;

namespace {

// Blocks until the tool ends; false when it can't start, takes over ten seconds or exits with an
// error. True says only that the tool succeeded: Qt handles the resulting events later, once the
// event loop runs, so callers wait for the effect.
bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

// A plain window that counts the presses it gets.
class Below final : public QRasterWindow {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The hosted item: it counts the presses that reach the panel.
class Hosted final : public QQuickItem {
public:
    // A QQuickItem accepts no mouse buttons by default, and without this no press would be
    // delivered to it.
    Hosted() { setAcceptedMouseButtons(Qt::LeftButton); }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

class FloatingPanelX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void dockStandsOnTheBottomAndPassesClicksBesideItsGlass();
    void aPanelThatDoesNotJoinAllDesktopsStaysOnItsOwn();
    void theGateTakesKeyboardFocus();

private:
    std::unique_ptr<FloatingPanel> makePanel(Edge edge, FloatingPanel::Placement placement,
                                             bool joinsAllSpaces, QSizeF size,
                                             Hosted** hosted = nullptr);
    QRect rootGeometry(xcb_window_t window);
    bool isViewable(xcb_window_t window);
    QList<QRect> inputShape(xcb_window_t window);
    xcb_window_t parentOf(xcb_window_t window);

    // The fixture's own connection for its queries; the windowing works on XConnection::shared().
    std::unique_ptr<XConnection> m_x;
    std::unique_ptr<X11PanelWindowing> m_windowing;
    QQmlEngine m_engine;
    // Owns the edge that each panel is given by reference. Edges are kept until the fixture goes,
    // so they outlive the panels local to a test, and the pointers keep their addresses steady as
    // the vector grows.
    std::vector<std::unique_ptr<DockEdge>> m_edges;
};

void FloatingPanelX11Test::initTestCase()
{
    // Skipping here skips all the tests in the class, since none can work without an X server.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("Needs the X11 session");
    m_x = XConnection::open(QByteArray(), SystemClock::shared());
    QVERIFY(m_x);
    m_windowing = std::make_unique<X11PanelWindowing>(XConnection::shared());
    // Besides setting the starting desktop, this stops the run early when xdotool is not usable.
    QVERIFY(xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")}));
}

void FloatingPanelX11Test::cleanup()
{
    // A failed check leaves its test at once, perhaps with desktop 1 showing. cleanup() runs even
    // then.
    xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")});
}

std::unique_ptr<FloatingPanel> FloatingPanelX11Test::makePanel(Edge edge,
                                                               FloatingPanel::Placement placement,
                                                               bool joinsAllSpaces, QSizeF size,
                                                               Hosted** hosted)
{
    m_edges.push_back(std::make_unique<DockEdge>(edge));
    const bool centred = placement == FloatingPanel::Placement::center;
    auto panel = std::make_unique<FloatingPanel>(
        m_engine, centred ? 8 : 3, placement, centred, joinsAllSpaces, *m_edges.back(),
        [size, hosted](QQmlEngine&, DockEdge&) {
            // The item has no size of its own, so its implicit size carries the one the test asked
            // for. size and hosted are captured by value and stay valid after makePanel() returns,
            // but the caller's pointer variable must still exist when the factory runs.
            auto* item = new Hosted;
            item->setImplicitWidth(size.width());
            item->setImplicitHeight(size.height());
            if (hosted)
                *hosted = item;
            return item;
        },
        *m_windowing);
    // Places the panel before it is handed over; showing it is left to the test.
    panel->reposition();
    return panel;
}

// A window's own geometry is relative to its parent, which may be the window manager's frame, so
// the origin is translated to the root window. An empty rectangle means that a query failed.
QRect FloatingPanelX11Test::rootGeometry(xcb_window_t window)
{
    xcb_connection_t* c = m_x->connection();
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, m_x->root(), 0, 0), nullptr));
    if (!geometry || !at)
        return {};
    return {at->dst_x, at->dst_y, geometry->width, geometry->height};
}

// Viewable means that the window and all its ancestors are mapped. A panel whose frame is unmapped
// on another desktop therefore counts as hidden even if it is still mapped itself.
bool FloatingPanelX11Test::isViewable(xcb_window_t window)
{
    xcb_connection_t* c = m_x->connection();
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The rectangles are relative to the window's own origin. A failed query gives an empty list, as
// an empty shape does, so read emptiness as "takes no clicks" only for a window known to exist.
QList<QRect> FloatingPanelX11Test::inputShape(xcb_window_t window)
{
    xcb_connection_t* c = m_x->connection();
    XcbReply<xcb_shape_get_rectangles_reply_t> shape(xcb_shape_get_rectangles_reply(
        c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr));
    QList<QRect> rectangles;
    if (!shape)
        return rectangles;
    // Points into the reply's memory, so shape has to live until the loop is done.
    const xcb_rectangle_t* data = xcb_shape_get_rectangles_rectangles(shape.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(shape.get()); ++i)
        rectangles.append(QRect(data[i].x, data[i].y, data[i].width, data[i].height));
    return rectangles;
}

// Gives the root window for a panel that has not been put into a frame, and the frame once it has.
xcb_window_t FloatingPanelX11Test::parentOf(xcb_window_t window)
{
    xcb_connection_t* c = m_x->connection();
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
}

void FloatingPanelX11Test::dockStandsOnTheBottomAndPassesClicksBesideItsGlass()
{
    // QRect::bottom() is the last row inside, hence the + 1 below. On a screen 1080 high at y 0
    // the expected top is 1079 + 1 + 28 - 160 = 948, and the panel ends at 1108, 28 past the edge.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Below below;
    // Covers the whole screen and is shown before the dock, so a click that the dock lets through
    // lands on a window that counts it.
    below.setGeometry(screen);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));

    Hosted* hosted = nullptr;
    auto dock =
        makePanel(Edge::bottom, FloatingPanel::Placement::dock, false, {600, 160}, &hosted);
    dock->orderFrontRegardless();
    const auto id = xcb_window_t(dock->winId());
    QTRY_VERIFY(isViewable(id));

    const auto types = m_x->values32(id, m_x->ewmh()->_NET_WM_WINDOW_TYPE);
    // Compares the whole list, so dock has to be the only type set.
    QCOMPARE(types, QList<uint32_t>{m_x->ewmh()->_NET_WM_WINDOW_TYPE_DOCK});
    // As wide as the screen, reaching 28 below its bottom.
    QTRY_COMPARE(rootGeometry(id), QRect(screen.x(), screen.bottom() + 1 + 28 - 160,
                                         screen.width(), 160));

    // The input shape is the glass, in window coordinates; the window manager's frame takes it
    // over once it has mapped the panel.
    const QRect glass = dock->glassFrame().translated(-QPointF(dock->position())).toAlignedRect();
    // toAlignedRect() rounds outwards, so a glass with fractional edges is expected as the
    // smallest whole-pixel rectangle around it.
    QCOMPARE(inputShape(id), QList<QRect>{glass});
    // Only the size is compared for a frame, since its shape is in the frame's coordinates and may
    // be shifted by a border. When the parent is the root window there is no frame to check.
    const xcb_window_t frame = parentOf(id);
    if (frame != m_x->root())
        QTRY_COMPARE(inputShape(frame).value(0).size(), glass.size());

    // Beside the glass but inside the panel's window: the click reaches the window below.
    const QPoint beside = dock->position() + QPoint(20, 30);
    // Qt's coordinates go to xdotool unchanged, which is right only while one Qt unit is one X
    // pixel.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(beside.x()),
                     QString::number(beside.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE(below.presses, 1);
    // On the glass: the panel takes it.
    const QPoint on = dock->glassFrame().center().toPoint();
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(on.x()),
                     QString::number(on.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE(hosted->presses, 1);
    // Still the press from before: the click on the glass must not reach both windows.
    QCOMPARE(below.presses, 1);

    // Tucked, it takes no clicks at all.
    dock->setTucked(true, false);
    QTRY_VERIFY(inputShape(id).isEmpty());
}

void FloatingPanelX11Test::aPanelThatDoesNotJoinAllDesktopsStaysOnItsOwn()
{
    // The two panels differ in whether they join all desktops and stand at opposite edges, so both
    // can be watched through the same switch.
    auto own = makePanel(Edge::left, FloatingPanel::Placement::dock, false, {178, 400});
    auto everywhere = makePanel(Edge::right, FloatingPanel::Placement::dock, true, {178, 400});
    own->orderFrontRegardless();
    everywhere->orderFrontRegardless();
    const auto ownID = xcb_window_t(own->winId());
    const auto everywhereID = xcb_window_t(everywhere->winId());
    // Both have to be seen first; otherwise the check for a hidden panel could pass for one that
    // was never mapped.
    QTRY_VERIFY(isViewable(ownID) && isViewable(everywhereID));
    QVERIFY(own->isOnActiveSpace());
    QVERIFY(everywhere->isOnActiveSpace());

    // Needs a session with at least two desktops, as the switch has to lead somewhere else.
    QVERIFY(xdotool({QStringLiteral("set_desktop"), QStringLiteral("1")}));
    QTRY_VERIFY(!isViewable(ownID));
    // The panel learns of the switch from the root window's property change.
    QTRY_VERIFY(!own->isOnActiveSpace());
    // Needs no waiting: the other panel has just been hidden, so the switch has already taken
    // place.
    QVERIFY(isViewable(everywhereID));
    QVERIFY(everywhere->isOnActiveSpace());

    QVERIFY(xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")}));
    QTRY_VERIFY(isViewable(ownID));
    QTRY_VERIFY(own->isOnActiveSpace());
    // Still the panel it was: typed a dock, at its edge.
    QCOMPARE(m_x->values32(ownID, m_x->ewmh()->_NET_WM_WINDOW_TYPE),
             QList<uint32_t>{m_x->ewmh()->_NET_WM_WINDOW_TYPE_DOCK});
    // The left dock stands 28 past its edge, as the bottom one does below the screen. The figure
    // assumes a screen that starts at x 0.
    QTRY_COMPARE(rootGeometry(ownID).x(), -28);
}

void FloatingPanelX11Test::theGateTakesKeyboardFocus()
{
    auto dock = makePanel(Edge::bottom, FloatingPanel::Placement::dock, true, {600, 160});
    auto gate = makePanel(Edge::bottom, FloatingPanel::Placement::center, true, {400, 300});
    int cancels = 0;
    // Counts instead of setting a flag, so that one Escape has to cancel exactly once.
    gate->onCancel = [&cancels] { ++cancels; };
    dock->orderFrontRegardless();
    gate->popIn();
    // Only a request: the window manager grants the focus later, if at all.
    gate->requestActivate();
    // xdotool sends the key to whichever window has the focus, so Escape must wait until that is
    // the gate and not the dock shown before it.
    QTRY_COMPARE(QGuiApplication::focusWindow(), gate.get());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_COMPARE(cancels, 1);
}

QTEST_MAIN(FloatingPanelX11Test)
#include "FloatingPanelX11Test.moc"
