// What stores and folders far larger than a desktop's cost Pelorin: a mode store of 5,000 modes,
// a mode of 10,000 apps (each an installed desktop entry), 20,000 desktop entries, and a shortcut
// whose output never ends. Beside them, the program at rest with the starter modes.
//
// Each program case starts Pelorin with a fresh home and XDG folders (the case's store, entries
// and user defaults written before launch) and measures:
//   - the time from the start until its dock window shows;
//   - once `settle` seconds passed after that, its resident memory and, over the `idle` seconds
//     that follow, the CPU time of its main thread, as a share of one core;
//   - for the entries case, then six changes in the applications folder (an entry added every
//     3 seconds): the CPU time of the whole program per change, and how much its resident
//     memory grew over the six.
// The script case runs the shortcuts card's model in this process, with the real tool runner,
// on a shortcut running `yes`: how long until its run ended, and the CPU time this process spent
// meanwhile.
// Each case runs `runs` times, after one warm-up start; the table gives the medians beside the
// targets: the dock window within 2 s, the main thread at rest at most 1 % of a core, at most
// 500 ms of CPU per folder change and 8 MiB of growth over six, the endless script ended within
// 10 s for at most 1 s of CPU. A median missing its target fails the run.
//
//   StoresAtScaleBench [settle idle runs]   (seconds, seconds, count; default 5 20 3)
// PELORIN_BIN names the folder that holds pelorin; otherwise the build's own bin/ is used. Needs
// an X display, a window manager and a session D-Bus bus (scripts/bench runs it in the headless
// session).
#include "DockBench.h"

#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Widgets/ShortcutsRunner.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/FolderChanges.h"
#include "Pelorin/Platform/Linux/ProcessGroupToolRunner.h"
#include "Pelorin/Platform/Linux/SystemClock.h"

#include "Support/FakeUrlOpener.h"
#include "Support/PelorinProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace dockbench;

