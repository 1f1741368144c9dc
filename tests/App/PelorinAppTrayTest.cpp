// The tray icon as the program sets it up: its tool tip takes Pelorin's own theme (the look in
// effect on the dock), not the desktop's, and follows it as it changes.

#include "Pelorin/PelorinApp.h"

#include "Pelorin/AppController.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/MenuContent.h"
#include "Pelorin/Models/DockAppearance.h"

#include "Support/FakePlatform.h"
#include "Support/FakeTrayIcon.h"
#include "Support/TempHome.h"

#include <QSet>
#include <QTest>

namespace {

const DockAppearance& preset(const QString& name)
{
    for (const auto& preset : DockAppearance::presets()) {
        if (preset.name == name)
            return preset.appearance;
    }
    qFatal("no preset %s", qPrintable(name));
}

} // namespace

class PelorinAppTrayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
    }

    void theToolTipTakesPelorinsTheme_data();
    void theToolTipTakesPelorinsTheme();
    void theIconIsGivenAgainOnlyWhenItChanges();
    void theSecondsTickOnlyWhileRead_data();
    void theSecondsTickOnlyWhileRead();

private:
    std::unique_ptr<TempHome> m_home;
};

void PelorinAppTrayTest::theToolTipTakesPelorinsTheme_data()
{
    QTest::addColumn<bool>("desktopDark");
    QTest::addColumn<QString>("light");
    QTest::addColumn<bool>("matchSystem");
    QTest::addColumn<bool>("dark");

    QTest::newRow("Midnight on a light desktop") << false << "Midnight" << false << true;
    QTest::newRow("Paper on a dark desktop") << true << "Paper" << false << false;
    QTest::newRow("matching a dark desktop") << true << "Paper" << true << true;
    QTest::newRow("matching a light desktop") << false << "Paper" << true << false;
}

void PelorinAppTrayTest::theToolTipTakesPelorinsTheme()
{
    QFETCH(bool, desktopDark);
    QFETCH(QString, light);
    QFETCH(bool, matchSystem);
    QFETCH(bool, dark);

    FakePlatform platform;
    platform.systemAppearance.setDark(desktopDark);
    AppController controller(platform.services);
    Preferences& preferences = controller.preferences();
    preferences.setLightAppearance(preset(light));
    preferences.setDarkAppearance(preset(QStringLiteral("Midnight")));
    preferences.setMatchSystem(matchSystem);
    auto tray = std::make_unique<FakeTrayIcon>();
    FakeTrayIcon& icon = *tray;
    PelorinApp pelorin(controller, std::move(tray));
    QVERIFY(icon.visible);
    QCOMPARE(icon.dark, dark);

    // The user picks a look of the other kind; then matches the desktop, which turns over.
    preferences.setMatchSystem(false);
    preferences.setLightAppearance(preset(dark ? QStringLiteral("Paper") : QStringLiteral("Obsidian")));
    QCOMPARE(icon.dark, !dark);
    preferences.setLightAppearance(preset(QStringLiteral("Paper")));
    preferences.setMatchSystem(true);
    platform.systemAppearance.setDark(!desktopDark);
    QCOMPARE(icon.dark, !desktopDark);
}

// A running timer changes the tool tip every second, and the icon's ring every few: the tray
// draws a new icon afresh over its host, so it is given one only when the picture changes.
void PelorinAppTrayTest::theIconIsGivenAgainOnlyWhenItChanges()
{
    FakePlatform platform;
    AppController controller(platform.services);
    auto tray = std::make_unique<FakeTrayIcon>();
    FakeTrayIcon& icon = *tray;
    PelorinApp pelorin(controller, std::move(tray));
    PomodoroTimer& timer = controller.widgets().timer();
    timer.start();
    const int before = icon.iconsSet;
    QString tip = icon.toolTip;
    for (int second = 0; second < 20; ++second) {
        platform.clock.advance(1);
        QVERIFY(icon.toolTip != tip);
        tip = icon.toolTip;
    }
    // A 25-minute phase moves the ring a degree every 4 1/6 seconds.
    const int given = icon.iconsSet - before;
    QVERIFY2(given >= 4 && given <= 6, qPrintable(QString::number(given)));
}

// Nothing reads the timer's seconds while its tool tip and the menu are closed (the dock tucked
// away, say): the text rests, yet the ring moves as it would. Shown again, the tool tip is up to
// date at once and ticks each second.
void PelorinAppTrayTest::theSecondsTickOnlyWhileRead_data()
{
    QTest::addColumn<bool>("tipShown");
    QTest::addColumn<bool>("menuOpen");

    QTest::newRow("nothing open") << false << false;
    QTest::newRow("the tool tip shown") << true << false;
    QTest::newRow("the menu open") << false << true;
}

void PelorinAppTrayTest::theSecondsTickOnlyWhileRead()
{
    QFETCH(bool, tipShown);
    QFETCH(bool, menuOpen);

    FakePlatform platform;
    AppController controller(platform.services);
    auto tray = std::make_unique<FakeTrayIcon>();
    FakeTrayIcon& icon = *tray;
    icon.tipShown = tipShown;
    PelorinApp pelorin(controller, std::move(tray));
    if (menuOpen)
        QVERIFY(pelorin.menuContent().menu());
    PomodoroTimer& timer = controller.widgets().timer();
    timer.start();
    const int before = icon.iconsSet;
    QSet<QString> tips{icon.toolTip};
    for (int second = 0; second < 20; ++second) {
        platform.clock.advance(1);
        tips.insert(icon.toolTip);
    }
    const bool read = tipShown || menuOpen;
    QCOMPARE(tips.size(), read ? 21 : 1);
    const int given = icon.iconsSet - before;
    QVERIFY2(given >= 4 && given <= 6, qPrintable(QString::number(given)));

    icon.setToolTipShown(true);
    QVERIFY2(icon.toolTip.endsWith(QStringLiteral("24:40 left")), qPrintable(icon.toolTip));
    platform.clock.advance(1);
    QVERIFY2(icon.toolTip.endsWith(QStringLiteral("24:39 left")), qPrintable(icon.toolTip));
}

QTEST_MAIN(PelorinAppTrayTest)
#include "PelorinAppTrayTest.moc"
