#include "Pelorin/Platform/Linux/ProcessFacts.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>

class ProcessFactsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void launchedDesktopFile_data();
    void launchedDesktopFile();
};

void ProcessFactsTest::launchedDesktopFile_data()
{
    QTest::addColumn<int>("paddingBytes");
    QTest::addColumn<bool>("ownPid");
    QTest::addColumn<QString>("expected");

    const QString entry = QStringLiteral("/usr/share/applications/fixture.desktop");
    QTest::newRow("small environment") << 0 << true << entry;
    // Far more than one read's worth ahead of the variables.
    QTest::newRow("large environment") << 300 * 1024 << true << entry;
    QTest::newRow("inherited from a parent") << 0 << false << QString();
}

void ProcessFactsTest::launchedDesktopFile()
{
    QFETCH(int, paddingBytes);
    QFETCH(bool, ownPid);
    QFETCH(QString, expected);

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    // In pieces: the kernel takes no single variable over 128 KiB.
    for (int i = 0; i * 8192 < paddingBytes; ++i)
        environment.insert(QStringLiteral("AAA_PADDING_%1").arg(i), QString(8192, QLatin1Char('x')));
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"),
                       QStringLiteral("/usr/share/applications/fixture.desktop"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // The shell hands its own pid on and then becomes cat, keeping that pid.
    child.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 ownPid ? QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID=$$ exec cat")
                        : QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID=1 exec cat")});
    QVERIFY(child.waitForStarted());
    // Wait until the shell has become cat and cat's environment is in place: the one the shell
    // passed on, the only one holding the pid variable. The new program shows in /proc as soon
    // as the exec starts, but its environment only once the exec has laid out its stack; read in
    // between, the environment is empty.
    const auto environmentOfCat = [&] {
        if (!ProcessFacts::executable(pid_t(child.processId())).endsWith(QLatin1String("/cat")))
            return false;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(child.processId()));
        if (!environ.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> variables = environ.readAll().split('\0');
        return std::any_of(variables.begin(), variables.end(), [](const QByteArray& variable) {
            return variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID=");
        });
    };
    QTRY_VERIFY(environmentOfCat());

    QCOMPARE(ProcessFacts::launchedDesktopFile(pid_t(child.processId())), expected);

    child.closeWriteChannel();
    QVERIFY(child.waitForFinished());
    QVERIFY(ProcessFacts::launchedDesktopFile(pid_t(child.processId())).isEmpty());
}

QTEST_GUILESS_MAIN(ProcessFactsTest)
#include "ProcessFactsTest.moc"
