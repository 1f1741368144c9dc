#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/X11PanelWindowing.h"
#include "Pelorin/Platform/Linux/XCompositorWatch.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Windowing/FloatingPanel.h"
#include "Support/ToolCheck.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include <xcb/shape.h>

#include <memory>

using Edge = Preferences::DockPosition;

namespace {

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

// A plain window of one colour that counts the presses it gets: what shows through the panels.
class Below final : public QRasterWindow {
public:
    static constexpr QRgb colour = 0xff3366cc;
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(colour));
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Paints a dock's glass as the dock view does: white, rounded by 22, 36 inside the content's
// edges and 28 more on the side away from the screen edge.
const char* const paintedDock = R"(
import QtQuick
Item {
    property string edge: "bottom"
    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: parent.edge === "right" ? 64 : 36
        anchors.rightMargin: parent.edge === "left" ? 64 : 36
        anchors.topMargin: parent.edge === "bottom" ? 64 : 36
        anchors.bottomMargin: 36
        radius: 22
        color: "white"
    }
}
)";

bool isDark(QRgb pixel)
{
    return qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) < 16;
}

// The hosted item: it counts the presses that reach the panel.
class Hosted final : public QQuickItem {
public:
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
    void aPanelPoppingInComesToRestAtItsPlace();
    void withoutACompositorAPanelShowsOnlyWhatItDraws();
    void aShownDockGrowsAroundItsGlassWithoutBlinking();
    void aCompositorBlendsThePanelsAndTheirShapesFollowIt();
    void aShadowDrawingCompositorLeavesNothingAroundAPanel();
    void aPopupShownBeforeItIsAPanelLeavesNothingBehind();

private:
    std::unique_ptr<FloatingPanel> makePanel(Edge edge, FloatingPanel::Placement placement,
                                             bool joinsAllSpaces, QSizeF size,
                                             Hosted** hosted = nullptr);
    QRect rootGeometry(xcb_window_t window);
    bool isViewable(xcb_window_t window);
    std::unique_ptr<FloatingPanel> makePaintedDock(Edge edge, QSizeF size);
    QList<QRect> shape(xcb_window_t window, xcb_shape_kind_t kind);
    QList<QRect> inputShape(xcb_window_t window) { return shape(window, XCB_SHAPE_SK_INPUT); }
    QRegion boundingShape(xcb_window_t window);
    bool isBoundingShaped(xcb_window_t window);
    xcb_window_t parentOf(xcb_window_t window);
    // The screen as the server shows it (what `import -window root` saves).
    QImage screenshot();
    // How many pixels of `area` are black now (and in `next`, if given) that were not in `before`.
    int newlyDark(const QImage& before, const QImage& now, const QRect& area,
                  const QImage& next = QImage());
    // How many pixels within 40 of `window` on the screen, outside `drawn`, show something else
    // than a `Below` window.
    static int foreign(const QImage& shot, const QRect& window, const QRect& drawn);
    // Starts a shadow-drawing compositor over a `Below` window that covers the screen.
    void startShadowsOver(Below& below);
    // The most pixels `newlyDark` finds in two screenshots in a row, taken for `seconds`.
    int mostlyDarkWhile(const QImage& before, const QRect& area, double seconds);
    // A painted dock resting on the bottom edge over a window that covers the screen.
    struct DockOverBelow {
        Below below;
        QImage before; // the screen before the dock came
        std::unique_ptr<FloatingPanel> dock;
        xcb_window_t id = XCB_WINDOW_NONE;
        QRect window; // the dock's window on the root
        QRect glass;  // its glass at rest, in window coordinates
    };
    void showDockOverBelow(DockOverBelow& scene);

    std::unique_ptr<XConnection> m_x;
    std::unique_ptr<X11PanelWindowing> m_windowing;
    QQmlEngine m_engine;
    std::vector<std::unique_ptr<DockEdge>> m_edges;
    QProcess m_compositor;
};

