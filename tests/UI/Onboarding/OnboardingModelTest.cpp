/*
 * Drives the onboarding flow from the welcome step to the closing one and checks what it leaves
 * behind. Each test builds its own Rig, which wires the mode engine, workspace, login item,
 * browser bridge and extension setup to fakes, then acts on the model and the parts around it.
 * Effects are read back from the engine's modes, the login requests, the stored onboardingDone
 * flag, the finished counter and the files under a temporary folder. Whether the Rig has a
 * supported browser decides if a browser step lies between the modes step and the closing one.
 */
#include "Pelorin/UI/Onboarding/OnboardingModel.h"
#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/ExtensionSetup.h"
#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/NativeHostManifest.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"

#include "Support/FakeAppDirectory.h"
#include "Support/FakeAppWindows.h"
#include "Support/FakeLaunchAtLogin.h"
#include "Support/FakeLocalListener.h"
#include "Support/FakeProcessInfo.h"
#include "Support/FakeRunningApps.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/FakeToolRunner.h"
#include "Support/FakeUrlOpener.h"
#include "Support/SteppedClock.h"

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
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
    // Walks the template's list rather than the set, because a QSet has no fixed order: apps a, b,
    // c with c and a installed give a, c.
    for (const QString& app : mode.apps) {
        if (installed.contains(app))
            apps.append(app);
    }
    mode.apps = apps;
    return mode;
}

// A fresh installation: the default modes seeded, a few template apps installed, and with
// `browser` a supported browser too.
struct Rig {
    explicit Rig(bool browser = false)
    {
        for (const QString& app : installed)
            directory.add(app, app);
        if (browser)
            directory.add(QStringLiteral("chromium"), QStringLiteral("Chromium"));
        // Builds the chain the bridge tests need: window manager 10 started browser 100, which
        // started the extension's host 200. The uid has to agree with the 1000 that
        // connectExtension() gives for its peer.
        processes.uid = 1000;
        processes.add(10, 1, QStringLiteral("/usr/bin/openbox"));
        processes.add(100, 10, QStringLiteral("/usr/lib/chromium/chromium"));
        processes.add(200, 100, QStringLiteral("/opt/pelorin/bin/pelorin-bridge"));
        engine = std::make_unique<ModeEngine>(store, defaults, clock);
        workspace = std::make_unique<Workspace>(apps, windows, directory);
        loginItem = std::make_unique<LoginItem>(launch);
        bridge = std::make_unique<BrowserBridge>(listener, processes, opener, clock);
        // Pid 100 is the one process that resolves to a browser; the host's own pid 200 gives an
        // empty id.
        bridge->bundleIDForProcess = [](qint64 pid) {
            return pid == 100 ? QStringLiteral("chromium") : QString();
        };
        setup = std::make_unique<ExtensionSetup>(*workspace, directory, tools, QString(),
                                                 QStringLiteral("/opt/pelorin/bin/pelorin-bridge"),
                                                 config.path());
        // Built last, since it takes references to the objects made above.
        model = std::make_unique<OnboardingModel>(*engine, *workspace, *loginItem, *bridge, *setup,
                                                  defaults, preferences);
        // The callback holds this Rig's address, so a Rig must stay where it was built.
        model->onFinish = [this] { ++finished; };
    }

    // The extension in the browser says hello through its host.
    QPointer<FakeLocalConnection> connectExtension()
    {
        // The peer is pid 200 under uid 1000, matching the process table from the constructor. The
        // hello names pid 100, the pid that bundleIDForProcess turns into chromium. The result is
        // a QPointer, so it reads as null once the connection object is deleted.
        QPointer<FakeLocalConnection> host = listener.connectPeer(LocalConnection::Peer{200, 1000});
        host->receive(R"({"type":"hello","pids":[100]})"
                      "\n");
        return host;
    }

