// The sound server as libpulse sees it, against a PulseAudio daemon of the test's own (a null
// speaker and a null microphone): mute switches set from outside are announced at once, and so
// is another device becoming the default; the toggles' mute switch follows them.
#include "Pelorin/Platform/Linux/PulseSoundServer.h"
#include "Pelorin/Core/Widgets/QuickToggles.h"

#include "Support/FakeColorScheme.h"
#include "Support/FakeKeepAwake.h"
#include "Support/SoundServerDaemon.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Well under the 5 s a poll would take.
constexpr int heardWithinMs = 3000;

} // namespace

class PulseSoundServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QString error;
        // libpulse finds the daemon through the environment.
        m_daemon = SoundServerDaemon::startForThisProcess(m_folder.path(), error);
        QVERIFY2(m_daemon, qPrintable(error));
    }

    void cleanupTestCase() { m_daemon.reset(); }

    void mutesAndDefaultsSetOutsideAreAnnounced()
    {
        PulseSoundServer sound;
        QSignalSpy changed(&sound, &SoundServer::muteChanged);
        sound.setWatching(SoundServer::Watch::mutes, true);
        // The queue is serial: once a read answers, the watch has subscribed.
        QCOMPARE(readSinkMute(sound), std::optional<bool>(false));

        QVERIFY(m_daemon->pactl({"set-sink-mute", "speakers", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, heardWithinMs);
        QCOMPARE(readSinkMute(sound), std::optional<bool>(true));

        int told = int(changed.size());
        QVERIFY(m_daemon->pactl({"set-source-mute", "mic", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(changed.size() > told, heardWithinMs);

        // Another default speaker, unmuted: its switch is the one that counts now.
        told = int(changed.size());
        QVERIFY(m_daemon->pactl({"load-module", "module-null-sink", "sink_name=other"}));
        QVERIFY(m_daemon->pactl({"set-default-sink", "other"}));
        QTRY_VERIFY_WITH_TIMEOUT(changed.size() > told, heardWithinMs);
        QCOMPARE(readSinkMute(sound), std::optional<bool>(false));
        QVERIFY(m_daemon->pactl({"set-default-sink", "speakers"}));

        // Unwatched: nothing is told. A read after the change, answered, shows it was made and
        // heard by the server before the look.
        sound.setWatching(SoundServer::Watch::mutes, false);
        QTRY_VERIFY(readSinkMute(sound) == std::optional<bool>(true));
        told = int(changed.size());
        QVERIFY(m_daemon->pactl({"set-sink-mute", "speakers", "0"}));
        QCOMPARE(readSinkMute(sound), std::optional<bool>(false));
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), told);
    }

    void theTogglesFollowAMuteSetOutside()
    {
        FakeKeepAwake keepAwake;
        FakeColorScheme colorScheme;
        SteppedClock clock;
        PulseSoundServer sound;
        QuickToggles toggles(keepAwake, colorScheme, sound, clock);
        QVERIFY(m_daemon->pactl({"set-sink-mute", "speakers", "0"}));
        toggles.setIsActive(true);
        QTRY_VERIFY(toggles.isAvailable(QuickToggles::Switch::mute));
        QVERIFY(!toggles.isOn(QuickToggles::Switch::mute));

        // Nothing polls: the stepped clock never moves, the server's announcement is all there is.
        QVERIFY(m_daemon->pactl({"set-sink-mute", "speakers", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(toggles.isOn(QuickToggles::Switch::mute), heardWithinMs);
        QVERIFY(m_daemon->pactl({"set-sink-mute", "speakers", "0"}));
        QTRY_VERIFY_WITH_TIMEOUT(!toggles.isOn(QuickToggles::Switch::mute), heardWithinMs);
        QCOMPARE(clock.scheduledCount(), 0);
    }

private:
    static std::optional<bool> readSinkMute(SoundServer& sound)
    {
        std::optional<std::optional<bool>> answer;
        sound.defaultSinkMute([&](std::optional<bool> muted) { answer = muted; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, 5000))
            return std::nullopt;
        return *answer;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<SoundServerDaemon> m_daemon;
};

QTEST_GUILESS_MAIN(PulseSoundServerTest)
#include "PulseSoundServerTest.moc"
