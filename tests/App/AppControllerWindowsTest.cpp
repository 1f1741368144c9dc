// The controller on test doubles: the settings window's closing steps and the onboarding window's
// record that it was shown.

#include "Pelorin/AppController.h"

#include "Pelorin/Core/HotKeys.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/SettingsSelection.h"

#include "Support/FakePlatform.h"
#include "Support/TempHome.h"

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
    void closingTheOnboardingCountsAsDone();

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

QTEST_MAIN(AppControllerWindowsTest)
#include "AppControllerWindowsTest.moc"
