/*
 * Makes pictures whose headers, decoding work or file size can be set freely at little cost,
 * partly through Qt's writers and partly byte by byte. The JPEG and PNG builders return bytes in
 * memory, and writeBytes puts such bytes on disk; writeJpeg and writeSparse take a path and write
 * the file themselves. Hand-made parts go through shared helpers that add the lengths and
 * checksums a decoder checks, with multi-byte numbers big-endian. No state is kept between calls.
 */
#include "Support/PictureFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace PictureFiles {

QImage halves(int width, int height, const QColor& first, const QColor& second, bool sideBySide)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The whole picture starts as `second` and `first` is painted over it, so an odd size gives
    // `second` the spare line: at width 5, `first` has 2 columns and `second` 3.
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
    // A SHORT sits at the front of the four-byte value field, padded behind: orientation 6 becomes
    // 00 06 00 00.
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(2, '\0');
    // A zero offset to the next directory ends the list.
    tiff += QByteArray(4, '\0');
    QByteArray segment = QByteArray("Exif\x00\x00", 6) + tiff;
    // The length counts its own two bytes but not the marker: 6 for "Exif" and 26 of TIFF data
    // give 34.
    const int length = int(segment.size()) + 2;
    // Prepending runs backwards, low byte first and marker last, so that the file reads FF E1 00
    // 22.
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
    // Progressive writing gives the frame the marker FF C2, which the search below relies on.
    writer.setProgressiveScanWrite(true);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    if (!writer.write(image))
        return {};
    // The progressive frame header: marker, length (2), precision (1), height (2), width (2).
    const qsizetype frame = jpeg.indexOf("\xFF\xC2");
    if (frame < 0)
        return {};
    // The size fields alone change, and the coded data stays that of 8 x 8 pixels. Each field
    // holds 16 bits: a width of 40000 is written as 9C 40, and 65535 is the most that fits.
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

namespace {

void putBig(QByteArray& out, quint32 value, int bytes)
{
    // The highest byte goes first: 300 in two bytes is 01 2C. Bits above `bytes` bytes are
    // dropped.
    for (int i = bytes - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
}

QByteArray segment(quint8 marker, const QByteArray& body)
{
    QByteArray out("\xFF", 1);
    out += char(marker);
    // The length includes its own two bytes, so a body can have at most 65533. Scan data that
    // follows a segment is not counted.
    putBig(out, quint32(body.size() + 2), 2);
    return out + body;
}

// Bits into entropy-coded bytes, an 0xFF followed by a stuffed zero, the last byte filled with
// ones.
struct BitWriter {
    QByteArray out;
    // The bits not yet written, fewer than eight between calls; `count` says how many.
    quint32 bits = 0;
    int count = 0;
    void put(quint32 value, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            bits = (bits << 1) | ((value >> i) & 1);
            if (++count == 8)
                flushByte();
        }
    }
    void flushByte()
    {
        out += char(bits);
        // Without the stuffed zero a decoder would take the 0xFF for the start of a marker.
        if (quint8(bits) == 0xFF)
            out += char(0);
        bits = 0;
        count = 0;
    }
    QByteArray finish()
    {
        // Each `put` may flush and set `count` back to 0, which ends the loop; data that already
        // ends on a byte gets no padding.
        while (count != 0)
            put(1, 1);
        return out;
    }
};

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const char* type, const QByteArray& body)
{
    QByteArray out;
    // The length covers the body alone, while the checksum below covers the type as well.
    putBig(out, quint32(body.size()), 4);
    const QByteArray typed = QByteArray(type) + body;
    out += typed;
    putBig(out, crc32(typed), 4);
    return out;
}

} // namespace

