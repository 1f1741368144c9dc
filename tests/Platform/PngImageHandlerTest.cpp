/*
 * Checks a PNG reader and its plugin on pictures built in memory, written by Qt's own PNG writer
 * and read back through a QBuffer. One helper draws the sample, one encodes it and one forges the
 * size in the header. The tests compare the pixels with Qt's own reading, feed in broken or
 * oversized data, read a large picture straight into a small size, and ask the plugin which data
 * it takes. Looking at the data must leave the device's position alone, since a later read starts
 * from there.
 */
#include "Pelorin/Platform/Linux/PngImageHandler.h"
#include "Pelorin/Platform/Linux/PngImagePlugin.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtTest>

namespace {

// A picture with every kind of pixel a PNG of `format` can hold: a gradient over all channels,
// and (where there is alpha) fully clear, half clear and opaque parts.
QImage sample(QImage::Format format)
{
    QImage picture(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Columns 0 to 5 are clear, 6 to 17 run from alpha 40 in the top row to 7 × 22 + 40 =
            // 194 in the bottom one, and the rest are opaque.
            const int alpha = x < 6 ? 0 : x < 18 ? 7 * y + 40 : 255;
            // Red reaches 36 × 7 = 252 and green 22 × 11 = 242, so both fit a byte; blue, up to
            // 792, has to wrap.
            picture.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, alpha));
        }
    }
    if (format == QImage::Format_Indexed8) {
        // A palette with a clear entry: PLTE and tRNS chunks.
        QImage indexed(picture.size(), QImage::Format_Indexed8);
        indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0), qRgba(0, 128, 255, 128)});
        for (int y = 0; y < indexed.height(); ++y) {
            // The index steps through the three entries along the diagonals, so clear, opaque and
            // half clear pixels lie side by side.
            for (int x = 0; x < indexed.width(); ++x)
                indexed.setPixel(x, y, (x + y) % 3);
        }
        return indexed;
    }
    // Formats without alpha lose it here, and grey loses its colour, before the picture is
    // encoded.
    return picture.convertToFormat(format);
}

QByteArray png(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(picture);
    return bytes;
}

// `bytes` with the header's width and height set to `size` and its checksum made to fit.
QByteArray withSize(QByteArray bytes, QSize size)
{
    // Writes big-endian, as PNG stores its numbers: 40000 becomes the bytes 00 00 9C 40.
    const auto put32 = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (24 - 8 * i));
    };
    // The 8 bytes of signature, 4 of chunk length and 4 of chunk type put the width at byte 16 and
    // the height at 20. Five more header bytes follow, then the checksum at 29. Both sizes must be
    // written before the checksum is computed over them.
    put32(16, quint32(size.width()));
    put32(20, quint32(size.height()));
    // CRC-32 of the chunk's type and data (bytes 12 to 28).
    quint32 crc = 0xffffffff;
    for (int i = 12; i < 29; ++i) {
        // The cast matters where char is signed: a byte above 127 would otherwise set the upper
        // bits of crc as well.
        crc ^= quint8(bytes[i]);
        // Works through the byte from its lowest bit. 0 - (crc & 1) is all ones when that bit is
        // set and 0 otherwise, so the polynomial is mixed in only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    put32(29, ~crc);
    return bytes;
}

} // namespace

class PngImageHandlerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsWhatQtReads_data();
    void readsWhatQtReads();
    void refusesWhatIsNoPicture_data();
    void refusesWhatIsNoPicture();
    void thePluginAnswersForPngOnly();
    void readsIntoTheScaledSizeAlone_data();
    void readsIntoTheScaledSizeAlone();
};

void PngImageHandlerTest::readsWhatQtReads_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QImage::Format>("expected");

    QTest::newRow("colour and alpha") << sample(QImage::Format_ARGB32) << QImage::Format_ARGB32;
    QTest::newRow("opaque colour") << sample(QImage::Format_RGB32) << QImage::Format_RGB32;
    // Grey comes back as 32-bit colour, so whoever uses the picture meets the same pixel layout as
    // for the other opaque row.
    QTest::newRow("grey") << sample(QImage::Format_Grayscale8) << QImage::Format_RGB32;
    QTest::newRow("16 bits a channel") << sample(QImage::Format_RGBA64) << QImage::Format_ARGB32;
    QTest::newRow("palette with clear entries") << sample(QImage::Format_Indexed8)
                                                << QImage::Format_ARGB32;
    // The pixel at (7, 3) is partly clear, with alpha 7 × 3 + 40 = 61.
    QTest::newRow("one pixel") << sample(QImage::Format_ARGB32).copy(7, 3, 1, 1)
                               << QImage::Format_ARGB32;
}

