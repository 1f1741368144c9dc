// The controller on test doubles: the settings window's closing steps, closed windows freed and
// made again, the onboarding window's record that it was shown, the notice about saved modes that
// can't be read, and the model server the settings name.

#include "Pelorin/AppController.h"

#include "Pelorin/Core/HotKeys.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeWallpaper.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/SessionRecap.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/GateFlow.h"
#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/UI/Editor/ModeEditorModel.h"
#include "Pelorin/UI/Kit/AlertWindow.h"
#include "Pelorin/UI/Settings/SettingsSelection.h"

#include "Support/FakePlatform.h"
#include "Support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

class AppControllerWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test's mode store lives in a home of its own, so every run is a first run.
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
    }

    void closingTheSettingsWindowUndoesWhatItHeld();
    void aClosedWindowIsFreedAfterAWhileAndReopensIntact();
    void closingTheOnboardingCountsAsDone();
    void unreadableModesAreAnnouncedOnce();
    void theModelServerFollowsTheSettings();
    void aFinishedStretchIsRecappedAndWallpapersFollowTheMode();
    void theDocksComeFirst();

private:
    std::unique_ptr<TempHome> m_home;
};

void AppControllerWindowsTest::closingTheSettingsWindowUndoesWhatItHeld()
{
    FakePlatform platform;
    AppController controller(platform.services);
    controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});
    const int keysHeld = int(platform.keyGrabber.held().size());
    QVERIFY(keysHeld > 0); // the mode keys

    controller.showSettings(SettingsPane::widgets);
    QVERIFY(controller.settingsWindow());
    QVERIFY(controller.settingsWindow()->isVisible());
    QVERIFY(controller.widgets().isGalleryOpen());
    controller.preferences().setEditingDark(true);
    controller.setRecordingShortcut(true);
    QVERIFY(platform.keyGrabber.held().isEmpty());

    controller.settingsWindow()->close();
    QVERIFY(!controller.widgets().isGalleryOpen());
    QCOMPARE(controller.preferences().editingDark(), std::nullopt);
    QVERIFY(!controller.recordingShortcut());
    QCOMPARE(int(platform.keyGrabber.held().size()), keysHeld);

    // The same window comes back, on the page asked for, with no widgets mode left over.
    QQuickWindow* window = controller.settingsWindow();
    controller.settingsSelection().setWidgetsMode(QStringLiteral("writing"));
    controller.showSettings(SettingsPane::general);
    QCOMPARE(controller.settingsWindow(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(controller.settingsSelection().pane(), QStringLiteral("general"));
    QVERIFY(controller.settingsSelection().widgetsMode().isEmpty());
    QVERIFY(!controller.widgets().isGalleryOpen());

    // Going to the widgets page from the sidebar runs the gallery too, and leaving it stops it.
    controller.settingsSelection().select(SettingsPane::widgets);
    QVERIFY(controller.widgets().isGalleryOpen());
    controller.settingsSelection().select(SettingsPane::modes);
    QVERIFY(!controller.widgets().isGalleryOpen());
    // A hidden window runs nothing.
    window->close();
    controller.settingsSelection().select(SettingsPane::widgets);
    QVERIFY(!controller.widgets().isGalleryOpen());
}

void AppControllerWindowsTest::aClosedWindowIsFreedAfterAWhileAndReopensIntact()
{
    FakePlatform platform;
    AppController controller(platform.services);
    controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});
    const double delay = AppController::closedWindowSeconds;
    // A page is an item of the window's scene named after its pane.
    const auto pageShown = [&](const QString& pane) {
        QQuickWindow* window = controller.settingsWindow();
        if (!window || !window->isVisible())
            return false;
        QList<QQuickItem*> items{window->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeLast();
            if (item->objectName() == QStringLiteral("page:") + pane)
                return true;
            items.append(item->childItems());
        }
        return false;
    };

    controller.showSettings(SettingsPane::dock);
    QPointer<QQuickWindow> first = controller.settingsWindow();
    QVERIFY(pageShown(QStringLiteral("dock")));

    // Opened again before the delay: the same window, and the delay starts over at each close.
    first->close();
    platform.clock.advance(delay - 1);
    controller.showSettings(SettingsPane::dock);
    QCOMPARE(controller.settingsWindow(), first.data());
    first->close();
    platform.clock.advance(delay - 1);
    QVERIFY(first);
    platform.clock.advance(2);
    QCOMPARE(controller.settingsWindow(), nullptr);
    QTRY_VERIFY(!first);

    // A new window on the page asked for, wired as the first one was: the gallery follows the page.
    controller.showSettings(SettingsPane::widgets);
    QVERIFY(controller.settingsWindow());
    QVERIFY(pageShown(QStringLiteral("widgets")));
    QVERIFY(controller.widgets().isGalleryOpen());
    controller.settingsSelection().select(SettingsPane::general);
    QVERIFY(!controller.widgets().isGalleryOpen());
    QVERIFY(pageShown(QStringLiteral("general")));

    // The mode editor comes back on the mode it showed last.
    controller.openModeEditor();
    QPointer<QQuickWindow> editor = controller.modesWindow();
    QVERIFY(editor);
    const QString second = controller.engine().modes().at(1).id;
    auto* model = editor->findChild<ModeEditorModel*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(model);
    QVERIFY(model->selection() != second);
    model->setSelection(second);
    editor->close();
    platform.clock.advance(delay + 1);
    QTRY_VERIFY(!editor);
    controller.openModeEditor();
    QVERIFY(controller.modesWindow());
    QVERIFY(controller.modesWindow()->isVisible());
    model = controller.modesWindow()->findChild<ModeEditorModel*>(QString(),
                                                                  Qt::FindDirectChildrenOnly);
    QVERIFY(model);
    QCOMPARE(model->selection(), second);
}

