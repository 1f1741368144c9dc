#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickImageResponse>
#include <QTimer>

class Workspace;

// One app icon asked for by a view: answered on the main thread (the workspace lives there) as
// soon as the app's icon has been read, which happens off the main thread; an unknown app, or
// one whose icon doesn't come within a few seconds, gets an empty image.
class AppIconResponse final : public QQuickImageResponse {
    Q_OBJECT
public:
    // How long an icon is waited for.
    static constexpr int waitMilliseconds = 10000;

    // Made on any thread; it moves itself to the main thread and starts there.
    AppIconResponse(Workspace* workspace, const QString& bundleID, int side);

    QQuickTextureFactory* textureFactory() const override;

private:
    void start();
    // Answers when the icon is there.
    void attempt();
    void finish();

    QPointer<Workspace> m_workspace;
    QString m_bundleID;
    int m_side;
    QImage m_image;
    bool m_finished = false;
    QTimer m_giveUp;
};
