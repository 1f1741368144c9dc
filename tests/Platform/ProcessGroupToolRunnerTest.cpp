/*
 * Runs small shell scripts through a ProcessGroupToolRunner and checks the answer: the text of
 * standard output after exit status 0, and nothing after a failure, an overrun limit or too much
 * output. The runner answers by callback, so a helper turns the event loop until the answer is in
 * and hands it back with the time it took. Scripts that start a background process write its pid
 * to a file in a temporary folder, and the test then looks for that pid in /proc. Each test makes
 * its own runner, so no state passes between them.
 */
#include "Pelorin/Platform/Linux/ProcessGroupToolRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

// Lets QVariant carry these types, which the data columns and QFETCH rely on.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QString shell = QStringLiteral("/bin/sh");

// `answered` tells a callback that brought nothing from one that never came: `output` is empty in
// both cases.
struct Result {
    bool answered = false;
    std::optional<QString> output;
    qint64 milliseconds = 0;
};

// Blocks for at most 20 s while events are still handled. Running out of time is not reported
// here: `answered` stays false, and the caller has to check it.
Result run(ToolRunner& runner, const QString& path, const QStringList& arguments,
           std::optional<double> timeout)
{
    Result result;
    QObject context;
    QElapsedTimer clock;
    clock.start();
    runner.runTool(path, arguments, timeout, &context, [&](std::optional<QString> output) {
        result.answered = true;
        result.output = std::move(output);
        result.milliseconds = clock.elapsed();
    });
    (void)QTest::qWaitFor([&] { return result.answered; }, 20000);
    return result;
}

// A pid of 0, which is what an empty or unreadable pid file parses to, counts as not running, so
// check the pid before relying on a false. A process that has ended but is not yet reaped still
// has its /proc entry.
bool processExists(qint64 pid)
{
    return pid > 0 && QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

} // namespace

class ProcessGroupToolRunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsTools_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("script");
        QTest::addColumn<std::optional<double>>("timeout");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::addColumn<int>("atMostMilliseconds");
        // A cell must have exactly its column's type, so a bare std::nullopt would not do in the
        // rows.
        const std::optional<double> none;
        const std::optional<QString> nothing;
        QTest::newRow("no such tool") << "/nonexistent/tool"
                                      << "" << none << nothing << 2000;
        QTest::newRow("relative path") << "sh"
                                       << "echo hi" << none << nothing << 2000;
        QTest::newRow("output, status 0")
            << shell << "printf 'a b\\n'" << none << std::optional<QString>("a b\n") << 2000;
        // An empty text, not nothing: success without output stays distinct from failure.
        QTest::newRow("no output, status 0")
            << shell << "exit 0" << none << std::optional<QString>("") << 2000;
        QTest::newRow("output, status 1") << shell << "echo hi; exit 1" << none << nothing << 2000;
        // cat returns only at the end of its input, so with an input left open this row would
        // never reach "done".
        QTest::newRow("error output dropped, input closed")
            << shell << "echo err >&2; cat; echo done" << none << std::optional<QString>("done\n")
            << 2000;
        // Octal 377 is the byte 0xFF, which never occurs in UTF-8; it becomes one U+FFFD between
        // the intact letters.
        QTest::newRow("invalid UTF-8 replaced")
            << shell << "printf 'a\\377b'" << none
            << std::optional<QString>(QStringLiteral("a\uFFFDb")) << 2000;
        // Finishing before its limit answers at once.
        QTest::newRow("done before the limit") << shell << "echo quick" << std::optional<double>(30)
                                               << std::optional<QString>("quick\n") << 2000;
        QTest::newRow("sleeps past the limit")
            << shell << "sleep 30; echo late" << std::optional<double>(0.3) << nothing << 3000;
        // A tool that ends cleanly on the request to end still gives its output.
        QTest::newRow("ignores the request, then exits 0 in the grace")
            << shell << "trap '' TERM; echo begun; sleep 0.6; echo done"
            << std::optional<double>(0.2) << std::optional<QString>("begun\ndone\n") << 3000;
        // Children inherit an ignored signal, so the sleeps survive SIGTERM too. With the row
        // above, this frames the grace: longer than about 0.4 s (0.6 less 0.2), yet over in time
        // for an answer within 4 s.
        QTest::newRow("ignores the request for good")
            << shell << "trap '' TERM; while :; do sleep 0.1; done" << std::optional<double>(0.2)
            << nothing << 4000;
    }

    void runsTools()
    {
        QFETCH(QString, path);
        QFETCH(QString, script);
        QFETCH(std::optional<double>, timeout);
        QFETCH(int, atMostMilliseconds);
        ProcessGroupToolRunner runner;
        const QStringList arguments =
            script.isEmpty() ? QStringList() : QStringList{QStringLiteral("-c"), script};
        const Result result = run(runner, path, arguments, timeout);
        QVERIFY(result.answered);
        // QTEST fetches the "expected" column itself, hence no QFETCH for it.
        QTEST(result.output, "expected");
        QVERIFY2(result.milliseconds <= atMostMilliseconds,
                 qPrintable(QString::number(result.milliseconds)));
    }

    // The tool blocks on a full pipe until someone reads, so a runner that read only after the
    // exit would hit the 10 s limit. Turning the zero bytes into x makes one character per byte.
    void readsFloodsOfOutput()
    {
        ProcessGroupToolRunner runner;
        // Far more than a pipe holds, written before the tool exits.
        const Result result = run(
            runner, shell,
            {QStringLiteral("-c"), QStringLiteral("head -c 1048576 /dev/zero | tr '\\0' x")}, 10);
        QVERIFY(result.output);
        QCOMPARE(result.output->size(), 1048576);
        QVERIFY(result.output->count(QLatin1Char('x')) == 1048576);
    }

    // Output past the bound is not read on: the tool, and what it started, is ended there
    // rather than read for as long as it writes, and its output counts as cut. Without a time
    // limit, so only the bound can end these.
    void endsATooLoudToolAtTheBound_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("writes without end") << "yes 'a line that goes on and on'";
        // With SIGPIPE ignored, closing the reading end only makes the writes fail, and the loop
        // goes on.
        QTest::newRow("ignores SIGPIPE and SIGTERM")
            << "trap '' PIPE TERM; while :; do head -c 65536 /dev/zero; done";
        // Status 0 doesn't save cut output. As 1 MiB passes whole in the test above, the bound
        // lies from 1 MiB to just under 2 MiB.
        QTest::newRow("writes more than the bound, then exits 0")
            << "head -c 2097152 /dev/zero; exit 0";
    }

    void endsATooLoudToolAtTheBound()
    {
        QFETCH(QString, script);
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("child"));
        ProcessGroupToolRunner runner;
        // ru_maxrss is a peak that never falls, so the difference shows only growth beyond what
        // the process held before.
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        // The background sleep inherits the output pipe and lasts far longer than the 20 s wait,
        // so it can't be gone by running out.
        const Result result =
            run(runner, shell,
                {QStringLiteral("-c"),
                 QStringLiteral("sleep 300 & echo $! > '%1'; %2").arg(pidFile, script)},
                std::nullopt);
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        QVERIFY(result.answered);
        QCOMPARE(result.output, std::nullopt);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 grandchild = file.readAll().trimmed().toLongLong();
        QVERIFY(grandchild > 0);
        // Retried, because the entry in /proc goes only once the killed process has been reaped,
        // which may come after the answer.
        QTRY_VERIFY(!processExists(grandchild));