void FloatingPanelX11Test::initTestCase()
{
    PELORIN_REQUIRE(QGuiApplication::platformName() == QLatin1String("xcb"),
                    "Needs the X11 session");
    m_x = XConnection::open(QByteArray(), SystemClock::shared());
    QVERIFY(m_x);
    m_windowing = std::make_unique<X11PanelWindowing>(XConnection::shared());
    QVERIFY(xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")}));
}

void FloatingPanelX11Test::cleanup()
{
    if (m_compositor.state() != QProcess::NotRunning) {
        m_compositor.terminate();
        m_compositor.waitForFinished(5000);
    }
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
        centred ? 8 : 3, placement, centred, joinsAllSpaces, *m_edges.back(),
        [size, hosted](DockEdge&) {
            auto* item = new Hosted;
            item->setImplicitWidth(size.width());
            item->setImplicitHeight(size.height());
            if (hosted)
                *hosted = item;
            return item;
        },
        *m_windowing);
    panel->reposition();
    return panel;
}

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

bool FloatingPanelX11Test::isViewable(xcb_window_t window)
{
    xcb_connection_t* c = m_x->connection();
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::unique_ptr<FloatingPanel> FloatingPanelX11Test::makePaintedDock(Edge edge, QSizeF size)
{
    m_edges.push_back(std::make_unique<DockEdge>(edge));
    auto panel = std::make_unique<FloatingPanel>(
        3, FloatingPanel::Placement::dock, false, false, *m_edges.back(),
        [this, size](DockEdge& edge) -> QQuickItem* {
            QQmlComponent component(&m_engine);
            component.setData(paintedDock, QUrl());
            auto* item = qobject_cast<QQuickItem*>(component.create());
            if (!item)
                return nullptr;
            item->setImplicitWidth(size.width());
            item->setImplicitHeight(size.height());
            const auto follow = [item, &edge] {
                item->setProperty("edge", Preferences::rawValue(edge.position()));
            };
            follow();
            QObject::connect(&edge, &DockEdge::positionChanged, item, follow);
            return item;
        },
        *m_windowing);
    panel->setGlassCornerRadius(22);
    panel->reposition();
    return panel;
}

QList<QRect> FloatingPanelX11Test::shape(xcb_window_t window, xcb_shape_kind_t kind)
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
    return rectangles;
}

QRegion FloatingPanelX11Test::boundingShape(xcb_window_t window)
{
    QRegion region;
    for (const QRect& rect : shape(window, XCB_SHAPE_SK_BOUNDING))
        region += rect;
    return region;
}

bool FloatingPanelX11Test::isBoundingShaped(xcb_window_t window)
{
    xcb_connection_t* c = m_x->connection();
    XcbReply<xcb_shape_query_extents_reply_t> extents(
        xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, window), nullptr));
    return extents && extents->bounding_shaped;
}

QImage FloatingPanelX11Test::screenshot()
{
    xcb_connection_t* c = m_x->connection();
    const xcb_screen_t* screen = m_x->screen();
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    XcbReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_x->root(), 0, 0,
                                          uint16_t(width), uint16_t(height), ~0u),
                            nullptr));
    if (!image || image->depth != 24 || xcb_get_image_data_length(image.get()) < width * height * 4)
        return {};
    return QImage(xcb_get_image_data(image.get()), width, height, QImage::Format_RGB32).copy();
}

int FloatingPanelX11Test::newlyDark(const QImage& before, const QImage& now, const QRect& area,
                                    const QImage& next)
{
    int dark = 0;
    QRect inside = area & now.rect() & before.rect();
    if (!next.isNull())
        inside &= next.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            dark += isDark(now.pixel(x, y)) && !isDark(before.pixel(x, y))
                && (next.isNull() || isDark(next.pixel(x, y)));
        }
    }
    return dark;
}

xcb_window_t FloatingPanelX11Test::parentOf(xcb_window_t window)
{
    xcb_connection_t* c = m_x->connection();
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
}

