#pragma once

#include <QImageIOPlugin>

// Built into the program (see main.cpp): PNG pictures are read by `PngImageHandler`, so that
// reading one loads no image format plugin. Writing stays Qt's.
class PngImagePlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "PngImagePlugin.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;
};