    // A few template apps, none of them a browser the extension can be set up in.
    const QSet<QString> installed = [] {
        QSet<QString> apps{QStringLiteral("unrelated")};
        // Takes at most one app from each of these three templates. Social is left out, so its
        // installed app list can end up empty and the finish test covers that case as well.
        for (const Mode& mode : {Mode::writing(), Mode::building(), Mode::study()}) {
            for (const QString& app : mode.apps) {
                // Skipping browsers matters: a supported one in this set would add the browser
                // step to a plain Rig, and tests that go from modes straight to done would stop on
                // it.
                if (!BrowserBridge::supportedBrowsers().contains(app)) {
                    apps.insert(app);
                    break;
                }
            }
        }
        return apps;
    }();
    // Members are destroyed from the bottom up, so whatever an object below was built from has to
    // be declared above it. The model goes first, then the setup, the bridge and the rest.
    // Preferences also needs defaults and appearance to be constructed before it.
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
    FakeLocalListener listener;
    FakeProcessInfo processes;
    FakeUrlOpener opener;
    std::unique_ptr<BrowserBridge> bridge;
    FakeToolRunner tools;
    // Root for the native messaging manifests, so the tests never write into a real browser's
    // configuration; QTemporaryDir deletes it along with the Rig.
    QTemporaryDir config;
    std::unique_ptr<ExtensionSetup> setup;
    std::unique_ptr<OnboardingModel> model;
    // Counts the onFinish calls, which lets a test tell one finish from two.
    int finished = 0;
};

} // namespace