void FloatingPanelX11Test::dockStandsOnTheBottomAndPassesClicksBesideItsGlass()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Below below;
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
    QCOMPARE(types, QList<uint32_t>{m_x->ewmh()->_NET_WM_WINDOW_TYPE_DOCK});
    // As wide as its content, centred, reaching 28 below the screen's bottom.
    QTRY_COMPARE(rootGeometry(id), QRect(screen.x() + (screen.width() - 600) / 2,
                                         screen.bottom() + 1 + 28 - 160, 600, 160));

    // The input shape is the glass, in window coordinates; the window manager's frame takes it
    // over once it has mapped the panel.
    const QRect glass = dock->glassFrame().translated(-*dock->restingOrigin()).toAlignedRect();
    QCOMPARE(inputShape(id), QList<QRect>{glass});
    const xcb_window_t frame = parentOf(id);
    if (frame != m_x->root())
        QTRY_COMPARE(inputShape(frame).value(0).size(), glass.size());

    // Beside the glass but inside the panel's window: the click reaches the window below.
    const QPoint beside = dock->restingOrigin()->toPoint() + QPoint(20, 30);
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(beside.x()),
                     QString::number(beside.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE(below.presses, 1);
    // On the glass: the panel takes it.
    const QPoint on = dock->glassFrame().center().toPoint();
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(on.x()),
                     QString::number(on.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE(hosted->presses, 1);
    QCOMPARE(below.presses, 1);

    // Tucked, it takes no clicks at all.
    dock->setTucked(true, false);
    QTRY_VERIFY(inputShape(id).isEmpty());
}

void FloatingPanelX11Test::aPanelThatDoesNotJoinAllDesktopsStaysOnItsOwn()
{
    auto own = makePanel(Edge::left, FloatingPanel::Placement::dock, false, {178, 400});
    auto everywhere = makePanel(Edge::right, FloatingPanel::Placement::dock, true, {178, 400});
    own->orderFrontRegardless();
    everywhere->orderFrontRegardless();
    const auto ownID = xcb_window_t(own->winId());
    const auto everywhereID = xcb_window_t(everywhere->winId());
    QTRY_VERIFY(isViewable(ownID) && isViewable(everywhereID));
    QVERIFY(own->isOnActiveSpace());
    QVERIFY(everywhere->isOnActiveSpace());

    QVERIFY(xdotool({QStringLiteral("set_desktop"), QStringLiteral("1")}));
    QTRY_VERIFY(!isViewable(ownID));
    // The panel learns of the switch from the root window's property change.
    QTRY_VERIFY(!own->isOnActiveSpace());
    QVERIFY(isViewable(everywhereID));
    QVERIFY(everywhere->isOnActiveSpace());

    QVERIFY(xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")}));
    QTRY_VERIFY(isViewable(ownID));
    QTRY_VERIFY(own->isOnActiveSpace());
    // Still the panel it was: typed a dock, at its edge.
    QCOMPARE(m_x->values32(ownID, m_x->ewmh()->_NET_WM_WINDOW_TYPE),
             QList<uint32_t>{m_x->ewmh()->_NET_WM_WINDOW_TYPE_DOCK});
    QTRY_COMPARE(rootGeometry(ownID).x(), -28);
}

void FloatingPanelX11Test::theGateTakesKeyboardFocus()
{
    auto dock = makePanel(Edge::bottom, FloatingPanel::Placement::dock, true, {600, 160});
    auto gate = makePanel(Edge::bottom, FloatingPanel::Placement::center, true, {400, 300});
    int cancels = 0;
    gate->onCancel = [&cancels] { ++cancels; };
    dock->orderFrontRegardless();
    gate->popIn();
    gate->requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), gate.get());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_COMPARE(cancels, 1);
}

void FloatingPanelX11Test::aPanelPoppingInComesToRestAtItsPlace()
{
    auto gate = makePanel(Edge::bottom, FloatingPanel::Placement::center, true, {400, 300});
    QVERIFY(gate->restingOrigin());
    const QPoint resting = gate->restingOrigin()->toPoint();
    gate->popIn();
    // Moved aside while it rises, as a window manager may do with a window it is mapping.
    gate->setX(0);
    QTRY_COMPARE(rootGeometry(xcb_window_t(gate->winId())).topLeft(), resting);
}

int FloatingPanelX11Test::mostlyDarkWhile(const QImage& before, const QRect& area, double seconds)
{
    // Screenshots as fast as they come, while the panel animates. On a loaded machine a
    // compositor can put a resized window's undrawn pixels on screen for one frame while the
    // window's shape is empty at the server: black a user sees stays for two looks in a row.
    QElapsedTimer timer;
    timer.start();
    int most = 0;
    QImage previous;
    bool last = false;
    while (!last) {
        last = timer.elapsed() >= seconds * 1000;
        const QImage shot = screenshot();
        if (!previous.isNull())
            most = std::max(most, newlyDark(before, previous, area, shot));
        previous = shot;
        QCoreApplication::processEvents();
    }
    return most;
}

