// Hot keys on a real X server, pressed with xdotool (XTEST), against a second X client.
#include "Pelorin/Platform/Linux/XcbKeyGrabber.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Core/HotKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int controlOption = Shortcut::controlKey | Shortcut::optionKey;
constexpr uint16_t controlMod1 = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
constexpr xcb_keysym_t keysymK = 'k';
constexpr xcb_keysym_t keysymJ = 'j';

// Runs xdotool with the arguments; true when it succeeded.
bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Another program on the same X server, with a connection of its own.
class OtherClient {
public:
    OtherClient()
    {
        int screen = 0;
        m_connection = xcb_connect(nullptr, &screen);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screen; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~OtherClient()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }

    xcb_connection_t* connection() const { return m_connection; }

    xcb_keycode_t keycode(xcb_keysym_t keysym)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }

    // True when the server gives the grab, which is then held until `ungrab`.
    bool grab(xcb_keycode_t code, uint16_t mask)
    {
        xcb_generic_error_t* error =
            xcb_request_check(m_connection,
                              xcb_grab_key_checked(m_connection, 0, m_root, mask, code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return !error;
    }
    // Returns once the server has taken the release, so that a grab Pelorin asks for next
    // can't reach the server before it and be refused.
    void ungrab(xcb_keycode_t code, uint16_t mask)
    {
        xcb_ungrab_key(m_connection, code, m_root, mask);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                            nullptr));
    }
    // Whether Pelorin holds the combination: another client can't grab it.
    bool heldByPelorin(xcb_keycode_t code, uint16_t mask)
    {
        if (!grab(code, mask))
            return true;
        ungrab(code, mask);
        return false;
    }
    // Whether Pelorin lets go of the combination. Its releases aren't answered, so the server
    // may read them after this client's next request: wait a little.
    bool freedByPelorin(xcb_keycode_t code, uint16_t mask)
    {
        return QTest::qWaitFor([&] { return !heldByPelorin(code, mask); }, 2000);
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_key_symbols_t* m_symbols = nullptr;
};

// The X modifier bit of Num Lock on this server.
uint16_t numLockMask(OtherClient& client)
{
    const xcb_keycode_t numLock = client.keycode(0xff7f);
    xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(
        client.connection(), xcb_get_modifier_mapping(client.connection()), nullptr);
    uint16_t mask = XCB_MOD_MASK_2;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    for (int i = 0; i < 8 * reply->keycodes_per_modifier; ++i) {
        if (numLock && codes[i] == numLock)
            mask = uint16_t(1u << (i / reply->keycodes_per_modifier));
    }
    std::free(reply);
    return mask;
}

// A window that keeps the key presses it gets.
// A window that records shortcuts from the key presses it gets, as the recorder does.
class RecordingWindow : public QRasterWindow {
public:
    int presses = 0;
    QList<Shortcut> recorded;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++presses;
        if (const auto shortcut = Shortcut::fromKeyEvent(*event))
            recorded.append(*shortcut);
    }
};

} // namespace

class XcbKeyGrabberTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aPressRunsTheActionOnce_data();
    void aPressRunsTheActionOnce();
    void holdingTheKeysDownRunsTheActionOnce();
    void aKeyLetGoElsewhereIsPressedAfresh();
    void aCombinationAnotherClientHoldsIsTaken_data();
    void aCombinationAnotherClientHoldsIsTaken();
    void unregisteringFreesTheKeys();
    void twoKeysymsOfOneKeyAreOneCombination();
    void aKeyTheKeyboardLacksIsTaken();
    void theGrabFollowsTheKeyToItsNewPlace();
    void aRecordedShortcutFiresWhenPressed();
    void withoutAnXServerNothingIsGrabbed();

private:
    // Presses the sentinel combination and waits for it: every event sent before it has then
    // been read.
    bool pressAndSettle(const QStringList& xdotoolArguments);

    std::unique_ptr<XcbKeyGrabber> m_grabber;
    std::unique_ptr<HotKeys> m_hotKeys;
    int m_sentinel = 0;
};

void XcbKeyGrabberTest::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs an X11 session");
}

