/*
 * Drives HotKeyCommands against a fake key grabber and checks which key combinations end up held
 * and what pressing them does. A rig joins real preferences, a mode store, a mode engine and the
 * hot key registry to a fake grabber, clock and appearance, and records opened apps and focus
 * toggles. Each test sets up modes and preferences, then calls registerHotKeys once by hand. Later
 * changes to them are picked up through the event loop, so the tests call processEvents before
 * expecting new keys. Starting or ending a shortcut recording, by contrast, takes effect at once.
 */
#include "Pelorin/HotKeyCommands.h"

#include "Pelorin/Core/HotKeys.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Shortcut.h"
#include "Pelorin/Platform/Defaults.h"
#include "Support/FakeGlobalKeyGrabber.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/SteppedClock.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace {

constexpr int option = Shortcut::optionKey;
constexpr int control = Shortcut::controlKey;
constexpr int superAlt = Shortcut::cmdKey | Shortcut::optionKey;

// The id carries the index the mode was made with, so a test can still tell modes apart after
// their positions change.
Mode modeNamed(int index, QStringList apps = {})
{
    Mode mode;
    mode.id = QStringLiteral("mode-%1").arg(index);
    mode.name = QStringLiteral("Mode %1").arg(index);
    mode.symbol = QStringLiteral("pencil");
    mode.apps = std::move(apps);
    return mode;
}

QList<Mode> modes(int count)
{
    QList<Mode> list;
    for (int i = 0; i < count; ++i)
        list.append(modeNamed(i));
    return list;
}

// Positions count from 0, so digit(0) is the key labelled "1" and digit(8) the ninth.
int digit(int position) { return Shortcut::digitKeys().at(position); }

// The settings as stored before the rig reads them.
struct Stored {
    // The member defaults is built before this body runs, so the seed writes into a ready object.
    explicit Stored(const std::function<void(Defaults&)>& seed)
    {
        if (seed)
            seed(defaults);
    }
    Defaults defaults{QString()};
};

// Deriving from Stored puts the seeding before any member here is built, since bases are
// constructed first. As a plain call in this constructor's body, the seed would come after
// Preferences was already made.
struct Rig : Stored {
    explicit Rig(const std::function<void(Defaults&)>& seed = {}) : Stored(seed)
    {
        engine = std::make_unique<ModeEngine>(store, defaults, clock);
        // Without an entry delay a switch is complete as soon as it is asked for, so no test has
        // to advance the clock.
        engine->entryDelay = [](const Mode&) { return 0.0; };
        commands = std::make_unique<HotKeyCommands>(hotKeys, preferences, *engine);
        // The set is looked up at each call, so a test may fill it after the rig is built, as long
        // as that is before the keys are registered.
        commands->isInstalled = [this](const QString& id) { return installed.contains(id); };
        commands->toggleFocus = [this] { ++focusToggles; };
        commands->openApp = [this](const QString& id) { opened.append(id); };
    }

    // Mode keys held now, by modifier mask.
    int heldWith(int modifiers) const
    {
        // The whole mask must match: a key held with Super+Alt does not count for Alt alone.
        int count = 0;
        for (const FakeGlobalKeyGrabber::Combination& held : grabber.held())
            count += held.second == modifiers ? 1 : 0;
        return count;
    }

    // The order matters: members are built from top to bottom, and preferences needs appearance,
    // as hotKeys needs grabber. Being declared after engine and hotKeys, commands is also
    // destroyed before the objects it was given.
    SteppedClock clock;
    FakeSystemAppearance appearance;
    Preferences preferences{defaults, appearance};
    ModeStore store{true};
    std::unique_ptr<ModeEngine> engine;
    FakeGlobalKeyGrabber grabber;
    HotKeys hotKeys{grabber};
    std::unique_ptr<HotKeyCommands> commands;
    QSet<QString> installed;
    QStringList opened;
    int focusToggles = 0;
};

} // namespace

class HotKeyCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultKeysUseSuperAltAndStoredOnesStayAsStored();
    void keyFamilies_data();
    void keyFamilies();
    void modeKeysSwitchByPositionAtPressTime();
    void appKeysOpenTheInstalledAppsInOrder();
    void focusKeyTogglesAndRepeatingAModeKeyIsTaken();
    void noKeyIsHeldWhileRecording();
    void aChangeReRegistersOnceAndAStaleNoticeIsDropped();
};

