#include "Pelorin/Core/Widgets/QuickToggles.h"
#include "Support/FakeColorScheme.h"
#include "Support/FakeDesktopIcons.h"
#include "Support/FakeKeepAwake.h"
#include "Support/FakeSoundServer.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Switch = QuickToggles::Switch;

struct Rig {
    FakeKeepAwake keepAwake;
    FakeColorScheme colorScheme;
    FakeSoundServer sound;
    FakeDesktopIcons desktopIcons;
    SteppedClock clock;
    QuickToggles toggles{keepAwake, colorScheme, sound, desktopIcons, clock};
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
        // No inhibitor answers here: the switch says so, and is offered again when the card
        // shows next.
        QVERIFY(!rig.toggles.isAvailable(Switch::awake));
        QVERIFY(
            rig.toggles.unavailableReason(Switch::awake).contains(QStringLiteral("kept awake")));
        rig.toggles.setIsActive(true);
        QVERIFY(rig.toggles.isAvailable(Switch::awake));
    }

    // Where the desktop keeps a switch for its icons, the toggle reads and sets it.
    void hideDesktopUsesTheDesktopsSwitch()
    {
        Rig rig;
        rig.desktopIcons.hidden = true;
        rig.toggles.setIsActive(true);
        rig.desktopIcons.settle();
        QVERIFY(rig.toggles.isAvailable(Switch::desktop));
        QVERIFY(rig.toggles.isOn(Switch::desktop));
        rig.toggles.toggle(Switch::desktop);
        QVERIFY(!rig.toggles.isOn(Switch::desktop));
        rig.desktopIcons.settle();
        QCOMPARE(rig.desktopIcons.writes, QList<bool>{false});
        QVERIFY(!rig.toggles.isOn(Switch::desktop));

        // A write the desktop refuses: its own state shows again.
        rig.desktopIcons.writable = false;
        rig.toggles.toggle(Switch::desktop);
        QVERIFY(rig.toggles.isOn(Switch::desktop));
        rig.desktopIcons.settle();
        QVERIFY(!rig.toggles.isOn(Switch::desktop));
        QCOMPARE(rig.desktopIcons.writes, QList<bool>{false});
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
        rig.sound.sinkMuted = std::nullopt; // no output to mute
        rig.desktopIcons.reason = QStringLiteral("This desktop keeps no switch for its icons");
        QSignalSpy unavailable(&rig.toggles, &QuickToggles::unavailableChanged);
        rig.toggles.setIsActive(true);
        rig.sound.settle();
        QCOMPARE(rig.toggles.property("unavailable").toStringList(),
                 (QStringList{"dark", "desktop", "mute"}));
        QCOMPARE(unavailable.count(), 3);
        QCOMPARE(rig.toggles.unavailableReason(Switch::desktop), rig.desktopIcons.reason);
        QVERIFY(!rig.toggles.unavailableReason(Switch::dark).isEmpty());
        QVERIFY(rig.toggles.unavailableReason(Switch::awake).isEmpty());
        // A click on them changes nothing.
        rig.toggles.toggle(QStringLiteral("desktop"));
        rig.toggles.toggle(QStringLiteral("dark"));
        rig.toggles.toggle(QStringLiteral("mute"));
        rig.sound.settle();
        rig.desktopIcons.settle();
        QVERIFY(rig.toggles.on().isEmpty());
        QVERIFY(rig.desktopIcons.writes.isEmpty());
        QCOMPARE(rig.colorScheme.writes, 0);
        QVERIFY(rig.sound.writes.isEmpty());
    }

    void muteSetsTheOutputAndReadsItBack()
    {
        Rig rig;
        rig.toggles.setIsActive(true);
        rig.sound.settle();
        QVERIFY(rig.toggles.isAvailable(Switch::mute));
        rig.toggles.toggle(Switch::mute);
        // On at once; the server's answer confirms it.
        QVERIFY(rig.toggles.isOn(Switch::mute));
        rig.sound.settle();
        QCOMPARE(rig.sound.writes, (QList<QPair<bool, bool>>{{false, true}}));
        QCOMPARE(rig.sound.sinkMuted, std::optional<bool>(true));
        QVERIFY(rig.toggles.isOn(Switch::mute));

        // Unmuted from the keyboard: the sound server tells, and the switch follows.
        QVERIFY(rig.sound.watchingMutes);
        rig.sound.muteFromOutside(false, false);
        rig.sound.settle();
        QVERIFY(!rig.toggles.isOn(Switch::mute));

        // A read answered after a newer command doesn't undo the command.
        rig.sound.muteFromOutside(true, true); // the microphone: a read asks
        rig.toggles.toggle(Switch::mute);
        rig.sound.settle();
        QVERIFY(rig.toggles.isOn(Switch::mute));

        // Nothing is listened to or read once the card is gone, and nothing polls meanwhile.
        rig.toggles.setIsActive(false);
        QVERIFY(!rig.sound.watchingMutes);
        rig.clock.advance(60);
        QCOMPARE(rig.sound.pendingCount(), 0);
        QCOMPARE(rig.clock.scheduledCount(), 0);
    }
};

QTEST_GUILESS_MAIN(QuickTogglesTest)
#include "QuickTogglesTest.moc"