void FloatingPanelX11Test::showDockOverBelow(DockOverBelow& scene)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    scene.below.setGeometry(screen);
    scene.below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.below));
    QTRY_VERIFY((scene.before = screenshot()).pixel(screen.center()) == Below::colour);

    scene.dock = makePaintedDock(Edge::bottom, {600, 160});
    scene.dock->orderFrontRegardless();
    scene.id = xcb_window_t(scene.dock->winId());
    QTRY_VERIFY(isViewable(scene.id));
    scene.window = rootGeometry(scene.id);
    scene.glass = scene.dock->glassFrame()
                      .translated(-*scene.dock->restingOrigin())
                      .toAlignedRect();
    QTRY_COMPARE(boundingShape(scene.id).boundingRect(), scene.glass);
}

// Its content grows while it shows: the window grows by as much on either side, and the glass
// stays on screen all the while (no blank frame, no black), then takes its new length.
void FloatingPanelX11Test::aShownDockGrowsAroundItsGlassWithoutBlinking()
{
    QVERIFY2(!XCompositorWatch(m_x.get()).isActive(), "a compositor runs in the session");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    DockOverBelow scene;
    showDockOverBelow(scene);
    if (QTest::currentTestFailed())
        return;
    const xcb_window_t id = scene.id;
    QQuickItem* hosted = nullptr;
    for (QQuickItem* item : scene.dock->contentItem()->findChildren<QQuickItem*>()) {
        if (item->property("edge").isValid())
            hosted = item;
    }
    QVERIFY(hosted);
    const QPoint centre = scene.window.topLeft() + scene.glass.center();

    hosted->setImplicitWidth(hosted->implicitWidth() + 200);
    const QRect grown = scene.window.adjusted(-100, 0, 100, 0);
    const QRect glass = scene.glass.adjusted(0, 0, 200, 0);
    // Looked at as fast as the server answers until the window has its new frame and shows
    // its new glass.
    QElapsedTimer timer;
    timer.start();
    int blank = 0;
    int looks = 0;
    for (;;) {
        const QRegion shown = boundingShape(id);
        blank += shown.isEmpty();
        ++looks;
        if ((rootGeometry(id) == grown && shown.boundingRect() == glass)
            || timer.elapsed() > 10000)
            break;
        QCoreApplication::processEvents();
    }
    QCOMPARE(rootGeometry(id), grown);
    QVERIFY(looks > 1);
    QCOMPARE(blank, 0);
    QImage shot;
    QTRY_COMPARE((shot = screenshot()).pixel(centre), 0xffffffff);
    QCOMPARE(shot.pixel(grown.topLeft() + glass.topLeft() + QPoint(4, 30)), 0xffffffff);
    // On a busy machine the new length may show a moment before it is drawn; then nothing dark
    // is left.
    QTRY_COMPARE(newlyDark(scene.before, screenshot(), screen), 0);
}

void FloatingPanelX11Test::withoutACompositorAPanelShowsOnlyWhatItDraws()
{
    QVERIFY2(!XCompositorWatch(m_x.get()).isActive(), "a compositor runs in the session");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    DockOverBelow scene;
    showDockOverBelow(scene);
    if (QTest::currentTestFailed())
        return;
    FloatingPanel* dock = scene.dock.get();
    const xcb_window_t id = scene.id;
    const QRect window = scene.window;
    const QRect glass = scene.glass;
    const QImage& before = scene.before;

    // The window's shape is the glass with its corners cut round; the window manager's frame
    // takes it over.
    QVERIFY(boundingShape(id).contains(glass.center()));
    QVERIFY(!boundingShape(id).contains(glass.topLeft()));
    QVERIFY(!boundingShape(id).contains(glass.bottomRight()));
    const xcb_window_t frame = parentOf(id);
    if (frame != m_x->root())
        QTRY_COMPARE(boundingShape(frame).boundingRect().size(), glass.size());

    // On screen: the glass, and around it the window below, not black.
    QImage shot;
    QTRY_COMPARE((shot = screenshot()).pixel(window.topLeft() + glass.center()), 0xffffffff);
    QCOMPARE(shot.pixel(window.topLeft() + QPoint(20, 30)), Below::colour);
    QCOMPARE(shot.pixel(window.topLeft() + glass.topLeft()), Below::colour);
    QCOMPARE(newlyDark(before, shot, screen), 0);

    // Tucked, it shows nothing at all, and nothing slides on the way.
    dock->setTucked(true, true);
    QTRY_VERIFY(isBoundingShaped(id) && boundingShape(id).isEmpty());
    QTRY_COMPARE(screenshot().pixel(window.topLeft() + glass.center()), Below::colour);
    QCOMPARE(newlyDark(before, screenshot(), screen), 0);
    dock->setTucked(false, true);
    QTRY_COMPARE(boundingShape(id).boundingRect(), glass);
    QTRY_COMPARE(screenshot().pixel(window.topLeft() + glass.center()), 0xffffffff);

    // To the left edge: no black on the way there.
    dock->setDockEdge(Edge::left);
    QCOMPARE(mostlyDarkWhile(before, screen, 0.5), 0);
    const QRect left = dock->glassFrame().translated(-*dock->restingOrigin()).toAlignedRect();
    QTRY_COMPARE(boundingShape(id).boundingRect(), left);
    QTRY_COMPARE(screenshot().pixel(rootGeometry(id).topLeft() + left.center()), 0xffffffff);
    QCOMPARE(newlyDark(before, screenshot(), screen), 0);
}