void XcbKeyGrabberTest::init()
{
    m_grabber = std::make_unique<XcbKeyGrabber>();
    QVERIFY(m_grabber->isAvailable());
    m_hotKeys = std::make_unique<HotKeys>(*m_grabber);
    m_sentinel = 0;
    m_hotKeys->registerShortcut(Shortcut{int(keysymJ), controlOption, "J"},
                                [this] { ++m_sentinel; });
    QVERIFY(m_hotKeys->taken().isEmpty());
}

void XcbKeyGrabberTest::cleanup()
{
    m_hotKeys.reset();
    m_grabber.reset();
}

bool XcbKeyGrabberTest::pressAndSettle(const QStringList& xdotoolArguments)
{
    const int before = m_sentinel;
    if (!xdotool(xdotoolArguments + QStringList{"key", "ctrl+alt+j"}))
        return false;
    return QTest::qWaitFor([&] { return m_sentinel > before; }, 5000) && m_sentinel == before + 1;
}

void XcbKeyGrabberTest::aPressRunsTheActionOnce_data()
{
    QTest::addColumn<QStringList>("locks"); // keys that toggle a lock on, and off again after
    QTest::newRow("no lock") << QStringList();
    QTest::newRow("caps lock") << QStringList{"Caps_Lock"};
    QTest::newRow("num lock") << QStringList{"Num_Lock"};
    QTest::newRow("caps and num lock") << QStringList{"Caps_Lock", "Num_Lock"};
}

void XcbKeyGrabberTest::aPressRunsTheActionOnce()
{
    QFETCH(QStringList, locks);
    int runs = 0;
    m_hotKeys->registerShortcut(Shortcut{int(keysymK), controlOption, "K"}, [&] { ++runs; });
    QVERIFY(m_hotKeys->taken().isEmpty());

    for (const QString& lock : locks)
        QVERIFY(xdotool({"key", lock}));
    const bool settled = pressAndSettle({"key", "ctrl+alt+k"});
    for (const QString& lock : locks)
        QVERIFY(xdotool({"key", lock}));
    QVERIFY(settled);
    QCOMPARE(runs, 1);

    // Other modifiers make another combination.
    QVERIFY(pressAndSettle({"key", "ctrl+alt+shift+k", "key", "ctrl+k"}));
    QCOMPARE(runs, 1);

    m_hotKeys->unregisterAll();
    m_hotKeys->registerShortcut(Shortcut{int(keysymJ), controlOption, "J"},
                                [this] { ++m_sentinel; });
    QVERIFY(pressAndSettle({"key", "ctrl+alt+k"}));
    QCOMPARE(runs, 1);
}

void XcbKeyGrabberTest::holdingTheKeysDownRunsTheActionOnce()
{
    int runs = 0;
    m_hotKeys->registerShortcut(Shortcut{int(keysymK), controlOption, "K"}, [&] { ++runs; });
    // Held past the server's auto-repeat delay (660 ms): the key repeats as releases and presses
    // with equal times. The only real-time wait of these tests, since only the server repeats.
    QVERIFY(pressAndSettle(
        {"keydown", "ctrl+alt+k", "sleep", "0.9", "keyup", "k", "keyup", "ctrl+alt"}));
    QCOMPARE(runs, 1);
    QVERIFY(pressAndSettle({"key", "ctrl+alt+k"}));
    QCOMPARE(runs, 2);
}

void XcbKeyGrabberTest::aKeyLetGoElsewhereIsPressedAfresh()
{
    int runs = 0;
    m_hotKeys->registerShortcut(Shortcut{int(keysymK), controlOption, "K"}, [&] { ++runs; });
    // J goes down while K's grab is active, and up after it ended: that release goes to the
    // focused window, not here. The next press of J is still a new press.
    QVERIFY(xdotool({"keydown", "ctrl+alt+k", "keydown", "j", "keyup", "k", "keyup", "j", "keyup",
                     "ctrl+alt"}));
    QVERIFY(QTest::qWaitFor([&] { return m_sentinel == 1; }, 5000));
    QVERIFY(pressAndSettle({}));
    QCOMPARE(runs, 1);
}

void XcbKeyGrabberTest::aCombinationAnotherClientHoldsIsTaken_data()
{
    QTest::addColumn<bool>("withNumLock");
    QTest::addColumn<bool>("withCapsLock");
    QTest::newRow("as it is") << false << false;
    QTest::newRow("only with num lock") << true << false;
    QTest::newRow("only with caps lock") << false << true;
}

