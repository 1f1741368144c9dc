/*
 * Compares what ProcProcessInfo says about the test process and a child it starts with what the
 * system and Qt say, and checks that impossible process numbers give nothing.
 */
#include "Pelorin/Platform/Linux/ProcProcessInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <unistd.h>

class ProcProcessInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheProcessTable();
};

void ProcProcessInfoTest::readsTheProcessTable()
{
    const ProcProcessInfo processes;
    const qint64 self = QCoreApplication::applicationPid();
    QCOMPARE(processes.userID(), quint32(::geteuid()));
    QCOMPARE(processes.parent(self), std::optional<qint64>(::getppid()));
    // Resolved first, so that a test started through a symbolic link still compares equal.
    QCOMPARE(processes.executable(self),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());

    QProcess child;
    // Without arguments `cat` reads its input until that ends, so it stays alive for the checks
    // until the write channel is closed.
    child.start(QStringLiteral("/bin/cat"), {});
    QVERIFY(child.waitForStarted());
    QCOMPARE(processes.parent(child.processId()), std::optional<qint64>(self));
    // Only the name is compared, as /bin may itself be a link to another folder.
    QCOMPARE(QFileInfo(processes.executable(child.processId())).fileName(), QStringLiteral("cat"));
    child.closeWriteChannel();
    QVERIFY(child.waitForFinished());

    // Gone, or never there.
    QCOMPARE(processes.parent(child.processId()), std::nullopt);
    QCOMPARE(processes.parent(0), std::nullopt);
    QCOMPARE(processes.parent(-5), std::nullopt);
    QVERIFY(processes.executable(0).isEmpty());
}

QTEST_GUILESS_MAIN(ProcProcessInfoTest)
#include "ProcProcessInfoTest.moc"
