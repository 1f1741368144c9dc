/*
 * Drives the dock settings page's model against the preferences, dock replacement and window
 * previews of a DockRig. A fake controller exposes those parts as properties and carries three
 * operations as slots; a test sets a value through the page, then reads both the part and the
 * page, or changes the part and reads the page. The objects are built in the order rig,
 * controller, page, because the controller keeps a reference to the rig and the page is handed the
 * controller. The status texts that depend on their arguments alone are checked from tables,
 * without a controller.
 */
#include "Pelorin/UI/Settings/DockPageModel.h"
#include "Pelorin/Core/Sounds.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// What the page reads of the controller, and its three operations: the replacement and the
// previews each ask first and are answered by `confirm`; the sound preview plays through a real
// player over recorded system sounds.
class FakeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* preferences READ preferences CONSTANT)
    Q_PROPERTY(QObject* dockReplacement READ dockReplacement CONSTANT)
    Q_PROPERTY(QObject* windowPreviews READ windowPreviews CONSTANT)

public:
    explicit FakeController(DockRig& rig) : m_rig(rig) {}

    // The getters hand out addresses of the rig's own members, so the rig has to outlive this
    // object and whoever keeps the pointers. The addresses stay the same for that time, which is
    // what lets the properties be CONSTANT.
    QObject* preferences() const { return &m_rig.preferences; }
    QObject* dockReplacement() const { return &m_rig.dockReplacement; }
    QObject* windowPreviews() const { return &m_rig.windowPreviews; }

    bool confirm = true;
    // Counts the questions whatever the answer, so a refused question can be told from one that
    // was not put.
    int asked = 0;

public Q_SLOTS:
    // A refusal returns before the replacement is touched, so its value stays as it was. Switching
    // off asks nothing.
    void setReplacesDock(bool on)
    {
        if (on) {
            ++asked;
            if (!confirm)
                return;
        }
        m_rig.dockReplacement.set(on);
    }
    // Asks only when switching on while the permission is missing. A yes sets the previews on
    // although the permission is still missing, the state in which the page shows its status.
    void setWindowPreviews(bool on)
    {
        if (on && !m_rig.windowPreviews.isAllowed()) {
            ++asked;
            if (!confirm)
                return;
        }
        m_rig.windowPreviews.set(on);
    }
    void previewSound(int cue) { sounds.preview(Sounds::Cue(cue)); }

private:
    // First: the members below are made from it.
    DockRig& m_rig;

public:
    // Stands before the player, which takes it by its constructor: members are made in declaration
    // order and destroyed in reverse.
    FakeSystemSounds systemSounds;
    Sounds sounds{m_rig.preferences, systemSounds};
};

} // namespace

