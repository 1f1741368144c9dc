/*
 * Checks Preferences against the store it reads and writes and against a fake desktop that can
 * turn dark. The property tables name a setting by its text, and metaProperty() turns that into a
 * handle for reading, writing and finding the notify signal, so one test body serves a whole
 * table. A restart is played by building a second Preferences, over the same store or over a
 * second Defaults opened on the same file. Other tests cover how the light and dark looks, the
 * desktop's darkness and the look being edited combine, and how hot keys are labelled.
 */
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/Defaults.h"
#include "Support/FakeSystemAppearance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

using DockSize = Preferences::DockSize;
using DockPosition = Preferences::DockPosition;
using DockDisplay = Preferences::DockDisplay;
using Strictness = Preferences::Strictness;

// The default focus key: Super+Alt+F.
const Shortcut superAltF{0x66, 0x900, QStringLiteral("F")};

// Looks up a built-in look by name. An unknown name ends the whole test program, since qFatal does
// not return, so a misspelt name cannot pass as some other look.
const DockAppearance& preset(const QString& name)
{
    for (const auto& preset : DockAppearance::presets()) {
        if (preset.name == name)
            return preset.appearance;
    }
    qFatal("no preset %s", qPrintable(name));
}

// An unknown name gives index -1 and with it an invalid property, which freshDefaults checks for.
// The handle belongs to the class and not to the object, so it also works on another Preferences.
QMetaProperty metaProperty(const QObject& object, const char* name)
{
    const QMetaObject* meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name));
}

} // namespace

// Preferences objects are locals of the tests, so they are gone before init() replaces the store
// and the desktop they refer to.
class PreferencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot by its name before each test function and each data row, and pairs a
    // test with its table by the _data suffix.
    void init();
    void freshDefaults_data();
    void freshDefaults();
    void readingStoredValues_data();
    void readingStoredValues();
    void assigningTheSameValueWritesWithoutTelling_data();
    void assigningTheSameValueWritesWithoutTelling();
    void changesAreToldOnceAndSurviveARestart_data();
    void changesAreToldOnceAndSurviveARestart();
    void clearedFocusShortcutStaysClearedUntilTheKeyGoes();
    void lookInEffect_data();
    void lookInEffect();
    void followsTheSystemAppearance();
    void unencodableLookRemovesItsKey();
    void hotKeyLabels_data();
    void hotKeyLabels();

private:
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<FakeSystemAppearance> m_system;
};

void PreferencesTest::init()
{
    m_defaults = std::make_unique<Defaults>(QString());
    m_system = std::make_unique<FakeSystemAppearance>(false);
}

// Rows are named after their property. The value must be wrapped in the property's own type, as
// freshDefaults compares QVariants, so enums, looks and optionals go through QVariant::fromValue.
void PreferencesTest::freshDefaults_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("expected");
    const auto row = [](const char* name, const QVariant& value) { QTest::newRow(name) << QByteArray(name) << value; };
    row("dockSize", QVariant::fromValue(DockSize::medium));
    row("autoHide", false);
    row("magnify", true);
    row("focusGlow", false);
    row("sounds", false);
    row("focusShortcut", QVariant::fromValue(std::optional<Shortcut>(superAltF)));
    // 0x900 is 0x100 for Super plus 0x800 for Alt, as the hot key labels show; the 0 in the next
    // row means off.
    row("modeModifiers", 0x900);
    row("appModifiers", 0);
    row("tidyOnSwitch", false);
    row("breakThrough", QStringLiteral("urgent, asap"));
    row("languageModelAddress", QStringLiteral("http://127.0.0.1:8080/v1"));
    row("languageModelName", QString());
    row("claudePings", true);
    row("crashReports", false);
    row("clickToHide", false);
    row("strictness", QVariant::fromValue(Strictness::balanced));
    row("dockPosition", QVariant::fromValue(DockPosition::bottom));
    row("dockDisplay", QVariant::fromValue(DockDisplay::main));
    row("lightAppearance", QVariant::fromValue(DockAppearance()));
    row("darkAppearance", QVariant::fromValue(preset("Midnight")));
    row("matchSystem", false);
    // An empty optional is a third state beside light and dark: no look has been chosen for
    // editing.
    row("editingDark", QVariant::fromValue(std::optional<bool>()));
    // With matching off the look in effect is the light one, so it has the same default as
    // lightAppearance.
    row("appearance", QVariant::fromValue(DockAppearance()));
}

