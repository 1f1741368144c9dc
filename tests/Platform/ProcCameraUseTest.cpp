#include "Pelorin/Platform/Linux/ProcCameraUse.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class ProcCameraUseTest : public QObject {
    Q_OBJECT

    struct Tree {
        QTemporaryDir root;
        QString dev() const { return root.filePath(QStringLiteral("dev")); }
        QString proc() const { return root.filePath(QStringLiteral("proc")); }

        Tree()
        {
            QDir(root.path()).mkpath(QStringLiteral("dev"));
            QDir(root.path()).mkpath(QStringLiteral("proc/self"));
        }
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
            QVERIFY(QFile::link(target, folder + QLatin1Char('/') + QString::number(fd)));
        }
    };

private Q_SLOTS:
    void looks_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("state");

        using S = CameraUse::State;
        QTest::newRow("no camera") << QStringList{} << QString() << int(S::noCamera);
        QTest::newRow("camera, nobody holds it") << QStringList{"video0"} << QString() << int(S::idle);
        QTest::newRow("camera held") << QStringList{"video0", "video1"} << "video1" << int(S::inUse);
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
        tree.holds(QStringLiteral("41"), 0, QStringLiteral("/dev/null"));
        if (!held.isEmpty())
            tree.holds(QStringLiteral("42"), 7, tree.dev() + QLatin1Char('/') + held);
        QCOMPARE(int(ProcCameraUse::look(tree.dev(), tree.proc())), state);
    }

    void answersOnTheCallersThread()
    {
        Tree tree;
        tree.node(QStringLiteral("video0"));
        tree.holds(QStringLiteral("7"), 3, tree.dev() + QStringLiteral("/video0"));
        ProcCameraUse cameras(tree.dev(), tree.proc());
        std::optional<CameraUse::State> answer;
        cameras.check(this, [&](CameraUse::State state) {
            QCOMPARE(QThread::currentThread(), thread());
            answer = state;
        });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, CameraUse::State::inUse);
    }
};

QTEST_GUILESS_MAIN(ProcCameraUseTest)
#include "ProcCameraUseTest.moc"
