/*
 * These tests drive OnAir against a fake sound server and a fake camera source, with no real
 * devices involved. The fakes push state changes into OnAir, and the tests read back what it
 * shows. Muting takes two steps: a toggle leaves a job pending in the fake, and settle() carries
 * it out, so a test can look at the state in between or deactivate there. The fake's sourceMuted
 * is the microphone's real state, while micMuted() is what OnAir reports, and the two may differ
 * until the pending work is done.
 */
#include "Pelorin/Core/Widgets/OnAir.h"
#include "Support/FakeCameraUse.h"
#include "Support/FakeSoundServer.h"

#include <QSignalSpy>
#include <QTest>

using Camera = CameraUse::State;
// Mute writes the sound server carried out: (the microphone?, muted).
using Writes = QList<QPair<bool, bool>>;

// QTest stores data columns by metatype, so the optional has to be declared as one before
// muteAnswers_data() uses it as a column.
Q_DECLARE_METATYPE(std::optional<bool>)

class OnAirTest : public QObject {
    Q_OBJECT

    struct Rig {
        FakeSoundServer sound;
        FakeCameraUse cameras;
        // Declared last because it's built from the two fakes; it's also destroyed first, while
        // they still exist.
        OnAir onAir{sound, cameras};
    };

private Q_SLOTS:
    void activationReadsAtOnceThenFollowsTheChanges()
    {
        Rig rig;
        rig.sound.setMicrophoneInUse(true);
        rig.cameras.setState(Camera::inUse);
        QSignalSpy active(&rig.onAir, &OnAir::isActiveChanged);

        rig.onAir.setIsActive(true);
        // Activating twice must count as one change, which the spy's single signal shows.
        rig.onAir.setIsActive(true);
        QCOMPARE(active.size(), 1);
        QVERIFY(rig.sound.watchingMicrophones);
        QVERIFY(rig.cameras.watching);
        QVERIFY(rig.onAir.micLive());
        QVERIFY(rig.onAir.cameraLive());

        // The sound server and the cameras tell of changes; nothing polls them.
        rig.cameras.setState(Camera::idle);
        QVERIFY(!rig.onAir.cameraLive());
        rig.sound.setMicrophoneInUse(false);
        QVERIFY(!rig.onAir.micLive());

        rig.onAir.setIsActive(false);
        QVERIFY(!rig.sound.watchingMicrophones);
        QVERIFY(!rig.cameras.watching);
        // Values stay as last read while off.
        rig.sound.setMicrophoneInUse(true);
        rig.cameras.setState(Camera::inUse);
        QVERIFY(!rig.onAir.micLive());
        QVERIFY(!rig.onAir.cameraLive());
    }

    void noCameraAndNoSoundServerAreTold()
    {
        Rig rig;
        rig.sound.setAvailable(false);
        rig.cameras.setState(Camera::noCamera);
        rig.onAir.setIsActive(true);
        QVERIFY(!rig.onAir.isAvailable());
        QVERIFY(!rig.onAir.cameraKnown());
        QVERIFY(!rig.onAir.cameraLive());

        // Availability returns while the widget stays active, so recovery must not need another
        // activation.
        rig.sound.setAvailable(true);
        QVERIFY(rig.onAir.isAvailable());
        rig.cameras.setState(Camera::inUse);
        QVERIFY(rig.onAir.cameraKnown());
        QVERIFY(rig.onAir.cameraLive());
    }

    void muteAnswers_data()
    {
        QTest::addColumn<std::optional<bool>>("before");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("restored");

        QTest::newRow("unmuted microphone") << std::optional<bool>(false) << true << false;
        // An already muted microphone counts as muted and stays muted when unmuted.
        QTest::newRow("muted already") << std::optional<bool>(true) << true << true;
        // An empty optional stands for having no microphone to mute. The test returns before it
        // reads "restored" here, so that column's value has no effect.
        QTest::newRow("no default microphone") << std::optional<bool>() << false << false;
    }

    void muteAnswers()
    {
        QFETCH(std::optional<bool>, before);
        QFETCH(bool, muted);
        QFETCH(bool, restored);

        Rig rig;
        rig.sound.sourceMuted = before;
        rig.onAir.setIsActive(true);
        rig.onAir.toggleMicMute();
        QVERIFY(rig.onAir.isMuting());
        // Until the server has carried out the mute, the widget reports only that muting is under
        // way, so nobody is told they're muted too early.
        QVERIFY(!rig.onAir.micMuted());
        rig.sound.settle();
        QVERIFY(!rig.onAir.isMuting());
        QCOMPARE(rig.onAir.micMuted(), muted);
        if (!muted)
            return;

        QSignalSpy changed(&rig.onAir, &OnAir::micMutedChanged);
        rig.onAir.toggleMicMute();
        // Unmuting shows at once.
        QVERIFY(!rig.onAir.micMuted());
        QCOMPARE(changed.size(), 1);
        rig.sound.settle();
        // Unmuting puts back what the mute found rather than plain false: a microphone that began
        // as true ends as true, although micMuted() already says false.
        QCOMPARE(rig.sound.sourceMuted, std::optional<bool>(restored));
    }