void XcbKeyGrabberTest::aCombinationAnotherClientHoldsIsTaken()
{
    QFETCH(bool, withNumLock);
    QFETCH(bool, withCapsLock);
    OtherClient other;
    const xcb_keycode_t k = other.keycode(keysymK);
    const uint16_t mask = controlMod1 | (withNumLock ? numLockMask(other) : 0)
        | (withCapsLock ? XCB_MOD_MASK_LOCK : 0);
    QVERIFY(other.grab(k, mask));

    QSignalSpy changes(m_hotKeys.get(), &HotKeys::takenChanged);
    int runs = 0;
    m_hotKeys->registerShortcut(Shortcut{int(keysymK), controlOption, "K"}, [&] { ++runs; });
    QCOMPARE(m_hotKeys->taken(), QStringList{"Ctrl+Alt+K"});
    QCOMPARE(changes.count(), 1);
    // All or nothing: the variants that were free are not kept either.
    other.ungrab(k, mask);
    QVERIFY(other.freedByPelorin(k, controlMod1));
    QVERIFY(other.freedByPelorin(k, controlMod1 | XCB_MOD_MASK_LOCK));
    QVERIFY(other.freedByPelorin(k, controlMod1 | numLockMask(other)));
}

void XcbKeyGrabberTest::unregisteringFreesTheKeys()
{
    OtherClient other;
    const xcb_keycode_t k = other.keycode(keysymK);
    const uint16_t numLock = numLockMask(other);
    m_hotKeys->registerShortcut(Shortcut{int(keysymK), controlOption, "K"}, {});
    for (uint16_t locks :
         {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLock, uint16_t(XCB_MOD_MASK_LOCK | numLock)})
        QVERIFY(other.heldByPelorin(k, controlMod1 | locks));
    QVERIFY(!other.heldByPelorin(k, XCB_MOD_MASK_CONTROL));

    m_hotKeys->unregisterAll();
    for (uint16_t locks :
         {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLock, uint16_t(XCB_MOD_MASK_LOCK | numLock)})
        QVERIFY(other.freedByPelorin(k, controlMod1 | locks));
    QVERIFY(other.freedByPelorin(other.keycode(keysymJ), controlMod1));
}

void XcbKeyGrabberTest::twoKeysymsOfOneKeyAreOneCombination()
{
    // X lets a client grab the same keys twice; the second registration must still be refused.
    int runs = 0;
    m_hotKeys->registerShortcut(Shortcut{int(keysymK), controlOption, "K"}, [&] { ++runs; });
    m_hotKeys->registerShortcut(Shortcut{int(keysymK), controlOption, "K"}, [&] { runs += 10; });
    m_hotKeys->registerShortcut(Shortcut{'K', controlOption, "K"}, [&] { runs += 100; });
    QCOMPARE(m_hotKeys->taken(), QStringList{"Ctrl+Alt+K"});
    QVERIFY(pressAndSettle({"key", "ctrl+alt+k"}));
    QCOMPARE(runs, 1);
}

void XcbKeyGrabberTest::aKeyTheKeyboardLacksIsTaken()
{
    // A shortcut recorded on another layout: no key types a snowman here.
    const int snowman = 0x01002603;
    QSignalSpy changes(m_hotKeys.get(), &HotKeys::takenChanged);
    m_hotKeys->registerShortcut(Shortcut{snowman, controlOption, QStringLiteral("☃")}, {});
    QCOMPARE(m_hotKeys->taken(), QStringList{QStringLiteral("Ctrl+Alt+☃")});
    QCOMPARE(changes.count(), 1);
    QCOMPARE(m_grabber->grab(100, snowman, controlOption), GlobalKeyGrabber::GrabResult::refused);
}

