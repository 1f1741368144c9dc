/*
 * Chooses the supported browser to set up and produces the instructions, host manifest and
 * launches that go with it. The choice isn't stored: each request works it out again from the
 * workspace's current answers and the cached default browser, so two calls in a row may differ.
 * askDefaultBrowser fills that cache asynchronously, and until an answer arrives the first
 * installed browser is taken. Work that finishes later reports back through the signals or the
 * tell callback.
 */
#include "Pelorin/Core/ExtensionSetup.h"

#include "Pelorin/Core/NativeHostManifest.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"
#include "Pelorin/Platform/ToolRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

PELORIN_LOGGING_CATEGORY(lcExtensionSetup, "ExtensionSetup")

namespace {

const QString xdgSettings = QStringLiteral("/usr/bin/xdg-settings");
// Seconds the desktop has to name its default browser; xdg-settings asks the desktop's own
// tools, which can hang on a broken session.
constexpr double defaultBrowserTimeout = 5;

} // namespace

// The workspace, directory and tool runner are kept as references, not owned, so they must outlive
// this object.
ExtensionSetup::ExtensionSetup(Workspace& workspace, AppDirectory& directory, ToolRunner& tools,
                               QString extensionFolder, QString hostPath, QString configHome,
                               QObject* parent)
    : QObject(parent),
      m_workspace(workspace),
      m_directory(directory),
      m_tools(tools),
      m_extensionFolder(std::move(extensionFolder)),
      m_hostPath(std::move(hostPath)),
      m_configHome(std::move(configHome)),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.extensionsetup")))
{
}

// Defined here because the header only forward-declares SerialQueue, and the unique_ptr needs the
// complete type to delete it.
ExtensionSetup::~ExtensionSetup() = default;

std::optional<QString> ExtensionSetup::chooseBrowser(const QStringList& installed,
                                                     const std::optional<QString>& defaultBrowser)
{
    if (installed.isEmpty())
        return std::nullopt;
    // A default browser that isn't among the installed supported ones is passed over, not treated
    // as an error; the first of the list is taken instead.
    if (defaultBrowser && installed.contains(*defaultBrowser))
        return *defaultBrowser;
    return installed.first();
}

std::optional<QString> ExtensionSetup::parseDefaultBrowser(const QString& output)
{
    // Trimming drops the line end the tool prints, so a newline still inside means several lines.
    // "chromium.desktop\n" ends up as "chromium".
    QString id = output.trimmed();
    // One line naming one desktop entry; anything else is no answer.
    if (id.contains(QLatin1Char('\n')) || id.contains(QLatin1Char('/')))
        return std::nullopt;
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(int(qstrlen(".desktop")));
    // Checked after the suffix is cut, so that blank output and a bare ".desktop" both count as no
    // answer.
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

void ExtensionSetup::askDefaultBrowser()
{
    // The answer comes after this method has returned, when the object may already be gone; the
    // guarded pointer lets the callback notice that.
    const QPointer<ExtensionSetup> self(this);
    m_tools.runTool(xdgSettings, {QStringLiteral("get"), QStringLiteral("default-web-browser")},
                    defaultBrowserTimeout, this, [self](std::optional<QString> output) {
                        if (!self)
                            return;
                        // Missing output and output that doesn't parse are treated alike: both
                        // clear a default found earlier.
                        const std::optional<QString> found =
                            output ? parseDefaultBrowser(*output) : std::nullopt;
                        // Compares the default itself, not the resulting choice, so the signal
                        // also goes out when an unsupported default replaces none and
                        // extensionBrowser still returns the same browser.
                        if (found == self->m_defaultBrowser)
                            return;
                        self->m_defaultBrowser = found;
                        Q_EMIT self->browserChanged();
                    });
}

std::optional<QString> ExtensionSetup::extensionBrowser()
{
    // Filled in the order of supportedBrowsers, which chooseBrowser relies on when it falls back
    // to the first entry.
    QStringList installed;
    for (const QString& browser : BrowserBridge::supportedBrowsers()) {
        if (m_workspace.url(browser))
            installed.append(browser);
    }
    return chooseBrowser(installed, m_defaultBrowser);
}

QStringList ExtensionSetup::installedBrowserNames()
{
    QStringList chromium;
    QStringList others;
    // Chromium is recognised by its ids, not by its display name, which the desktop entry decides.
    const QStringList chromiumIDs = LinuxAppIds::expanded({QStringLiteral("org.chromium.Chromium")});
    for (const QString& browser : BrowserBridge::supportedBrowsers()) {
        const std::optional<QUrl> location = m_workspace.url(browser);
        if (!location)
            continue;
        const QString name = m_directory.name(*location).value_or(browser);
        QStringList& list = chromiumIDs.contains(browser) ? chromium : others;
        // Two ids can carry the same display name. It is listed once, in the group of the id met
        // first, so the sentence never names a browser twice.
        if (!chromium.contains(name) && !others.contains(name))
            list.append(name);
    }
    return chromium + others;
}

QString ExtensionSetup::listed(const QStringList& names)
{
    // value(0) gives an empty string for an empty list, whereas constLast below needs at least one
    // name. With A, B and C, the first two are joined to "A, B" and the last is added after " and
    // ".
    if (names.size() <= 1)
        return names.value(0);
    return QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) + tr(" and ")
        + names.constLast();
}

