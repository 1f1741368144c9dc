// Compiled with QT_STATICPLUGIN (Pelorin/CMakeLists.txt): a plugin linked into the program
// rather than one loaded from a file.
#include "Pelorin/Platform/Linux/PngImagePlugin.h"

#include "Pelorin/Platform/Linux/PngImageHandler.h"

#include <QIODevice>

QImageIOPlugin::Capabilities PngImagePlugin::capabilities(QIODevice* device,
                                                          const QByteArray& format) const
{
    if (format == "png")
        return CanRead;
    if (format.isEmpty() && device && device->isReadable() && PngImageHandler::canRead(device))
        return CanRead;
    return {};
}

QImageIOHandler* PngImagePlugin::create(QIODevice* device, const QByteArray& format) const
{
    auto* handler = new PngImageHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("png") : format);
    return handler;
}

#include "moc_PngImagePlugin.cpp"
