// What reading the coding agent's session logs costs: the read that the pings make every 3 s.
//
// 1. Throughput: a fixture of session logs (default 2,000 files of 64 KiB of JSON lines, about
//    130 MB, in 40 project folders, made under /tmp and removed afterwards) read whole, as after
//    a restart or when every session changed, next to `cat` of the same files to /dev/null in the
//    same run (page cache warm for both; median of 5), and next to a plain read of the same
//    files in this process (open, read 64 KiB, close: the floor the parsing adds to). The logs
//    hold no title or prompt records, so every line of every tail is looked at.
// 2. A check with nothing changed: the same folder, watched for changes as the program does
//    (median of 50).
//
//   AgentLogsBench [files]
// Prints the figures and the ratio to `cat`; never fails on a figure.

#include "Pelorin/Core/AgentPings.h"
#include "Pelorin/Platform/Linux/InotifyFolderChanges.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int projects = 40;
constexpr qint64 fileSize = 65536;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "AgentLogsBench: %s\n", what);
    std::exit(1);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QByteArray line(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// One session's log: user and assistant records of assorted sizes, as the agent writes them,
// cut to `fileSize` bytes at a line's end and padded with one last finished turn.
QByteArray sessionLog(QRandomGenerator& random, const QDateTime& at)
{
    static const QByteArray words =
        "the dock card slot pings session turn build test read folder project line record ";
    QByteArray log;
    QByteArray last;
    int index = 0;
    while (true) {
        const bool user = index % 2 == 0;
        QByteArray text;
        const int length = 200 + int(random.bounded(3000));
        while (text.size() < length)
            text += words.mid(int(random.bounded(words.size() - 10)), 10);
        QJsonObject message{{"role", user ? "user" : "assistant"},
                            {"content", QString::fromUtf8(text)}};
        if (!user)
            message.insert(QStringLiteral("stop_reason"), "tool_use");
        const QByteArray record =
            line({{"parentUuid", QStringLiteral("p-%1").arg(index)},
                  {"isSidechain", false},
                  {"userType", "external"},
                  {"cwd", "/home/ada/src/pelorin"},
                  {"sessionId", "s"},
                  {"version", "1.0.0"},
                  {"type", user ? "user" : "assistant"},
                  {"message", message},
                  {"uuid", QStringLiteral("u-%1").arg(index)},
                  {"timestamp", at.addSecs(index).toUTC().toString(Qt::ISODateWithMs)},
                  {"entrypoint", "cli"}});
        last = line({{"type", "assistant"},
                     {"isSidechain", false},
                     {"cwd", "/home/ada/src/pelorin"},
                     {"message", QJsonObject{{"stop_reason", "end_turn"}}},
                     {"timestamp", at.addSecs(index + 1).toUTC().toString(Qt::ISODateWithMs)}});
        if (log.size() + record.size() + last.size() > fileSize)
            break;
        log += record;
        ++index;
    }
    log += last;
    // Exactly `fileSize`: the rest is blank lines, which count for nothing.
    log.append(fileSize - log.size(), '\n');
    return log;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    QTemporaryDir fixture(QDir::tempPath() + QStringLiteral("/pelorin-agentlogs-XXXXXX"));
    if (!fixture.isValid())
        fail("can't make the fixture folder");
    const QDateTime made = QDateTime::currentDateTimeUtc();
    QRandomGenerator random(20260302);
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString folder = fixture.filePath(QStringLiteral("project-%1").arg(i % projects));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/session-%1.jsonl").arg(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(sessionLog(random, made)) != fileSize)
            fail("can't write the fixture");
        paths.append(path);
    }
    const double megabytes = double(files) * double(fileSize) / 1e6;
    std::printf("fixture: %d session logs of %lld bytes in %d folders, %.1f MB\n", files,
                static_cast<long long>(fileSize), std::min(files, projects), megabytes);

    const auto runCat = [&] {
        QProcess cat;
        cat.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        cat.start(QStringLiteral("cat"), paths);
        if (!cat.waitForFinished(60000) || cat.exitCode() != 0)
            fail("cat failed");
        return double(timer.nsecsElapsed()) / 1e9;
    };
    std::vector<char> buffer(size_t(fileSize) + 1);
    const auto runPlain = [&] {
        QElapsedTimer timer;
        timer.start();
        for (const QString& path : paths) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.read(buffer.data(), fileSize) != fileSize)
                fail("can't read the fixture");
        }
        return double(timer.nsecsElapsed()) / 1e9;
    };
    const QDateTime longAgo = made.addDays(-1);
    int finished = 0;
    const auto runRead = [&] {
        QElapsedTimer timer;
        timer.start();
        const QList<AgentPings::State> states = AgentPings::read(fixture.path(), longAgo);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        finished =
            int(std::count_if(states.begin(), states.end(),
                              [](const AgentPings::State& state) { return state.finished; }));
        return seconds;
    };

    // Warm the page cache for both.
    runCat();
    runRead();
    std::vector<double> catTimes;
    std::vector<double> plainTimes;
    std::vector<double> readTimes;
    for (int round = 0; round < 5; ++round) {
        catTimes.push_back(runCat());
        plainTimes.push_back(runPlain());
        readTimes.push_back(runRead());
    }
    if (finished != files)
        fail("the read missed finished sessions");
    const double catSeconds = median(catTimes);
    const double plainSeconds = median(plainTimes);
    const double readSeconds = median(readTimes);
    std::printf("cat (baseline):        %8.1f ms  %8.0f MB/s\n", catSeconds * 1e3,
                megabytes / catSeconds);
    std::printf("plain read, no parse:  %8.1f ms  %8.0f MB/s\n", plainSeconds * 1e3,
                megabytes / plainSeconds);
    std::printf("read of every log:     %8.1f ms  %8.0f MB/s  (%.2f of cat's throughput, %.2f of "
                "the plain read's)\n",
                readSeconds * 1e3, megabytes / readSeconds, catSeconds / readSeconds,
                plainSeconds / readSeconds);

    // Nothing changed since the previous read: the check as the program makes it, told by a
    // watch of the folder which logs changed (the first look at it lists them all).
    InotifyFolderChanges changes;
    const std::unique_ptr<FolderChanges::Watch> watch = changes.watch(fixture.path());
    AgentPings::read(*watch, fixture.path(), longAgo);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(10);
    std::vector<double> idleTimes;
    for (int round = 0; round < 50; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QList<AgentPings::State> states = AgentPings::read(*watch, fixture.path(), after);
        idleTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!states.isEmpty())
            fail("a check with nothing changed read a log");
    }
    std::printf("check, nothing changed: %7.3f ms  (target: under 5 ms)\n", median(idleTimes));
    return 0;
}