    void noSoundServerLeavesTheMicrophoneUnmuted()
    {
        Rig rig;
        rig.sound.setAvailable(false);
        rig.onAir.setIsActive(true);
        rig.onAir.toggleMicMute();
        rig.sound.settle();
        QVERIFY(!rig.onAir.micMuted());
        QVERIFY(!rig.onAir.isMuting());
    }

    void aSecondToggleWhileMutingIsIgnored()
    {
        Rig rig;
        rig.onAir.setIsActive(true);
        rig.onAir.toggleMicMute();
        rig.onAir.toggleMicMute();
        // The second toggle neither queues another mute nor an unmute, so one job is pending and
        // the microphone ends up muted.
        QCOMPARE(rig.sound.pendingCount(), 1);
        rig.sound.settle();
        QVERIFY(rig.onAir.micMuted());
    }

    void removingTheWidgetUnmutes()
    {
        Rig rig;
        rig.onAir.setIsActive(true);
        rig.onAir.toggleMicMute();
        rig.sound.settle();
        QVERIFY(rig.onAir.micMuted());

        rig.onAir.setIsActive(false);
        // The widget shows unmuted at once, but the server's own state is checked only after
        // settle() has carried out the write.
        QVERIFY(!rig.onAir.micMuted());
        rig.sound.settle();
        QCOMPARE(rig.sound.sourceMuted, std::optional<bool>(false));
    }

    void aMuteThatFinishesAfterDeactivationIsUndone()
    {
        Rig rig;
        rig.onAir.setIsActive(true);
        rig.onAir.toggleMicMute();
        rig.onAir.setIsActive(false);
        rig.sound.settle();
        QVERIFY(!rig.onAir.micMuted());
        QCOMPARE(rig.sound.sourceMuted, std::optional<bool>(false));
        // The order matters: one settle() carries out the mute and then its undo, so the
        // microphone isn't left muted by a widget that is already off.
        QCOMPARE(rig.sound.writes, (Writes{{true, true}, {true, false}}));
    }

    void quitting_data()
    {
        QTest::addColumn<bool>("mute");
        QTest::addColumn<bool>("settleFirst");
        QTest::addColumn<bool>("before");
        QTest::addColumn<Writes>("writes");

        QTest::newRow("muted") << true << true << false << Writes{{true, true}, {true, false}};
        // The mute under way is finished first, and what it read comes back.
        QTest::newRow("mute under way") << true << false << false << Writes{{true, true}, {true, false}};
        // The second write is {true, true} because the microphone was muted before: restoring it
        // means writing muted again.
        QTest::newRow("mute under way, muted before") << true << false << true << Writes{{true, true}, {true, true}};
        QTest::newRow("nothing muted") << false << true << false << Writes{};
    }

    void quitting()
    {
        QFETCH(bool, mute);
        QFETCH(bool, settleFirst);
        QFETCH(bool, before);
        QFETCH(Writes, writes);

        Rig rig;
        rig.sound.sourceMuted = before;
        rig.onAir.setIsActive(true);
        if (mute)
            rig.onAir.toggleMicMute();
        if (settleFirst)
            rig.sound.settle();
        // Counted after the optional settle(), so the comparison at the end covers
        // restoreForQuit() alone.
        const int finishesBefore = rig.sound.finishCalls;

        // No settle() follows, because a quitting program has no later turn in which pending
        // writes could run.
        rig.onAir.restoreForQuit();
        // Everything is done by the time it returns.
        QCOMPARE(rig.sound.pendingCount(), 0);
        QCOMPARE(rig.sound.writes, writes);
        QCOMPARE(rig.sound.sourceMuted, std::optional<bool>(before));
        QVERIFY(!rig.onAir.micMuted());
        // With nothing muted, quitting must not make the sound server finish anything.
        if (!mute)
            QCOMPARE(rig.sound.finishCalls, finishesBefore);
    }
};

QTEST_GUILESS_MAIN(OnAirTest)
#include "OnAirTest.moc"
