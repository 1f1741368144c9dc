#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>

#include <optional>

class QIODevice;

// Reads PNG pictures with libpng. Qt asks every image format plugin it has whether it reads a
// format that no plugin names before it falls back on its own PNG reader; answering for PNG
// ourselves spares loading all of them (and the TIFF, WebP, JPEG and MNG libraries they bring)
// for the first app icon. The picture comes out 8 bits a channel, with alpha when it has any.
class PngImageHandler final : public QImageIOHandler {
public:
    // Whether `device` starts with a PNG signature; its position is kept.
    static bool canRead(QIODevice* device);

    bool canRead() const override;
    bool read(QImage* image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;

private:
    // The header read so far: the picture's size and whether it has alpha.
    struct Header {
        QSize size;
        bool hasAlpha = false;
    };
    bool readHeader() const;

    mutable QByteArray m_data;
    mutable std::optional<Header> m_header;
    mutable bool m_failed = false;
};
