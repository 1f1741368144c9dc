/*
 * Waits for one app icon and hands it over as a texture. The constructor queues start on the
 * application's thread, which listens for the workspace's app changes, starts the timer and makes
 * a first attempt. Each later change repeats the attempt until an icon comes or the time is up,
 * and both ways end in finish.
 */
#include "Pelorin/UI/Kit/AppIconResponse.h"

#include "Pelorin/Core/Workspace.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QThread>

AppIconResponse::AppIconResponse(Workspace* workspace, const QString& bundleID, int side)
    : m_workspace(workspace), m_bundleID(bundleID), m_side(side)
{
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(waitMilliseconds);
    QThread* main = QCoreApplication::instance()->thread();
    if (thread() != main) {
        // The timer is a member without a parent, so moving the response would not take it along.
        m_giveUp.moveToThread(main);
        moveToThread(main);
    }
    QMetaObject::invokeMethod(this, &AppIconResponse::start, Qt::QueuedConnection);
}

QQuickTextureFactory* AppIconResponse::textureFactory() const
{
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}

void AppIconResponse::start()
{
    // A workspace already gone still needs an answer, or the view would wait forever.
    if (!m_workspace) {
        finish();
        return;
    }
    connect(m_workspace.data(), &Workspace::installedAppsChanged, this, &AppIconResponse::attempt);
    connect(&m_giveUp, &QTimer::timeout, this, &AppIconResponse::finish);
    m_giveUp.start();
    attempt();
}

void AppIconResponse::attempt()
{
    if (m_finished || !m_workspace)
        return;
    // Null while the app is unknown (its entry not read yet) or its icon is still being read.
    const std::optional<QIcon> icon = m_workspace->icon(m_bundleID);
    if (!icon || icon->isNull())
        return;
    m_image = icon->pixmap(QSize(m_side, m_side)).toImage();
    finish();
}

void AppIconResponse::finish()
{
    if (m_finished)
        return;
    // Set before the signal, so that a late timeout or app change cannot answer twice.
    m_finished = true;
    m_giveUp.stop();
    if (m_workspace)
        disconnect(m_workspace.data(), nullptr, this, nullptr);
    Q_EMIT finished();
}
