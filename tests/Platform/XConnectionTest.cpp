/*
 * Checks XConnection against a live X server, with a second connection playing the application
 * whose windows are read and watched. Each test gets a fresh XConnection from `init`, while the
 * client makes windows, writes properties and waits for the server before going on. Since the two
 * connections are separate, the tests depend on round trips to know that one side's requests took
 * effect before the other side acts.
 */
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/Linux/SystemClock.h"

#include <QTest>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// A second client of the server that owns plain windows and writes their properties, as an
// application would.
class Client {
public:
    // Connects to the default display, which is also what `init` opens with an empty name, so both
    // sides see the same windows.
    Client() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    // Closing the connection makes the server destroy the windows it still owns, so tests needn't
    // destroy theirs.
    ~Client() { xcb_disconnect(m_connection); }

    // The window is never mapped: properties can be written and read without that, and the window
    // manager has no cause to touch it.
    xcb_window_t createWindow()
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, 50, 50,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        sync();
        return window;
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom if it doesn't exist yet, so made-up test names
        // work too.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // The type is a parameter because readers must cope with text stored under different types.
    // The length comes from the byte array, so embedded NULs, as in WM_CLASS, are kept.
    void setText(xcb_window_t window, const char* property, const char* type,
                 const QByteArray& bytes)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), atom(type),
                            8, uint32_t(bytes.size()), bytes.constData());
        sync();
    }

    void setValues(xcb_window_t window, const char* property, const QList<uint32_t>& values)
    {
        // With format 32 the length counts values and not bytes: one pid gives 1, though it takes
        // 4 bytes.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property),
                            XCB_ATOM_CARDINAL, 32, uint32_t(values.size()), values.constData());
        sync();
    }

    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(m_connection, window);
        sync();
    }

    // Asks for something with a reply. The server handles one connection's requests in order, so
    // once the reply is here all earlier requests have been carried out, and the other connection
    // can see their effect. A mere flush would only send them.
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
};

} // namespace

class XConnectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failure here keeps the test function from running, so the tests may use `m_x` without
    // checking it.
    void init()
    {
        m_x = XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY2(m_x, "needs an X display");
    }
    void cleanup() { m_x.reset(); }

    // The display is named outright, so the result doesn't depend on the session's own server.
    void noDisplayGivesNothing() { QVERIFY(!XConnection::open(":9999", SystemClock::shared())); }

    void atomsAreInternedAndCached()
    {
        const xcb_atom_t first = m_x->atom("PELORIN_TEST_ATOM");
        QVERIFY(first != XCB_ATOM_NONE);
        QCOMPARE(m_x->atom("PELORIN_TEST_ATOM"), first);
        QCOMPARE(m_x->atomName(first), QByteArray("PELORIN_TEST_ATOM"));
        // Both numbers come from the same server, so the EWMH table and a lookup by name must
        // agree.
        QCOMPARE(m_x->ewmh()->_NET_WM_NAME, m_x->atom("_NET_WM_NAME"));
    }

    // An empty `netType` means that _NET_WM_NAME isn't written at all; a type with an empty
    // `netName` writes it with no bytes. Both cases must fall back to WM_NAME.
    void textOfAnyStringType_data()
    {
        QTest::addColumn<QByteArray>("netType");
        QTest::addColumn<QByteArray>("netName");
        QTest::addColumn<QByteArray>("icccmName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTF8_STRING") << QByteArray("UTF8_STRING") << QByteArray("Café ✓")
                                     << QByteArray("x") << QStringLiteral("Café ✓");
        // xdotool writes _NET_WM_NAME as STRING (with UTF-8 bytes).
        QTest::newRow("STRING holding UTF-8")
            << QByteArray("STRING") << QByteArray("Café") << QByteArray() << QStringLiteral("Café");
        // The lone byte E9 is not valid UTF-8, so the text can only come out right when read as
        // Latin-1.
        QTest::newRow("STRING in Latin-1") << QByteArray("STRING") << QByteArray("Caf\xe9")
                                           << QByteArray() << QStringLiteral("Café");
        QTest::newRow("no _NET_WM_NAME")
            << QByteArray() << QByteArray() << QByteArray("xterm") << QStringLiteral("xterm");
        QTest::newRow("empty _NET_WM_NAME") << QByteArray("UTF8_STRING") << QByteArray()
                                            << QByteArray("old") << QStringLiteral("old");
    }

    void textOfAnyStringType()
    {
        QFETCH(QByteArray, netType);
        QFETCH(QByteArray, netName);
        QFETCH(QByteArray, icccmName);
        QFETCH(QString, expected);
        Client client;
        const xcb_window_t window = client.createWindow();
        if (!netType.isEmpty())
            client.setText(window, "_NET_WM_NAME", netType.constData(), netName);
        if (!icccmName.isEmpty())
            client.setText(window, "WM_NAME", "STRING", icccmName);
        // In the first row both names are set and differ, which shows that _NET_WM_NAME wins over
        // WM_NAME.
        QCOMPARE(m_x->windowName(window), std::optional<QString>(expected));
    }

    void missingTextAndGoneWindows()
    {
        Client client;
        const xcb_window_t window = client.createWindow();
        // The window exists but has no name: the answer is no value, not an empty string.
        QCOMPARE(m_x->windowName(window), std::nullopt);
        client.destroy(window);
        // The server answers these requests with an error, as the id is no longer valid; the
        // caller must see that as no value too.
        QCOMPARE(m_x->windowName(window), std::nullopt);
        QCOMPARE(m_x->wmClass(window), std::nullopt);
        QCOMPARE(m_x->values32(window, m_x->atom("_NET_WM_PID")), std::nullopt);
        // The batch form keeps its places.
        const xcb_window_t other = client.createWindow();
        client.setText(other, "WM_NAME", "STRING", "here");
        // The gone window is asked for first, so a list that dropped failures would have one
        // element and put "here" at index 0.
        const QList<std::optional<QString>> names = m_x->windowNames({window, other});
        QCOMPARE(names.size(), 2);
        QCOMPARE(names.at(0), std::nullopt);
        QCOMPARE(names.at(1), std::optional<QString>(QStringLiteral("here")));
    }

    void classPidAndValues()
    {
        Client client;
        const xcb_window_t window = client.createWindow();
        // The length is given because the bytes hold NULs: 9 + 1 for the instance and 11 + 1 for
        // the class make 22. Without it the array would end after "navigator".
        client.setText(window, "WM_CLASS", "STRING", QByteArray("navigator\0Firefox-esr\0", 22));
        // A made-up pid, so that the property's value and the real process can be told apart
        // below.
        client.setValues(window, "_NET_WM_PID", {4242});
        const auto wmClass = m_x->wmClass(window);
        QVERIFY(wmClass);
        QCOMPARE(wmClass->first, QStringLiteral("navigator"));
        QCOMPARE(wmClass->second, QStringLiteral("Firefox-esr"));
        QCOMPARE(m_x->values32(window, m_x->atom("_NET_WM_PID")),
                 std::optional<QList<uint32_t>>(QList<uint32_t>{4242}));
        // The server knows better than the claim: the window's creator is this process.
        QCOMPARE(m_x->clientPid(window), std::optional<pid_t>(getpid()));
    }

    // Twenty quick changes must come as a single call that names only the watched atom. A test
    // that nothing was called can't wait for an event, so a second window, the sentinel, marks the
    // point up to which events have been handled.
    void propertyBurstsReachSubscribersOnce()
    {
        Client client;
        const xcb_window_t window = client.createWindow();
        // Events arrive in order: once a change of this window is heard, every earlier one was.
        const xcb_window_t sentinel = client.createWindow();
        int sentinelCalls = 0;
        // The empty set of atoms lets any property through, so the sentinel's own property needs
        // no naming.
        XConnection::Handle sentinelWatch =
            m_x->watchProperties(sentinel, {}, [&](const QSet<xcb_atom_t>&) { ++sentinelCalls; });
        // Writes to the sentinel after the changes under test, on the same connection, and waits
        // until that is heard. Whatever the earlier writes were going to cause has then reached
        // `m_x`.
        const auto settle = [&] {
            const int before = sentinelCalls;
            client.setText(sentinel, "PELORIN_SENTINEL", "STRING", QByteArray::number(before));
            QTRY_VERIFY(sentinelCalls > before);
        };
        const xcb_atom_t netName = m_x->atom("_NET_WM_NAME");
        QList<QSet<xcb_atom_t>> calls;
        XConnection::Handle watch = m_x->watchProperties(
            window, {netName}, [&](const QSet<xcb_atom_t>& atoms) { calls.append(atoms); });
        // A round trip: the selections have reached the server before the client writes.
        m_x->atomName(netName + 1000);
        // Each write waits for the server, so these are 20 separate changes, and the last leaves
        // "19" as the name.
        for (int i = 0; i < 20; ++i)
            client.setText(window, "_NET_WM_NAME", "UTF8_STRING", QByteArray::number(i));
        client.setText(window, "PELORIN_UNWATCHED", "STRING", "x");
        QTRY_COMPARE(calls.size(), 1);
        // The unwatched property changed in the same burst, yet must not show up in the set.
        QCOMPARE(calls.first(), QSet<xcb_atom_t>{netName});
        QCOMPARE(m_x->windowName(window), std::optional<QString>(QStringLiteral("19")));

        // An unwatched property alone wakes no one.
        client.setText(window, "PELORIN_UNWATCHED", "STRING", "y");
        // Without this the count below could pass merely because the event hadn't arrived.
        settle();
        QCOMPARE(calls.size(), 1);

        // Dropping the handle ends the subscription, so the write that follows must leave the
        // count at 1.
        watch.reset();
        client.setText(window, "_NET_WM_NAME", "UTF8_STRING", "after");
        settle();
        QCOMPARE(calls.size(), 1);
    }

    void rawEventsAndDestruction()
    {
        Client client;
        const xcb_window_t window = client.createWindow();
        QList<uint8_t> types;
        // The top bit of the response type marks events sent by another client; it is cleared so
        // that the plain event number can be compared.
        XConnection::Handle watch = m_x->watchEvents(
            window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
            [&](const xcb_generic_event_t* event) { types.append(event->response_type & ~0x80); });
        QList<xcb_window_t> destroyed;
        connect(m_x.get(), &XConnection::windowDestroyed, this,
                [&](xcb_window_t w) { destroyed.append(w); });
        m_x->windowName(window); // a round trip: the selection has reached the server
        client.destroy(window);
        QTRY_COMPARE(destroyed, QList<xcb_window_t>{window});
        // The destruction must reach the raw watcher exactly once, beside the signal.
        QCOMPARE(types, QList<uint8_t>{XCB_DESTROY_NOTIFY});
    }

    void subscriptionsMayOutliveTheConnection()
    {
        Client client;
        const xcb_window_t window = client.createWindow();
        XConnection::Handle watch =
            m_x->watchProperties(window, {}, [](const QSet<xcb_atom_t>&) {});
        // Destroys the connection while the handle is alive, the reverse of the usual order.
        // `cleanup` then resets an empty pointer, which does nothing.
        m_x.reset();
        watch.reset(); // must not touch the connection that is gone
    }

private:
    std::unique_ptr<XConnection> m_x;
};

// Needs only an event loop for the connection's events; no GUI application is created, and the X
// connections are opened by the tests themselves.
QTEST_GUILESS_MAIN(XConnectionTest)
#include "XConnectionTest.moc"