namespace {

constexpr double dockTarget = 2;         // s
constexpr double restTarget = 1;         // % of a core
constexpr double changeTarget = 500;     // ms of CPU per folder change
constexpr double growthTarget = 8;       // MiB over six changes
constexpr double scriptTimeTarget = 10;  // s
constexpr double scriptCpuTarget = 1000; // ms
constexpr auto dockLimit = 60s;
constexpr int changes = 6;

// CPU time of one thread (the main thread: the process's own id), in milliseconds.
double threadCpuMillis(pid_t pid)
{
    const std::string stat =
        readFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    const auto end = stat.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream rest(stat.substr(end + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    if (fields.size() < 13)
        return 0;
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * 1000.0
        / double(sysconf(_SC_CLK_TCK));
}

struct Case {
    std::string name;
    int modes = 0;   // modes in the store besides the first; 0: the starter modes
    int apps = 0;    // apps of the current mode, each an installed entry
    int entries = 0; // desktop entries installed besides those
    bool script = false;
};

struct Result {
    std::optional<double> dockSeconds;
    std::optional<double> restPercent;
    std::optional<double> rssMiB;
    std::optional<double> changeMs;
    std::optional<double> growthMiB;
    std::optional<double> scriptSeconds;
    std::optional<double> scriptCpuMs;
    std::string problem;
};

bool waitWhileRunning(PelorinProcess& pelorin, Steady::time_point until)
{
    while (Steady::now() < until) {
        if (!pelorin.isRunning())
            return false;
        std::this_thread::sleep_for(100ms);
        QCoreApplication::processEvents();
    }
    return pelorin.isRunning();
}

// A desktop entry of its own program (GIO lists only entries whose program exists).
bool writeEntry(const QString& folder, const QString& id, const QString& program)
{
    QFile entry(folder + u'/' + id + QStringLiteral(".desktop"));
    return entry.open(QIODevice::WriteOnly)
        && entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nExec=%2 "
                                      "--id %1\nStartupWMClass=%1\nIcon=application-x-executable\n")
                           .arg(id, program)
                           .toUtf8())
        > 0;
}

Result runProgram(const Case& c, std::chrono::seconds settle, std::chrono::seconds idle)
{
    Result result;
    PelorinProcess pelorin(QString::fromStdString(pelorinProgram()));
    if (!pelorin.isValid()) {
        result.problem = "no temporary folder";
        return result;
    }
    const QString applications = pelorin.dataHome() + QStringLiteral("/applications");
    QDir().mkpath(applications);
    const QString program = QStringLiteral("/bin/true");
    QList<Mode> modes = Mode::starterTemplates();
    for (int i = 0; i < c.modes; ++i) {
        Mode mode = modes.at(i % modes.size());
        mode.id = QStringLiteral("mode-%1").arg(i);
        mode.name = QStringLiteral("Mode %1").arg(i);
        modes.append(mode);
    }
    for (int i = 0; i < c.apps; ++i) {
        const QString id = QStringLiteral("app.crowd.a%1").arg(i);
        modes.first().apps.append(id);
        if (!writeEntry(applications, id, program)) {
            result.problem = "can't write the desktop entries";
            return result;
        }
    }
    for (int i = 0; i < c.entries; ++i) {
        if (!writeEntry(applications, QStringLiteral("app.many.e%1").arg(i), program)) {
            result.problem = "can't write the desktop entries";
            return result;
        }
    }
    {
        ModeStore store(false, pelorin.applicationSupport(QStringLiteral("Modes.store")));
        store.save(modes);
        store.flush();
    }
    const QJsonObject defaults{{QStringLiteral("onboardingDone"), true},
                               {QStringLiteral("currentModeID"), modes.first().id}};
    if (!pelorin.writeDefaults(defaults)) {
        result.problem = "can't write the user defaults";
        return result;
    }
    if (!pelorin.start()) {
        result.problem = "can't start " + pelorinProgram();
        return result;
    }
    const auto started = Steady::now();
    while (!pelorin.dock()) {
        if (!pelorin.isRunning() || Steady::now() - started > dockLimit) {
            result.problem = c.name + ": Pelorin showed no dock within 60 s; its last output:\n"
                + pelorin.log(2000).toStdString();
            return result;
        }
        std::this_thread::sleep_for(20ms);
        QCoreApplication::processEvents();
    }
    result.dockSeconds = millis(Steady::now() - started) / 1000;
    const pid_t pid = pid_t(pelorin.pid());
    if (waitWhileRunning(pelorin, Steady::now() + settle)) {
        result.rssMiB = memory(pid).rssMiB;
        const double before = threadCpuMillis(pid);
        const auto from = Steady::now();
        if (waitWhileRunning(pelorin, from + idle))
            result.restPercent =
                (threadCpuMillis(pid) - before) / millis(Steady::now() - from) * 100;
    }
    if (c.entries > 0 && result.restPercent) {
        const double rssBefore = memory(pid).rssMiB;
        std::vector<double> perChange;
        for (int i = 0; i < changes && pelorin.isRunning(); ++i) {
            const double before = cpuMillis(pid);
            writeEntry(applications, QStringLiteral("app.arrival.%1").arg(i), program);
            if (!waitWhileRunning(pelorin, Steady::now() + 3s))
                break;
            perChange.push_back(cpuMillis(pid) - before);
        }
        if (int(perChange.size()) == changes) {
            std::sort(perChange.begin(), perChange.end());
            result.changeMs = perChange[perChange.size() / 2];
            result.growthMiB = memory(pid).rssMiB - rssBefore;
        }
    }
    if (!pelorin.isRunning())
        result.problem =
            c.name + ": Pelorin ended; its last output:\n" + pelorin.log(2000).toStdString();
    pelorin.stop();
    return result;
}

double selfCpuMillis()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

Result runScript()
{
    Result result;
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("Endless")));
    if (!script.open(QIODevice::WriteOnly)) {
        result.problem = "can't write the script";
        return result;
    }
    script.write("#!/bin/sh\nexec yes 'a line of output that goes on and on'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Defaults defaults{QString()};
    ProcessGroupToolRunner tools;
    FolderChanges folderChanges;
    FakeUrlOpener opener;
    SystemClock clock;
    ShortcutsRunner shortcuts(dir.path(), defaults, tools, folderChanges, opener, clock);
    shortcuts.setIsActive(true);
    const QString name = QStringLiteral("Endless");
    const double before = selfCpuMillis();
    QElapsedTimer elapsed;
    elapsed.start();
    shortcuts.run(name);
    // The run's own limit is 120 s: a little past it, the run has surely ended.
    while (!shortcuts.finished().contains(name)
           && elapsed.elapsed() < qint64(ShortcutsRunner::runTimeout * 1000) + 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!shortcuts.finished().contains(name)) {
        result.problem = "script: the endless script's run never ended";
        return result;
    }
    result.scriptSeconds = double(elapsed.elapsed()) / 1000;
    result.scriptCpuMs = selfCpuMillis() - before;
    return result;
}