void XcbKeyGrabberTest::theGrabFollowsTheKeyToItsNewPlace()
{
    OtherClient other;
    xcb_connection_t* c = other.connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_keycode_t oldPlace = other.keycode(keysymK);
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        c,
        xcb_get_keyboard_mapping(c, setup->min_keycode,
                                 setup->max_keycode - setup->min_keycode + 1),
        nullptr);
    QVERIFY(mapping);
    const int per = mapping->keysyms_per_keycode;
    const xcb_keysym_t* all = xcb_get_keyboard_mapping_keysyms(mapping);
    auto row = [&](xcb_keycode_t code) {
        return QList<xcb_keysym_t>(all + (code - setup->min_keycode) * per,
                                   all + (code - setup->min_keycode + 1) * per);
    };
    // A key that makes nothing now.
    xcb_keycode_t newPlace = 0;
    for (int code = setup->max_keycode; code > setup->min_keycode && !newPlace; --code) {
        const QList<xcb_keysym_t> symbols = row(xcb_keycode_t(code));
        if (std::all_of(symbols.cbegin(), symbols.cend(), [](xcb_keysym_t s) { return s == 0; }))
            newPlace = xcb_keycode_t(code);
    }
    QVERIFY(newPlace);
    const QList<xcb_keysym_t> kRow = row(oldPlace);
    const QList<xcb_keysym_t> emptyRow(per, 0);
    std::free(mapping);
    auto remap = [&](const QList<xcb_keysym_t>& atOld, const QList<xcb_keysym_t>& atNew) {
        xcb_change_keyboard_mapping(c, 1, oldPlace, uint8_t(per), atOld.constData());
        xcb_change_keyboard_mapping(c, 1, newPlace, uint8_t(per), atNew.constData());
        xcb_flush(c);
    };

    int runs = 0;
    m_hotKeys->registerShortcut(Shortcut{int(keysymK), controlOption, "K"}, [&] { ++runs; });
    remap(emptyRow, kRow);
    const bool moved =
        QTest::qWaitFor([&] { return other.heldByPelorin(newPlace, controlMod1); }, 5000);
    const bool released = other.freedByPelorin(oldPlace, controlMod1);
    const bool pressed = pressAndSettle({"key", "ctrl+alt+k"});
    remap(kRow, emptyRow);
    QVERIFY(QTest::qWaitFor([&] { return other.heldByPelorin(oldPlace, controlMod1); }, 5000));
    QVERIFY(moved);
    QVERIFY(released);
    QVERIFY(pressed);
    QCOMPARE(runs, 1);
}

void XcbKeyGrabberTest::aRecordedShortcutFiresWhenPressed()
{
    // What the recorder makes of a real key press is what the grabber grabs.
    RecordingWindow window;
    window.resize(200, 100);
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(xdotool({"key", "alt+t", "key", "ctrl+shift+Tab", "key", "ctrl+alt+shift+1"}));
    // Each modifier key's own press comes too, and makes no shortcut.
    QVERIFY(QTest::qWaitFor([&] { return window.presses == 9; }, 5000));
    QCOMPARE(window.recorded,
             (QList<Shortcut>{
                 {0x74, Shortcut::optionKey, "T"},
                 {0xff09, Shortcut::controlKey | Shortcut::shiftKey, "Tab"},
                 {'!', Shortcut::controlKey | Shortcut::optionKey | Shortcut::shiftKey, "!"}}));
    window.close();

    int runs = 0;
    for (const Shortcut& shortcut : std::as_const(window.recorded))
        m_hotKeys->registerShortcut(shortcut, [&] { ++runs; });
    QVERIFY(m_hotKeys->taken().isEmpty());
    QVERIFY(pressAndSettle({"key", "alt+t", "key", "ctrl+shift+Tab", "key", "ctrl+alt+shift+1"}));
    QCOMPARE(runs, 3);
}

void XcbKeyGrabberTest::withoutAnXServerNothingIsGrabbed()
{
    const std::unique_ptr<XConnection> none =
        XConnection::open(QByteArrayLiteral(":4242"), SystemClock::shared());
    QVERIFY(!none);
    XcbKeyGrabber nowhere(none.get());
    QVERIFY(!nowhere.isAvailable());
    QCOMPARE(nowhere.grab(1, 'k', controlOption), GlobalKeyGrabber::GrabResult::unavailable);
    HotKeys hotKeys(nowhere);
    hotKeys.registerShortcut(Shortcut{int(keysymK), controlOption, "K"}, {});
    QVERIFY(hotKeys.taken().isEmpty());
    hotKeys.unregisterAll();
}

QTEST_MAIN(XcbKeyGrabberTest)
#include "XcbKeyGrabberTest.moc"
