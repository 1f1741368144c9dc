/*
 * Checks on a real window manager what Spaces reports through an EwmhDisplaySpaces source, while
 * desktops are switched and counted anew with xdotool, a second X client goes full screen and a
 * root property is overwritten. The connection m_x is opened before the first test and shared by
 * them all, and each test builds its own source and Spaces on it. Changes come back as X events,
 * so what follows from one is awaited with the QTRY macros. After each test desktop 0 is shown
 * again, which is where the next one expects to begin.
 */
#include "Pelorin/Platform/Linux/EwmhDisplaySpaces.h"
#include "Pelorin/Core/Spaces.h"
#include "Pelorin/Platform/DisplayID.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Support/ToolCheck.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

namespace {

// Another client of the server with one ordinary top-level window, as an application has.
class Client {
public:
    Client() : m_connection(xcb_connect(nullptr, nullptr))
    {
        // The iterator starts at the server's first screen, so the window goes there whatever
        // default screen DISPLAY names.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        window = xcb_generate_id(m_connection);
        // The value mask is 0, so override-redirect stays off and the window manager gets to
        // manage the window.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 300,
                          200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, window);
        // xcb only queues requests; without the flush the window might not reach the server before
        // the test waits for it.
        xcb_flush(m_connection);
    }
    // Closing the connection makes the server destroy the window, so none is left for the next
    // test.
    ~Client() { xcb_disconnect(m_connection); }

    xcb_window_t window = XCB_WINDOW_NONE;

private:
    xcb_connection_t* m_connection;
};

// False as well when xdotool can't be started or takes over ten seconds. True means that the
// request was sent, not that the window manager has acted on it, hence the waits after each call.
bool run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

} // namespace

class EwmhDisplaySpacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void readsAndFollowsTheDesktops();
    void aFullScreenWindowMakesItsScreenFullScreen();
    void anAbsurdDesktopCountIsCapped();

private:
    bool isManaged(xcb_window_t window);
    void setFullScreen(xcb_window_t window, bool on);

    // The sources get a plain pointer to it, so it must outlive them; they are locals of the
    // tests.
    std::unique_ptr<XConnection> m_x;
    quint32 m_display = 0;
};

void EwmhDisplaySpacesTest::initTestCase()
{
    m_x = XConnection::open(QByteArray(), SystemClock::shared());
    PELORIN_REQUIRE(m_x, "No X display");
    QVERIFY(QGuiApplication::primaryScreen());
    // A missing id becomes 0, which the next line refuses; the tests would otherwise look up a
    // screen that isn't there.
    m_display = DisplayID::of(QGuiApplication::primaryScreen()).value_or(0);
    QVERIFY(m_display != 0);
}

void EwmhDisplaySpacesTest::cleanup()
{
    // Runs after a failed test too, so one that stopped on another desktop doesn't upset the next.
    run({QStringLiteral("set_desktop"), QStringLiteral("0")});
}

bool EwmhDisplaySpacesTest::isManaged(xcb_window_t window)
{
    // A root without the property reads as an empty list: the window isn't managed yet.
    return m_x->values32(m_x->root(), m_x->ewmh()->_NET_CLIENT_LIST)
        .value_or(QList<uint32_t>{})
        .contains(window);
}

void EwmhDisplaySpacesTest::setFullScreen(xcb_window_t window, bool on)
{
    xcb_ewmh_connection_t* ewmh = m_x->ewmh();
    // A managed window's state is asked of the window manager by message, not written. The values
    // are add (1) or remove (0), the state, no second state, and 2 for a request made on the
    // user's behalf, as a pager sends it.
    m_x->sendRootMessage(window, ewmh->_NET_WM_STATE,
                         {on ? 1u : 0u, ewmh->_NET_WM_STATE_FULLSCREEN, 0, 2, 0});
    m_x->flush();
}