QByteArray scannedJpeg(int width, int height, int components, int scans)
{
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray frame;
    frame += char(8);
    putBig(frame, quint32(height), 2);
    putBig(frame, quint32(width), 2);
    frame += char(components);
    for (int c = 1; c <= components; ++c) {
        frame += char(c);
        // Sampling of 1 x 1 for every component, so one block covers 8 x 8 pixels, as the block
        // count below assumes.
        frame += char(0x11);
        frame += char(0);
    }
    jpeg += segment(0xC2, frame);
    // AC table 0: EOB14 (a run of 16384 + 14 bits of empty blocks) as "0", EOB5 as "10".
    QByteArray table(1, char(0x10));
    // How many codes there are of each length from 1 to 16 bits: one of one bit and one of two.
    // The symbols follow in the same order.
    QByteArray counts(16, '\0');
    counts[0] = 1;
    counts[1] = 1;
    table += counts;
    table += char(0xE0);
    table += char(0x50);
    jpeg += segment(0xC4, table);
    // One scan: the first component's AC band, every block empty.
    const QByteArray header("\x01\x01\x00\x01\x3F\x00", 6);
    // Partial blocks count as whole ones: 20 x 10 pixels make 3 x 2 = 6 blocks.
    qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    BitWriter data;
    while (blocks > 0) {
        if (blocks >= 16384) {
            // 14 extra bits add at most 16383 to 16384, hence 32767 a run. 100000 blocks take
            // three such runs and leave 1699 for the shorter code.
            const qint64 run = std::min<qint64>(blocks, 32767);
            data.put(0, 1);
            data.put(quint32(run - 16384), 14);
            blocks -= run;
        } else {
            // Whatever is left, in runs of 32 to 63 (EOB5), then single blocks' worth.
            const qint64 run = std::min<qint64>(blocks, 63);
            data.put(2, 2);
            data.put(quint32(std::max<qint64>(run, 32) - 32), 5);
            // EOB5 can't state a run below 32, so a remainder of 6 is written as 32 and takes the
            // count below zero, which ends the loop.
            blocks -= std::max<qint64>(run, 32);
        }
    }
    const QByteArray scan = segment(0xDA, header) + data.finish();
    // The scan is coded once and repeated, so each round costs few bytes in the file but a full
    // pass over the blocks in a decoder.
    for (int i = 0; i < scans; ++i)
        jpeg += scan;
    jpeg += QByteArray("\xFF\xD9", 2);
    return jpeg;
}

QByteArray interlacedPng(int width, int height)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    putBig(header, quint32(width), 4);
    putBig(header, quint32(height), 4);
    // Eight bits a sample, grey, the standard compression and filter methods, and interlacing on.
    header += QByteArray("\x08\x00\x00\x00\x01", 5);
    png += chunk("IHDR", header);
    // The seven passes' rows, each a filter byte and its pixels, all zero.
    static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 raw = 0;
    for (const auto& pass : passes) {
        // Each pass holds its first column and row, then its steps; the division rounds up. At
        // width 5 the second pass, starting at column 4, has (5 - 4 + 7) / 8 = 1 pixel across.
        const qint64 across = (width - pass[0] + pass[2] - 1) / pass[2];
        const qint64 down = (height - pass[1] + pass[3] - 1) / pass[3];
        // A pass with no pixels has no rows at all, not even filter bytes: at width 1 the second
        // pass is left out.
        if (across > 0 && down > 0)
            raw += down * (1 + across);
    }
    // Zero serves both as the filter byte for "none" and as a black pixel, so one run of zeros is
    // the whole picture. It is held in memory in full before it shrinks.
    const QByteArray compressed = qCompress(QByteArray(qsizetype(raw), '\0'), 9);
    png += chunk("IDAT", compressed.mid(4)); // past qCompress's own length
    png += chunk("IEND", {});
    return png;
}

bool writeSparse(const QString& path, const char* format, qint64 size)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::green);
    if (!image.save(path, format))
        return false;
    QFile file(path);
    // ReadWrite keeps the picture just saved, where WriteOnly would empty the file. `size` must be
    // at least the picture's own length, or the resize cuts into it.
    return file.open(QIODevice::ReadWrite) && file.resize(size);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An existing file is replaced, and a short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace PictureFiles