#if !defined(__SANITIZE_ADDRESS__)
        // At most the bound and a pipe's pieces; ru_maxrss counts kibibytes. (The address
        // sanitizer keeps what was freed aside for a while, so its peak says nothing.)
        QVERIFY2(after.ru_maxrss - before.ru_maxrss < 16 * 1024,
                 qPrintable(QString::number(after.ru_maxrss - before.ru_maxrss)));
#endif
    }

    // `wait` keeps the shell alive until the limit strikes at 0.3 s. Ending the shell alone would
    // leave the sleep running for its 30 s, well past the retries below.
    void theLimitEndsWhatTheToolStarted()
    {
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("child"));
        ProcessGroupToolRunner runner;
        // The grandchild holds the output open and would outlive the tool.
        const Result result = run(
            runner, shell,
            {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $! > '%1'; wait").arg(pidFile)},
            0.3);
        QVERIFY(result.answered);
        QCOMPARE(result.output, std::nullopt);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 grandchild = file.readAll().trimmed().toLongLong();
        QVERIFY(grandchild > 0);
        QTRY_VERIFY(!processExists(grandchild));
    }

    void goingAwayEndsRunningTools()
    {
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("tool"));
        QObject context;
        // Declared outside the block, so that it outlives the runner whose callback refers to it.
        bool answered = false;
        QElapsedTimer clock;
        clock.start();
        {
            ProcessGroupToolRunner runner;
            runner.runTool(shell,
                           {QStringLiteral("-c"),
                            QStringLiteral("echo $$ > '%1'; exec sleep 30").arg(pidFile)},
                           std::nullopt, &context,
                           [&](std::optional<QString>) { answered = true; });
            // The tool must be running before the runner goes. exec keeps the shell's pid, so the
            // number written is also that of the sleep.
            QTRY_VERIFY(QFile(pidFile).size() > 0);
        }
        // The runner was destroyed at the brace above; had it waited for the tool to finish, about
        // 30 s would have passed.
        QVERIFY(clock.elapsed() < 5000);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTRY_VERIFY(!processExists(file.readAll().trimmed().toLongLong()));
        // Whether the callback still runs when the runner goes is left open here.
        Q_UNUSED(answered)
    }
};

QTEST_GUILESS_MAIN(ProcessGroupToolRunnerTest)
#include "ProcessGroupToolRunnerTest.moc"