std::optional<double> median(const std::vector<Result>& results,
                             std::optional<double> Result::*field)
{
    std::vector<double> values;
    for (const Result& r : results) {
        if (r.*field)
            values.push_back(*(r.*field));
    }
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto settle = std::chrono::seconds(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
    const auto idle = std::chrono::seconds(argc > 2 ? std::max(1, std::atoi(argv[2])) : 20);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    if (!pelorinBuilt("StoresAtScaleBench"))
        return 1;

    const std::vector<Case> cases{
        {"at rest (starter modes)", 0, 0, 0, false},
        {"5,000 modes", 5000, 0, 0, false},
        {"a mode of 10,000 apps", 0, 10000, 0, false},
        {"20,000 desktop entries", 0, 0, 20000, false},
        {"endless shortcut output", 0, 0, 0, true},
    };
    // The session's first start pays for the font cache and the like.
    runProgram(cases.front(), 1s, 1s);

    bool failed = false;
    std::vector<std::vector<Result>> all(cases.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            Result r = c.script ? runScript() : runProgram(c, settle, idle);
            if (!r.problem.empty()) {
                std::fprintf(stderr, "%s\n", r.problem.c_str());
                failed = true;
            }
            std::printf("run %d, %-26s dock %s s, main thread at rest %s %%, rss %s MiB, "
                        "change %s ms, growth %s MiB, script %s s / %s ms\n",
                        run + 1, c.name.c_str(), cell("%.2f", r.dockSeconds).c_str(),
                        cell("%.2f", r.restPercent).c_str(), cell("%.0f", r.rssMiB).c_str(),
                        cell("%.0f", r.changeMs).c_str(), cell("%.1f", r.growthMiB).c_str(),
                        cell("%.1f", r.scriptSeconds).c_str(), cell("%.0f", r.scriptCpuMs).c_str());
            std::fflush(stdout);
            all[i].push_back(std::move(r));
        }
    }

    std::printf("\nMedians of %d runs (target in brackets)\n", runs);
    std::printf("%-26s %14s %20s %9s %16s %14s %14s %14s %s\n", "case", "dock s [≤2]",
                "main at rest % [≤1]", "rss MiB", "change ms [≤500]", "growth [≤8]",
                "script s [≤10]", "script ms [≤1000]", "verdict");
    bool rowMissed = false;
    const auto check = [&rowMissed](std::optional<double> value, double target) {
        if (value && *value > target)
            rowMissed = true;
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        rowMissed = false;
        const auto dock = median(all[i], &Result::dockSeconds);
        const auto rest = median(all[i], &Result::restPercent);
        const auto rss = median(all[i], &Result::rssMiB);
        const auto change = median(all[i], &Result::changeMs);
        const auto growth = median(all[i], &Result::growthMiB);
        const auto scriptSeconds = median(all[i], &Result::scriptSeconds);
        const auto scriptCpu = median(all[i], &Result::scriptCpuMs);
        check(dock, dockTarget);
        check(rest, restTarget);
        check(change, changeTarget);
        check(growth, growthTarget);
        check(scriptSeconds, scriptTimeTarget);
        check(scriptCpu, scriptCpuTarget);
        // A case that gave none of its figures failed.
        const bool none = cases[i].script ? !scriptSeconds : !dock || !rest;
        rowMissed = rowMissed || none;
        failed = failed || rowMissed;
        std::printf("%-26s %14s %20s %9s %16s %14s %14s %14s %s\n", cases[i].name.c_str(),
                    cell("%.2f", dock).c_str(), cell("%.2f", rest).c_str(),
                    cell("%.0f", rss).c_str(), cell("%.0f", change).c_str(),
                    cell("%.1f", growth).c_str(), cell("%.1f", scriptSeconds).c_str(),
                    cell("%.0f", scriptCpu).c_str(), rowMissed ? "MISSED" : "ok");
    }
    std::printf("%s\n",
                failed ? "FAILED: a median missed its target or a case failed"
                       : "every median within its target");
    return failed ? 1 : 0;
}
