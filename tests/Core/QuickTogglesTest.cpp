#include "Pelorin/Core/Widgets/QuickToggles.h"
#include "Support/FakeColorScheme.h"
#include "Support/FakeKeepAwake.h"
#include "Support/FakeOutputMute.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Switch = QuickToggles::Switch;

struct Rig {
    FakeKeepAwake keepAwake;
    FakeColorScheme colorScheme;
    FakeOutputMute mute;
    SteppedClock clock;
    QuickToggles toggles{keepAwake, colorScheme, mute, clock};
};

} // namespace

class QuickTogglesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesAndSymbols()
    {
        QStringList names;
        for (const Switch s : QuickToggles::allCases())
            names.append(QuickToggles::rawValue(s));
        QCOMPARE(names, (QStringList{"awake", "dark", "desktop", "mute"}));
        QCOMPARE(QuickToggles::fromRawValue("Dark"), std::nullopt);
        QCOMPARE(QuickToggles::symbol(Switch::awake, false), QStringLiteral("cup.and.saucer"));
        QCOMPARE(QuickToggles::symbol(Switch::awake, true), QStringLiteral("cup.and.heat.waves.fill"));
        QCOMPARE(QuickToggles::symbol(Switch::dark, true), QStringLiteral("moon.fill"));
        QCOMPARE(QuickToggles::symbol(Switch::mute, false), QStringLiteral("speaker.wave.2"));
    }

    void keepAwakeHoldsAndReleasesTheSameHold()
    {
        Rig rig;
        QSignalSpy changed(&rig.toggles, &QuickToggles::onChanged);
        rig.toggles.toggle(Switch::awake);
        // The switch shows on at once, while the desktop answers.
        QVERIFY(rig.toggles.isOn(Switch::awake));
        QCOMPARE(rig.keepAwake.lastReason, QuickToggles::holdName);
        const quint64 hold = rig.keepAwake.grant();
        QVERIFY(rig.toggles.isOn(Switch::awake));
        // Reads keep it on while it is held.
        rig.toggles.setIsActive(true);
        rig.colorScheme.switchTo(true);
        QVERIFY(rig.toggles.isOn(Switch::awake));

        rig.toggles.toggle(Switch::awake);
        QVERIFY(!rig.toggles.isOn(Switch::awake));
        QCOMPARE(rig.keepAwake.released, QList<quint64>{hold});
        QVERIFY(rig.keepAwake.held.isEmpty());
    }

    void keepAwakeFallsBackOffWhenRefused()
    {
        Rig rig;
        rig.toggles.toggle(Switch::awake);
        QVERIFY(rig.keepAwake.refuse());
        QVERIFY(!rig.toggles.isOn(Switch::awake));
        QVERIFY(rig.keepAwake.released.isEmpty());
    }

    void aHoldGrantedAfterSwitchingOffIsLetGo()
    {
        Rig rig;
        rig.toggles.toggle(Switch::awake);
        rig.toggles.toggle(Switch::awake);
        QVERIFY(!rig.toggles.isOn(Switch::awake));
        const quint64 late = rig.keepAwake.grant();
        QCOMPARE(rig.keepAwake.released, QList<quint64>{late});
        QVERIFY(!rig.toggles.isOn(Switch::awake));
    }

    void darkModeFollowsTheDesktop()
    {
        Rig rig;
        rig.toggles.setIsActive(true);
        QVERIFY(!rig.toggles.isOn(Switch::dark));
        rig.toggles.toggle(Switch::dark);
        QVERIFY(rig.toggles.isOn(Switch::dark));
        QVERIFY(rig.colorScheme.dark);
        // Changed in the desktop's own settings: heard at once.
        rig.colorScheme.switchTo(false);
        QVERIFY(!rig.toggles.isOn(Switch::dark));
        rig.colorScheme.switchTo(true);
        QVERIFY(rig.toggles.isOn(Switch::dark));

        // Not heard once the card is gone; read again when it comes back.
        rig.toggles.setIsActive(false);
        rig.colorScheme.switchTo(false);
        QVERIFY(rig.toggles.isOn(Switch::dark));
        rig.toggles.setIsActive(true);
        QVERIFY(!rig.toggles.isOn(Switch::dark));
    }

    void aCommandThatDidNothingSettlesBack()
    {
        Rig rig;
        rig.colorScheme.ignoresWrites = true;
        rig.toggles.setIsActive(true);
        rig.toggles.toggle(Switch::dark);
        QVERIFY(rig.toggles.isOn(Switch::dark));
        rig.clock.advance(QuickToggles::settleDelay);
        QVERIFY(!rig.toggles.isOn(Switch::dark));
    }

    void switchesThatCantWorkHereSayWhy()
    {
        Rig rig;
        rig.colorScheme.changeable = false;
        QSignalSpy unavailable(&rig.toggles, &QuickToggles::unavailableChanged);
        rig.toggles.setIsActive(true);
        QCOMPARE(rig.toggles.property("unavailable").toStringList(),
                 (QStringList{"dark", "desktop", "mute"}));
        QCOMPARE(unavailable.count(), 1);
        QVERIFY(!rig.toggles.unavailableReason(Switch::desktop).isEmpty());
        QVERIFY(!rig.toggles.unavailableReason(Switch::dark).isEmpty());
        QVERIFY(rig.toggles.unavailableReason(Switch::awake).isEmpty());
        // A click on them changes nothing.
        rig.toggles.toggle(QStringLiteral("desktop"));
        rig.toggles.toggle(QStringLiteral("dark"));
        rig.toggles.toggle(QStringLiteral("mute"));
        QVERIFY(rig.toggles.on().isEmpty());
        QCOMPARE(rig.colorScheme.writes, 0);
    }

    void muteSetsTheOutput()
    {
        Rig rig;
        rig.mute.muted = false;
        rig.toggles.setIsActive(true);
        rig.toggles.toggle(Switch::mute);
        QCOMPARE(rig.mute.muted, std::optional<bool>(true));
        QVERIFY(rig.toggles.isOn(Switch::mute));
        // Muted from the keyboard: heard.
        rig.mute.setMuted(false);
        QVERIFY(!rig.toggles.isOn(Switch::mute));
        QCOMPARE(rig.toggles.property("on").toStringList(), QStringList());
    }
};

QTEST_GUILESS_MAIN(QuickTogglesTest)
#include "QuickTogglesTest.moc"
