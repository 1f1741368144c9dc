// How quickly a window's new title reaches Pelorin, and what following X events costs it.
//
// 1. Latency: a test window program (another X client) retitles its window on a command line;
//    the time from writing the command to `WindowTitles.onChange` with the new title, median of
//    200. Baselines in the same run: a bare xcb round trip, and the same retitling seen as a
//    PropertyNotify on a bare xcb connection (pipe, client and server, without Pelorin).
// 2. Cost: Pelorin's CPU time (getrusage) per 1,000 X events while the client retitles its window
//    as fast as it can, next to a bare xcb connection that only reads the same events (each title
//    is two events: _NET_WM_NAME and WM_NAME).
//
//   WindowTitlesBench [changes]      (default 200; the cost phase uses 50 × changes)
// Needs an X display with a window manager (scripts/bench runs it in the headless session).

#include "Pelorin/Core/WindowTitles.h"
#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"
#include "Pelorin/Platform/Linux/EwmhAppWindows.h"
#include "Pelorin/Platform/Linux/EwmhRunningApps.h"
#include "Pelorin/Platform/Linux/EwmhWindowList.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/XConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "WindowTitlesBench: %s\n", what);
    std::exit(1);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double micros(Steady::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the main loop until `done` holds (it can only change while an event is handled); fails
// after 10 s.
void spinUntil(const std::function<bool()>& done, const char* what)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(1000); // so that the time limit is looked at
    QEventLoop loop;
    while (!done()) {
        if (timer.elapsed() > 10000) {
            std::fprintf(stderr, "WindowTitlesBench: timed out waiting for %s\n", what);
            std::exit(1);
        }
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// A bare connection that selects PropertyNotify on one window and reads events as they come.
class BareListener {
public:
    explicit BareListener(xcb_window_t window)
        : m_connection(xcb_connect(nullptr, nullptr)), m_window(window)
    {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
        roundTrip();
    }
    ~BareListener() { xcb_disconnect(m_connection); }

    void roundTrip()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // Blocks until `count` PropertyNotify events of the window have arrived.
    void await(int count)
    {
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (m_seen < count) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY
                    && reinterpret_cast<xcb_property_notify_event_t*>(event)->window == m_window)
                    ++m_seen;
                std::free(event);
            }
            if (m_seen < count && poll(&fd, 1, 10000) <= 0)
                fail("no PropertyNotify on the bare connection");
        }
    }
    int seen() const { return m_seen; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    int m_seen = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const int changes = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    const int bulk = changes * 50;

    // The test window gets an app id from an entry of its own, in a data folder of this run.
    QTemporaryDir data;
    QDir().mkpath(data.path() + "/applications");
    {
        QFile entry(data.path() + "/applications/pelorin-test-window.desktop");
        if (!entry.open(QIODevice::WriteOnly))
            fail("can't write the desktop entry");
        entry.write("[Desktop Entry]\nType=Application\nName=Test Window\nExec=" PELORIN_TEST_WINDOW
                    "\n");
    }
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()));
    QCoreApplication app(argc, argv);

    std::unique_ptr<XConnection> x = XConnection::open(QByteArray(), SystemClock::shared());
    if (!x)
        fail("no X display");
    DesktopEntryIndex index;
    spinUntil([&] { return index.isReady(); }, "the desktop entries");
    EwmhWindowList list(x.get(), index);
    EwmhRunningApps apps(list);
    EwmhAppWindows windows(list);
    WindowTitles titles(apps, windows, SystemClock::shared());

    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(PELORIN_TEST_WINDOW), {"--title", "Start"});
    if (!client.waitForStarted(5000))
        fail("can't start the test window");
    QByteArray output;
    while (!output.contains("ready\n")) {
        if (!client.waitForReadyRead(5000))
            fail("the test window didn't come up");
        output += client.readAllStandardOutput();
    }
    const xcb_window_t window = output.split('\n').first().split(' ').value(2).toUInt();
    const qint32 pid = qint32(client.processId());
    spinUntil([&] { return apps.application(pid, "pelorin-test-window").has_value(); },
              "the test window");
    apps.activate(*apps.application(pid, "pelorin-test-window"), false);
    spinUntil([&] { return titles.front() && titles.front()->pid == pid; },
              "the test window in front");

    QString lastTitle;
    titles.onChange = [&lastTitle](const WindowTitles::Front& front) {
        lastTitle = front.title.value_or(QString());
    };
    const auto command = [&client](const QByteArray& line) {
        client.write(line + '\n');
        client.waitForBytesWritten(1000);
    };

    // Baseline: a bare round trip.
    std::vector<double> roundTrips;
    {
        xcb_connection_t* bare = xcb_connect(nullptr, nullptr);
        for (int i = 0; i < changes; ++i) {
            const auto start = Steady::now();
            std::free(xcb_get_input_focus_reply(bare, xcb_get_input_focus(bare), nullptr));
            roundTrips.push_back(micros(Steady::now() - start));
        }
        xcb_disconnect(bare);
    }

    // Baseline: the retitling seen by a bare connection (two properties change per title).
    std::vector<double> bareLatencies;
    {
        BareListener listener(window);
        for (int i = 0; i < changes; ++i) {
            const auto start = Steady::now();
            command("title 0 Bare " + QByteArray::number(i));
            listener.await(2 * (i + 1));
            bareLatencies.push_back(micros(Steady::now() - start));
        }
    }
    spinUntil([&] { return lastTitle == QStringLiteral("Bare %1").arg(changes - 1); },
              "the last bare title");

    // Pelorin: command to onChange.
    std::vector<double> latencies;
    for (int i = 0; i < changes; ++i) {
        const QString expected = QStringLiteral("Title %1").arg(i);
        const auto start = Steady::now();
        command("title 0 " + expected.toUtf8());
        spinUntil([&] { return lastTitle == expected; }, "a title");
        latencies.push_back(micros(Steady::now() - start));
    }

    // Cost: CPU per 1,000 events while the client retitles its window on its own (so that only
    // X events reach this process), Pelorin following the window…
    const QByteArray burst = "burst " + QByteArray::number(bulk) + " Burst";
    const QString lastOfBurst = QStringLiteral("Burst %1").arg(bulk - 1);
    double pelorinCpu = 0;
    {
        const double before = cpuSeconds();
        command(burst);
        spinUntil([&] { return lastTitle == lastOfBurst; }, "the burst's last title");
        pelorinCpu = cpuSeconds() - before;
    }
    // …and a bare connection reading the same events, with Pelorin's connection left unread.
    double bareCpu = 0;
    int events = 0;
    {
        BareListener listener(window);
        const double before = cpuSeconds();
        command(burst);
        listener.await(2 * bulk);
        bareCpu = cpuSeconds() - before;
        events = listener.seen();
    }
    client.kill();
    client.waitForFinished(2000);

    const double perThousandPelorin = pelorinCpu * 1e3 / (double(events) / 1000.0);
    const double perThousandBare = bareCpu * 1e3 / (double(events) / 1000.0);
    const double roundTrip = median(roundTrips);
    const double bare = median(bareLatencies);
    const double pelorin = median(latencies);
    std::printf("title change to WindowTitles.onChange: median %.0f µs over %d changes\n", pelorin,
                changes);
    std::printf("  baseline, bare xcb round trip:        median %.0f µs  (%.1f×)\n", roundTrip,
                pelorin / roundTrip);
    std::printf("  baseline, PropertyNotify on bare xcb: median %.0f µs  (%.1f×; Pelorin gathers "
                "events for %.0f ms)\n",
                bare, pelorin / bare, XConnection::batchSeconds * 1000);
    std::printf(
        "CPU per 1,000 X events (%d events): Pelorin %.2f ms, bare xcb reader %.2f ms (%.1f×)\n",
        events, perThousandPelorin, perThousandBare,
        perThousandBare > 0 ? perThousandPelorin / perThousandBare : 0.0);
    return 0;
}
