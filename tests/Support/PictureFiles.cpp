#include "Support/PictureFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

namespace PictureFiles {

QImage halves(int width, int height, const QColor& first, const QColor& second, bool sideBySide)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(second);
    QPainter painter(&image);
    if (sideBySide)
        painter.fillRect(0, 0, width / 2, height, first);
    else
        painter.fillRect(0, 0, width, height / 2, first);
    return image;
}

bool writeJpeg(const QString& path, const QImage& image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 95) || !jpeg.startsWith("\xFF\xD8"))
        return false;

    // An APP1 segment right after the start-of-image marker: "Exif", then a big-endian TIFF
    // header and one directory holding the orientation (tag 0x0112, one SHORT).
    QByteArray tiff = QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');
    QByteArray segment = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = int(segment.size()) + 2;
    segment.prepend(char(length & 0xFF));
    segment.prepend(char(length >> 8));
    segment.prepend("\xFF\xE1");
    jpeg.insert(2, segment);
    return writeBytes(path, jpeg);
}

QByteArray claimingJpeg(int width, int height)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    if (!writer.write(image))
        return {};
    // The progressive frame header: marker, length (2), precision (1), height (2), width (2).
    const qsizetype frame = jpeg.indexOf("\xFF\xC2");
    if (frame < 0)
        return {};
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace PictureFiles