void PreferencesTest::freshDefaults()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, expected);
    Preferences preferences(*m_defaults, *m_system);
    const QMetaProperty meta = metaProperty(preferences, name);
    QVERIFY(meta.isValid());
    QVERIFY(meta.hasNotifySignal());
    QCOMPARE(meta.read(&preferences), expected);
}

// A row puts one value under a key and names the property that reads it. Several bad values are
// picked so that a loose conversion would show: "no" for magnify must read true, its default.
void PreferencesTest::readingStoredValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("expected");

    // Has Defaults itself encode the bytes and hands back the raw JSON it stored, so the rows do
    // not depend on how data is represented in the store.
    const auto data = [](const QByteArray& bytes) {
        Defaults scratch{QString()};
        scratch.setData(QStringLiteral("x"), bytes);
        return scratch.value(QStringLiteral("x"));
    };

    DockAppearance islands;
    islands.islands = true;

    QTest::newRow("dock size, no case") << "dockSize" << QJsonValue("huge") << QByteArray("dockSize")
                                        << QVariant::fromValue(DockSize::medium);
    QTest::newRow("dock size, a case") << "dockSize" << QJsonValue("large") << QByteArray("dockSize")
                                       << QVariant::fromValue(DockSize::large);
    QTest::newRow("dock position, no case") << "dockPosition" << QJsonValue("top") << QByteArray("dockPosition")
                                            << QVariant::fromValue(DockPosition::bottom);
    // Names are matched by exact case, so "Strict" falls back to balanced.
    QTest::newRow("strictness, other capitals") << "strictness" << QJsonValue("Strict") << QByteArray("strictness")
                                                << QVariant::fromValue(Strictness::balanced);
    QTest::newRow("strictness, a case") << "strictness" << QJsonValue("strict") << QByteArray("strictness")
                                        << QVariant::fromValue(Strictness::strict);
    QTest::newRow("dock display, a number") << "dockDisplay" << QJsonValue(2) << QByteArray("dockDisplay")
                                            << QVariant::fromValue(DockDisplay::main);
    QTest::newRow("magnify, text") << "magnify" << QJsonValue("no") << QByteArray("magnify") << QVariant(true);
    QTest::newRow("magnify, off") << "magnify" << QJsonValue(false) << QByteArray("magnify") << QVariant(false);
    QTest::newRow("agent pings, a number") << "claudePings" << QJsonValue(0) << QByteArray("claudePings")
                                           << QVariant(true);
    QTest::newRow("auto-hide, text") << "autoHide" << QJsonValue("true") << QByteArray("autoHide") << QVariant(false);
    QTest::newRow("matching, on") << "matchSystemAppearance" << QJsonValue(true) << QByteArray("matchSystem")
                                  << QVariant(true);
    QTest::newRow("mode modifiers, text") << "modeModifiers" << QJsonValue("option")
                                          << QByteArray("modeModifiers") << QVariant(0x900);
    // Not cut to 256, which would be a valid mask, Super alone.
    QTest::newRow("mode modifiers, fraction")
        << "modeModifiers" << QJsonValue(256.5) << QByteArray("modeModifiers") << QVariant(0x900);
    // Stored by the user (or an older version's Alt default): kept as stored.
    QTest::newRow("mode modifiers, Alt")
        << "modeModifiers" << QJsonValue(2048) << QByteArray("modeModifiers") << QVariant(2048);
    // Zero is a choice and not a missing value: the keys are off, and the default 0x900 must not
    // come back.
    QTest::newRow("mode modifiers, off") << "modeModifiers" << QJsonValue(0) << QByteArray("modeModifiers")
                                         << QVariant(0);
    QTest::newRow("app modifiers, too large") << "appModifiers" << QJsonValue(1e12) << QByteArray("appModifiers")
                                              << QVariant(0);
    QTest::newRow("app modifiers, a mask") << "appModifiers" << QJsonValue(4352) << QByteArray("appModifiers")
                                           << QVariant(4352);
    QTest::newRow("break-through, a number") << "breakThrough" << QJsonValue(3) << QByteArray("breakThrough")
                                             << QVariant(QStringLiteral("urgent, asap"));
    // Emptied text stays empty; falling back would bring the default words back after they had
    // been removed.
    QTest::newRow("break-through, empty") << "breakThrough" << QJsonValue("") << QByteArray("breakThrough")
                                          << QVariant(QString(""));
    // A value of the wrong type reads as the default shortcut. The next two rows differ: there the
    // value is data that fails to decode, and the result is no shortcut at all.
    QTest::newRow("focus shortcut, text instead of data")
        << "focusShortcut" << QJsonValue("option-F") << QByteArray("focusShortcut")
        << QVariant::fromValue(std::optional<Shortcut>(superAltF));
    QTest::newRow("focus shortcut, undecodable data")
        << "focusShortcut" << data(R"({"keyCode":3,"modifiers":2048})") << QByteArray("focusShortcut")
        << QVariant::fromValue(std::optional<Shortcut>());
    QTest::newRow("focus shortcut, not JSON") << "focusShortcut" << data("\x01\x02") << QByteArray("focusShortcut")
                                              << QVariant::fromValue(std::optional<Shortcut>());
    // The same key as the default, as 102 is 0x66, but with Alt alone, as 2048 is 0x800. The
    // stored shortcut must win over the default.
    QTest::newRow("focus shortcut, Alt+F stored")
        << "focusShortcut" << data(R"({"key":"F","keyCode":102,"modifiers":2048})")
        << QByteArray("focusShortcut")
        << QVariant::fromValue(std::optional<Shortcut>(Shortcut{102, 2048, "F"}));
    QTest::newRow("focus shortcut, stored")
        << "focusShortcut" << data(R"({"key":"T","keyCode":116,"modifiers":6144})") << QByteArray("focusShortcut")
        << QVariant::fromValue(std::optional<Shortcut>(Shortcut{116, 6144, "T"}));
    // Unlike a shortcut, a look that cannot be decoded falls back to its default; for the dark
    // look that is Midnight.
    QTest::newRow("light look, undecodable") << "dockAppearance" << data(R"({"material":"velvet"})")
                                             << QByteArray("lightAppearance") << QVariant::fromValue(DockAppearance());
    QTest::newRow("light look, stored") << "dockAppearance" << data(preset("Paper").toJson())
                                        << QByteArray("lightAppearance") << QVariant::fromValue(preset("Paper"));
    QTest::newRow("dark look, undecodable") << "dockAppearanceDark" << data(R"({"tint":{}})")
                                            << QByteArray("darkAppearance") << QVariant::fromValue(preset("Midnight"));
    // The fields left out take the values of a plain DockAppearance and not those of Midnight,
    // although Midnight is the default for the dark look.
    QTest::newRow("dark look, stored") << "dockAppearanceDark" << data(R"({"islands":true})")
                                       << QByteArray("darkAppearance")
                                       << QVariant::fromValue(islands);
}