void EwmhDisplaySpacesTest::readsAndFollowsTheDesktops()
{
    EwmhDisplaySpaces source(m_x.get());
    Spaces spaces(source);
    QSignalSpy changed(&spaces, &Spaces::activeSpaceChanged);

    // openbox's four desktops, shown on every screen.
    QCOMPARE(spaces.all(), (QSet<quint64>{0, 1, 2, 3}));
    QCOMPARE(spaces.current().value(m_display), (Spaces::Current{0, false}));
    QCOMPARE(spaces.current().size(), QGuiApplication::screens().size());

    QVERIFY(run({QStringLiteral("set_desktop"), QStringLiteral("2")}));
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(spaces.current().value(m_display), (Spaces::Current{2, false}));

    // Desktop 2 is shown and is still the last of three (0, 1, 2), so the shrinking doesn't remove
    // the current one. The count then goes back to four for the tests that follow.
    QVERIFY(run({QStringLiteral("set_num_desktops"), QStringLiteral("3")}));
    QTRY_COMPARE(spaces.all(), (QSet<quint64>{0, 1, 2}));
    QVERIFY(run({QStringLiteral("set_num_desktops"), QStringLiteral("4")}));
    QTRY_COMPARE(spaces.all().size(), 4);
}

void EwmhDisplaySpacesTest::aFullScreenWindowMakesItsScreenFullScreen()
{
    EwmhDisplaySpaces source(m_x.get());
    Spaces spaces(source);
    Client client;
    // Full screen is asked of the window manager, which could miss a request for a window it
    // doesn't manage yet.
    QTRY_VERIFY(isManaged(client.window));
    QCOMPARE(spaces.current().value(m_display).isFullScreen, false);

    QSignalSpy changed(&spaces, &Spaces::activeSpaceChanged);
    setFullScreen(client.window, true);
    QTRY_VERIFY(spaces.current().value(m_display).isFullScreen);
    // The change is announced from the event loop, after the state already reads anew.
    QTRY_VERIFY(changed.count() >= 1);

    // Another desktop shows no full-screen window…
    QVERIFY(run({QStringLiteral("set_desktop"), QStringLiteral("1")}));
    QTRY_COMPARE(spaces.current().value(m_display), (Spaces::Current{1, false}));
    // …and back on the first, a minimized full-screen window doesn't count either.
    QVERIFY(run({QStringLiteral("set_desktop"), QStringLiteral("0")}));
    // The window kept its state while away. Seeing true here first means that the false below
    // comes from minimizing.
    QTRY_COMPARE(spaces.current().value(m_display), (Spaces::Current{0, true}));
    QVERIFY(run({QStringLiteral("windowminimize"), QString::number(client.window)}));
    QTRY_COMPARE(spaces.current().value(m_display), (Spaces::Current{0, false}));
}

void EwmhDisplaySpacesTest::anAbsurdDesktopCountIsCapped()
{
    EwmhDisplaySpaces source(m_x.get());
    Spaces spaces(source);
    xcb_ewmh_connection_t* ewmh = m_x->ewmh();
    // Kept to be written back at the end, since the root's property outlives this test.
    const std::optional<QList<uint32_t>> before =
        m_x->values32(m_x->root(), ewmh->_NET_NUMBER_OF_DESKTOPS);
    QVERIFY(before && before->size() == 1);
    const auto setCount = [this, ewmh](uint32_t count) {
        xcb_change_property(m_x->connection(), XCB_PROP_MODE_REPLACE, m_x->root(),
                            ewmh->_NET_NUMBER_OF_DESKTOPS, XCB_ATOM_CARDINAL, 32, 1, &count);
        m_x->flush();
    };

    // Any client may write the count; the window manager doesn't put it back.
    setCount(0xFFFFFFFF);
    // 0xFFFFFFFF would mean over four billion ids in the set; it stops at 1024 and still holds
    // desktop 0.
    QTRY_COMPARE(spaces.all().size(), 1024);
    QVERIFY(spaces.all().contains(0));
    setCount(before->first());
    QTRY_COMPARE(spaces.all().size(), qsizetype(before->first()));
}

// A GUI application is needed, as the tests ask QGuiApplication for its screens.
QTEST_MAIN(EwmhDisplaySpacesTest)
#include "EwmhDisplaySpacesTest.moc"
