/*
 * Carries an app id through an image URL: url percent-encodes it, and requestImageResponse decodes
 * it and leaves the wait for the icon to a new AppIconResponse. The engine must have been through
 * install for such URLs to resolve.
 */
#include "Pelorin/UI/Kit/AppIconProvider.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/Kit/AppIconResponse.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QUrl>

AppIconProvider::AppIconProvider(Workspace& workspace) : m_workspace(&workspace)
{
}

QString AppIconProvider::url(const QString& bundleID)
{
    return QStringLiteral("image://") + QString::fromLatin1(providerID) + QLatin1Char('/')
           + QString::fromLatin1(QUrl::toPercentEncoding(bundleID));
}

void AppIconProvider::install(QQmlEngine& engine, Workspace& workspace)
{
    // The engine takes ownership of the provider added here.
    if (!engine.imageProvider(QString::fromLatin1(providerID)))
        engine.addImageProvider(QString::fromLatin1(providerID), new AppIconProvider(workspace));
}

QQuickImageResponse* AppIconProvider::requestImageResponse(const QString& id,
                                                           const QSize& requestedSize)
{
    // Icons are asked for as squares of the longer side, so 32 by 48 gives 48; a size with a
    // missing or zero dimension gives 64.
    const int side = requestedSize.isValid() && !requestedSize.isEmpty()
                         ? qMax(requestedSize.width(), requestedSize.height())
                         : 64;
    return new AppIconResponse(m_workspace.data(), QUrl::fromPercentEncoding(id.toLatin1()),
                               side);
}