void PreferencesTest::readingStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    QFETCH(QByteArray, name);
    QFETCH(QVariant, expected);
    m_defaults->setValue(key, stored);
    Preferences preferences(*m_defaults, *m_system);
    QCOMPARE(metaProperty(preferences, name).read(&preferences), expected);
    QCOMPARE(m_defaults->value(key), stored); // reading writes nothing back
}

// Property and key are listed apart because they differ for the looks and for matching.
// editingDark is absent: it is not stored, so it has no key.
void PreferencesTest::assigningTheSameValueWritesWithoutTelling_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("key");
    const auto row = [](const char* name, const char* key) { QTest::newRow(name) << QByteArray(name) << key; };
    row("dockSize", "dockSize");
    row("autoHide", "autoHide");
    row("magnify", "magnify");
    row("focusGlow", "focusGlow");
    row("sounds", "sounds");
    row("focusShortcut", "focusShortcut");
    row("modeModifiers", "modeModifiers");
    row("appModifiers", "appModifiers");
    row("tidyOnSwitch", "tidyOnSwitch");
    row("breakThrough", "breakThrough");
    row("languageModelAddress", "languageModelAddress");
    row("languageModelName", "languageModelName");
    row("claudePings", "claudePings");
    row("crashReports", "crashReports");
    row("clickToHide", "clickToHide");
    row("strictness", "strictness");
    row("dockPosition", "dockPosition");
    row("dockDisplay", "dockDisplay");
    row("lightAppearance", "dockAppearance");
    row("darkAppearance", "dockAppearanceDark");
    row("matchSystem", "matchSystemAppearance");
    // Assigning appearance goes to the look being edited, which is the light one while matching is
    // off, hence this key.
    row("appearance", "dockAppearance");
}