void FloatingPanelX11Test::aCompositorBlendsThePanelsAndTheirShapesFollowIt()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
        QFAIL("xcompmgr is missing; scripts/setup installs it");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    DockOverBelow scene;
    showDockOverBelow(scene);
    if (QTest::currentTestFailed())
        return;
    FloatingPanel* dock = scene.dock.get();
    const xcb_window_t id = scene.id;
    const QRect window = scene.window;
    const QRect glass = scene.glass;
    const QImage& before = scene.before;

    XCompositorWatch watch(m_x.get());
    int changes = 0;
    watch.onChange = [&changes] { ++changes; };
    QVERIFY(!watch.isActive());
    // Views that draw differently with a compositor hear of it from the panels' windowing.
    QSignalSpy notices(m_windowing.get(), &PanelWindowing::compositingChanged);
    // Its default mode blends windows with an alpha channel.
    m_compositor.start(QStringLiteral("xcompmgr"), {});
    QVERIFY(m_compositor.waitForStarted());
    QTRY_VERIFY(watch.isActive());
    QTRY_COMPARE(notices.count(), 1);
    QVERIFY(m_windowing->isCompositing());

    // The shape is lifted: the compositor blends the whole window with what lies below.
    QTRY_VERIFY(!isBoundingShaped(id));
    QImage shot;
    QTRY_COMPARE((shot = screenshot()).pixel(window.topLeft() + QPoint(20, 30)), Below::colour);
    QTRY_COMPARE((shot = screenshot()).pixel(window.topLeft() + glass.center()), 0xffffffff);
    QCOMPARE(newlyDark(before, shot, screen), 0);

    // A tucked panel still shows nothing at all.
    dock->setTucked(true, false);
    QTRY_VERIFY(isBoundingShaped(id) && boundingShape(id).isEmpty());
    dock->setTucked(false, false);
    QTRY_VERIFY(!isBoundingShaped(id));

    // The glide to another edge crosses the display, blended all the way.
    dock->setDockEdge(Edge::left);
    QVERIFY(dock->movingEdge());
    QCOMPARE(mostlyDarkWhile(before, screen, 1.0), 0);
    QVERIFY(!dock->movingEdge());
    dock->setDockEdge(Edge::bottom);
    QTRY_VERIFY(!dock->movingEdge());

    // The compositor goes: the shape is back before black can show.
    m_compositor.terminate();
    QVERIFY(m_compositor.waitForFinished(5000));
    QTRY_VERIFY(!watch.isActive());
    QCOMPARE(changes, 2);
    QTRY_COMPARE(notices.count(), 2);
    QVERIFY(!m_windowing->isCompositing());
    QTRY_COMPARE(boundingShape(id).boundingRect(), glass);
    QTRY_COMPARE(newlyDark(before, screenshot(), screen), 0);
}

