/*
 * Tests an onboarding flow of three steps, welcome, modes and done, in which the user picks mode
 * templates and a login setting. Each test creates a Rig that connects the mode engine, workspace
 * and login item to fakes, then drives the model through toggle(), go(), forward() and finish().
 * Results show up in the engine's modes, the launch requests, the onboardingDone default and the
 * Rig's finished counter. Finishing needs at least one pick and takes effect once.
 */
#include "Pelorin/UI/OnboardingModel.h"
#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/AppIconProvider.h"

#include "Support/FakeAppDirectory.h"
#include "Support/FakeAppWindows.h"
#include "Support/FakeLaunchAtLogin.h"
#include "Support/FakeRunningApps.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

QStringList ids(const QList<Mode>& modes)
{
    QStringList result;
    for (const Mode& mode : modes)
        result.append(mode.id);
    return result;
}

// The template with its apps cut down to `installed`, kept in order.
Mode installedOnly(Mode mode, const QSet<QString>& installed)
{
    QStringList apps;
    // Order comes from the template and the set only answers membership: x, y, z with z and x
    // installed become x, z.
    for (const QString& app : mode.apps) {
        if (installed.contains(app))
            apps.append(app);
    }
    mode.apps = apps;
    return mode;
}

// A fresh installation: the default modes seeded, a few template apps installed.
struct Rig {
    Rig()
    {
        // Fills the directory before the workspace is built on it; each id doubles as the display
        // name.
        for (const QString& app : installed)
            directory.add(app, app);
        engine = std::make_unique<ModeEngine>(store, defaults, clock);
        workspace = std::make_unique<Workspace>(apps, windows, directory);
        loginItem = std::make_unique<LoginItem>(launch);
        model = std::make_unique<OnboardingModel>(*engine, *workspace, *loginItem, defaults,
                                                  preferences);
        // Captures this, so the Rig must not move while the model lives.
        model->onFinish = [this] { ++finished; };
    }

    // Takes one app each from three templates, which therefore must not have empty app lists.
    // Social contributes none, so it may be installed without apps.
    const QSet<QString> installed{Mode::writing().apps.first(), Mode::building().apps.last(),
                                  Mode::study().apps.first(), QStringLiteral("unrelated")};
    // Declaration order is also lifetime order: the objects passed to a constructor stand above
    // the pointer that owns the result, and so outlive it.
    SteppedClock clock;
    Defaults defaults{QString()};
    FakeSystemAppearance appearance;
    Preferences preferences{defaults, appearance};
    ModeStore store{true};
    std::unique_ptr<ModeEngine> engine;
    FakeRunningApps apps;
    FakeAppWindows windows;
    FakeAppDirectory directory;
    std::unique_ptr<Workspace> workspace;
    FakeLaunchAtLogin launch;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<OnboardingModel> model;
    int finished = 0;
};

} // namespace

class OnboardingModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Redirects QStandardPaths to test locations before the first test runs, so the user's own
    // settings stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void finishInstallsThePickedTemplates_data()
    {
        // Each row is one run of finishInstallsThePickedTemplates(), which reads the column
        // through QFETCH.
        QTest::addColumn<bool>("openAtLogin");
        QTest::newRow("login on") << true;
        QTest::newRow("login off") << false;
    }
    void finishInstallsThePickedTemplates()
    {
        QFETCH(bool, openAtLogin);
        Rig rig;
        // The fake begins with the reverse of the chosen value, so that the choice differs from
        // the current state in either row.
        rig.launch.enabled = !openAtLogin;
        QCOMPARE(rig.model->picked(), ids(Mode::starterTemplates()));

        // Picking order decides the mode order.
        rig.model->toggle("writing");
        // The picks go from building, social and writing to building, social, then add study, then
        // writing again. Unpicking and repicking is thus how a template moves to the end.
        rig.model->toggle("study");
        rig.model->toggle("writing");
        rig.model->toggle("no such template");
        QCOMPARE(rig.model->picked(), (QStringList{"building", "social", "study", "writing"}));
        rig.model->setOpenAtLogin(openAtLogin);

        rig.model->go(1);
        rig.model->go(1);
        QCOMPARE(rig.model->step(), QStringLiteral("done"));
        // On the closing step forward() acts as finish, which the counter of 1 below confirms.
        rig.model->forward();

        // Mode order follows the picks, and each mode keeps only apps found in the directory. The
        // first entry is also the mode that becomes current.
        const QList<Mode> expected{installedOnly(Mode::building(), rig.installed),
                                   installedOnly(Mode::social(), rig.installed),
                                   installedOnly(Mode::study(), rig.installed),
                                   installedOnly(Mode::writing(), rig.installed)};
        QCOMPARE(rig.engine->modes(), expected);
        QCOMPARE(rig.engine->current().id, QStringLiteral("building"));
        QCOMPARE(rig.launch.requests, QList<bool>{openAtLogin});
        QCOMPARE(rig.defaults.boolValue("onboardingDone"), std::optional<bool>(true));
        QCOMPARE(rig.finished, 1);

        // A second press while the window closes changes nothing more.
        rig.model->finish();
        QCOMPARE(rig.finished, 1);
        QCOMPARE(rig.launch.requests.size(), 1);
    }

    void nothingPickedCannotFinish()
    {
        Rig rig;
        const QList<Mode> before = rig.engine->modes();
        rig.model->go(1);
        // Watches only from the modes step on. Emptying the three initial picks must report one
        // change, at the moment the last is removed.
        QSignalSpy enabled(rig.model.get(), &OnboardingModel::forwardEnabledChanged);
        for (const Mode& mode : Mode::starterTemplates())
            rig.model->toggle(mode.id);
        QVERIFY(!rig.model->forwardEnabled());
        QCOMPARE(enabled.count(), 1);
        rig.model->forward();
        QCOMPARE(rig.model->step(), QStringLiteral("modes"));
        // Calls finish() directly, past the disabled button, to show that the model itself refuses
        // an empty selection.
        rig.model->finish();
        QCOMPARE(rig.engine->modes(), before);
        QCOMPARE(rig.finished, 0);
        // value_or covers the flag never having been written, which counts as not done.
        QVERIFY(!rig.defaults.boolValue("onboardingDone").value_or(false));
        QVERIFY(rig.launch.requests.isEmpty());
    }

    void stepsAndBadges()
    {
        Rig rig;
        QCOMPARE(rig.model->step(), QStringLiteral("welcome"));
        QVERIFY(!rig.model->showsBack());
        QCOMPARE(rig.model->forwardTitle(), QStringLiteral("Get Started"));
        rig.model->go(-1);
        QCOMPARE(rig.model->step(), QStringLiteral("welcome"));
        rig.model->forward();
        QCOMPARE(rig.model->step(), QStringLiteral("modes"));
        QCOMPARE(rig.model->forwardTitle(), QStringLiteral("Continue"));
        QVERIFY(rig.model->showsBack());
        // Index 1 plus 5 lies beyond the last index, 2, and the move is dropped as a whole, not
        // shortened.
        rig.model->go(5);
        QCOMPARE(rig.model->step(), QStringLiteral("modes"));

        // Unpicking renumbers the later picks; the cards keep template order.
        rig.model->toggle("building");
        QCOMPARE(rig.model->templates().size(), Mode::templates().size());
        const auto badges = [&rig] {
            QStringList badges;
            for (const QVariant& card : rig.model->templates())
                badges.append(card.toMap().value("badge").toString());
            return badges;
        };
        // The number is the position among the picks, not among the cards: the third card shows 2
        // because it is the second pick left.
        QCOMPARE(badges(), (QStringList{"Super+Alt+1", "", "Super+Alt+2", "", "", "", ""}));
        // The badges show the mode keys as they are set.
        rig.preferences.setModeModifiers(Shortcut::controlKey);
        QCOMPARE(badges(), (QStringList{"Ctrl+1", "", "Ctrl+2", "", "", "", ""}));
        // A modifier value of 0 means there are no mode keys, so no card shows a badge, picked or
        // not.
        rig.preferences.setModeModifiers(0);
        QCOMPARE(badges(), (QStringList{"", "", "", "", "", "", ""}));
        rig.model->forward();
        QCOMPARE(rig.model->forwardTitle(), QStringLiteral("Start Using Pelorin"));
    }

    // The onboarding can open while the desktop entries are still being read: the cards get
    // their installed apps and icons as soon as the reading is done.
    void iconsFollowTheAppIndex()
    {
        Rig rig;
        // Comes after the model's construction, so the empty icon list below is a reaction to the
        // change.
        rig.directory.setReady(false);
        const auto writingIcons = [&rig] {
            return rig.model->templates().at(0).toMap().value("icons").toStringList();
        };
        QVERIFY(writingIcons().isEmpty());
        const QMetaObject* meta = rig.model->metaObject();
        // Finds the signal through the property itself, so the test checks what a QML binding on
        // templates would receive.
        QSignalSpy announced(rig.model.get(),
                             meta->property(meta->indexOfProperty("templates")).notifySignal());

        rig.directory.setReady(true);
        // One completed reading must cause one announcement, not one per app or card.
        QCOMPARE(announced.count(), 1);
        // The Rig installs the first writing app, so its icon has to be on the card now.
        QVERIFY(writingIcons().contains(AppIconProvider::url(Mode::writing().apps.first())));
    }
};

// Supplies main() for this test; the moc file follows because the Q_OBJECT class lives in this
// source file.
QTEST_MAIN(OnboardingModelTest)
#include "OnboardingModelTest.moc"
