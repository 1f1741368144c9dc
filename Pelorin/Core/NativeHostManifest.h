#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The native-messaging manifest "app.pelorin.bridge.json" by which a Chromium-family browser
// finds and starts pelorin-bridge for the companion extension.
class NativeHostManifest {
public:
    static QString fileName(); // "app.pelorin.bridge.json"
    // The browsers' configuration folders, relative to $XDG_CONFIG_HOME.
    static const QStringList& browserFolders();

    // The manifest, pretty-printed: the host "app.pelorin.bridge" at `hostPath` over stdio,
    // callable by `origin` only.
    static QByteArray content(const QString& hostPath, const QString& origin);

    // Writes the manifest, replacing any earlier one, into the "NativeMessagingHosts" folder of
    // each browser folder that exists under `configHome`; no browser folder is made. Returns the
    // files written. A failed write skips that browser only.
    static QStringList install(const QString& configHome, const QString& hostPath,
                               const QString& origin);

    // The configuration folder (relative to $XDG_CONFIG_HOME) of the browser with desktop-file
    // id `desktopID`; empty for a browser that isn't known here.
    static QString browserFolder(const QString& desktopID);
    // Writes the manifest for that one browser, making its folders when the browser hasn't made
    // them yet (it is about to be set up). The file written; empty when the browser is unknown or
    // the write failed.
    static QString installFor(const QString& configHome, const QString& desktopID,
                              const QString& hostPath, const QString& origin);
};