void PngImageHandlerTest::readsWhatQtReads()
{
    QFETCH(QImage, picture);
    QFETCH(QImage::Format, expected);
    const QByteArray bytes = png(picture);
    // Both readings are brought to ARGB32 before they are compared, so a different storage format
    // does not count as a difference.
    const QImage byQt = QImage::fromData(bytes, "png").convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!byQt.isNull());

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PngImageHandler handler;
    handler.setDevice(&buffer);
    QVERIFY(handler.canRead());
    // canRead() may only peek: bytes it consumed would be missing for the reading below.
    QCOMPARE(buffer.pos(), 0);
    // The size is known before the pixels are read.
    QCOMPARE(handler.option(QImageIOHandler::Size).toSize(), picture.size());
    QImage read;
    QVERIFY(handler.read(&read));
    QCOMPARE(read.format(), expected);
    QCOMPARE(read.size(), picture.size());

    const QImage ours = read.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = byQt.pixel(x, y);
            // Alpha has to match exactly; only the colours are given some room.
            QCOMPARE(qAlpha(a), qAlpha(b));
            // Colour under a clear pixel is never drawn.
            if (qAlpha(a) == 0)
                continue;
            // Collects the largest difference of any channel, so a failure names the worst case
            // and not just the first one.
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Within rounding (16-bit channels come down to 8 bits).
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("off by %1").arg(worst)));
}

void PngImageHandlerTest::refusesWhatIsNoPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("looksLikePng");
    QTest::addColumn<bool>("sizeKnown");

    const QByteArray whole = png(sample(QImage::Format_ARGB32));
    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("a JPEG's start") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10) << false
                                    << false;
    // The signature is enough for canRead(), but the size comes from the header after it.
    QTest::newRow("the signature alone") << whole.left(8) << true << false;
    // The half that is left still holds the whole header, so the size is known although the pixel
    // data break off.
    QTest::newRow("cut off in the pixels") << whole.left(whole.size() / 2) << true << true;
    QByteArray damaged = whole;
    damaged[20] = char(damaged[20] ^ 0x40); // the header's width: its checksum no longer fits
    QTest::newRow("a damaged header") << damaged << true << false;
    // Its header reads, but the picture is more than Qt's readers allow (QImageReader's
    // allocation limit): nothing is allocated for it.
    QTest::newRow("a header claiming 40000 × 40000") << withSize(whole, QSize(40000, 40000)) << true
                                                     << true;
}

void PngImageHandlerTest::refusesWhatIsNoPicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, looksLikePng);
    QFETCH(bool, sizeKnown);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PngImageHandler handler;
    handler.setDevice(&buffer);
    QCOMPARE(handler.canRead(), looksLikePng);
    QCOMPARE(handler.option(QImageIOHandler::Size).isValid(), sizeKnown);
    QImage read;
    // A known size does not promise a picture: 40000 × 40000 pixels at 4 bytes would take 6.4
    // billion bytes.
    QVERIFY(!handler.read(&read));
    // A failed read leaves the caller's image null, even when the data break off midway, so no
    // half-filled picture gets out.
    QVERIFY(read.isNull());
}

void PngImageHandlerTest::readsIntoTheScaledSizeAlone_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("opaque") << QImage::Format_RGB32;
    QTest::newRow("with alpha") << QImage::Format_ARGB32;
    QTest::newRow("grey") << QImage::Format_Grayscale8;
    QTest::newRow("16 bits a channel") << QImage::Format_RGBA64;
}

