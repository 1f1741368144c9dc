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
};
