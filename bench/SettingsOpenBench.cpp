// How long the settings window takes to show, the first time after a start and again.
//
// Each run starts this program again as a child with a fresh home (onboarding done, the starter
// modes), which builds Pelorin as the pelorin program does (the same platform, controller and
// tray), lets it settle for `settle` seconds, then opens Settings on its General page and times:
//   - the call: showSettings() returning (the window's view made and the window asked to show);
//   - the first frame: until the window is exposed and has drawn its first frame;
// then closes it and opens it again while it is kept (the same window shown again), and times
// that reopening's first frame too. The table gives the median of the runs; the target is the first
// opening's first frame under 300 ms.
//
//   SettingsOpenBench [settle runs]      (seconds, count; default 5 5)
// Needs an X display, a window manager and a session D-Bus bus (scripts/bench runs it in the
// headless session).
#include "Pelorin/AppController.h"
#include "Pelorin/PelorinApp.h"
#include "Pelorin/UI/Kit/SettingsPane.h"

#include "Support/PelorinProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

constexpr const char* childSwitch = "--settings-open-child";

struct Opening {
    double call = -1;
    double firstFrame = -1;
};

// Opens Settings and waits for its first frame; times from before the call.
Opening openSettings(AppController& controller)
{
    Opening result;
    QElapsedTimer timer;
    bool drawn = false;
    QMetaObject::Connection frames;
    timer.start();
    controller.showSettings(SettingsPane::general);
    result.call = double(timer.nsecsElapsed()) / 1e6;
    QQuickWindow* window = controller.settingsWindow();
    if (!window)
        return result;
    frames = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { drawn = true; });
    // A window kept from before may draw nothing new when shown again: exposed is enough then.
    if (QTest::qWaitFor([&] { return window->isExposed() && drawn; }, 10000)
        || window->isExposed())
        result.firstFrame = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(frames);
    return result;
}

// Pelorin as the pelorin program runs it; once it has settled, Settings is opened, closed and
// opened again, the figures written to standard error, and the program ended.
int child(int argc, char** argv, int settleSeconds)
{
    return PelorinApp::run(argc, argv, [settleSeconds](AppController& controller) {
        QTimer::singleShot(settleSeconds * 1000, &controller, [&controller] {
            const Opening first = openSettings(controller);
            QTest::qWait(1000);
            if (QQuickWindow* window = controller.settingsWindow())
                window->close();
            QTest::qWait(1000);
            const Opening again = openSettings(controller);
            std::fprintf(stderr, "settings-open %.1f %.1f %.1f %.1f\n", first.call, first.firstFrame,
                         again.call, again.firstFrame);
            std::fflush(stderr);
            QCoreApplication::exit(first.firstFrame >= 0 ? 0 : 1);
        });
    });
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const bool isChild = argc > 1 && qstrcmp(argv[argc - 1], childSwitch) == 0;
    const int settle = argc > 1 + isChild ? std::atoi(argv[1]) : 5;
    if (isChild)
        return child(argc, argv, std::max(settle, 0));
    const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 5;

    QCoreApplication app(argc, argv);
    std::vector<double> columns[4];
    for (int run = 0; run < runs; ++run) {
        PelorinProcess process(QCoreApplication::applicationFilePath());
        if (!process.isValid()
            || !process.writeDefaults(QJsonObject{{QStringLiteral("onboardingDone"), true}})
            || !process.start({QString::number(settle), QString::fromLatin1(childSwitch)})) {
            std::fprintf(stderr, "SettingsOpenBench: could not start run %d\n", run + 1);
            return 1;
        }
        process.waitWhileRunning([] { return false; }, (settle + 30) * 1000);
        const QString log = process.log(200000);
        const qsizetype at = log.lastIndexOf(QStringLiteral("settings-open "));
        const QStringList figures =
            at < 0 ? QStringList() : log.mid(at).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
        if (figures.size() != 5 || figures.at(2).toDouble() < 0) {
            std::fprintf(stderr, "SettingsOpenBench: run %d gave no figures:\n%s\n", run + 1,
                         qPrintable(process.log()));
            return 1;
        }
        for (int i = 0; i < 4; ++i)
            columns[i].push_back(figures.at(i + 1).toDouble());
        std::printf("  run %d: first %s ms (call %s), again %s ms\n", run + 1, qPrintable(figures.at(2)),
                    qPrintable(figures.at(1)), qPrintable(figures.at(4)));
    }
    std::printf("\nSettings opened on General, median of %d runs (settled %d s after the start):\n", runs, settle);
    std::printf("  %-34s %11s %12s\n", "", "call", "first frame");
    std::printf("  %-34s %8.1f ms %8.1f ms   (target: first frame < 300 ms)\n", "first time", median(columns[0]),
                median(columns[1]));
    std::printf("  %-34s %8.1f ms %8.1f ms\n", "again, window kept", median(columns[2]), median(columns[3]));
    return 0;
}