// A large picture asked for in a small size costs the small size only: it reads under an
// allocation limit that the whole picture is far over, each small pixel the average of its part.
void PngImageHandlerTest::readsIntoTheScaledSizeAlone()
{
    QFETCH(QImage::Format, format);
    QImage picture(4000, 3000, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The red ends in the middle of a block of ten columns: of 2000 to 2009, which become column
    // 200 of the small picture, five are red and five white.
    painter.fillRect(0, 0, 2005, 3000, QColor(200, 30, 30));
    // Painted over the white with the default composition, so it mixes with it and leaves the
    // picture opaque: about (137, 147, 237).
    painter.fillRect(3000, 0, 1000, 1500, QColor(20, 40, 220, 128));
    // The painter has to be done with the picture before it is converted and encoded.
    painter.end();
    QBuffer buffer;
    buffer.setData(png(picture.convertToFormat(format)));
    buffer.open(QIODevice::ReadOnly);
    PngImageHandler handler;
    handler.setDevice(&buffer);
    QVERIFY(handler.supportsOption(QImageIOHandler::ScaledSize));
    handler.setOption(QImageIOHandler::ScaledSize, QSize(400, 300));
    const int limit = QImageReader::allocationLimit();
    // The limit is in megabytes. The whole picture needs 4000 × 3000 × 4 bytes, 48 million, and
    // the small one 480000. It is set only after the encoding, so that it bears on the handler's
    // reading alone.
    QImageReader::setAllocationLimit(8);
    QImage read;
    const bool done = handler.read(&read);
    // The limit holds for the whole process, so it is put back before the result is checked: a
    // failing QVERIFY returns at once and would leave the low limit to the tests that follow.
    QImageReader::setAllocationLimit(limit);
    QVERIFY(done);
    QCOMPARE(read.size(), QSize(400, 300));
    // Passes through the tested format first, so what that format loses, such as colour in grey,
    // is missing on both sides.
    const QImage expected = picture.convertToFormat(format).convertToFormat(QImage::Format_ARGB32);
    // These lie inside the red, white and blue areas, for instance (350, 75) at (3500, 750) of the
    // large picture. The colour is even there, so one large pixel stands for the average of its
    // block.
    for (const QPoint at : {QPoint(100, 150), QPoint(250, 250), QPoint(350, 75)}) {
        const QColor ours = read.pixelColor(at);
        const QColor whole = expected.pixelColor(at * 10);
        QVERIFY2(std::abs(ours.red() - whole.red()) <= 2
                     && std::abs(ours.green() - whole.green()) <= 2
                     && std::abs(ours.blue() - whole.blue()) <= 2
                     && std::abs(ours.alpha() - whole.alpha()) <= 2,
                 qPrintable(ours.name(QColor::HexArgb) + " " + whole.name(QColor::HexArgb)));
    }
    // Where the red part meets the white, the two are averaged.
    int red = 0;
    int green = 0;
    // Sums the 10 × 10 block that becomes the small pixel (200, 150); dividing by its 100 pixels
    // gives the average. For opaque colour that is about 227 red and 142 green.
    for (int y = 1500; y < 1510; ++y) {
        for (int x = 2000; x < 2010; ++x) {
            red += expected.pixelColor(x, y).red();
            green += expected.pixelColor(x, y).green();
        }
    }
    const QColor edge = read.pixelColor(200, 150);
    QVERIFY2(std::abs(edge.red() - red / 100) <= 2 && std::abs(edge.green() - green / 100) <= 2,
             qPrintable(edge.name()));
}

void PngImageHandlerTest::thePluginAnswersForPngOnly()
{
    PngImagePlugin plugin;
    QBuffer pngBytes;
    pngBytes.setData(png(sample(QImage::Format_RGB32)));
    pngBytes.open(QIODevice::ReadOnly);
    QBuffer otherBytes;
    otherBytes.setData("GIF89a and so on");
    otherBytes.open(QIODevice::ReadOnly);

    QCOMPARE(plugin.capabilities(&pngBytes, "png"), QImageIOPlugin::CanRead);
    QCOMPARE(plugin.capabilities(&otherBytes, "gif"), QImageIOPlugin::Capabilities());
    // Asked by content alone.
    QCOMPARE(plugin.capabilities(&pngBytes, QByteArray()), QImageIOPlugin::CanRead);
    // With no format named, the content alone decides, and a GIF's start must be turned down.
    QCOMPARE(plugin.capabilities(&otherBytes, QByteArray()), QImageIOPlugin::Capabilities());
    // Two questions about this buffer have not moved it, so the handler created next still finds
    // the signature.
    QCOMPARE(pngBytes.pos(), 0);

    // The caller owns the handler that create() returns. The buffer is declared earlier and so
    // outlives it.
    std::unique_ptr<QImageIOHandler> handler(plugin.create(&pngBytes, "png"));
    QImage read;
    QVERIFY(handler->read(&read));
    QCOMPARE(read.size(), QSize(37, 23));
}

QTEST_GUILESS_MAIN(PngImageHandlerTest)
#include "PngImageHandlerTest.moc"
