/*
 * Checks how ProcCameraUse tells "no camera", "idle" and "in use" apart from a device folder and
 * the open descriptors listed in a process folder. The first test makes both folders up and takes
 * a single look. The second watches a made-up device folder together with the real /proc, and
 * follows the state through its signals while nodes and a child process come and go.
 */
#include "Pelorin/Platform/Linux/ProcCameraUse.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class ProcCameraUseTest : public QObject {
    Q_OBJECT

    struct Tree {
        QTemporaryDir root;
        QString dev() const { return root.filePath(QStringLiteral("dev")); }
        QString proc() const { return root.filePath(QStringLiteral("proc")); }

        // Besides the device folder it makes a process entry that isn't a number and has no
        // descriptors, which a look has to get past.
        Tree()
        {
            QDir(root.path()).mkpath(QStringLiteral("dev"));
            QDir(root.path()).mkpath(QStringLiteral("proc/self"));
        }
        // Makes an empty regular file. It is closed again on return, so the test process doesn't
        // itself count as holding the node.
        void node(const QString& name)
        {
            QFile file(dev() + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Process `pid` holds `target` open as descriptor `fd`.
        void holds(const QString& pid, int fd, const QString& target)
        {
            const QString folder = proc() + QLatin1Char('/') + pid + QStringLiteral("/fd");
            QDir().mkpath(folder);
            // A symbolic link named after the descriptor, as in /proc. The target needn't exist.
            QVERIFY(QFile::link(target, folder + QLatin1Char('/') + QString::number(fd)));
        }
    };

private Q_SLOTS:
    void looks_data()
    {
        QTest::addColumn<QStringList>("nodes");
        // The name below the device folder that process 42 holds; empty if it holds none.
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("state");

        using S = CameraUse::State;
        QTest::newRow("no camera") << QStringList{} << QString() << int(S::noCamera);
        QTest::newRow("camera, nobody holds it") << QStringList{"video0"} << QString() << int(S::idle);
        QTest::newRow("camera held") << QStringList{"video0", "video1"} << "video1" << int(S::inUse);
        // No file "snd" is made, so the link dangles: a path in the device folder that isn't a
        // camera's must not count.
        QTest::newRow("another device held") << QStringList{"video0"} << "snd" << int(S::idle);
    }

    void looks()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QString, held);
        QFETCH(int, state);

        Tree tree;
        for (const QString& node : nodes)
            tree.node(node);
        // Process 41 is there in every row, so each look finds at least one open file that has
        // nothing to do with cameras.
        tree.holds(QStringLiteral("41"), 0, QStringLiteral("/dev/null"));
        if (!held.isEmpty())
            tree.holds(QStringLiteral("42"), 7, tree.dev() + QLatin1Char('/') + held);
        QCOMPARE(int(ProcCameraUse::look(tree.dev(), tree.proc())), state);
    }

    // Listens to a device folder of regular files standing in for the nodes, and to the real
    // processes: nodes coming and going, and a child that holds one open and ends.
    void followsNodesAndTheProcessesThatHoldThem()
    {
        Tree tree;
        // Links in /proc show resolved paths. If the temporary folder were reached through a
        // symbolic link, the unresolved path would match none of them.
        const QString dev = QDir(tree.dev()).canonicalPath();
        ProcCameraUse cameras(dev, QStringLiteral("/proc"));
        QSignalSpy changed(&cameras, &CameraUse::stateChanged);
        cameras.setWatching(true);
        QTRY_COMPARE(cameras.state(), CameraUse::State::noCamera);

        tree.node(QStringLiteral("video0"));
        QTRY_COMPARE(cameras.state(), CameraUse::State::idle);

        QProcess holder;
        // The node becomes the child's standard input, so it is held open for as long as the child
        // lives. `sleep` doesn't read it, and runs until it is killed.
        holder.setStandardInputFile(dev + QStringLiteral("/video0"));
        holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(holder.waitForStarted(5000));
        QTRY_COMPARE(cameras.state(), CameraUse::State::inUse);

        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
        QTRY_COMPARE(cameras.state(), CameraUse::State::idle);

        // A node made anew under the same name is watched anew.
        QVERIFY(QFile::remove(dev + QStringLiteral("/video0")));
        // The removal has to be noticed before the node is made again, or the two could pass for
        // no change at all.
        QTRY_COMPARE(cameras.state(), CameraUse::State::noCamera);
        tree.node(QStringLiteral("video0"));
        QTRY_COMPARE(cameras.state(), CameraUse::State::idle);
        holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(holder.waitForStarted(5000));
        QTRY_COMPARE(cameras.state(), CameraUse::State::inUse);
        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
        QTRY_COMPARE(cameras.state(), CameraUse::State::idle);
        const int told = int(changed.size());
        // One signal for each of the eight states waited for so far, the first "no camera"
        // included.
        QCOMPARE(told, 8);

        // Unwatched: nothing is told.
        cameras.setWatching(false);
        QVERIFY(QFile::remove(dev + QStringLiteral("/video0")));
        cameras.setWatching(true);
        QTRY_COMPARE(cameras.state(), CameraUse::State::noCamera);
        // The removal while unwatched gave no signal of its own; the one more comes from watching
        // again and finding the node gone.
        QCOMPARE(changed.size(), told + 1);
    }
};

QTEST_GUILESS_MAIN(ProcCameraUseTest)
#include "ProcCameraUseTest.moc"
