#include "Pelorin/Platform/Linux/PngImageHandler.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

#include <png.h>

#include <limits>


namespace {

constexpr int signatureSize = 8;

// A libpng reader over bytes in memory; its state goes with it.
struct PngReader {
    png_image image{};

    explicit PngReader(const QByteArray& data)
    {
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, data.constData(), size_t(data.size()));
        // 16-bit values that name no gamma are sRGB, as Qt's own reader takes them (libpng
        // would take them for linear light and brighten them).
        image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    }
    ~PngReader() { png_image_free(&image); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool failed() const { return PNG_IMAGE_FAILED(image); }
};

} // namespace

bool PngImageHandler::canRead(QIODevice* device)
{
    if (!device)
        return false;
    const QByteArray start = device->peek(signatureSize);
    return start.size() == signatureSize
        && png_sig_cmp(reinterpret_cast<png_const_bytep>(start.constData()), 0, signatureSize) == 0;
}

bool PngImageHandler::canRead() const
{
    if (m_failed || !canRead(device()))
        return false;
    setFormat("png");
    return true;
}

bool PngImageHandler::readHeader() const
{
    if (m_header)
        return true;
    if (m_failed || !device())
        return false;
    m_data = device()->readAll();
    PngReader reader(m_data);
    if (reader.failed() || reader.image.width == 0 || reader.image.height == 0
        || reader.image.width > quint32(std::numeric_limits<int>::max())
        || reader.image.height > quint32(std::numeric_limits<int>::max())) {
        m_failed = true;
        m_data.clear();
        return false;
    }
    m_header = Header{QSize(int(reader.image.width), int(reader.image.height)),
                      (reader.image.format & PNG_FORMAT_FLAG_ALPHA) != 0};
    return true;
}

bool PngImageHandler::read(QImage* image)
{
    if (!image || !readHeader())
        return false;
    PngReader reader(m_data);
    if (reader.failed())
        return false;
    // QImage keeps 0xAARRGGBB words: B, G, R, A in memory on a little-endian machine.
    reader.image.format =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    // Within the size Qt's readers allow a picture (QImageReader::allocationLimit).
    QImage decoded;
    if (!allocateImage(m_header->size,
                       m_header->hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
                       &decoded)) {
        m_failed = true;
        return false;
    }
    // Opaque pictures get alpha 255 in every pixel, as RGB32 wants.
    if (!png_image_finish_read(&reader.image, nullptr, decoded.bits(),
                               png_int_32(decoded.bytesPerLine()), nullptr)) {
        m_failed = true;
        return false;
    }
    m_data.clear();
    *image = decoded;
    return true;
}

bool PngImageHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ImageFormat;
}

QVariant PngImageHandler::option(ImageOption option) const
{
    if (!readHeader())
        return {};
    if (option == Size)
        return m_header->size;
    if (option == ImageFormat)
        return int(m_header->hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return {};
}
