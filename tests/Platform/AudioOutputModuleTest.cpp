// The cue sounds' audio output module: nothing of Qt Multimedia is in the process until a sound
// first plays; then the module is loaded and the sound reaches the sound server (a PulseAudio
// daemon of the test's own, with a null speaker). Without the module the sounds stay silent and
// the log says so once.
#include "Pelorin/Platform/Linux/SynthesizedSounds.h"

#include "Support/SoundServerDaemon.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

bool multimediaMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

} // namespace

class AudioOutputModuleTest : public QObject {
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
    void aSoundPlaysThroughTheModuleItsFirstPlayLoads()
    {
        SynthesizedSounds sounds;
        std::unique_ptr<SystemSounds::Sound> sound = sounds.load(QStringLiteral("Hero"));
        QVERIFY(sound);
        sound->setVolume(0.3);
        QVERIFY2(!multimediaMapped(), "the audio libraries are in before any sound played");
        QCOMPARE(sounds.module().state(), AudioOutputModule::State::unloaded);

        sound->play();
        QTRY_COMPARE(sounds.module().state(), AudioOutputModule::State::loaded);
        QVERIFY(multimediaMapped());
        // The play asked for while the module loaded goes on once it is there: a stream of this
        // process reaches the speaker.
        const QString ours =
            QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon->ask({QStringLiteral("list"), QStringLiteral("sink-inputs")})
                                     .contains(ours),
                                 5000);
        sound->stop();
    }

    void withoutTheModuleSoundsAreSilentAndSayItOnce_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("no file") << QString() << QByteArray();
        QTest::newRow("not a module") << QStringLiteral("pelorin-audio.so") << QByteArray("text");
    }

    void withoutTheModuleSoundsAreSilentAndSayItOnce()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("pelorin-audio.so"));
        if (!file.isEmpty()) {
            QFile written(path);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(contents);
        }

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^The sounds are off: .*")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        SynthesizedSounds sounds({path});
        std::unique_ptr<SystemSounds::Sound> pop = sounds.load(QStringLiteral("Pop"));
        std::unique_ptr<SystemSounds::Sound> tink = sounds.load(QStringLiteral("Tink"));
        pop->play();
        tink->play();
        QTRY_COMPARE(sounds.module().state(), AudioOutputModule::State::missing);
        QCOMPARE(sounds.module().output(), nullptr);
        // Played again, they stay silent without trying again or saying so again.
        pop->play();
        tink->play();
        QCoreApplication::processEvents();
        QCOMPARE(sounds.module().state(), AudioOutputModule::State::missing);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<SoundServerDaemon> m_daemon;
};

QTEST_GUILESS_MAIN(AudioOutputModuleTest)
#include "AudioOutputModuleTest.moc"
