#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>

#include <memory>

class QIODevice;

// Reads PNG pictures with libpng. Qt asks every image format plugin it has whether it reads a
// format that no plugin names before it falls back on its own PNG reader; answering for PNG
// ourselves spares loading all of them (and the TIFF, WebP, JPEG and MNG libraries they bring)
// for the first app icon. The picture comes out 8 bits a channel, with alpha when it has any.
class PngImageHandler final : public QImageIOHandler {
public:
    PngImageHandler();
    ~PngImageHandler() override;

    // Whether `device` starts with a PNG signature; its position is kept.
    static bool canRead(QIODevice* device);

    bool canRead() const override;
    bool read(QImage* image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;

private:
    struct Reader;
    // Reads the whole picture in and its header; the reader then stands ready for the pixels.
    bool readHeader() const;
    QImage::Format imageFormat() const;

    mutable QByteArray m_data;
    mutable std::unique_ptr<Reader> m_reader;
    // Refused, or read once already.
    mutable bool m_ended = false;
};