void PreferencesTest::assigningTheSameValueWritesWithoutTelling()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, key);
    // A stale value of the wrong type reads as the default and is replaced by the assignment.
    m_defaults->setValue(key, QJsonArray{QStringLiteral("stale")});
    Preferences preferences(*m_defaults, *m_system);
    const QMetaProperty meta = metaProperty(preferences, name);
    // This is the default, since the array under the key cannot be used. Writing it back is thus
    // an assignment of the same value.
    const QVariant current = meta.read(&preferences);
    QSignalSpy told(&preferences, meta.notifySignal());
    QSignalSpy lookTold(&preferences, &Preferences::appearanceChanged);
    // Made after the stale value is stored, so the one change it counts is the assignment's.
    QSignalSpy written(m_defaults.get(), &Defaults::changed);

    QVERIFY(meta.write(&preferences, current));

    QCOMPARE(told.count(), 0);
    QCOMPARE(lookTold.count(), 0);
    // Exactly one write: the setter must store even an unchanged value, or the stale array would
    // stay, and it must touch no second key.
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.first().first().toString(), key);
    QVERIFY(!m_defaults->value(key).isArray());
    Preferences restarted(*m_defaults, *m_system);
    QCOMPARE(meta.read(&restarted), current);
}

// Each value has to differ from its default in freshDefaults_data, because an equal one raises no
// signal and the count of one would fail.
void PreferencesTest::changesAreToldOnceAndSurviveARestart_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const char* name, const QVariant& value) { QTest::newRow(name) << QByteArray(name) << value; };
    row("dockSize", QVariant::fromValue(DockSize::small));
    row("autoHide", true);
    row("magnify", false);
    row("focusGlow", true);
    row("sounds", true);
    row("focusShortcut",
        QVariant::fromValue(std::optional<Shortcut>(Shortcut{0xff0d, 0x1100, "Return"})));
    row("modeModifiers", 0x1800);
    row("appModifiers", 0x900);
    row("tidyOnSwitch", true);
    row("breakThrough", QStringLiteral("now, fire"));
    row("languageModelAddress", QStringLiteral("http://localhost:11434/v1"));
    row("languageModelName", QStringLiteral("qwen2.5:3b"));
    row("claudePings", false);
    row("crashReports", true);
    row("clickToHide", true);
    row("strictness", QVariant::fromValue(Strictness::gentle));
    row("dockPosition", QVariant::fromValue(DockPosition::left));
    row("dockDisplay", QVariant::fromValue(DockDisplay::all));
    row("lightAppearance", QVariant::fromValue(preset("Lagoon")));
    row("darkAppearance", QVariant::fromValue(preset("Obsidian")));
    row("matchSystem", true);
}

void PreferencesTest::changesAreToldOnceAndSurviveARestart()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("defaults.json"));
    {
        // The inner block is the first run. Preferences goes before the Defaults it refers to, and
        // both are gone before the file is opened again, so the value must have reached the file
        // by then.
        Defaults defaults(file);
        Preferences preferences(defaults, *m_system);
        const QMetaProperty meta = metaProperty(preferences, name);
        QSignalSpy told(&preferences, meta.notifySignal());
        // A false result means the variant did not fit the property's type, which would otherwise
        // look like a missing signal.
        QVERIFY(meta.write(&preferences, value));
        QCOMPARE(told.count(), 1);
        QCOMPARE(meta.read(&preferences), value);
    }
    Defaults defaults(file);
    Preferences restarted(defaults, *m_system);
    QCOMPARE(metaProperty(restarted, name).read(&restarted), value);
}

void PreferencesTest::clearedFocusShortcutStaysClearedUntilTheKeyGoes()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("defaults.json"));
    {
        Defaults defaults(file);
        Preferences preferences(defaults, *m_system);
        QSignalSpy told(&preferences, &Preferences::focusShortcutChanged);
        // Clearing must leave a trace. A missing key reads as the default Super+Alt+F and so
        // cannot say that no shortcut is wanted; the JSON text null is stored instead.
        preferences.setFocusShortcut(std::nullopt);
        QCOMPARE(told.count(), 1);
        QCOMPARE(defaults.dataValue(QStringLiteral("focusShortcut")), QByteArray("null"));
    }
    {
        Defaults defaults(file);
        Preferences restarted(defaults, *m_system);
        QCOMPARE(restarted.focusShortcut(), std::nullopt);
        defaults.remove(QStringLiteral("focusShortcut"));
    }
    Defaults defaults(file);
    Preferences afterRemoval(defaults, *m_system);
    QCOMPARE(afterRemoval.focusShortcut(), std::optional<Shortcut>(superAltF));
    QCOMPARE(afterRemoval.focusShortcut()->text(), QStringLiteral("Super+Alt+F"));
}

