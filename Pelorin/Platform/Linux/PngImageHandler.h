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
// Asked for a smaller size, it reads the picture a row at a time into that size (each pixel the
// average of the ones it stands for), so that only the small picture is ever held; an interlaced
// picture, whose rows come in passes, is read whole and then scaled.
class PngImageHandler final : public QImageIOHandler {
public:
    // The most bytes a PNG file may hold; a larger one is not read.
    static constexpr qint64 largestFile = 64 * 1024 * 1024;

    PngImageHandler();
    ~PngImageHandler() override;

    // Whether `device` starts with a PNG signature; its position is kept.
    static bool canRead(QIODevice* device);

    bool canRead() const override;
    bool read(QImage* image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant& value) override;

private:
    struct Reader;
    // Reads the whole picture in and its header; the reader then stands ready for the pixels.
    bool readHeader() const;
    QImage::Format imageFormat() const;
    // The picture read row by row into `size`, smaller than it on both edges; false when it
    // can't be read.
    bool readScaled(const QSize& size, QImage* image);

    mutable QByteArray m_data;
    mutable std::unique_ptr<Reader> m_reader;
    // Refused, or read once already.
    mutable bool m_ended = false;
    QSize m_scaledSize;
};