// A compositor that draws shadows under windows, running before the panel comes: beside the
// glass, in the panel's window and around it, and where the panel was once it has gone, the
// screen shows what lies below.
void FloatingPanelX11Test::aShadowDrawingCompositorLeavesNothingAroundAPanel()
{
    Below below;
    startShadowsOver(below);
    if (QTest::currentTestFailed())
        return;

    std::unique_ptr<FloatingPanel> dock = makePaintedDock(Edge::bottom, {600, 160});
    dock->orderFrontRegardless();
    const auto id = xcb_window_t(dock->winId());
    QTRY_VERIFY(isViewable(id));
    // Where the window and its glass stand now: read again at each look, as the dock may still
    // be sliding to its resting place on a busy machine.
    QRect window = rootGeometry(id);
    const auto glass = [&] {
        window = rootGeometry(id);
        return dock->glassFrame()
            .translated(-*dock->restingOrigin())
            .toAlignedRect()
            .translated(window.topLeft());
    };
    QImage shot;
    QTRY_COMPARE((shot = screenshot()).pixel(glass().center()), 0xffffffff);
    // The glass's rounded edge blends with what lies below.
    int left = 0;
    const bool clean = QTest::qWaitFor([&] {
        const QRect drawn = glass().adjusted(-1, -1, 1, 1);
        left = foreign(shot = screenshot(), window, drawn);
        return left == 0;
    });
    if (!clean && qEnvironmentVariableIsSet("PELORIN_SCREENSHOT_DIR"))
        shot.save(qEnvironmentVariable("PELORIN_SCREENSHOT_DIR") + QStringLiteral("/shadow.png"));
    QVERIFY2(clean, qPrintable(QStringLiteral("%1 pixels around the glass %2,%3 %4×%5")
                                   .arg(left)
                                   .arg(glass().x())
                                   .arg(glass().y())
                                   .arg(glass().width())
                                   .arg(glass().height())));

    dock->close();
    QTRY_VERIFY(!isViewable(id));
    QTRY_COMPARE(foreign(shot = screenshot(), window, QRect()), 0);
}

// A popup (a card's details) is shown before it is made a panel, as Qt may give it a new native
// window as it shows it, so it may be framed and mapped by then; and it grows once its content
// has come: under a shadow-drawing compositor
// nothing shows around it, and once it has closed, the screen where it was shows what lies below.
void FloatingPanelX11Test::aPopupShownBeforeItIsAPanelLeavesNothingBehind()
{
    Below below;
    startShadowsOver(below);
    if (QTest::currentTestFailed())
        return;

    Below popup;
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    popup.setFormat(format);
    popup.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    popup.setGeometry(400, 400, 290, 80);
    popup.setTransientParent(&below);
    popup.show();
    popup.requestActivate();
    const auto id = xcb_window_t(popup.winId());
    // The window manager may frame and map it before it is made a panel.
    QTRY_VERIFY(isViewable(id));
    m_windowing->prepare(popup, 4, true, true);
    m_windowing->orderFront(popup);
    popup.setGeometry(400, 250, 290, 230);
    QTRY_COMPARE(rootGeometry(id), QRect(400, 250, 290, 230));
    const QRect window = rootGeometry(id);
    QImage shot;
    int left = 0;
    const bool clean =
        QTest::qWaitFor([&] { return (left = foreign(shot = screenshot(), window, window)) == 0; });
    if (!clean && qEnvironmentVariableIsSet("PELORIN_SCREENSHOT_DIR"))
        shot.save(qEnvironmentVariable("PELORIN_SCREENSHOT_DIR") + QStringLiteral("/popup.png"));
    QVERIFY2(clean, qPrintable(QStringLiteral("%1 pixels around the popup").arg(left)));

    popup.hide();
    QTRY_VERIFY(!isViewable(id));
    QTRY_COMPARE(foreign(shot = screenshot(), window, QRect()), 0);
}

int FloatingPanelX11Test::foreign(const QImage& shot, const QRect& window, const QRect& drawn)
{
    const QRect around = window.adjusted(-40, -40, 40, 40) & shot.rect();
    int count = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            if (!drawn.contains(x, y) && shot.pixel(x, y) != Below::colour)
                ++count;
        }
    }
    return count;
}

void FloatingPanelX11Test::startShadowsOver(Below& below)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
        QFAIL("xcompmgr is missing; scripts/setup installs it");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    below.setGeometry(screen);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    QTRY_COMPARE(screenshot().pixel(screen.center()), Below::colour);

    XCompositorWatch watch(m_x.get());
    // Client-side shadows, blurred, reaching 27 pixels beyond a window's top and left edges.
    m_compositor.start(QStringLiteral("xcompmgr"), {QStringLiteral("-c")});
    QVERIFY(m_compositor.waitForStarted());
    QTRY_VERIFY(watch.isActive());
    QTRY_VERIFY(m_windowing->isCompositing());
}

QTEST_MAIN(FloatingPanelX11Test)
#include "FloatingPanelX11Test.moc"