// showsDark is the look the dock has, editsDark the one the settings show and write to. They part
// where matching is on and the look edited is not the desktop's.
void PreferencesTest::lookInEffect_data()
{
    QTest::addColumn<bool>("matchSystem");
    QTest::addColumn<int>("editingDark"); // -1: nothing
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("showsDark");
    QTest::addColumn<bool>("editsDark");
    QTest::newRow("matching off, system dark") << false << -1 << true << false << false;
    // Choosing dark for editing has no effect without matching: writes still go to the light look.
    QTest::newRow("matching off, editing dark") << false << 1 << true << false << false;
    // The look edited is previewed by the settings only: the dock keeps the desktop's.
    QTest::newRow("matching, editing light, system dark") << true << 0 << true << true << false;
    QTest::newRow("matching, editing dark, system light") << true << 1 << false << false << true;
    // With nothing chosen for editing, the look edited is the one in effect.
    QTest::newRow("matching, system dark") << true << -1 << true << true << true;
    QTest::newRow("matching, system light") << true << -1 << false << false << false;
}

void PreferencesTest::lookInEffect()
{
    QFETCH(bool, matchSystem);
    QFETCH(int, editingDark);
    QFETCH(bool, systemDark);
    QFETCH(bool, showsDark);
    QFETCH(bool, editsDark);
    m_system->setDark(systemDark);
    Preferences preferences(*m_defaults, *m_system);
    preferences.setLightAppearance(preset("Paper"));
    preferences.setDarkAppearance(preset("Ember"));
    preferences.setMatchSystem(matchSystem);
    if (editingDark >= 0)
        preferences.setEditingDark(editingDark == 1);

    QVERIFY(preferences.appearance() == (showsDark ? preset("Ember") : preset("Paper")));
    QVERIFY(preferences.editedAppearance() == (editsDark ? preset("Ember") : preset("Paper")));
    // Ember draws dark, Paper light: the theme is the look in effect's.
    QCOMPARE(preferences.themeIsDark(), showsDark);

    // Writing goes to the look edited.
    const QString written =
        editsDark ? QStringLiteral("dockAppearanceDark") : QStringLiteral("dockAppearance");
    const QString untouched =
        editsDark ? QStringLiteral("dockAppearance") : QStringLiteral("dockAppearanceDark");
    // Taken after both looks have been stored, so the last comparison shows that writing one look
    // leaves the other's key as it was.
    const QJsonValue before = m_defaults->value(untouched);
    QSignalSpy lookTold(&preferences, &Preferences::appearanceChanged);
    QSignalSpy editedTold(&preferences, &Preferences::editedAppearanceChanged);
    preferences.setAppearance(preset("Islands"));
    QCOMPARE(editedTold.count(), 1);
    // The dock's look is told as changed when the look written is also the one in effect. Editing
    // the other look gives 0.
    QCOMPARE(lookTold.count(), showsDark == editsDark ? 1 : 0);
    QVERIFY(preferences.editedAppearance() == preset("Islands"));
    // Decoded from the store and not read from the object, to show which key received the look. A
    // missing key gives an empty byte array instead of dereferencing an empty optional.
    QCOMPARE(DockAppearance::fromJson(m_defaults->dataValue(written).value_or(QByteArray())), preset("Islands"));
    QCOMPARE(m_defaults->value(untouched), before);
}

