#include "Pelorin/Platform/Linux/XCompositeWindowCapture.h"
#include "Pelorin/Core/WindowPreviews.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"
#include "Pelorin/Platform/Linux/EwmhWindowList.h"
#include "Pelorin/Platform/Linux/SystemClock.h"

#include "Support/FakeRunningApps.h"
#include "Support/SteppedClock.h"
#include "Support/ToolCheck.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/composite.h>

#include <cstdlib>
#include <cstring>

namespace {

const QString appID = QStringLiteral("pelorin-preview-fixture");

// A data folder of the test's own, for the desktop entry the windows belong to. GIO reads
// XDG_DATA_HOME once, before its first use.
QTemporaryDir* dataHome()
{
    static QTemporaryDir dir;
    return &dir;
}

// Another client of the server with plain windows of one solid colour, as an app has.
class Client {
public:
    Client() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Client() { xcb_disconnect(m_connection); }

    xcb_window_t open(int width, int height, uint32_t rgb, const QByteArray& title, bool map = true)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const uint32_t values[] = {rgb};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0,
                          uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_screen->root_visual, XCB_CW_BACK_PIXEL, values);
        const QByteArray wmClass("previewfixture\0PreviewFixture\0", 30);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, uint32_t(wmClass.size()), wmClass.constData());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, uint32_t(title.size()), title.constData());
        // Placed where the window manager is asked to keep it.
        const uint32_t hints[18] = {1 | 2 | 8, 0, 0, uint32_t(width), uint32_t(height)};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        if (map)
            xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }

    // Whether the window has contents of its own, apart from the screen's: only then can a pixmap
    // be named for it, and only while some client keeps it redirected.
    bool isRedirected(xcb_window_t window)
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_composite_name_window_pixmap_checked(m_connection, window, pixmap));
        if (error) {
            std::free(error);
            return false;
        }
        xcb_free_pixmap(m_connection, pixmap);
        xcb_flush(m_connection);
        return true;
    }

    void redirect(xcb_window_t window, bool on)
    {
        xcb_generic_error_t* error =
            xcb_request_check(m_connection,
                              on ? xcb_composite_redirect_window_checked(
                                  m_connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC)
                                 : xcb_composite_unredirect_window_checked(
                                     m_connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
        QVERIFY(!error);
    }

private:
    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen;
};

QRgb centre(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
}

} // namespace

class XCompositeWindowCaptureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void capturesAppWindowsWithinTheSizeCaps();
    void leavesNoWindowRedirected();

private:
    std::unique_ptr<XConnection> m_x;
};

void XCompositeWindowCaptureTest::initTestCase()
{
    m_x = XConnection::open(QByteArray(), SystemClock::shared());
    PELORIN_REQUIRE(m_x, "No X display");
}