void AppControllerWindowsTest::closingTheOnboardingCountsAsDone()
{
    FakePlatform platform;
    AppController controller(platform.services);
    controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});
    QVERIFY(controller.onboardingWindow());
    QVERIFY(controller.onboardingWindow()->isVisible());
    QCOMPARE(platform.defaults.boolValue(QStringLiteral("onboardingDone")), std::nullopt);

    controller.onboardingWindow()->close();
    QCOMPARE(platform.defaults.boolValue(QStringLiteral("onboardingDone")), std::optional(true));
}

void AppControllerWindowsTest::unreadableModesAreAnnouncedOnce()
{
    const QString store = ApplicationSupport::filePath(QStringLiteral("Modes.store"));
    QFile file(store);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    const auto notices = [] {
        QList<AlertWindow*> found;
        for (AlertWindow* alert : AlertWindow::openAlerts()) {
            if (alert->objectName() == QLatin1String("ModesNotice") && alert->isVisible())
                found.append(alert);
        }
        return found;
    };

    {
        FakePlatform platform;
        AppController controller(platform.services);
        controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});
        const QList<AlertWindow*> shown = notices();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first()->informativeText().contains(QDir::toNativeSeparators(store)),
                 qPrintable(shown.first()->informativeText()));
        QCOMPARE(shown.first()->modality(), Qt::NonModal);
        shown.first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Readable modes bring no notice.
    QFile::remove(store);
    FakePlatform platform;
    AppController controller(platform.services);
    controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});
    QVERIFY(notices().isEmpty());
}

void AppControllerWindowsTest::theModelServerFollowsTheSettings()
{
    FakePlatform platform;
    AppController controller(platform.services);
    QCOMPARE(platform.languageModel.servers, QStringList{"http://127.0.0.1:8080/v1 "});
    controller.preferences().setLanguageModelAddress(QStringLiteral("http://localhost:11434/v1"));
    controller.preferences().setLanguageModelName(QStringLiteral("small"));
    QCOMPARE(platform.languageModel.servers,
             (QStringList{"http://127.0.0.1:8080/v1 ", "http://localhost:11434/v1 ",
                          "http://localhost:11434/v1 small"}));
}