void PreferencesTest::followsTheSystemAppearance()
{
    Preferences preferences(*m_defaults, *m_system);
    preferences.setMatchSystem(true);
    QVERIFY(!preferences.systemIsDark());
    QVERIFY(preferences.appearance() == DockAppearance());

    QSignalSpy systemTold(&preferences, &Preferences::systemIsDarkChanged);
    QSignalSpy lookTold(&preferences, &Preferences::appearanceChanged);
    QSignalSpy editedTold(&preferences, &Preferences::editedAppearanceChanged);
    m_system->setDark(true);
    QVERIFY(preferences.systemIsDark());
    QCOMPARE(systemTold.count(), 1);
    QCOMPARE(lookTold.count(), 1);
    QVERIFY(preferences.appearance() == preset("Midnight"));
    QVERIFY(preferences.themeIsDark());

    m_system->setDark(true); // told again, nothing new
    QCOMPARE(systemTold.count(), 1);
    QCOMPARE(lookTold.count(), 1);

    // A change to the look not in effect leaves `appearance` alone.
    preferences.setLightAppearance(preset("Rose"));
    QCOMPARE(lookTold.count(), 1);

    // The settings window editing the light look previews it without touching the dock, which
    // still follows the desktop.
    editedTold.clear();
    // Editing now parts from the desktop: the settings show Rose while the dock stays on Midnight,
    // so the signal for the edited look comes alone.
    preferences.setEditingDark(false);
    QCOMPARE(editedTold.count(), 1);
    QCOMPARE(lookTold.count(), 1);
    QVERIFY(preferences.appearance() == preset("Midnight"));
    QVERIFY(preferences.editedAppearance() == preset("Rose"));
    // Back to light. The dock arrives at Rose, which shows that the change made while that look
    // was not in effect was kept.
    m_system->setDark(false);
    QCOMPARE(systemTold.count(), 2);
    QCOMPARE(lookTold.count(), 2);
    QVERIFY(preferences.appearance() == preset("Rose"));

    // Not stored.
    QVERIFY(!m_defaults->contains(QStringLiteral("systemIsDark")));
    // Both are states of the moment: the desktop supplies its darkness, and a launch starts with
    // no look chosen for editing.
    QVERIFY(!m_defaults->contains(QStringLiteral("editingDark")));
}

void PreferencesTest::unencodableLookRemovesItsKey()
{
    Preferences preferences(*m_defaults, *m_system);
    // A good look is stored first, so that there is an old value which a failed write could leave
    // behind.
    preferences.setLightAppearance(preset("Paper"));
    QVERIFY(m_defaults->contains(QStringLiteral("dockAppearance")));
    DockAppearance broken = preset("Paper");
    broken.tintStrength = std::numeric_limits<double>::infinity();
    // JSON has no infinity, so this look cannot be encoded. The key goes instead of keeping Paper,
    // which would otherwise come back at the next launch.
    preferences.setLightAppearance(broken);
    QVERIFY(!m_defaults->contains(QStringLiteral("dockAppearance")));

    Preferences restarted(*m_defaults, *m_system);
    QVERIFY(restarted.lightAppearance() == DockAppearance());
}

// Indexes count from 0 and labels from 1, so index 8 gives the digit 9. The indexes just outside,
// 9 and -1, give no label.
void PreferencesTest::hotKeyLabels_data()
{
    QTest::addColumn<int>("modeModifiers");
    QTest::addColumn<int>("appModifiers");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("modeLabel"); // empty: nothing
    QTest::addColumn<QString>("appLabel");
    QTest::newRow("first, app keys off") << 0x900 << 0 << 0 << "Super+Alt+1"
                                         << "";
    QTest::newRow("ninth") << 2048 << 0x1100 << 8 << "Alt+9"
                           << "Super+Ctrl+9";
    QTest::newRow("tenth") << 2048 << 0x1100 << 9 << "" << "";
    QTest::newRow("before the first") << 2048 << 0x1100 << -1 << "" << "";
    QTest::newRow("mode keys off") << 0 << 0x1100 << 0 << ""
                                   << "Super+Ctrl+1";
    // Equal modifiers would make one key combination mean two things. The mode keeps it and the
    // app gets no label.
    QTest::newRow("app keys equal mode keys") << 0x900 << 0x900 << 2 << "Super+Alt+3"
                                              << "";
    // 0x1b00 is 0x1000 Ctrl, 0x800 Alt, 0x200 Shift and 0x100 Super. The label puts them in the
    // order Super, Ctrl, Alt, Shift.
    QTest::newRow("all four") << 0x1b00 << 0x100 << 4 << "Super+Ctrl+Alt+Shift+5"
                              << "Super+5";
}

void PreferencesTest::hotKeyLabels()
{
    QFETCH(int, modeModifiers);
    QFETCH(int, appModifiers);
    QFETCH(int, index);
    QFETCH(QString, modeLabel);
    QFETCH(QString, appLabel);
    Preferences preferences(*m_defaults, *m_system);
    preferences.setModeModifiers(modeModifiers);
    preferences.setAppModifiers(appModifiers);
    // The table holds plain text, so an empty label is turned into an empty optional, which is
    // what the two shortcut getters give for no key.
    const auto expected = [](const QString& label) {
        return label.isEmpty() ? std::nullopt : std::optional<QString>(label);
    };
    QCOMPARE(preferences.modeShortcut(index), expected(modeLabel));
    QCOMPARE(preferences.appShortcut(index), expected(appLabel));
}

// No GUI is needed although the settings concern a dock: looks are compared as values and nothing
// is drawn.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "PreferencesTest.moc"