void HotKeyCommandsTest::defaultKeysUseSuperAltAndStoredOnesStayAsStored()
{
    using Held = QList<FakeGlobalKeyGrabber::Combination>;
    {
        Rig fresh;
        fresh.engine->replaceModes(modes(2));
        fresh.commands->registerHotKeys();
        // The modes list no apps, so only two mode keys and the focus key can appear. Comparing
        // lists checks their order as well.
        QCOMPARE(fresh.grabber.held().values(),
                 (Held{{digit(0), superAlt}, {digit(1), superAlt}, {'f', superAlt}}));
    }
    // Alt alone, as an earlier version's defaults were stored: grabbed as stored.
    Rig stored([](Defaults& defaults) {
        // Seeded through the constructor, since the rig's preferences are built over these values.
        // The keyCode 102 and modifiers 2048 must come back as 'f' with Alt in the comparison
        // below.
        defaults.setInteger(QStringLiteral("modeModifiers"), option);
        defaults.setData(QStringLiteral("focusShortcut"),
                         R"({"key":"F","keyCode":102,"modifiers":2048})");
    });
    stored.engine->replaceModes(modes(2));
    stored.commands->registerHotKeys();
    QCOMPARE(stored.grabber.held().values(),
             (Held{{digit(0), option}, {digit(1), option}, {'f', option}}));
    QVERIFY(stored.grabber.press('f', option));
    QCOMPARE(stored.focusToggles, 1);
}

void HotKeyCommandsTest::keyFamilies_data()
{
    QTest::addColumn<int>("modeCount");
    QTest::addColumn<int>("modeModifiers");
    QTest::addColumn<int>("appModifiers");
    QTest::addColumn<int>("modeKeys");
    QTest::addColumn<int>("appKeys");

    // The current mode lists five apps, two of them not installed.
    QTest::newRow("twelve modes give nine keys") << 12 << option << control << 9 << 3;
    // A mask of 0 turns off that family alone; the other keeps its three keys.
    QTest::newRow("mode mask 0") << 3 << 0 << control << 0 << 3;
    // Both families use the digit keys, so under one mask they would collide; the mode keys win.
    QTest::newRow("equal masks: no app keys") << 3 << option << option << 3 << 0;
    QTest::newRow("app mask 0") << 3 << option << 0 << 3 << 0;
}

void HotKeyCommandsTest::keyFamilies()
{
    QFETCH(int, modeCount);
    QFETCH(int, modeModifiers);
    QFETCH(int, appModifiers);
    QFETCH(int, modeKeys);
    QFETCH(int, appKeys);

    Rig rig;
    QList<Mode> list = modes(modeCount);
    list[0].apps = {"a", "b", "c", "d", "e"};
    rig.installed = {"a", "c", "e"};
    rig.engine->replaceModes(list);
    rig.preferences.setModeModifiers(modeModifiers);
    rig.preferences.setAppModifiers(appModifiers);
    // With no focus key, the total held is exactly mode keys plus app keys.
    rig.preferences.setFocusShortcut(std::nullopt);
    rig.commands->registerHotKeys();

    QCOMPARE(modeModifiers == 0 ? 0 : rig.heldWith(modeModifiers), modeKeys);
    // With equal masks this count would find the mode keys instead, so the total below covers that
    // row: 3 + 0 = 3.
    if (appModifiers != 0 && appModifiers != modeModifiers)
        QCOMPARE(rig.heldWith(appModifiers), appKeys);
    QCOMPARE(int(rig.grabber.held().size()), modeKeys + appKeys);
    // A combination asked for twice would be listed here, so with equal masks the app keys must be
    // left out rather than tried and refused.
    QVERIFY(rig.hotKeys.taken().isEmpty());
}

void HotKeyCommandsTest::modeKeysSwitchByPositionAtPressTime()
{
    Rig rig;
    rig.engine->replaceModes(modes(12));
    rig.preferences.setFocusShortcut(std::nullopt);
    rig.commands->registerHotKeys();

    // The ninth mode is the last of the twelve to have a key.
    QVERIFY(rig.grabber.press(digit(8), superAlt));
    QCOMPARE(rig.engine->current().id, QStringLiteral("mode-8"));

    // Reordered: position 1 now holds another mode, and the press follows the list.
    QList<Mode> reordered = rig.engine->modes();
    std::swap(reordered[1], reordered[2]);
    rig.engine->replaceModes(reordered);
    // Lets any registration queued by the new list run before the press.
    QCoreApplication::processEvents();
    QVERIFY(rig.grabber.press(digit(1), superAlt));
    QCOMPARE(rig.engine->current().id, QStringLiteral("mode-2"));
}

