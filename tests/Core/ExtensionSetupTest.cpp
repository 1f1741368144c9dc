/*
 * Tests the setup of the browser extension: which browser is chosen, what its steps say, how its
 * page and folder are opened, and where the native messaging manifest is written. A `Rig` gives
 * `ExtensionSetup` a fake list of installed apps, a fake tool runner that answers for the desktop,
 * and a temporary config folder. Copied texts and notices are collected in lists through its two
 * hooks. The choice of browser drives the rest: it is drawn from the installed apps and the
 * desktop's default, and the name, the page opened and the manifest's folder follow from it.
 */
#include "Pelorin/Core/ExtensionSetup.h"
#include "Pelorin/Core/NativeHostManifest.h"
#include "Pelorin/Core/Workspace.h"

#include "Support/FakeAppDirectory.h"
#include "Support/FakeAppWindows.h"
#include "Support/FakeRunningApps.h"
#include "Support/FakeToolRunner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString xdgSettings = QStringLiteral("/usr/bin/xdg-settings");

// Each installed app is named "Name of " and its id, so an expected text shows at once which app a
// name was taken from.
struct Rig {
    explicit Rig(const QStringList& installed, const QString& extensionFolder = QString(),
                 const QString& hostPath = QStringLiteral("/opt/pelorin/bin/pelorin-bridge"))
    {
        for (const QString& id : installed)
            directory.add(id, QStringLiteral("Name of ") + id);
        // Made last, when the apps are listed and the other members exist. `config.path()` stands
        // in for the user's config folder, so manifests land in a directory that is deleted with
        // the Rig.
        setup = std::make_unique<ExtensionSetup>(workspace, directory, tools, extensionFolder,
                                                 hostPath, config.path());
        setup->copyText = [this](const QString& text) { copied.append(text); };
        setup->tell = [this](const Notice& notice) { told.append(notice); };
    }

    // The desktop names its default browser (a missing `answer`: the tool fails).
    void answerDefault(const std::optional<QString>& answer)
    {
        if (answer)
            tools.outputs.insert(xdgSettings, *answer);
        // The answer doesn't have to be there when the call returns; running the event loop twice
        // lets it arrive before a test looks at the choice.
        setup->askDefaultBrowser();
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    FakeRunningApps apps;
    FakeAppWindows windows;
    FakeAppDirectory directory;
    // Built from the three fakes above it. Members are made in the order they are declared, so
    // those have to stay first.
    Workspace workspace{apps, windows, directory};
    FakeToolRunner tools;
    QList<Notice> told;
    QTemporaryDir config;
    std::unique_ptr<ExtensionSetup> setup;
    QStringList copied;
};

} // namespace

class ExtensionSetupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends the writable QStandardPaths locations to test folders, away from the user's own
    // settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Installed browsers and the desktop's answer → the browser to set up.
    void browserChoice_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto none = std::optional<QString>();
        const auto id = [](const char* text) { return std::optional(QString::fromLatin1(text)); };
        // The desktop answers with a desktop file name and a newline. Both the ".desktop" and the
        // newline have to go before it matches an app's id.
        QTest::newRow("default Brave, Chrome and Brave installed")
            << QStringList{"google-chrome", "brave-browser"} << id("brave-browser.desktop\n")
            << id("brave-browser");
        // Firefox can't be chosen, so a fixed order decides, not the order of installing: Chrome
        // wins though Edge is listed first.
        QTest::newRow("default not supported, Chrome and Edge installed")
            << QStringList{"firefox-esr", "microsoft-edge", "google-chrome"}
            << id("firefox-esr.desktop\n") << id("google-chrome");
        // The default is a supported browser but isn't installed, so it can't be chosen.
        QTest::newRow("only Edge installed, whatever the default")
            << QStringList{"microsoft-edge"} << id("google-chrome.desktop\n")
            << id("microsoft-edge");
        QTest::newRow("Debian's Chromium, no answer")
            << QStringList{"chromium"} << none << id("chromium");
        // Without an answer Chrome would come before Chromium; the default overrides that order.
        // There is no newline here, which has to work too.
        QTest::newRow("Chromium default over Chrome")
            << QStringList{"google-chrome", "chromium"} << id("chromium.desktop") << id("chromium");
        QTest::newRow("empty answer")
            << QStringList{"chromium", "brave-browser"} << id("\n") << id("chromium");
        // The answer has to match an id as it is. Reducing the path to its last part would have
        // chosen Brave, while here it is ignored and the fixed order puts Chromium first.
        QTest::newRow("nonsense answer") << QStringList{"chromium", "brave-browser"}
                                         << id("../brave-browser.desktop\n") << id("chromium");
        // A Flathub app has an id of its own, with dots in it; only the final ".desktop" is cut
        // off.
        QTest::newRow("Flathub Brave by default")
            << QStringList{"com.brave.Browser", "chromium"} << id("com.brave.Browser.desktop")
            << id("com.brave.Browser");
        QTest::newRow("no supported browser")
            << QStringList{"firefox-esr"} << id("firefox-esr.desktop") << none;
        QTest::newRow("nothing installed") << QStringList{} << none << none;
    }
    void browserChoice()
    {
        QFETCH(QStringList, installed);
        QFETCH(std::optional<QString>, answer);
        QFETCH(std::optional<QString>, expected);
        Rig rig(installed);
        rig.answerDefault(answer);
        QCOMPARE(rig.setup->extensionBrowser(), expected);
        // The desktop is asked once in each row, also when no supported browser is installed or
        // the tool fails.
        QCOMPARE(rig.tools.calls.size(), 1);
        QCOMPARE(rig.tools.calls.first().path, xdgSettings);
        QCOMPARE(rig.tools.calls.first().arguments, (QStringList{"get", "default-web-browser"}));
        // Only that there is a limit is checked, not how long it is. Without one, a tool that
        // never ends would be waited for without end.
        QVERIFY(rig.tools.calls.first().timeout.has_value());
        QCOMPARE(rig.setup->browserName(),
                 expected ? QStringLiteral("Name of ") + *expected
                          : QStringLiteral("your browser"));
    }

    // The choice follows browsers installed and removed while the window is open.
    void choiceFollowsTheInstalledBrowsers()
    {
        Rig rig({"google-chrome"});
        QSignalSpy changed(rig.setup.get(), &ExtensionSetup::browserChanged);
        // The default is a browser that isn't installed yet. Chrome is chosen for now, but the
        // answer is remembered.
        rig.answerDefault(QStringLiteral("brave-browser.desktop"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.setup->extensionBrowser(), std::optional(QStringLiteral("google-chrome")));
        rig.directory.add(QStringLiteral("brave-browser"), QStringLiteral("Brave"));
        rig.directory.setReady(true); // read again
        // The desktop wasn't asked again: the remembered default wins as soon as it is installed.
        QCOMPARE(rig.setup->extensionBrowser(), std::optional(QStringLiteral("brave-browser")));
        rig.directory.remove(QStringLiteral("brave-browser"));
        rig.directory.remove(QStringLiteral("google-chrome"));
        rig.directory.setReady(true); // read again
        // With both browsers gone the earlier choice must not linger, and the name falls back to
        // the general one.
        QCOMPARE(rig.setup->extensionBrowser(), std::nullopt);
        QCOMPARE(rig.setup->browserName(), QStringLiteral("your browser"));
    }

    // The settings' steps name the browsers found here, Chromium's first, and the folder by the
    // name the folder picker shows.
    void stepsNameWhatIsHere_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("works");
        QTest::addColumn<QString>("open");
        QTest::newRow("none") << QStringList{"firefox-esr"}
                              << "none is installed yet." << "1. Open chrome://extensions in the browser.";
        QTest::newRow("chromium") << QStringList{"chromium"} << "It works in Name of chromium."
                                  << "1. Open chrome://extensions in Name of chromium.";
        // Two orders meet in this row. The sentence lists Chromium first, but the step opens
        // Chrome, which the choice prefers as long as no default is known; this test never asks
        // for one.
        QTest::newRow("three, chromium first")
            << QStringList{"google-chrome", "brave-browser", "chromium"}
            << "It works in Name of chromium, Name of google-chrome and Name of brave-browser."
            << "1. Open chrome://extensions in Name of google-chrome.";
    }

    void stepsNameWhatIsHere()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, works);
        QFETCH(QString, open);
        QTemporaryDir extension;
        // A subfolder with a known name, because a temporary directory's own name is random and
        // step 3 quotes the folder's last part.
        const QString folder = extension.filePath(QStringLiteral("extension"));
        QVERIFY(QDir().mkpath(folder));
        Rig rig(installed, folder);
        const QStringList lines = rig.setup->steps().split(QLatin1Char('\n'));
        QVERIFY2(lines.value(0).endsWith(works), qPrintable(lines.value(0)));
        QCOMPARE(lines.value(2), open);
        QCOMPARE(lines.value(4),
                 QStringLiteral("3. Click Load unpacked and pick the \u201Cextension\u201D folder Pelorin shows you."));
    }

    void openingCopiesTheAddressAndStartsTheBrowser()
    {
        Rig rig({"chromium"});
        // Something is already in the list, so `last()` below is valid even if nothing gets
        // copied, and the test then fails on the text.
        rig.copied.append(QStringLiteral("earlier"));
        rig.setup->openExtensionsPage();
        QCOMPARE(rig.copied.last(), QStringLiteral("chrome://extensions"));
        // The browser is only started; the address goes to the clipboard for the user to paste.
        QCOMPARE(rig.directory.launched(), QStringList{"chromium"});

        // No browser: nothing copied, nothing started.
        Rig none({"firefox-esr"});
        none.setup->openExtensionsPage();
        QVERIFY(none.copied.isEmpty());
        QVERIFY(none.directory.launched().isEmpty());
    }

    void folderIsShownAndItsPathCopied()
    {
        QTemporaryDir extension;
        Rig rig({"chromium"}, extension.path());
        rig.setup->showExtensionFolder();
        QCOMPARE(rig.directory.revealed(), QList<QUrl>{QUrl::fromLocalFile(extension.path())});
        QCOMPARE(rig.copied, QStringList{extension.path()});
        QVERIFY(rig.told.isEmpty());

        // No file manager shows it: the user is told where it is.
        rig.directory.reveals = false;
        rig.setup->showExtensionFolder();
        // The notice comes only when the folder couldn't be shown; after the first call the list
        // was still empty. It carries the path both in its text and as the text to copy.
        QCOMPARE(rig.told, QList<Notice>{ExtensionSetup::folderNotShownNotice(extension.path())});
        QVERIFY(rig.told.first().informativeText.contains(extension.path()));
        QCOMPARE(rig.told.first().copyText, extension.path());

        // Gone or never there: nothing.
        for (const QString& missing : {extension.filePath("gone"), QString()}) {
            // Covers a folder that doesn't exist and no folder at all. The path isn't copied
            // either, as it would lead nowhere.
            Rig without({"chromium"}, missing);
            without.setup->showExtensionFolder();
            QVERIFY(without.directory.revealed().isEmpty());
            QVERIFY(without.copied.isEmpty());
        }
    }

    // The manifest goes to the chosen browser's own folder, which the browser may not have
    // made yet; other browsers get none.
    void manifestIsWrittenForTheChosenBrowser_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Chromium") << QStringList{"chromium"} << QString() << "chromium";
        QTest::newRow("Brave by default")
            << QStringList{"google-chrome", "brave-browser"} << "brave-browser.desktop"
            << "BraveSoftware/Brave-Browser";
        QTest::newRow("Edge") << QStringList{"microsoft-edge"} << QString() << "microsoft-edge";
        // The Flathub build uses the same folder name as the packaged Chrome, not its own id, so
        // the folder can't be derived from the id.
        QTest::newRow("Chrome from Flathub")
            << QStringList{"com.google.Chrome"} << QString() << "google-chrome";
    }
    void manifestIsWrittenForTheChosenBrowser()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, answer);
        QFETCH(QString, folder);
        Rig rig(installed);
        // An empty answer in the table means that the tool fails, which leaves the choice to the
        // installed browsers.
        rig.answerDefault(answer.isEmpty() ? std::nullopt : std::optional(answer));
        QSignalSpy done(rig.setup.get(), &ExtensionSetup::installed);
        rig.setup->installManifest();
        // `wait()` only notices a signal sent while it waits, so this relies on
        // `installManifest()` returning before it reports. A signal sent within the call would
        // make the wait time out.
        QVERIFY(done.wait());
        const QString expected =
            rig.config.filePath(folder + "/NativeMessagingHosts/" + NativeHostManifest::fileName());
        // The signal carries the full path of the file, and the file is read back from there.
        QCOMPARE(done.first().first().toString(), expected);
        QFile file(expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The host path is the Rig's default, so the two have to change together. The comparison
        // is byte for byte.
        QCOMPARE(file.readAll(),
                 NativeHostManifest::content(QStringLiteral("/opt/pelorin/bin/pelorin-bridge"),
                                             BrowserBridge::extensionOrigin()));
        // Only that browser's folder was made.
        QCOMPARE(QDir(rig.config.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }

    void noManifestWithoutBrowserOrHost()
    {
        // One rig lacks a supported browser, the other has Chromium but no host path. Either lack
        // is enough to stop the writing.
        Rig noBrowser({"firefox-esr"});
        Rig noHost({"chromium"}, QString(), QString());
        for (Rig* rig : {&noBrowser, &noHost}) {
            QSignalSpy done(rig->setup.get(), &ExtensionSetup::installed);
            rig->setup->installManifest();
            // Nothing reports that nothing happened, so each rig waits out the full 200 ms before
            // its folder is checked.
            QVERIFY(!done.wait(200));
            // Not even the browser's own folder may be left behind.
            QVERIFY(QDir(rig->config.path()).isEmpty());
        }
    }

    void connectedBrowserName_data()
    {
        QTest::addColumn<std::optional<QString>>("app");
        QTest::addColumn<QString>("expected");
        QTest::newRow("known app")
            << std::optional(QStringLiteral("chromium")) << "Name of chromium";
        // The name is looked up among the installed apps by id. "chrome" isn't listed, so the
        // plain word is used and not the program's name.
        QTest::newRow("program without an entry")
            << std::optional(QStringLiteral("chrome")) << "Browser";
        QTest::newRow("no app") << std::optional<QString>() << "Browser";
    }
    void connectedBrowserName()
    {
        QFETCH(std::optional<QString>, app);
        QFETCH(QString, expected);
        Rig rig({"chromium"});
        BrowserBridge::Browser browser;
        // The 3, and the 42 below, don't show in an expected name; only the app's id decides it.
        browser.id = 3;
        if (app)
            browser.app = BrowserBridge::App{42, *app};
        QCOMPARE(rig.setup->connectedName(browser), expected);
    }
};

// Unlike QTEST_GUILESS_MAIN this makes a full GUI application, so a Qt platform plugin has to load
// where the tests run.
QTEST_MAIN(ExtensionSetupTest)
#include "ExtensionSetupTest.moc"
