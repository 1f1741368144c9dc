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
    void theIconIsGivenAgainOnlyWhenItChanges_data();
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
// draws a new icon afresh over its host, so it is given one only when the picture changes, which
// is when the ring moves a pixel at the size the tray draws it.
void PelorinAppTrayTest::theIconIsGivenAgainOnlyWhenItChanges_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");

    // A 25-minute phase moves the ring a pixel every 8 1/3 seconds at the largest size (64
    // pixels), every 24 at 22.
    QTest::newRow("the host picks the size") << 0 << 7 << 8;
    QTest::newRow("drawn at 22 pixels") << 22 << 2 << 3;
}

void PelorinAppTrayTest::theIconIsGivenAgainOnlyWhenItChanges()
{
    QFETCH(int, side);
    QFETCH(int, fewest);
    QFETCH(int, most);

    FakePlatform platform;
    AppController controller(platform.services);
    auto tray = std::make_unique<FakeTrayIcon>();
    FakeTrayIcon& icon = *tray;
    PelorinApp pelorin(controller, std::move(tray));
    PomodoroTimer& timer = controller.widgets().timer();
    timer.start();
    // The tray embeds the icon and says at which size it draws it.
    int before = icon.iconsSet;
    icon.setIconSide(side);
    QCOMPARE(icon.iconsSet, before + (side ? 1 : 0));
    before = icon.iconsSet;
    QString tip = icon.toolTip;
    for (int second = 0; second < 60; ++second) {
        platform.clock.advance(1);
        QVERIFY(icon.toolTip != tip);
        tip = icon.toolTip;
    }
    const int given = icon.iconsSet - before;
    QVERIFY2(given >= fewest && given <= most, qPrintable(QString::number(given)));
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
    // A pixel of the ring every 8 1/3 seconds.
    const int given = icon.iconsSet - before;
    QVERIFY2(given >= 2 && given <= 3, qPrintable(QString::number(given)));

    icon.setToolTipShown(true);
    QVERIFY2(icon.toolTip.endsWith(QStringLiteral("24:40 left")), qPrintable(icon.toolTip));
    platform.clock.advance(1);
    QVERIFY2(icon.toolTip.endsWith(QStringLiteral("24:39 left")), qPrintable(icon.toolTip));
}

QTEST_MAIN(PelorinAppTrayTest)
#include "PelorinAppTrayTest.moc"