void XCompositeWindowCaptureTest::capturesAppWindowsWithinTheSizeCaps()
{
    DesktopEntryIndex index;
    QTRY_VERIFY(index.isReady());
    QVERIFY(index.snapshot()->entry(appID));
    EwmhWindowList list(m_x.get(), index);
    XCompositeWindowCapture capture(list);
    FakeRunningApps apps;
    Defaults defaults{QString{}};
    SteppedClock clock;
    WindowPreviews previews(capture, apps, defaults, clock);
    previews.set(true);
    QVERIFY(previews.isAllowed());

    Client client;
    const xcb_window_t wide = client.open(880, 550, 0x0000FF, "Wide");
    const xcb_window_t tall = client.open(200, 700, 0xFF0000, "Tall");
    const xcb_window_t small = client.open(80, 300, 0x00FF00, "Small");
    const xcb_window_t hidden = client.open(400, 400, 0x00FF00, "Hidden");
    for (xcb_window_t window : {wide, tall, small, hidden})
        QTRY_VERIFY(list.client(window) && list.client(window)->bundleID == appID);
    // Minimized: a titled window is a candidate, but it has no contents to picture.
    QProcess minimize;
    minimize.start(QStringLiteral("xdotool"),
                   {QStringLiteral("windowminimize"), QString::number(hidden)});
    QVERIFY(minimize.waitForFinished(10000));
    QTRY_VERIFY(list.client(hidden)->isMinimized);

    // The first picture of a window may still show what was on screen where it is; the server
    // paints its background into its own contents right after.
    std::optional<QList<WindowPreviews::Preview>> result;
    const auto ask = [&] {
        result.reset();
        previews.previews(appID, [&result](QList<WindowPreviews::Preview> got) { result = got; });
        QDeadlineTimer deadline(5000);
        while (!result && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return result && result->size() == 2 && centre(result->at(0).image) == 0x0000FF
            && centre(result->at(1).image) == 0xFF0000;
    };
    QTRY_VERIFY(ask());
    const WindowPreviews::Preview& first = result->at(0);
    QCOMPARE(first.id, wide);
    QCOMPARE(first.title, QStringLiteral("Wide"));
    QCOMPARE(first.frame.size(), QSizeF(880, 550));
    QCOMPARE(first.image.size(), QSize(440, 275));
    QCOMPARE(first.size, QSize(220, 137));
    const WindowPreviews::Preview& second = result->at(1);
    QCOMPARE(second.id, tall);
    QCOMPARE(second.image.size(), QSize(125, 440)); // capped by its height
    // The minimized window was a candidate all the same, left out for want of a picture.
    std::optional<QList<WindowCapture::Window>> windows;
    capture.windows([&windows](std::optional<QList<WindowCapture::Window>> got) { windows = got; });
    QVERIFY(windows);
    QCOMPARE(WindowPreviews::candidates(*windows, appID).size(), 3);

    // Picked: it comes to the front.
    previews.raise(second);
    QTRY_COMPARE(list.activeWindow(), std::optional<xcb_window_t>(tall));
}

void XCompositeWindowCaptureTest::leavesNoWindowRedirected()
{
    DesktopEntryIndex index;
    QTRY_VERIFY(index.isReady());
    EwmhWindowList list(m_x.get(), index);
    XCompositeWindowCapture capture(list);
    const auto take = [&capture](xcb_window_t window) {
        std::optional<std::optional<QImage>> result;
        capture.capture(window, QSize(100, 100),
                        [&result](std::optional<QImage> image) { result = image; });
        QDeadlineTimer deadline(5000);
        while (!result && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return result.value_or(std::nullopt);
    };

    Client client;
    Client other;
    const xcb_window_t window = client.open(300, 200, 0x0000FF, "Pictured");
    QTRY_VERIFY(list.client(window));
    // What is looked at: a window has contents of its own only while redirected.
    QVERIFY(!other.isRedirected(window));
    client.redirect(window, true);
    QVERIFY(other.isRedirected(window));
    client.redirect(window, false);
    QVERIFY(!other.isRedirected(window));

    const std::optional<QImage> picture = take(window);
    QVERIFY(picture);
    QCOMPARE(picture->size(), QSize(100, 100));
    QVERIFY(!other.isRedirected(window));
    // Another client's redirection is left as it was.
    client.redirect(window, true);
    QVERIFY(take(window));
    QVERIFY(other.isRedirected(window));
    client.redirect(window, false);
    // A window gone meanwhile gives no picture.
    QVERIFY(!take(0x1FFFFFFF));
}

int main(int argc, char** argv)
{
    if (!dataHome()->isValid())
        return 1;
    const QString applications = dataHome()->filePath(QStringLiteral("applications"));
    QDir().mkpath(applications);
    QFile entry(applications + QStringLiteral("/pelorin-preview-fixture.desktop"));
    if (!entry.open(QIODevice::WriteOnly))
        return 1;
    entry.write("[Desktop Entry]\nType=Application\nName=Preview Fixture\nExec=true\n"
                "StartupWMClass=PreviewFixture\n");
    entry.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()->path()));
    QGuiApplication app(argc, argv);
    XCompositeWindowCaptureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "XCompositeWindowCaptureTest.moc"