// Qt Test runs the private slots as tests. State stays apart because each test creates a new Rig
// on its stack.
class OnboardingModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and points QStandardPaths at test locations, away from the user's
    // own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void finishInstallsThePickedTemplates_data()
    {
        // The slot with the same name minus _data runs once for each of these rows.
        QTest::addColumn<bool>("openAtLogin");
        QTest::newRow("login on") << true;
        QTest::newRow("login off") << false;
    }
    void finishInstallsThePickedTemplates()
    {
        QFETCH(bool, openAtLogin);
        Rig rig;
        // Starts from the opposite of the wanted setting, so that finishing has a real change to
        // request in both rows.
        rig.launch.enabled = !openAtLogin;
        QCOMPARE(rig.model->picked(), ids(Mode::starterTemplates()));

        // Picking order decides the mode order.
        rig.model->toggle("writing");
        // Writing was picked at the start, so the first toggle drops it, study is then appended,
        // and the second toggle puts writing back at the end. The unknown id leaves the list
        // alone.
        rig.model->toggle("study");
        rig.model->toggle("writing");
        rig.model->toggle("no such template");
        QCOMPARE(rig.model->picked(), (QStringList{"building", "social", "study", "writing"}));
        rig.model->setOpenAtLogin(openAtLogin);

        // Two steps lead from welcome over modes to done, because this Rig has no browser step. On
        // the last step forward() finishes the onboarding.
        rig.model->go(1);
        rig.model->go(1);
        QCOMPARE(rig.model->step(), QStringLiteral("done"));
        rig.model->forward();

        // The engine must hold exactly the picks, in picking order and without the apps that are
        // not installed. The first pick, building, becomes the current mode.
        const QList<Mode> expected{installedOnly(Mode::building(), rig.installed),
                                   installedOnly(Mode::social(), rig.installed),
                                   installedOnly(Mode::study(), rig.installed),
                                   installedOnly(Mode::writing(), rig.installed)};
        QCOMPARE(rig.engine->modes(), expected);
        QCOMPARE(rig.engine->current().id, QStringLiteral("building"));
        // Comparing the whole list also proves that the setting was requested once and not
        // repeated.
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
        // Created after go(1), so only changes caused by the toggles are counted. Three templates
        // are picked at the start, and the signal must come once, when the last of them goes, not
        // once per toggle.
        QSignalSpy enabled(rig.model.get(), &OnboardingModel::forwardEnabledChanged);
        for (const Mode& mode : Mode::starterTemplates())
            rig.model->toggle(mode.id);
        QVERIFY(!rig.model->forwardEnabled());
        QCOMPARE(enabled.count(), 1);
        // Both ways out are tried: forward() has to stay on the step, and a direct finish() has to
        // leave modes, flag and login item untouched.
        rig.model->forward();
        QCOMPARE(rig.model->step(), QStringLiteral("modes"));
        rig.model->finish();
        QCOMPARE(rig.engine->modes(), before);
        QCOMPARE(rig.finished, 0);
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
        // From index 1 this would reach index 6, while the last one is 2. A target out of range is
        // ignored, not clamped to the closing step.
        rig.model->go(5);
        QCOMPARE(rig.model->step(), QStringLiteral("modes"));

        // Unpicking renumbers the later picks; the cards keep template order.
        rig.model->toggle("building");
        QCOMPARE(rig.model->templates().size(), Mode::templates().size());
        // Asks the model for its cards again on each call, so later calls see changed picks and
        // modifiers.
        const auto badges = [&rig] {
            QStringList badges;
            for (const QVariant& card : rig.model->templates())
                badges.append(card.toMap().value("badge").toString());
            return badges;
        };
        // With building gone two picks remain: the card at index 0 is number 1 and the card at
        // index 2 is number 2. Cards not picked have an empty badge.
        QCOMPARE(badges(), (QStringList{"Super+Alt+1", "", "Super+Alt+2", "", "", "", ""}));
        // The badges show the mode keys as they are set.
        rig.preferences.setModeModifiers(Shortcut::controlKey);
        QCOMPARE(badges(), (QStringList{"Ctrl+1", "", "Ctrl+2", "", "", "", ""}));
        // Without modifiers there is no shortcut to show, so even picked cards lose their badge.
        rig.preferences.setModeModifiers(0);
        QCOMPARE(badges(), (QStringList{"", "", "", "", "", "", ""}));
        rig.model->forward();
        QCOMPARE(rig.model->forwardTitle(), QStringLiteral("Start Using Pelorin"));
    }

    // With a supported browser installed the flow has a browser step, whose forward button
    // reads "Skip" until an extension connects; entering it writes the browser's manifest.
    void browserStep()
    {
        Rig rig(true);
        QCOMPARE(rig.model->steps(), (QStringList{"welcome", "modes", "browser", "done"}));
        // Jumps from index 0 to index 2, passing over the modes step.
        rig.model->go(2);
        QCOMPARE(rig.model->step(), QStringLiteral("browser"));
        QCOMPARE(rig.model->forwardTitle(), QStringLiteral("Skip"));
        QVERIFY(rig.model->forwardEnabled());
        QCOMPARE(rig.model->openStepButton(), QStringLiteral("Copy Address and Open Chromium"));
        QCOMPARE(rig.model->openStepText(),
                 QStringLiteral("Paste the copied address into Chromium, press Return and turn "
                                "on Developer mode."));
        // Polls while events are processed, because the manifest need not exist yet when go()
        // returns.
        QVERIFY(QTest::qWaitFor([&] {
            return QFile::exists(rig.config.filePath(
                QStringLiteral("chromium/NativeMessagingHosts/") + NativeHostManifest::fileName()));
        }));

        QSignalSpy step(rig.model.get(), &OnboardingModel::stepChanged);
        QVERIFY(rig.model->connectedBrowser().isEmpty());
        const QPointer<FakeLocalConnection> host = rig.connectExtension();
        QCOMPARE(rig.model->connectedBrowser(), QStringLiteral("Chromium"));
        QCOMPARE(rig.model->forwardTitle(), QStringLiteral("Continue"));
        // Connecting emits stepChanged once although the step is still browser; the forward title
        // changes with it.
        QCOMPARE(step.count(), 1);
        host->hangUp();
        QVERIFY(rig.model->connectedBrowser().isEmpty());
        QCOMPARE(rig.model->forwardTitle(), QStringLiteral("Skip"));

        rig.model->forward();
        QCOMPARE(rig.model->step(), QStringLiteral("done"));
        rig.model->go(-1);
        QCOMPARE(rig.model->step(), QStringLiteral("browser"));

        // The browser is removed while its step shows: the footer still leads on and back.
        rig.directory.remove(QStringLiteral("chromium"));
        // The model now stands on a step that its list no longer has. Going on must still reach
        // done, and going back from there must skip to modes.
        rig.directory.setReady(true); // read again
        QCOMPARE(rig.model->steps(), (QStringList{"welcome", "modes", "done"}));
        QCOMPARE(rig.model->openStepButton(), QStringLiteral("Copy Address and Open your browser"));
        rig.model->go(1);
        QCOMPARE(rig.model->step(), QStringLiteral("done"));
        rig.model->go(-1);
        QCOMPARE(rig.model->step(), QStringLiteral("modes"));
        // Brings the browser back to try the other direction: this time the step vanishes and
        // go(-1) is called directly from it.
        rig.directory.add(QStringLiteral("chromium"), QStringLiteral("Chromium"));
        rig.directory.setReady(true); // read again
        rig.model->go(1);
        QCOMPARE(rig.model->step(), QStringLiteral("browser"));
        rig.directory.remove(QStringLiteral("chromium"));
        rig.directory.setReady(true); // read again
        rig.model->go(-1);
        QCOMPARE(rig.model->step(), QStringLiteral("modes"));
    }

    // The desktop names its default browser only once the browser step shows: the step names
    // that browser from then on, and it gets the manifest too.
    void aLateDefaultBrowserIsSetUp()
    {
        Rig rig(true);
        rig.directory.add(QStringLiteral("brave-browser"), QStringLiteral("Brave"));
        rig.directory.setReady(true); // read again
        rig.model->go(2);
        // Brave is installed too, but Chromium is named as long as no default browser is known.
        QCOMPARE(rig.model->openStepButton(), QStringLiteral("Copy Address and Open Chromium"));
        QSignalSpy named(rig.model.get(), &OnboardingModel::browserChanged);
        // The canned answer is a desktop file name with a line break, which has to be matched to
        // the directory's id brave-browser.
        rig.tools.outputs.insert(QStringLiteral("/usr/bin/xdg-settings"),
                                 QStringLiteral("brave-browser.desktop\n"));
        rig.setup->askDefaultBrowser();
        // wait() counts only signals that arrive while it runs, so the answer has to come through
        // the event loop and not from inside askDefaultBrowser().
        QVERIFY(named.wait());
        QCOMPARE(rig.model->openStepButton(), QStringLiteral("Copy Address and Open Brave"));
        QVERIFY(QTest::qWaitFor([&] {
            return QFile::exists(rig.config.filePath(
                QStringLiteral("BraveSoftware/Brave-Browser/NativeMessagingHosts/")
                + NativeHostManifest::fileName()));
        }));
    }

    // Without a supported browser the modes step leads straight to the closing step and back.
    void noBrowserNoBrowserStep()
    {
        Rig rig;
        rig.model->go(1);
        rig.model->forward();
        QCOMPARE(rig.model->step(), QStringLiteral("done"));
        rig.model->go(-1);
        QCOMPARE(rig.model->step(), QStringLiteral("modes"));
        // An empty folder shows that no manifest, nor even a directory for one, was created.
        QVERIFY(QDir(rig.config.path()).isEmpty());
    }

    // The onboarding can open while the desktop entries are still being read: the cards get
    // their installed apps and icons as soon as the reading is done.
    void iconsFollowTheAppIndex()
    {
        Rig rig;
        // Set after the model was built, so the model has to react to the change and cannot rely
        // on what it read at construction.
        rig.directory.setReady(false);
        const auto writingIcons = [&rig] {
            return rig.model->templates().at(0).toMap().value("icons").toStringList();
        };
        QVERIFY(writingIcons().isEmpty());
        const QMetaObject* meta = rig.model->metaObject();
        // Looks up the notify signal of the templates property by name, which is the signal QML
        // bindings to it listen to.
        QSignalSpy announced(rig.model.get(),
                             meta->property(meta->indexOfProperty("templates")).notifySignal());

        rig.directory.setReady(true);
        QCOMPARE(announced.count(), 1);
        // Searches for an installed writing app, because the first app in the template may be a
        // browser that the Rig left out.
        QString writer;
        for (const QString& app : Mode::writing().apps) {
            if (rig.installed.contains(app)) {
                writer = app;
                break;
            }
        }
        QVERIFY(writingIcons().contains(AppIconProvider::url(writer)));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included below it.
QTEST_MAIN(OnboardingModelTest)
#include "OnboardingModelTest.moc"