void HotKeyCommandsTest::appKeysOpenTheInstalledAppsInOrder()
{
    Rig rig;
    QList<Mode> list = modes(2);
    list[0].apps = {"a", "b", "c", "d", "e"};
    list[1].apps = {"x"};
    rig.installed = {"a", "c", "e", "x"};
    rig.engine->replaceModes(list);
    rig.preferences.setAppModifiers(control);
    rig.commands->registerHotKeys();

    // Apps that aren't installed leave no gap: a, c and e get positions 0, 1 and 2. Position 1
    // therefore opens c, not b, and position 3 has no key although five apps are listed.
    QVERIFY(rig.grabber.press(digit(1), control));
    QVERIFY(rig.grabber.press(digit(2), control));
    QVERIFY(!rig.grabber.press(digit(3), control));
    QCOMPARE(rig.opened, QStringList({"c", "e"}));

    // Switching modes gives the new mode's apps their keys.
    rig.engine->requestSwitch(rig.engine->modes().at(1));
    QCoreApplication::processEvents();
    QVERIFY(rig.grabber.press(digit(0), control));
    // The first mode had a key at this position; it must be released, since the new mode has only
    // one app.
    QVERIFY(!rig.grabber.press(digit(1), control));
    QCOMPARE(rig.opened.last(), QStringLiteral("x"));
}

void HotKeyCommandsTest::focusKeyTogglesAndRepeatingAModeKeyIsTaken()
{
    Rig rig;
    rig.engine->replaceModes(modes(2));
    rig.preferences.setModeModifiers(option);
    // The same combination as the first mode's key, to force a clash.
    rig.preferences.setFocusShortcut(Shortcut{digit(0), option, QStringLiteral("1")});
    rig.commands->registerHotKeys();

    // The mode key came first, so the focus key is the one reported taken.
    QCOMPARE(rig.hotKeys.taken(), QStringList{QStringLiteral("Alt+1")});

    // Moving the focus key away ends the clash, and the next registration must clear the old
    // report.
    rig.preferences.setFocusShortcut(Shortcut{'f', option, QStringLiteral("F")});
    QCoreApplication::processEvents();
    QVERIFY(rig.hotKeys.taken().isEmpty());
    QVERIFY(rig.grabber.press('f', option));
    QVERIFY(rig.grabber.press('f', option));
    QCOMPARE(rig.focusToggles, 2);
}

void HotKeyCommandsTest::noKeyIsHeldWhileRecording()
{
    Rig rig;
    rig.engine->replaceModes(modes(3));
    rig.commands->registerHotKeys();
    QVERIFY(!rig.grabber.held().isEmpty());

    rig.commands->setRecordingShortcut(true);
    QVERIFY(rig.grabber.held().isEmpty());
    QVERIFY(!rig.grabber.press(digit(0), superAlt));

    // A change while recording still holds nothing.
    rig.preferences.setModeModifiers(control);
    // The change may queue a registration; running it here shows that it grabs nothing during a
    // recording.
    QCoreApplication::processEvents();
    QVERIFY(rig.grabber.held().isEmpty());

    rig.commands->setRecordingShortcut(false);
    // No event loop run in between: ending the recording brings the keys back directly, with the
    // mask chosen meanwhile.
    QVERIFY(rig.grabber.press(digit(0), control));
}

void HotKeyCommandsTest::aChangeReRegistersOnceAndAStaleNoticeIsDropped()
{
    Rig rig;
    rig.engine->replaceModes(modes(3));
    rig.preferences.setFocusShortcut(std::nullopt);
    rig.commands->registerHotKeys();
    // The number goes up by one with a registration, so comparing it shows whether one took place.
    const int first = rig.commands->hotKeysWatch();

    // Two changes in a row re-register once, after both are complete.
    rig.preferences.setModeModifiers(control);
    rig.preferences.setAppModifiers(option);
    // Nothing has been registered yet; both changes wait for the event loop.
    QCOMPARE(rig.commands->hotKeysWatch(), first);
    QCoreApplication::processEvents();
    QCOMPARE(rig.commands->hotKeysWatch(), first + 1);
    QCOMPARE(rig.heldWith(control), 3);

    // A notice queued by the previous registration finds a newer one already made and does
    // nothing.
    rig.preferences.setModeModifiers(option);
    // Registering by hand overtakes the notice that the line above has queued.
    rig.commands->registerHotKeys();
    const int latest = rig.commands->hotKeysWatch();
    QCoreApplication::processEvents();
    QCOMPARE(rig.commands->hotKeysWatch(), latest);
    // The three keys come from the direct call, which already saw the new mask.
    QCOMPARE(rig.heldWith(option), 3);
}

// No window system is needed, but the application object is, for processEvents to deliver the
// queued notices.
QTEST_GUILESS_MAIN(HotKeyCommandsTest)
#include "HotKeyCommandsTest.moc"