QString ExtensionSetup::folderName() const
{
    // The file name is empty for an empty path and for one that ends in a slash; the fixed name
    // keeps the instructions readable then.
    const QString name = QFileInfo(m_extensionFolder).fileName();
    return name.isEmpty() ? QStringLiteral("chromium") : name;
}

QString ExtensionSetup::steps()
{
    const QStringList names = installedBrowserNames();
    const QString works = names.isEmpty()
        ? tr("It works in Chromium and the browsers built on it; none is installed yet.")
        : tr("It works in %1.").arg(listed(names));
    // names lists all supported browsers found, but this step names just the one that
    // extensionBrowser picks, since that is the one openExtensionsPage starts.
    const QString open = names.isEmpty()
        ? tr("1. Open chrome://extensions in the browser.")
        : tr("1. Open chrome://extensions in %1.").arg(browserName());
    // The empty entry becomes a blank line between the introduction and the numbered steps.
    return QStringList{
        tr("The Pelorin extension tells Pelorin which site you're on, so youtube.com in "
           "Building mode shows the gate. ")
            + works,
        QString(),
        open,
        tr("2. Turn on Developer mode."),
        tr("3. Click Load unpacked and pick the \u201C%1\u201D folder Pelorin shows you.")
            .arg(folderName())}
        .join(QLatin1Char('\n'));
}

QString ExtensionSetup::browserName()
{
    const std::optional<QString> browser = extensionBrowser();
    if (!browser)
        return tr("your browser");
    // Looked up again because extensionBrowser returns just the id, and the entry may have
    // disappeared since.
    const std::optional<QUrl> location = m_workspace.url(*browser);
    if (!location)
        return *browser;
    return m_directory.name(*location).value_or(*browser);
}

QString ExtensionSetup::connectedName(const BrowserBridge::Browser& browser)
{
    const QString fallback = tr("Browser");
    if (!browser.app)
        return fallback;
    // Unlike browserName, this never falls back to the id: an unknown entry and an empty name both
    // give the generic word.
    const std::optional<QUrl> location = m_workspace.url(browser.app->bundleID);
    if (!location)
        return fallback;
    const std::optional<QString> name = m_directory.name(*location);
    return name && !name->isEmpty() ? *name : fallback;
}

void ExtensionSetup::installManifest()
{
    const std::optional<QString> browser = extensionBrowser();
    if (!browser || m_hostPath.isEmpty())
        return;
    // The worker gets its own copies, so it never reads members of this object, which belongs to
    // the main thread.
    const QString configHome = m_configHome;
    const QString hostPath = m_hostPath;
    const QString id = *browser;
    m_queue->run<QString>(
        [configHome, id, hostPath] {
            return NativeHostManifest::installFor(configHome, id, hostPath,
                                                  BrowserBridge::extensionOrigin());
        },
        this,
        [this](QString path) {
            // An empty path is how the worker reports failure. The signal goes out in either case,
            // so a listener waiting for the end of the job hears of it.
            if (path.isEmpty())
                qCWarning(lcExtensionSetup) << "Couldn't write the browser's host manifest";
            Q_EMIT installed(path);
        });
}

void ExtensionSetup::openExtensionsPage()
{
    const std::optional<QString> browser = extensionBrowser();
    if (!browser || !m_workspace.url(*browser))
        return;
    // Copied before the launch, so the address is ready to paste when the browser opens; it stays
    // on the clipboard even if the launch fails.
    if (copyText)
        copyText(QStringLiteral("chrome://extensions"));
    if (!m_directory.launch(*browser))
        qCInfo(lcExtensionSetup) << "The browser didn't start";
}

void ExtensionSetup::showExtensionFolder()
{
    if (m_extensionFolder.isEmpty() || !QFileInfo(m_extensionFolder).isDir())
        return;
    const QString path = QDir::toNativeSeparators(m_extensionFolder);
    QPointer<ExtensionSetup> self(this);
    // The callback holds the path by value and the object through a guarded pointer, so it can run
    // after this method has returned or the object is gone.
    m_directory.reveal(QUrl::fromLocalFile(m_extensionFolder), [self, path](bool shown) {
        if (!shown && self && self->tell)
            self->tell(folderNotShownNotice(path));
    });
    // Done whether or not the folder gets shown: the browser's picker needs the path either way.
    if (copyText)
        copyText(path);
}

Notice ExtensionSetup::folderNotShownNotice(const QString& path)
{
    return Notice{
        QStringLiteral("No file manager could show the extension's folder."),
        QStringLiteral("Its path is on the clipboard, ready to paste into the browser's "
                       "\u201cLoad unpacked\u201d dialog:\n%1")
            .arg(path),
        QStringLiteral("Copy Path"),
        path,
    };
}
