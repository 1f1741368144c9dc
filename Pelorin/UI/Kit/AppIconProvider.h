#pragma once

#include <QPointer>
#include <QQuickImageProvider>

class QQmlEngine;
class Workspace;

// Serves app icons to the views as "image://appicon/<percent-encoded app id>", from the
// workspace's icon cache. Requests are answered on the main thread only (the workspace lives
// there); an image asked for asynchronously, or of an unknown app, comes back empty.
class AppIconProvider final : public QQuickImageProvider {
public:
    static constexpr const char* providerID = "appicon";

    explicit AppIconProvider(Workspace& workspace);

    // The image URL under which an app's icon is served.
    static QString url(const QString& bundleID);

    // Adds a provider over `workspace` to `engine` unless it has one already.
    static void install(QQmlEngine& engine, Workspace& workspace);

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QPointer<Workspace> m_workspace;
};
