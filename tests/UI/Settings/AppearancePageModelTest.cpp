/*
 * Drives AppearancePageModel over working preferences, mode, wallpaper and desktop widget objects,
 * with only the platform below them faked. Each test builds a fresh Rig, acts through the model as
 * the page would, then reads the result back from Preferences, DesktopWidgets or ModeWallpaper, so
 * a setter that changed only the model's own state would fail. The fake system appearance and the
 * Rig's screen list are the inputs a test can change midway. Table-driven tests pair a _data
 * function with the function that fetches its columns.
 */
#include "Pelorin/UI/Settings/AppearancePageModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/ModeWallpaper.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Widgets/DesktopWidgets.h"

#include "Support/FakePlatform.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Screen = AppearancePageModel::Screen;
using Material = DockAppearance::Material;
using TintChoice = DockAppearance::TintChoice;

// The _data functions below use these two optionals as column types, and QTest passes column
// values through Qt's metatype system.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<quint32>)

namespace {

Mode makeMode(const QString& id, Tint tint)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.symbol = QStringLiteral("star");
    mode.tint = tint;
    return mode;
}

// An unknown name ends the run in qFatal, so callers never have to handle a missing preset.
const DockAppearance& preset(const QString& name)
{
    for (const DockAppearance::Preset& preset : DockAppearance::presets()) {
        if (preset.name == name)
            return preset.appearance;
    }
    qFatal("no preset %s", qPrintable(name));
}

// The position in presetNames() is the number that applyPreset takes and selectedPreset reports.
// An unknown name gives -1, the same value that stands for no marked tile.
int presetNumber(const QString& name)
{
    return int(AppearancePageModel::presetNames().indexOf(name));
}

// The page over real preferences, modes, wallpaper and desktop widgets; the first mode is teal.
// The light and dark looks start different, so a test sees which one an edit reached.
struct Rig {
    Rig()
    {
        store.save({makeMode("a", Tint::teal), makeMode("b", Tint::coral)});
        preferences.setLightAppearance(preset("Paper"));
        preferences.setDarkAppearance(preset("Midnight"));
        // The lambda reads the list at each call, so a test can plug or unplug screens after the
        // model is built. It captures this, so a Rig must stay where it was constructed.
        model.screens = [this] { return screens; };
    }

    // Declaration order matters: members are built from top to bottom and the later ones are
    // handed the earlier ones. The platform therefore comes first and the model last, and
    // destruction runs the other way round.
    FakePlatform platform;
    ModeStore store{true};
    ModeEngine engine{store, platform.defaults, platform.clock};
    Preferences preferences{platform.defaults, platform.systemAppearance};
    DesktopWidgets desktop{platform.defaults};
    ModeWallpaper wallpaper{platform.defaults, platform.screens, platform.clock};
    QList<Screen> screens{{QStringLiteral("Built-in"), 11}};
    AppearancePageModel model{preferences, engine, &wallpaper, &desktop};
};

} // namespace

class AppearancePageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and moves QStandardPaths to its test locations, away from the
    // user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Which of the two looks every kind of edit on the page lands in.
    void editsReachTheLookBeingEdited_data()
    {
        QTest::addColumn<bool>("match");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<std::optional<bool>>("editing");
        QTest::addColumn<bool>("editsDark");
        QTest::addColumn<bool>("darkChanges");

        // A typed empty optional, because the value streamed into a row must have exactly the
        // column's type and std::nullopt does not.
        const std::optional<bool> unset;
        // What the model reports and what an edit changes can differ: with matching off and a dark
        // system, editsDark is true, yet the edit lands in the light look and darkChanges is
        // false.
        QTest::newRow("no second look, system dark") << false << true << unset << true << false;
        // The choice stands but has no effect while there is one look.
        QTest::newRow("no second look, dark chosen")
            << false << false << std::optional<bool>(true) << true << false;
        QTest::newRow("follows the dark system") << true << true << unset << true << true;
        QTest::newRow("follows the light system") << true << false << unset << false << false;
        QTest::newRow("light chosen while dark")
            << true << true << std::optional<bool>(false) << false << false;
        QTest::newRow("dark chosen while light")
            << true << false << std::optional<bool>(true) << true << true;
    }
    void editsReachTheLookBeingEdited()
    {
        QFETCH(bool, match);
        QFETCH(bool, systemDark);
        QFETCH(std::optional<bool>, editing);
        QFETCH(bool, editsDark);
        QFETCH(bool, darkChanges);

        using Edit = std::function<void(AppearancePageModel&)>;
        // Every edit must differ from the starting value in both Paper and Midnight, or the look
        // it reaches would seem untouched. The islands edit toggles instead of setting a fixed
        // value for that reason.
        const QList<std::pair<const char*, Edit>> edits{
            {"preset", [](AppearancePageModel& m) { m.applyPreset(presetNumber("Lagoon")); }},
            {"material", [](AppearancePageModel& m) { m.setMaterialIndex(1); }},
            {"islands", [](AppearancePageModel& m) { m.setIslands(!m.islands()); }},
            {"corners", [](AppearancePageModel& m) { m.setCornerRadius(9); }},
            {"strength", [](AppearancePageModel& m) { m.setTintStrength(0.07); }},
            {"contrast", [](AppearancePageModel& m) { m.setContrastIndex(0); }},
            {"style", [](AppearancePageModel& m) { m.setWidgetStyleIndex(4); }},
            {"tall", [](AppearancePageModel& m) { m.setTallWidgets(false); }},
        };
        for (const auto& [name, edit] : edits) {
            // A new Rig for each edit, so that one edit can't hide or cause the change expected of
            // the next.
            Rig rig;
            rig.platform.systemAppearance.setDark(systemDark);
            rig.preferences.setMatchSystem(match);
            // Rows without a choice skip the setter, which leaves the model to decide from the
            // system alone.
            if (editing)
                rig.model.setEditsDark(*editing);
            QCOMPARE(rig.model.editsDark(), editsDark);

            const DockAppearance light = rig.preferences.lightAppearance();
            const DockAppearance dark = rig.preferences.darkAppearance();
            edit(rig.model);
            // Together the two checks demand that exactly one look changes. With darkChanges
            // false, the dark look must equal its copy from before the edit and the light one must
            // not.
            QVERIFY2((rig.preferences.darkAppearance() != dark) == darkChanges, name);
            QVERIFY2((rig.preferences.lightAppearance() != light) == !darkChanges, name);
        }
    }

    // Showing the system's look in the "Editing" row chooses nothing; choosing does, for the
    // page only (the dock keeps following the system), and leaving the page forgets it.
    void theEditingChoiceLastsWhileThePageIsShown()
    {
        Rig rig;
        rig.platform.systemAppearance.setDark(true);
        rig.preferences.setMatchSystem(true);
        QVERIFY(rig.model.editsDark());
        QCOMPARE(rig.preferences.editingDark(), std::nullopt);

        QSignalSpy shown(&rig.model, &AppearancePageModel::changed);
        rig.model.setEditsDark(false);
        QCOMPARE(rig.preferences.editingDark(), std::optional<bool>(false));
        // The page edits the light look; the dock keeps the system's dark one.
        QCOMPARE(rig.preferences.editedAppearance(), preset("Paper"));
        QCOMPARE(rig.preferences.appearance(), preset("Midnight"));
        QVERIFY(!shown.isEmpty());

        // The system turning light and dark again moves nothing while the choice stands.
        rig.platform.systemAppearance.setDark(false);
        // Ending on dark is the telling case: a model that had dropped the choice would now report
        // dark.
        rig.platform.systemAppearance.setDark(true);
        QVERIFY(!rig.model.editsDark());

        rig.model.leave();
        QCOMPARE(rig.preferences.editingDark(), std::nullopt);
        QCOMPARE(rig.preferences.appearance(), preset("Midnight"));
        // Leaving a second time, with no choice left to forget, must not signal a change.
        QSignalSpy again(&rig.preferences, &Preferences::editingDarkChanged);
        rig.model.leave();
        QCOMPARE(again.count(), 0);

        // Nothing chosen: the page follows the system.
        shown.clear();
        rig.platform.systemAppearance.setDark(false);
        QVERIFY(!rig.model.editsDark());
        QVERIFY(!shown.isEmpty());
    }

    // A tile is marked when its preset equals the look in effect in all eight fields.
    void thePresetMark_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<QString>("nudge");
        QTest::addColumn<int>("marked");

        for (const QString& name : AppearancePageModel::presetNames())
            QTest::addRow("%s", qPrintable(name))
                << name << true << QString() << presetNumber(name);
        // -1 means that no tile is marked.
        QTest::newRow("tall widgets off") << "Candy" << false << QString() << -1;
        QTest::newRow("corners nudged") << "Candy" << true << "corners" << -1;
        QTest::newRow("strength nudged") << "Rose" << true << "strength" << -1;
        QTest::newRow("tint changed") << "Mode Colour" << true << "tint" << -1;
    }
    void thePresetMark()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, tall);
        QFETCH(QString, nudge);
        QFETCH(int, marked);

        Rig rig;
        // Set before the preset is applied, to show that a preset keeps the user's tall widgets
        // setting instead of bringing its own.
        rig.model.setTallWidgets(tall);
        rig.model.applyPreset(presetNumber(chosen));
        QCOMPARE(rig.preferences.appearance().tallWidgets, tall);
        DockAppearance expected = preset(chosen);
        expected.tallWidgets = tall;
        // A step of 0.01 in one number is already enough to lose the mark.
        if (nudge == "corners") {
            rig.model.setCornerRadius(rig.model.cornerRadius() + 0.01);
        } else if (nudge == "strength") {
            rig.model.setTintStrength(rig.model.tintStrength() - 0.01);
        } else if (nudge == "tint") {
            // Written straight to the preferences, past the model, so the mark has to follow the
            // look in effect and not the last tile clicked.
            DockAppearance changed = rig.preferences.appearance();
            changed.tint = TintChoice::none();
            rig.preferences.setAppearance(changed);
        } else {
            QCOMPARE(rig.preferences.appearance(), expected);
        }
        QCOMPARE(rig.model.selectedPreset(), marked);
    }

    void strengthFollowsTheTint()
    {
        Rig rig;
        rig.model.applyPreset(presetNumber("Liquid Glass")); // no tint
        QVERIFY(!rig.model.strengthEnabled());
        rig.model.setTintStrength(0.9);
        // Without a tint the new strength is ignored and the old 0.35 stays; the same call is
        // accepted below once a tint is set.
        QCOMPARE(rig.model.tintStrength(), 0.35);

        rig.model.applyPreset(presetNumber("Mode Colour"));
        QVERIFY(rig.model.strengthEnabled());
        rig.model.setTintStrength(0.9);
        QCOMPARE(rig.model.tintStrength(), 0.9);
        // The sliders' ranges hold, and a number that is none is refused.
        rig.model.setTintStrength(0);
        QCOMPARE(rig.model.tintStrength(), AppearancePageModel::minTintStrength);
        rig.model.setCornerRadius(100);
        QCOMPARE(rig.model.cornerRadius(), AppearancePageModel::maxCornerRadius);
        rig.model.setCornerRadius(qQNaN());
        QCOMPARE(rig.model.cornerRadius(), AppearancePageModel::maxCornerRadius);
    }

    void theScreenPicker_data()
    {
        QTest::addColumn<int>("screenCount");
        QTest::addColumn<std::optional<quint32>>("stored");
        QTest::addColumn<int>("shown");

        QTest::newRow("nothing stored") << 3 << std::optional<quint32>() << 0;
        // The stored value is a screen id and the expected one a list position: id 2 is at
        // position 1. An id that is not in the list falls back to position 0.
        QTest::newRow("second screen") << 3 << std::optional<quint32>(2) << 1;
        QTest::newRow("third screen") << 3 << std::optional<quint32>(3) << 2;
        QTest::newRow("the first screen") << 3 << std::optional<quint32>(1) << 0;
        QTest::newRow("not connected") << 2 << std::optional<quint32>(3) << 0;
    }
    void theScreenPicker()
    {
        QFETCH(int, screenCount);
        QFETCH(std::optional<quint32>, stored);
        QFETCH(int, shown);

        QList<Screen> screens;
        // Ids start at 1 so that they never equal their position, which would let a mix-up of the
        // two pass.
        for (int i = 1; i <= screenCount; ++i)
            screens.append({QStringLiteral("Screen %1").arg(i), quint32(i)});
        QCOMPARE(AppearancePageModel::shownDisplay(stored, screens), shown);
    }

    void desktopChoicesAreStored()
    {
        Rig rig;
        QVERIFY(!rig.model.multipleScreens());
        QCOMPARE(rig.model.displayTitles(), QStringList{"Main Display"});

        rig.screens.append({QStringLiteral("Side"), 22});
        QVERIFY(rig.model.multipleScreens());
        // The first screen is listed under a fixed title, not its own name "Built-in".
        QCOMPARE(rig.model.displayTitles(), (QStringList{"Main Display", "Side"}));
        rig.model.setDisplayIndex(1);
        // The id 22 is stored, not the picker's position 1.
        QCOMPARE(rig.desktop.display(), std::optional<quint32>(22));
        QCOMPARE(rig.model.displayIndex(), 1);
        // Unplugged: shown as the main display, still stored.
        rig.screens.removeLast();
        QCOMPARE(rig.model.displayIndex(), 0);
        QCOMPARE(rig.desktop.display(), std::optional<quint32>(22));
        rig.model.setDisplayIndex(0);
        // Picking the main display clears the stored id; it does not store that screen's 11.
        QCOMPARE(rig.desktop.display(), std::nullopt);
        // A screen without an id is listed but can't be stored.
        rig.screens.append({QStringLiteral("Unnamed"), std::nullopt});
        rig.model.setDisplayIndex(1);
        QCOMPARE(rig.desktop.display(), std::nullopt);

        // Picking a corner drops any offset the widgets had, here 30 by 40, so they sit at the new
        // corner itself.
        rig.desktop.setOffset(QSizeF(30, 40));
        rig.model.setCornerIndex(0);
        QCOMPARE(rig.desktop.corner(), DesktopWidgets::Corner::topLeft);
        QCOMPARE(rig.desktop.offset(), QSizeF(0, 0));

        rig.model.setWallpaperOn(true);
        QVERIFY(rig.wallpaper.isOn());
        QVERIFY(rig.model.wallpaperOn());
        rig.model.setWallpaperOn(false);
        QVERIFY(!rig.wallpaper.isOn());
    }
};

// The model needs no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(AppearancePageModelTest)
#include "AppearancePageModelTest.moc"
