/*
 * Checks the wording of the Focus button and how its menu drives a Focus session. The table-driven
 * tests call the model's static functions with plain values, so they need no dock. The other tests
 * build a fresh Rig, choose menu titles or set a shortcut, and read back the session, the
 * preferences-based tool tip and the time left. Time there moves only when the test advances the
 * clock.
 */
#include "Pelorin/UI/Dock/FocusButtonModel.h"

#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Shortcut.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Member order matters: the base is built first, so parts() and the platform exist when the dock
// needs them, and the edge precedes the dock that takes it. The button gets the dock in the
// constructor body, once all members exist, and is destroyed before the dock it points to.
struct Rig : DockRig {
    Rig() { button.setDock(&dock); }
    SteppedClock& clock = platform.clock;
    DockEdge edge{Preferences::DockPosition::bottom};
    DockViewModel dock{parts(), edge};
    FocusButtonModel button;
};

// Counts from a fixed instant, so no result depends on the real time. Going through milliseconds
// keeps fractions: 2.4 becomes 2400 ms.
QDateTime at(double seconds)
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000).addMSecs(qint64(seconds * 1000));
}

} // namespace

class FocusButtonModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before the tests, so that paths from QStandardPaths lead to test directories and not to
    // the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void texts_data()
    {
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("off") << false << QString()
                             << "Start Focus. Until then Pelorin never stops you";
        QTest::newRow("off, hot key")
            << false << "Super+Alt+F"
            << "Start Focus (Super+Alt+F). Until then Pelorin never stops you";
        QTest::newRow("on") << true << QString() << "Focusing. Off-mode apps and sites ask first";
        // While on, the shortcut moves to the end and says what it does, since pressing it now
        // stops the session.
        QTest::newRow("on, hot key")
            << true << "Super+Alt+F"
            << "Focusing. Off-mode apps and sites ask first (Super+Alt+F to stop)";
    }
    void texts()
    {
        QFETCH(bool, isOn);
        QFETCH(QString, shortcut);
        QFETCH(QString, toolTip);
        QCOMPARE(FocusButtonModel::toolTip(isOn, shortcut), toolTip);
    }

    void timeLeftAndAccessibility_data()
    {
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<double>("left"); // below 0: no end
        QTest::addColumn<QString>("timeLeft");
        QTest::addColumn<QString>("value");
        QTest::newRow("off") << false << -1.0 << "Focus"
                             << "Off";
        QTest::newRow("until stopped") << true << -1.0 << "Focus"
                                       << "On";
        QTest::newRow("25 minutes") << true << 1500.0 << "25:00"
                                    << "On, 25:00 left";
        // Minutes are not carried into hours: 3600 / 60 gives 60 whole minutes.
        QTest::newRow("an hour is 60 minutes") << true << 3600.0 << "60:00"
                                               << "On, 60:00 left";
        // 2.4 s shows as 3, so 0:00 is not reached while time remains.
        QTest::newRow("rounded up") << true << 2.4 << "0:03"
                                    << "On, 0:03 left";
        // Zero is an end that has come, not a missing one: it passes the test for left >= 0 below
        // and gives 0:00, where -1 gives the word Focus.
        QTest::newRow("at the end") << true << 0.0 << "0:00"
                                    << "On, 0:00 left";
    }
    void timeLeftAndAccessibility()
    {
        QFETCH(bool, isOn);
        QFETCH(double, left);
        QFETCH(QString, timeLeft);
        QFETCH(QString, value);
        const std::optional<QDateTime> endsAt =
            left >= 0 ? std::optional<QDateTime>(at(left)) : std::nullopt;
        QCOMPARE(FocusButtonModel::timeLeftText(endsAt, at(0)), timeLeft);
        QCOMPARE(FocusButtonModel::accessibilityValue(isOn, endsAt, at(0)), value);
    }

    // The menu starts a session of the chosen length and then only offers to stop it; the time
    // left ticks once a second while a session with an end runs.
    void menuStartsAndStops()
    {
        Rig rig;
        // Taken before any session, so that whatever else the rig has scheduled does not count
        // when the ticks are checked after stopping.
        const int idle = rig.clock.scheduledCount();
        const QStringList offered{"Start Focus", "25 minutes", "1 hour", "Until I stop"};
        QCOMPARE(rig.button.menuTitles(), offered);
        rig.button.choose(QStringLiteral("Start Focus")); // the inert line does nothing
        QVERIFY(!rig.focus.isOn());
        QCOMPARE(rig.button.symbol(), QStringLiteral("moon"));

        rig.button.choose(QStringLiteral("25 minutes"));
        QVERIFY(rig.focus.isOn());
        // 25 minutes are 25 x 60 = 1500 s from the clock's present time.
        QCOMPARE(*rig.focus.endsAt(), rig.clock.now().addSecs(1500));
        QVERIFY(rig.button.isOn());
        QCOMPARE(rig.button.symbol(), QStringLiteral("moon.fill"));
        QCOMPARE(rig.button.timeLeft(), QStringLiteral("25:00"));
        rig.clock.advance(1);
        QCOMPARE(rig.button.timeLeft(), QStringLiteral("24:59"));
        QCOMPARE(rig.button.menuTitles(), QStringList{"Stop Focus"});
        rig.button.choose(QStringLiteral("1 hour")); // never restarted from here
        // One second has passed, so the untouched end lies 1500 - 1 = 1499 s ahead; a restart for
        // an hour would put it at 3600.
        QCOMPARE(*rig.focus.endsAt(), rig.clock.now().addSecs(1499));

        rig.button.choose(QStringLiteral("Stop Focus"));
        QVERIFY(!rig.focus.isOn());
        QVERIFY(rig.button.timeLeft().isEmpty());
        QCOMPARE(rig.clock.scheduledCount(), idle); // no tick left behind
        QCOMPARE(rig.button.menuTitles(), offered);

        rig.button.choose(QStringLiteral("Until I stop"));
        QCOMPARE(rig.focus.endsAt(), std::nullopt);
        QCOMPARE(rig.button.timeLeft(), QStringLiteral("Focus"));
        QCOMPARE(rig.button.accessibilityValue(), QStringLiteral("On"));
    }

    void toolTipNamesTheFocusShortcut()
    {
        Rig rig;
        Shortcut shortcut;
        shortcut.keyCode = 'f';
        shortcut.modifiers = Shortcut::cmdKey | Shortcut::optionKey;
        shortcut.key = QStringLiteral("F");
        // Set after the button has its dock, so the tool tip has to follow the current preference
        // and not a text fixed at construction.
        rig.preferences.setFocusShortcut(shortcut);
        QCOMPARE(rig.button.toolTip(),
                 QStringLiteral("Start Focus (Super+Alt+F). Until then Pelorin never stops you"));
    }
};

QTEST_MAIN(FocusButtonModelTest)
#include "FocusButtonModelTest.moc"
