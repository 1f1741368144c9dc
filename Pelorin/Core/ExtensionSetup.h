#pragma once

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/Notice.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppDirectory;
class SerialQueue;
class ToolRunner;
class Workspace;

// Helps the user load the companion extension into a Chromium-family browser: which browser to
// set up (the default one when it is supported, else the first supported one installed), its
// name, the native-messaging manifest that lets it start pelorin-bridge, opening it with the
// extensions page's address on the clipboard, and showing the extension's folder.
// Main thread only; the default browser is asked of the desktop and the manifest written on a
// worker.
class ExtensionSetup : public QObject {
    Q_OBJECT
public:
    // `extensionFolder`: the unpacked extension (empty when there is none); `hostPath`: the
    // pelorin-bridge program (empty when there is none); `configHome`: where the browsers keep
    // their configuration folders.
    ExtensionSetup(Workspace& workspace, AppDirectory& directory, ToolRunner& tools,
                   QString extensionFolder, QString hostPath, QString configHome,
                   QObject* parent = nullptr);
    ~ExtensionSetup() override;

    // The browser to set up among `installed` (supported browsers in their order): the default
    // browser when it is one of them, else the first; nothing when none is installed.
    static std::optional<QString> chooseBrowser(const QStringList& installed,
                                                const std::optional<QString>& defaultBrowser);
    // The desktop-file id in what `xdg-settings get default-web-browser` printed; nothing when
    // it names none.
    static std::optional<QString> parseDefaultBrowser(const QString& output);

    // Asks the desktop for its default web browser; `browserChanged` follows when the answer
    // changes the choice.
    void askDefaultBrowser();
    // The default web browser's desktop-file id, once the desktop has answered.
    const std::optional<QString>& defaultBrowser() const { return m_defaultBrowser; }

    // The browser to set up, from the supported browsers installed now.
    std::optional<QString> extensionBrowser();
    // The names of the supported browsers installed now, as the desktop shows them, Chromium's
    // first (it is the one this system ships).
    QStringList installedBrowserNames();
    // Names in a sentence: "A", "A and B", "A, B and C".
    static QString listed(const QStringList& names);
    // The extension's folder as the browser's folder picker shows it: its own name.
    QString folderName() const;
    // The steps of the set-up, for the settings' alert: the browsers found here, the extensions
    // page, the folder to pick.
    QString steps();
    // Its name as the desktop shows it: "your browser" without one, its id when its entry is
    // gone.
    QString browserName();
    // The name of a connected browser: its app's name, else "Browser".
    QString connectedName(const BrowserBridge::Browser& browser);

    // Writes the native-messaging manifest for `extensionBrowser` on the worker; `installed`
    // follows with the file written. Nothing without a browser or a pelorin-bridge.
    void installManifest();
    // Puts "chrome://extensions" on the clipboard and starts the browser. Nothing (the clipboard
    // untouched) without a browser or when its entry is gone.
    void openExtensionsPage();
    // Shows the extension's folder in the file manager and puts its path on the clipboard, for
    // the browser's folder picker. Nothing when the folder is missing; when no file manager shows
    // it, tells the user `folderNotShownNotice` of the path through `tell`.
    void showExtensionFolder();
    static Notice folderNotShownNotice(const QString& path);

    // Puts plain text on the clipboard; unset: nothing.
    std::function<void(const QString& text)> copyText;
    // Shows the user a notice; unset: it is only logged.
    std::function<void(const Notice&)> tell;

Q_SIGNALS:
    // The default browser became known or changed.
    void browserChanged();
    // The manifest was written (`path`), or couldn't be (empty).
    void installed(const QString& path);

private:
    Workspace& m_workspace;
    AppDirectory& m_directory;
    ToolRunner& m_tools;
    QString m_extensionFolder;
    QString m_hostPath;
    QString m_configHome;
    std::optional<QString> m_defaultBrowser;
    std::unique_ptr<SerialQueue> m_queue;
};
