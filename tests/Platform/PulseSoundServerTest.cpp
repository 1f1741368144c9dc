// The sound server as libpulse sees it, against a PulseAudio daemon of the test's own (a null
// speaker and a null microphone): libpulse comes into the process with the first request, through
// the sound server module; mute switches set from outside are announced at once, and so is
// another device becoming the default; the toggles' mute switch follows them. Without the module
// no server answers, and the log says why once.
#include "Pelorin/Platform/Linux/PulseSoundServer.h"
#include "Pelorin/Core/Widgets/QuickToggles.h"

#include "Support/FakeColorScheme.h"
#include "Support/FakeDesktopIcons.h"
#include "Support/FakeKeepAwake.h"
#include "Support/SoundServerDaemon.h"
#include "Support/SteppedClock.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Well under the 5 s a poll would take.
constexpr int heardWithinMs = 3000;

bool libpulseMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libpulse");
}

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

    // First: before it, nothing in this process has loaded the module.
    void theFirstRequestLoadsTheModule()
    {
        PulseSoundServer sound;
        QVERIFY2(!libpulseMapped(), "libpulse is in before the sound server was asked anything");
        QCOMPARE(readSinkMute(sound), std::optional<bool>(false));
        QVERIFY(libpulseMapped());
    }

    void withoutTheModuleNoServerAnswers_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("not a module") << QByteArray("text");
    }

    void withoutTheModuleNoServerAnswers()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("pelorin-soundserver.so"));
        if (!contents.isEmpty()) {
            QFile written(path);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(contents);
        }

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
                                               QStringLiteral("^The sound server is out of reach: .*")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        PulseSoundServer sound({path});
        QSignalSpy availability(&sound, &SoundServer::availabilityChanged);
        sound.setWatching(SoundServer::Watch::microphones, true);
        QTRY_VERIFY(!sound.isAvailable());
        QVERIFY(!sound.isMicrophoneInUse());
        std::optional<std::optional<SoundServer::MuteChange>> change;
        sound.setDefaultSourceMute(true, [&](std::optional<SoundServer::MuteChange> made) {
            change = made;
        });
        QTRY_VERIFY(change.has_value());
        QCOMPARE(*change, std::nullopt);
        QCOMPARE(readSinkMute(sound), std::nullopt);
        QCOMPARE(availability.size(), 1);
        sound.setWatching(SoundServer::Watch::microphones, false);
    }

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
        FakeDesktopIcons desktopIcons;
        SteppedClock clock;
        PulseSoundServer sound;
        QuickToggles toggles(keepAwake, colorScheme, sound, desktopIcons, clock);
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
