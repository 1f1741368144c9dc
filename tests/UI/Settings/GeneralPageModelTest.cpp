/*
 * Checks the general settings page's model: the modifier choices for switching modes and opening
 * apps, the focus shortcut, the focus session, strictness and opening at login. The rules that
 * depend on their arguments alone are static and tested from tables. The other tests use a Rig, in
 * which the real parts stand on a fake key grabber, clock, appearance and login service; a test
 * changes a part or calls the page, then reads the other side. The page finds the parts by
 * property name on a plain QObject, so they have to be set before it is given that controller.
 */
#include "Pelorin/UI/Settings/GeneralPageModel.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/HotKeys.h"
#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Settings/ShortcutRecorderModel.h"

#include "Support/FakeGlobalKeyGrabber.h"
#include "Support/FakeLaunchAtLogin.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Short names for the masks, matching the words the shortcut texts use: super | alt with F reads
// "Super+Alt+F".
constexpr int super = Shortcut::cmdKey;
constexpr int ctrl = Shortcut::controlKey;
constexpr int alt = Shortcut::optionKey;
constexpr int shift = Shortcut::shiftKey;

// QVariant::fromValue takes the type of its argument, so the part is first turned into a plain
// QObject pointer; otherwise the variant would hold a pointer of the part's own class.
QObject* object(QObject& part)
{
    return &part;
}

// The page over real parts, reached through a stand-in controller's properties as the page
// reaches the real one.
struct Rig {
    // The controller declares none of these properties, so setProperty adds them as dynamic ones.
    // Such properties have no notify signal, so they are all in place before the page is given the
    // controller.
    Rig()
    {
        controller.setProperty("preferences", QVariant::fromValue(object(preferences)));
        controller.setProperty("hotKeys", QVariant::fromValue(object(hotKeys)));
        controller.setProperty("focus", QVariant::fromValue(object(focus)));
        controller.setProperty("loginItem", QVariant::fromValue(object(loginItem)));
        page.setController(&controller);
    }
    // The order of the members matters: each part is made from ones declared above it. The page
    // comes last and is therefore destroyed first, while the parts it follows still exist.
    SteppedClock clock;
    Defaults defaults{QString()};
    FakeSystemAppearance appearance;
    Preferences preferences{defaults, appearance};
    FakeGlobalKeyGrabber grabber;
    HotKeys hotKeys{grabber};
    FocusSession focus{defaults, clock};
    FakeLaunchAtLogin launchAtLogin;
    LoginItem loginItem{launchAtLogin};
    QObject controller;
    GeneralPageModel page;
};

} // namespace

class GeneralPageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modesTaken_data();
    void modesTaken();
    void openAppsStatus_data();
    void openAppsStatus();
    void focusKeyRefusal_data();
    void focusKeyRefusal();
    void pickerEntries();
    void hotKeyStatesFollowTheParts();
    void refusalReadsTheMasksOfTheMoment();
    void focusRowAndGate();
};

// The status shows when one of the digit combinations with the current mask is among the taken
// texts. The whole combination has to match: "Alt+5" counts for Alt but not for Super+Alt, and
// "Alt+F" is no digit.
void GeneralPageModelTest::modesTaken_data()
{
    QTest::addColumn<int>("modeModifiers");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<bool>("shows");

    // A mask of 0 means the keys are off, so not even a bare "1" in the list counts.
    QTest::newRow("off, whatever is taken")
        << 0 << QStringList{"Alt+5", "1", "Super+Alt+1"} << false;
    QTest::newRow("alt, alt 5 taken") << alt << QStringList{"Alt+5"} << true;
    QTest::newRow("alt, alt 9 taken") << alt << QStringList{"Ctrl+F", "Alt+9"} << true;
    QTest::newRow("alt, only alt f taken") << alt << QStringList{"Alt+F"} << false;
    QTest::newRow("super alt, alt 5 taken") << (super | alt) << QStringList{"Alt+5"} << false;
    QTest::newRow("super alt, its 1 taken") << (super | alt) << QStringList{"Super+Alt+1"} << true;
    QTest::newRow("nothing taken") << ctrl << QStringList{} << false;
}

void GeneralPageModelTest::modesTaken()
{
    QFETCH(int, modeModifiers);
    QFETCH(QStringList, taken);
    QFETCH(bool, shows);
    QCOMPARE(GeneralPageModel::modesTaken(modeModifiers, taken), shows);
}

// The status needs two equal masks that are not 0. Both being off is also equal, yet there is no
// clash to report, so that row expects an empty text.
void GeneralPageModelTest::openAppsStatus_data()
{
    QTest::addColumn<int>("modeModifiers");
    QTest::addColumn<int>("appModifiers");
    QTest::addColumn<QString>("status");

    const QString off = QStringLiteral("Off: Switch modes uses these keys");
    QTest::newRow("same mask") << (super | alt) << (super | alt) << off;
    QTest::newRow("app keys off") << (super | alt) << 0 << QString();
    QTest::newRow("both off") << 0 << 0 << QString();
    QTest::newRow("different") << alt << ctrl << QString();
    QTest::newRow("modes off, apps on") << 0 << ctrl << QString();
}

