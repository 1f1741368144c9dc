/*
 * Finds Chromium, launches it with a fixed set of switches and looks for its window. The caller
 * owns the QProcess and passes the same one to start() and then to window(), which looks windows
 * up by its process id. start() doesn't wait for the launch, so a browser that fails to come up
 * shows as an empty result from window().
 */
#include "Support/TestBrowser.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

QString TestBrowser::program()
{
    // The fixed path wins over the one from PATH; findExecutable() gives an empty string when it
    // finds nothing.
    for (const QString& candidate : {QStringLiteral("/usr/lib/chromium/chromium"),
                                     QStandardPaths::findExecutable(QStringLiteral("chromium"))}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return {};
}

void TestBrowser::start(QProcess& process, const QString& program,
                        const QProcessEnvironment& environment, const QString& profile,
                        const QString& extension, const QString& log, const QStringList& more)
{
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(log);
    // Logging goes to stderr because that is the channel redirected to the log file above.
    QStringList arguments{QStringLiteral("--no-sandbox"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--disable-quic"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=") + profile,
                          QStringLiteral("--enable-logging=stderr"),
                          QStringLiteral("--v=0")};
    // The first switch loads the extension, the second keeps all others disabled.
    if (!extension.isEmpty())
        arguments << QStringLiteral("--load-extension=") + extension
                  << QStringLiteral("--disable-extensions-except=") + extension;
    process.start(program, arguments + more);
}

std::optional<SessionWindows::Window> TestBrowser::window(const QProcess& process, int deadline)
{
    std::optional<SessionWindows::Window> shown;
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            for (const SessionWindows::Window& window :
                 SessionWindows::visibleWindows(process.processId())) {
                if (window.type == QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL"))
                    shown = window;
            }
            // A browser that has ended stops the wait at once instead of using up the deadline.
            return shown || process.state() == QProcess::NotRunning;
        },
        deadline);
    return shown;
}
