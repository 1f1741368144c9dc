// SIGTERM as a real process gets it: this test runs itself again as the child that takes the
// signal. A child whose main loop is free quits through the loop; one whose main loop is stuck
// still ends, after the grace time.

#include "Pelorin/Platform/Linux/SigtermPipe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdio>

namespace {

const char* const childVariable = "PELORIN_SIGTERM_CHILD";

// The child: takes SIGTERM through the pipe, says it is ready, then either runs its main loop
// ("idle") or never returns to it ("busy").
int runChild(int argc, char** argv, const QByteArray& mode)
{
    QCoreApplication app(argc, argv);
    SigtermPipe pipe;
    if (!pipe.isInstalled())
        return 3;
    QObject::connect(&pipe, &TerminationSignal::requested, &app, [&app] { app.exit(7); });
    std::puts("ready");
    std::fflush(stdout);
    if (mode == "busy") {
        volatile unsigned long spins = 0;
        for (;;)
            spins = spins + 1;
    }
    return app.exec();
}

} // namespace

class SigtermPipeTest : public QObject {
    Q_OBJECT

private:
    // Starts the child in `mode`, waits until it is ready, sends it SIGTERM and waits up to
    // `msecs` for it to end; gives how long that took, or -1.
    static qint64 terminate(QProcess& child, const QByteArray& mode, int msecs)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(childVariable), QString::fromLatin1(mode));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForStarted(5000))
            return -1;
        while (!child.readAllStandardOutput().contains("ready")) {
            if (!child.waitForReadyRead(10000))
                return -1;
        }
        QElapsedTimer clock;
        clock.start();
        child.terminate();
        if (!child.waitForFinished(msecs))
            return -1;
        return clock.elapsed();
    }

private Q_SLOTS:
    void cleanup()
    {
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished(5000);
        }
    }

    // The main loop takes the request: the quit runs there and ends cleanly.
    void quitsThroughTheMainLoop()
    {
        const qint64 took = terminate(m_child, "idle", 5000);
        QVERIFY2(took >= 0, "the child did not end on SIGTERM");
        QCOMPARE(m_child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_child.exitCode(), 7);
    }

    // A main loop that never comes back does not keep the process alive: the grace time ends it,
    // as SIGTERM's own action would.
    void aStuckMainLoopStillEnds()
    {
        const int grace = int(SigtermPipe::graceSeconds) * 1000;
        const qint64 took = terminate(m_child, "busy", grace + 5000);
        QVERIFY2(took >= 0, "a child with a stuck main loop ignored SIGTERM");
        QCOMPARE(m_child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(m_child.exitCode(), SIGTERM);
        QVERIFY2(took >= grace - 1000, "ended before its main loop had its grace time");
    }

private:
    QProcess m_child;
};

int main(int argc, char** argv)
{
    const QByteArray mode = qgetenv(childVariable);
    if (!mode.isEmpty())
        return runChild(argc, argv, mode);
    QCoreApplication app(argc, argv);
    SigtermPipeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SigtermPipeTest.moc"