void GeneralPageModelTest::openAppsStatus()
{
    QFETCH(int, modeModifiers);
    QFETCH(int, appModifiers);
    QFETCH(QString, status);
    QCOMPARE(GeneralPageModel::openAppsStatus(modeModifiers, appModifiers), status);
}

// A candidate is refused when its key is one of the digits 1 to 9 and its modifiers equal a mask
// in use. Letters, 0 and the keypad's digits pass, as they have other key codes than those nine.
void GeneralPageModelTest::focusKeyRefusal_data()
{
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("modeModifiers");
    QTest::addColumn<int>("appModifiers");
    QTest::addColumn<QString>("reason");

    const QString modes = QStringLiteral("That one switches modes");
    const QString apps = QStringLiteral("That one opens an app");
    QTest::newRow("alt 3, modes on alt") << int('3') << alt << alt << 0 << modes;
    QTest::newRow("ctrl 3, apps on ctrl") << int('3') << ctrl << alt << ctrl << apps;
    // Both masks match here, and the mode reason wins, in line with the app keys being off while
    // the masks are the same.
    QTest::newRow("equal masks: the mode reason") << int('9') << ctrl << ctrl << ctrl << modes;
    QTest::newRow("alt f") << int('f') << alt << alt << alt << QString();
    QTest::newRow("alt 0 is no digit key") << int('0') << alt << alt << 0 << QString();
    QTest::newRow("keypad 3") << 0xffb3 << alt << alt << 0 << QString();
    QTest::newRow("other mask") << int('3') << (super | ctrl) << alt << ctrl << QString();
    // The masks are compared as a whole: Alt+Shift contains Alt but is a different combination, so
    // it is free.
    QTest::newRow("with shift") << int('3') << (alt | shift) << alt << 0 << QString();
}

void GeneralPageModelTest::focusKeyRefusal()
{
    QFETCH(int, keyCode);
    QFETCH(int, modifiers);
    QFETCH(int, modeModifiers);
    QFETCH(int, appModifiers);
    QFETCH(QString, reason);
    // The label is the same in each row, so the results can differ only through the key code and
    // the masks.
    const Shortcut candidate{keyCode, modifiers, QStringLiteral("X")};
    // No refusal comes back as an empty optional, which is folded into the empty text that the
    // table uses for it.
    QCOMPARE(GeneralPageModel::focusKeyRefusal(candidate, modeModifiers, appModifiers)
                 .value_or(QString()),
             reason);
}

// Reads the titles through the choices, which fixes their order as well as their wording. Off is
// not among the choices but still has a title.
void GeneralPageModelTest::pickerEntries()
{
    QStringList titles;
    for (int mask : GeneralPageModel::modifierChoices())
        titles.append(GeneralPageModel::modifierTitle(mask));
    QCOMPARE(
        titles,
        (QStringList{"Alt+1–9", "Ctrl+1–9", "Ctrl+Alt+1–9", "Super+Alt+1–9", "Super+Ctrl+1–9"}));
    QCOMPARE(GeneralPageModel::modifierTitle(0), QStringLiteral("Off"));
    QCOMPARE(GeneralPageModel::standardFocusShortcut().text(), QStringLiteral("Super+Alt+F"));
}

void GeneralPageModelTest::hotKeyStatesFollowTheParts()
{
    Rig rig;
    rig.preferences.setModeModifiers(alt);
    rig.preferences.setFocusShortcut(GeneralPageModel::standardFocusShortcut());
    // Another holder gets the two combinations before anything is registered. The page reports
    // nothing yet, since a combination counts as taken only once registering it has failed.
    rig.grabber.holdElsewhere('5', alt);
    rig.grabber.holdElsewhere('f', super | alt);
    QSignalSpy changed(&rig.page, &GeneralPageModel::changed);
    QCOMPARE(rig.page.modesStatus(), QString());
    QVERIFY(!rig.page.focusShortcutTaken());

    // Registers the nine digit keys as the modes would. Only the one on 5 fails, and that is
    // enough for "Some are taken".
    for (int i = 0; i < 9; ++i)
        rig.hotKeys.registerShortcut(Shortcut::digit(i, alt), [] {});
    // The shortcut was set above, so the optional holds a value here.
    rig.hotKeys.registerShortcut(*rig.preferences.focusShortcut(), [] {});
    QVERIFY(!changed.isEmpty());
    QCOMPARE(rig.page.modesStatus(), QStringLiteral("Some are taken by another app"));
    QVERIFY(rig.page.focusShortcutTaken());

    // Switching off never shows it, whatever is taken.
    rig.preferences.setModeModifiers(0);
    QCOMPARE(rig.page.modesStatus(), QString());
    // No focus key: nothing of it is taken.
    rig.page.setFocusShortcutValue(QVariant::fromValue(nullptr));
    // QML's null arrives as a variant holding nullptr; the page has to store it as no shortcut,
    // not as an empty one.
    QCOMPARE(rig.preferences.focusShortcut(), std::nullopt);
    QVERIFY(!rig.page.focusShortcutTaken());

    // One mask is set in the preferences and the other through the page, so the status has to
    // compare the stored values of both. Turning the app keys off ends the clash.
    rig.preferences.setAppModifiers(ctrl);
    rig.page.setModeModifiers(ctrl);
    QCOMPARE(rig.page.appsStatus(), QStringLiteral("Off: Switch modes uses these keys"));
    rig.page.setAppModifiers(0);
    QCOMPARE(rig.page.appsStatus(), QString());
}

