#pragma once

#include <QPointer>
#include <QQuickImageProvider>

class QQmlEngine;
class Workspace;

// Serves app icons to the views as "image://appicon/<percent-encoded app id>", from the
// workspace's icon cache. Each request is answered on the main thread (the workspace lives there)
// once the app's icon has been read, which happens off it (`AppIconResponse`).
class AppIconProvider final : public QQuickAsyncImageProvider {
public:
    static constexpr const char* providerID = "appicon";

    explicit AppIconProvider(Workspace& workspace);

    // The image URL under which an app's icon is served.
    static QString url(const QString& bundleID);

    // Adds a provider over `workspace` to `engine` unless it has one already.
    static void install(QQmlEngine& engine, Workspace& workspace);

    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

private:
    QPointer<Workspace> m_workspace;
};