// The whole road on the doubles: an intention finished in a stretch of two minutes or more is
// named on the recap when the mode changes, and the card goes 9 s later; with wallpapers on,
// each screen gets a picture window of the desktop level that takes no clicks, showing the
// mode's picture from those built into the program, gone once the setting is off.
void AppControllerWindowsTest::aFinishedStretchIsRecappedAndWallpapersFollowTheMode()
{
    FakePlatform platform;
    platform.screens.setScreens({{1u, QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 760)}});
    AppController controller(platform.services);
    controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});
    ModeEngine& engine = controller.engine();
    const Mode first = engine.current();
    const auto other = std::find_if(engine.modes().cbegin(), engine.modes().cend(),
                                    [&](const Mode& mode) { return mode.id != first.id; });
    QVERIFY(other != engine.modes().cend());

    Intentions& intentions = controller.widgets().intentions();
    intentions.set(QStringLiteral("Reply to the review"), first.id);
    platform.clock.advance(100);
    intentions.complete(first);
    platform.clock.advance(20);
    engine.requestSwitch(*other);
    QCOMPARE(engine.current().id, other->id);
    QVERIFY(controller.recap().card());
    QCOMPARE(controller.recap().card()->intention,
             std::optional<QString>(QStringLiteral("Reply to the review")));
    platform.clock.advance(9);
    QVERIFY(!controller.recap().card());

    const auto wallpaperWindows = [] {
        QList<QWindow*> found;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == QLatin1String("WallpaperWindow"))
                found.append(window);
        }
        return found;
    };
    ModeWallpaper& wallpaper = controller.wallpaper();
    QVERIFY(!wallpaper.picture(engine.current().tint).isEmpty());
    wallpaper.set(true, engine.current());
    QCOMPARE(wallpaper.windowCount(), 1);
    const QList<QWindow*> windows = wallpaperWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first()->geometry(), QRect(0, 0, 1280, 800));
    const FakePanelWindowing::Panel panel = platform.panelWindowing.panel(windows.first());
    QCOMPARE(panel.level, PanelWindowing::desktopLevel);
    QVERIFY(panel.joinsAllSpaces);
    QCOMPARE(panel.inputRegion, std::optional<QRectF>(QRectF()));

    wallpaper.set(false, engine.current());
    platform.clock.advance(1);
    QCOMPARE(wallpaper.closingCount(), 0);
    QVERIFY(wallpaperWindows().isEmpty());
}

// The docks come first: what their first frame doesn't need (the gate, the hot keys, a settings
// page asked for on the command line) waits until `afterDocksDrawn` runs the rest.
void AppControllerWindowsTest::theDocksComeFirst()
{
    FakePlatform platform;
    platform.screens.setScreens({{1u, QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 760)}});
    platform.displaySpaces.screenList = {{1u, QStringLiteral("1")}};
    platform.displaySpaces.answer =
        QList<DisplaySpaces::Display>{{QStringLiteral("1"), DisplaySpaces::Space{10, false}, {10}}};
    AppController controller(platform.services);
    std::function<void()> rest;
    controller.afterDocksDrawn = [&rest](std::function<void()> given) { rest = std::move(given); };
    controller.applicationDidFinishLaunching(
        {QStringLiteral("pelorin"), QStringLiteral("--settings-page"), QStringLiteral("general")});
    QVERIFY(!controller.dockPanels().isEmpty());
    QVERIFY(rest);
    QVERIFY(!controller.gateFlow().panel());
    QVERIFY(platform.keyGrabber.held().isEmpty());
    QVERIFY(!controller.settingsWindow());

    rest();
    QVERIFY(controller.gateFlow().panel());
    QVERIFY(!platform.keyGrabber.held().isEmpty());
    QVERIFY(controller.settingsWindow() && controller.settingsWindow()->isVisible());
}

QTEST_MAIN(AppControllerWindowsTest)
#include "AppControllerWindowsTest.moc"
