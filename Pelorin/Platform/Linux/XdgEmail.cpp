/*
 * Composing takes two steps: a job on `m_queue` looks for the program and a mail app, then its
 * result comes back to this object, which starts the process and waits for it to end. Every
 * outcome, from a missing program to a normal exit, goes through one shared `finish`. Showing
 * files is a D-Bus call instead, and its failure leads to `m_opener`, which also opens addresses.
 */
#include "Pelorin/Platform/Linux/XdgEmail.h"

#include "Pelorin/Platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gio/gio.h>

#include <memory>

PELORIN_LOGGING_CATEGORY(lcXdgEmail, "XdgEmail")

XdgEmail::XdgEmail(QObject* parent) : XdgEmail(&XdgEmail::hasMailApp, parent) {}

XdgEmail::XdgEmail(MailAppCheck hasMailApp, QObject* parent)
    : QObject(parent), m_hasMailApp(std::move(hasMailApp))
{
}

XdgEmail::~XdgEmail() = default;

QStringList XdgEmail::arguments(const Mail& mail)
{
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), mail.subject,
                          QStringLiteral("--body"), mail.body};
    for (const QUrl& file : mail.attachments) {
        if (!file.isLocalFile() || file.toLocalFile().isEmpty()) {
            qCInfo(lcXdgEmail) << "Left out an attachment that is no local file:"
                               << Log::priv(file.toString());
            continue;
        }
        // Each file gets an option of its own: two files a and b give `--attach a --attach b`.
        arguments << QStringLiteral("--attach") << file.toLocalFile();
    }
    arguments << mail.recipients;
    return arguments;
}

void XdgEmail::compose(const Mail& mail, std::function<void(bool composed)> done)
{
    // Answered exactly once, and always after this call has returned.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    // Copies of this lambda end up in several handlers, but all share one function through
    // `answer`, so the first to run empties it for the rest. An empty `done` is passed over by the
    // same test.
    auto finish = [answer](bool composed) {
        if (!*answer)
            return;
        // Emptied before the call, so that a callback leading back here finds nothing left to run.
        auto callback = std::exchange(*answer, nullptr);
        callback(composed);
    };

    // What to compose with, found off the main thread; the answer comes back here.
    struct Found {
        QString program;
        bool mailApp = false;
    };
    // The job holds its own copy of the check and doesn't touch this object's members from the
    // worker.
    m_queue.run<Found>(
        [check = m_hasMailApp] {
            Found found;
            found.program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
            // The check runs only once the program is found; an empty check counts as no mail app.
            found.mailApp = !found.program.isEmpty() && check && check();
            return found;
        },
        this,
        [this, mail, finish](const Found& found) {
            if (found.program.isEmpty()) {
                qCInfo(lcXdgEmail) << "xdg-email is not installed";
                finish(false);
            } else if (!found.mailApp) {
                qCInfo(lcXdgEmail) << "No mail app is installed";
                finish(false);
            } else {
                run(found.program, mail, finish);
            }
        });
}

bool XdgEmail::hasMailApp()
{
    GAppInfo* app = g_app_info_get_default_for_uri_scheme("mailto");
    if (!app)
        return false;
    // The lookup hands over a reference, which has to be released here.
    g_object_unref(app);
    return true;
}

void XdgEmail::run(const QString& program, const Mail& mail,
                   const std::function<void(bool)>& finish)
{
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments(mail));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // A process that never started emits no `finished`, so this case must answer and clean up by
    // itself.
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash ends in `finished` too
        qCInfo(lcXdgEmail) << "xdg-email failed to start";
        finish(false);
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this,
            [process, finish](int exitCode, QProcess::ExitStatus status) {
                // The exit code means something only after a normal exit, so both are tested: a
                // crash or an exit code of 3 gives false.
                const bool composed = status == QProcess::NormalExit && exitCode == 0;
                if (!composed)
                    qCInfo(lcXdgEmail) << "xdg-email failed with exit code" << exitCode;
                finish(composed);
                process->deleteLater();
            });
    process->start();
}

void XdgEmail::openAddress(const QUrl& mailto, std::function<void(bool opened)> done)
{
    m_opener.open(mailto, std::move(done));
}

void XdgEmail::showFiles(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return;
    QStringList uris;
    for (const QUrl& file : files)
        uris.append(QString::fromUtf8(file.toEncoded()));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The empty second argument is the startup id that `ShowItems` takes.
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // Only the first file's folder serves as the fallback: /a/b/c.txt gives /a/b.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(files.first().toLocalFile()).absolutePath());
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, folder, local = files.first().isLocalFile()] {
                watcher->deleteLater();
                if (!watcher->isError())
                    return;
                qCInfo(lcXdgEmail) << "No file manager showed the files:" << watcher->error().name();
                // Without the service, the folder itself still lets the user find them.
                if (local)
                    m_opener.open(folder);
            });
}