// QTest runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row.
class DockPageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Points the writable standard locations at test directories, so that settings written through
    // them stay apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Segments list the cases in their declared order, bottom first.
    void titlesFollowTheCases()
    {
        QCOMPARE(DockPageModel::sizeTitles(), QStringList({"Small", "Medium", "Large"}));
        QCOMPARE(DockPageModel::positionTitles(), QStringList({"Bottom", "Left", "Right"}));
        QCOMPARE(DockPageModel::displayTitles(),
                 QStringList({"Main Display", "Active Display", "Every Display"}));
    }

    void controlsWriteThroughAndReadBack()
    {
        DockRig rig;
        FakeController controller(rig);
        DockPageModel page;
        // Without a controller there is no position to show, so the index is -1 and not that of
        // the first segment.
        QCOMPARE(page.positionIndex(), -1);
        page.setController(&controller);
        QSignalSpy changed(&page, &DockPageModel::changed);

        page.setPositionIndex(1);
        QCOMPARE(rig.preferences.dockPosition(), Preferences::DockPosition::left);
        page.setDisplayIndex(2);
        QCOMPARE(rig.preferences.dockDisplay(), Preferences::DockDisplay::all);
        page.setSizeIndex(7); // no such case: nothing changes
        QCOMPARE(rig.preferences.dockSize(), Preferences::DockSize::medium);
        // The rejected 7 leaves the starting size, medium, the second of three cases and so index
        // 1.
        QCOMPARE(page.sizeIndex(), 1);

        page.setMagnify(false);
        page.setClickToHide(true);
        page.setTidyOnSwitch(true);
        QVERIFY(!rig.preferences.magnify());
        QVERIFY(rig.preferences.clickToHide());
        QVERIFY(rig.preferences.tidyOnSwitch());

        // A change made elsewhere shows on the page.
        changed.clear();
        // The spy was cleared just before, so an entry in it can come only from this change, made
        // past the page.
        rig.preferences.setFocusGlow(true);
        QVERIFY(!changed.isEmpty());
        QVERIFY(page.focusGlow());
        rig.preferences.setDockSize(Preferences::DockSize::large);
        QCOMPARE(page.sizeIndex(), 2);
    }

    // Clearing the field stores an empty text; the placeholder is never stored.
    void breakThroughIsStoredAsTyped()
    {
        DockRig rig;
        FakeController controller(rig);
        DockPageModel page;
        page.setController(&controller);
        QCOMPARE(page.breakThrough(), QStringLiteral("urgent, asap"));
        page.setBreakThrough(QStringLiteral("Ada, urgent"));
        QCOMPARE(rig.preferences.breakThrough(), QStringLiteral("Ada, urgent"));
        page.setBreakThrough(QString());
        // A null and an empty QString compare equal, so this holds whichever of the two is stored.
        QCOMPARE(rig.preferences.breakThrough(), QString());
        QVERIFY(!DockPageModel::breakThroughPlaceholder().isEmpty());
    }

    // Switching sounds on plays one "Pop"; switching them off plays nothing.
    void soundsOnPlaysOnePop()
    {
        DockRig rig;
        FakeController controller(rig);
        DockPageModel page;
        page.setController(&controller);
        page.setSounds(true);
        QVERIFY(rig.preferences.sounds());
        // The filter keeps the entries containing "play", so other recorded events do not disturb
        // the comparison.
        QCOMPARE(controller.systemSounds.events.filter(QStringLiteral("play")),
                 QStringList({"play Pop"}));
        page.setSounds(false);
        QVERIFY(!rig.preferences.sounds());
        // The list still holds the first play, so silence on switching off means a size of 1, not
        // 0.
        QCOMPARE(controller.systemSounds.events.filter(QStringLiteral("play")).size(), 1);
    }

    void replacingTheDockFollowsTheModel_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }

    // The switch reads the replacement, so a cancelled confirmation springs back.
    void replacingTheDockFollowsTheModel()
    {
        QFETCH(bool, confirm);
        DockRig rig;
        FakeController controller(rig);
        controller.confirm = confirm;
        DockPageModel page;
        page.setController(&controller);
        QVERIFY(page.canReplaceDock());
        QSignalSpy changed(&page, &DockPageModel::changed);
        page.setReplacesDock(true);
        // With confirm false the fake returns early and the replacement never changes, so the
        // signal checked next has to come from the page's own setter. Without it the view would
        // keep the position the click gave the switch.
        QCOMPARE(page.replacesDock(), confirm);
        QVERIFY(!changed.isEmpty()); // the switch is told to read the model again
        page.setReplacesDock(false);
        QVERIFY(!page.replacesDock());
    }

    void replaceDockStatus_data()
    {
        QTest::addColumn<QStringList>("docks");
        QTest::addColumn<QString>("status");
        QTest::newRow("none") << QStringList()
                              << "No other dock to hide: Pelorin's dock is the only one";
        QTest::newRow("plank") << QStringList({"plank:dock1"}) << "Keeps Plank hidden while on";
        // Both entries have the same part before the colon, so the name appears once and not as
        // "Plank and Plank".
        QTest::newRow("two planks, one name")
            << QStringList({"plank:dock1", "plank:dock2"}) << "Keeps Plank hidden while on";
        QTest::newRow("both") << QStringList({"plank:dock1", "dash-to-dock"})
                              << "Keeps Plank and the GNOME dock hidden while on";
    }

    void replaceDockStatus()
    {
        QFETCH(QStringList, docks);
        QFETCH(QString, status);
        QCOMPARE(DockPageModel::replaceDockStatus(docks), status);
    }

    // The status names the docks the desktop has.
    void replaceDockStatusReadsTheDesktop()
    {
        DockRig rig;
        // The dock goes in before the page exists; the overload without arguments has to find it
        // through the controller and turn its id into the name shown.
        rig.platform.systemDock.values.docks.insert(QStringLiteral("dash-to-dock"), {});
        FakeController controller(rig);
        DockPageModel page;
        page.setController(&controller);
        QCOMPARE(page.replaceDockStatus(), QStringLiteral("Keeps the GNOME dock hidden while on"));
    }

    void windowPreviewsStatus_data()
    {
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<bool>("isAllowed");
        QTest::addColumn<bool>("shows");
        // The status shows in one of the three cases: previews wanted while the permission is
        // missing. Switched off, a missing permission is no concern of the user.
        QTest::newRow("on, not allowed") << true << false << true;
        QTest::newRow("on, allowed") << true << true << false;
        QTest::newRow("off, not allowed") << false << false << false;
    }

    void windowPreviewsStatus()
    {
        QFETCH(bool, isOn);
        QFETCH(bool, isAllowed);
        QFETCH(bool, shows);
        QCOMPARE(!DockPageModel::windowPreviewsStatus(isOn, isAllowed).isEmpty(), shows);
    }

    // "Not Now" leaves the switch off; going on against a refused permission keeps it on with
    // the status.
    void windowPreviewsFollowTheModel()
    {
        DockRig rig;
        rig.platform.windowCapture.allowed = false;
        // The rig was built before the permission was withdrawn, so the clock has to move on for
        // the previews to look again; until then isAllowed() may still give the earlier answer.
        rig.platform.clock.advance(3); // the previews look again every 3 s
        FakeController controller(rig);
        controller.confirm = false;
        DockPageModel page;
        page.setController(&controller);
        QVERIFY(!rig.windowPreviews.isAllowed());
        page.setWindowPreviews(true);
        QCOMPARE(controller.asked, 1);
        QVERIFY(!page.windowPreviews());
        QCOMPARE(page.windowPreviewsStatus(), QString());

        controller.confirm = true;
        // The permission is still missing, so the fake asks a second time and now goes on.
        page.setWindowPreviews(true);
        QVERIFY(page.windowPreviews());
        QCOMPARE(page.windowPreviewsStatus(), QStringLiteral("Needs Screen Capture"));
    }
};

// The model needs no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(DockPageModelTest)
#include "DockPageModelTest.moc"