// Asks about the same two candidates before and after the masks change. Alt+3 is refused while the
// modes use Alt and free once they move to Super+Alt; Ctrl+3 is free until the app keys take Ctrl.
// An answer kept from before would fail the second pair.
void GeneralPageModelTest::refusalReadsTheMasksOfTheMoment()
{
    Rig rig;
    const QVariant altThree = ShortcutRecorderModel::toVariant(Shortcut{'3', alt, "3"});
    const QVariant ctrlThree = ShortcutRecorderModel::toVariant(Shortcut{'3', ctrl, "3"});
    rig.preferences.setModeModifiers(alt);
    QCOMPARE(rig.page.focusRefusal(altThree), QStringLiteral("That one switches modes"));
    QCOMPARE(rig.page.focusRefusal(ctrlThree), QString());
    rig.preferences.setModeModifiers(super | alt);
    rig.preferences.setAppModifiers(ctrl);
    QCOMPARE(rig.page.focusRefusal(altThree), QString());
    QCOMPARE(rig.page.focusRefusal(ctrlThree), QStringLiteral("That one opens an app"));

    // Recording tells the controller, whose hot keys rest meanwhile.
    rig.page.setRecording(true);
    // The page writes this as a property by name, so the plain QObject simply keeps the value for
    // the test to read.
    QCOMPARE(rig.controller.property("recordingShortcut"), QVariant(true));
    rig.page.setRecording(false);
    QCOMPARE(rig.controller.property("recordingShortcut"), QVariant(false));
}

void GeneralPageModelTest::focusRowAndGate()
{
    Rig rig;
    QCOMPARE(rig.page.focusLengthTitles(), (QStringList{"25 minutes", "1 hour", "Until I stop"}));
    QCOMPARE(rig.page.focusTitle(), QStringLiteral("Focus session"));
    rig.page.startFocus(2);
    QVERIFY(rig.focus.isOn());
    QCOMPARE(rig.focus.endsAt(), std::nullopt);
    QCOMPARE(rig.page.focusTitle(), QStringLiteral("Focus is on"));
    rig.focus.stop(); // from elsewhere: the row follows
    QVERIFY(!rig.page.focusOn());
    rig.page.startFocus(7); // no such length
    // Index 7 lies past the three lengths and has to start nothing, rather than fall back to one
    // of them. The session was stopped just before, so this check can tell.
    QVERIFY(!rig.focus.isOn());

    QCOMPARE(rig.page.strictnessTitles(), (QStringList{"Gentle", "Balanced", "Strict"}));
    // Each strictness says what it does; file managers and the other shared apps are never
    // gated, and the line says so.
    QSignalSpy changes(&rig.page, &GeneralPageModel::changed);
    QVERIFY(rig.page.strictnessStatus().contains(QStringLiteral("the mode's own delay")));
    rig.page.setStrictnessIndex(2);
    QCOMPARE(rig.preferences.strictness(), Preferences::Strictness::strict);
    QCOMPARE(rig.page.strictnessIndex(), 2);
    QVERIFY(changes.size() > 0);
    QVERIFY(rig.page.strictnessStatus().contains(QStringLiteral("at least 30 seconds")));
    QVERIFY(rig.page.strictnessStatus().contains(QStringLiteral("File managers")));
    // The static overload takes an index, so Gentle's text can be read without changing the
    // preference, which stays strict.
    QVERIFY(GeneralPageModel::strictnessStatus(0).contains(QStringLiteral("at once")));

    // A refused login change shows the item's actual state.
    rig.launchAtLogin.registerTakes = false;
    // The login service answers later: the request waits until answerAll(), so the page is read
    // only after that. As registration does not take, the switch has to end up off, although it
    // was asked to go on.
    rig.page.setOpenAtLogin(true);
    rig.launchAtLogin.answerAll();
    QVERIFY(!rig.page.openAtLogin());
}

QTEST_MAIN(GeneralPageModelTest)
#include "GeneralPageModelTest.moc"
