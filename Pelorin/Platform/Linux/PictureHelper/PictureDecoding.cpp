#include "Pelorin/Platform/Linux/PictureHelper/PictureDecoding.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <limits>

namespace PictureDecoding {

namespace {

int be16(const QByteArray& bytes, qsizetype at)
{
    return (quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1));
}

quint32 be32(const QByteArray& bytes, qsizetype at)
{
    return (quint32(be16(bytes, at)) << 16) | quint32(be16(bytes, at + 2));
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// A JPEG's frame header and scans: its markers are walked, and each scan's entropy-coded data is
// skipped to the next marker.
Header jpegHeader(const QByteArray& bytes)
{
    Header header;
    header.format = "jpeg";
    struct Component {
        int h = 1;
        int v = 1;
    };
    std::vector<Component> components;
    qsizetype at = 2;
    const qsizetype size = bytes.size();
    while (at + 4 <= size) {
        if (quint8(bytes.at(at)) != 0xFF) {
            ++at;
            continue;
        }
        const int marker = quint8(bytes.at(at + 1));
        if (marker == 0xFF || marker == 0x00 || marker == 0x01
            || (marker >= 0xD0 && marker <= 0xD7)) {
            ++at;
            continue;
        }
        if (marker == 0xD9)
            break;
        const int length = be16(bytes, at + 2);
        if (length < 2 || at + 2 + length > size)
            break;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 8 && components.empty()) {
            header.height = be16(bytes, at + 5);
            header.width = be16(bytes, at + 7);
            header.components = quint8(bytes.at(at + 9));
            // Progressive frames: SOF2, SOF6, SOF10, SOF14.
            header.progressive = (marker & 0x03) == 0x02;
            for (int c = 0; c < header.components && at + 10 + 3 * c + 2 <= at + 2 + length; ++c) {
                const int factors = quint8(bytes.at(at + 11 + 3 * c));
                components.push_back({std::max(1, factors >> 4), std::max(1, factors & 0x0F)});
            }
        }
        at += 2 + length;
        if (marker == 0xDA) {
            ++header.scans;
            // Entropy-coded data up to the next marker that isn't a stuffed byte or a restart.
            while (at + 1 < size) {
                if (quint8(bytes.at(at)) == 0xFF) {
                    const int next = quint8(bytes.at(at + 1));
                    if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF)
                        break;
                }
                ++at;
            }
        }
    }
    if (header.scans > 1)
        header.progressive = true;
    if (header.progressive && header.width > 0 && header.height > 0 && !components.empty()) {
        // A picture in several scans is held whole as coefficients: 64 of 2 bytes a block, for
        // each component at its own sampling.
        int hMax = 1;
        int vMax = 1;
        for (const Component& c : components) {
            hMax = std::max(hMax, c.h);
            vMax = std::max(vMax, c.v);
        }
        for (const Component& c : components) {
            const qint64 across = ceilDiv(ceilDiv(qint64(header.width) * c.h, hMax), 8);
            const qint64 down = ceilDiv(ceilDiv(qint64(header.height) * c.v, vMax), 8);
            header.decoderMemory += ceilDiv(across, c.h) * c.h * ceilDiv(down, c.v) * c.v * 128;
        }
    }
    return header;
}

Header pngHeader(const QByteArray& bytes)
{
    Header header;
    header.format = "png";
    // Signature, then the header chunk: length, type, width, height, depth, colour type,
    // compression, filter, interlace.
    if (bytes.size() < 8 + 8 + 13 || bytes.mid(12, 4) != "IHDR")
        return header;
    const quint32 width = be32(bytes, 16);
    const quint32 height = be32(bytes, 20);
    header.width = int(std::min<quint32>(width, 0x7FFFFFFF));
    header.height = int(std::min<quint32>(height, 0x7FFFFFFF));
    header.progressive = bytes.at(28) != 0;
    // Rows are read one at a time into the small picture, unless the picture is interlaced:
    // then it is read whole, four bytes a pixel.
    if (header.progressive) {
        // Both sides are below 2^31, so their product fits; four times it may not.
        const qint64 pixels = qint64(header.width) * header.height;
        header.decoderMemory = pixels > std::numeric_limits<qint64>::max() / 4
            ? std::numeric_limits<qint64>::max()
            : pixels * 4;
    }
    return header;
}

} // namespace

Header header(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8"))
        return jpegHeader(bytes);
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return pngHeader(bytes);
    return {};
}

QString refusal(const QByteArray& bytes)
{
    const Header seen = header(bytes);
    if (seen.format.isEmpty())
        return {};
    if (seen.width <= 0 || seen.height <= 0)
        return QStringLiteral("no size");
    if (std::max(seen.width, seen.height) > largestSide)
        return QStringLiteral("larger than %1 pixels").arg(largestSide);
    if (seen.scans > largestScanCount)
        return QStringLiteral("%1 scans").arg(seen.scans);
    if (seen.decoderMemory > workingMemory)
        return QStringLiteral("%1 MiB to decode").arg(seen.decoderMemory >> 20);
    return {};
}

QImage decode(const QByteArray& bytes, int side)
{
    if (side <= 0 || !refusal(bytes).isEmpty())
        return {};
    const QByteArray format = header(bytes).format;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader::setAllocationLimit(int(workingMemory >> 20));
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > largestSide)
        return {};
    // A vector picture is drawn at the size asked for, larger or smaller.
    const bool vector = reader.format() == "svg" || reader.format() == "svgz";
    // Readers of other kinds decode the whole picture before it is made small (a vector picture
    // is drawn at the small size).
    if (format.isEmpty() && !vector
        && (!size.isValid() || qint64(size.width()) * size.height() * 4 > workingMemory))
        return {};
    if (size.isValid() && (vector || std::max(size.width(), size.height()) > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A reader that knew no size beforehand gave the whole picture.
    if (std::max(image.width(), image.height()) > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace PictureDecoding
