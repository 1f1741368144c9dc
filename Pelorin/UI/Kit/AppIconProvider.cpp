#include "Pelorin/UI/Kit/AppIconProvider.h"

#include "Pelorin/Core/Workspace.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QThread>
#include <QUrl>

AppIconProvider::AppIconProvider(Workspace& workspace)
    : QQuickImageProvider(QQuickImageProvider::Pixmap), m_workspace(&workspace)
{
}

QString AppIconProvider::url(const QString& bundleID)
{
    return QStringLiteral("image://") + QString::fromLatin1(providerID) + QLatin1Char('/')
           + QString::fromLatin1(QUrl::toPercentEncoding(bundleID));
}

void AppIconProvider::install(QQmlEngine& engine, Workspace& workspace)
{
    if (!engine.imageProvider(QString::fromLatin1(providerID)))
        engine.addImageProvider(QString::fromLatin1(providerID), new AppIconProvider(workspace));
}

QPixmap AppIconProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    const int side = requestedSize.isValid() && !requestedSize.isEmpty()
                         ? qMax(requestedSize.width(), requestedSize.height())
                         : 64;
    QPixmap pixmap;
    if (m_workspace && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        const QString bundleID = QUrl::fromPercentEncoding(id.toLatin1());
        if (const auto icon = m_workspace->icon(bundleID))
            pixmap = icon->pixmap(QSize(side, side));
    }
    if (size)
        *size = pixmap.size();
    return pixmap;
}
