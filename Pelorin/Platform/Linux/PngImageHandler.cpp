#include "Pelorin/Platform/Linux/PngImageHandler.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

#include <png.h>

#include <limits>

namespace {

constexpr int signatureSize = 8;

} // namespace

// libpng's reader over the bytes in memory; its state goes with it.
struct PngImageHandler::Reader {
    png_image image{};

    explicit Reader(const QByteArray& data)
    {
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, data.constData(), size_t(data.size()));
        // 16-bit values that name no gamma are sRGB, as Qt's own reader takes them (libpng
        // would take them for linear light and brighten them).
        image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    }
    ~Reader() { png_image_free(&image); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool failed() const { return PNG_IMAGE_FAILED(image); }
};

PngImageHandler::PngImageHandler() = default;
PngImageHandler::~PngImageHandler() = default;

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
    if (m_ended || !canRead(device()))
        return false;
    setFormat("png");
    return true;
}

bool PngImageHandler::readHeader() const
{
    if (m_reader)
        return true;
    if (m_ended || !device())
        return false;
    m_data = device()->readAll();
    auto reader = std::make_unique<Reader>(m_data);
    if (reader->failed() || reader->image.width == 0 || reader->image.height == 0
        || reader->image.width > quint32(std::numeric_limits<int>::max())
        || reader->image.height > quint32(std::numeric_limits<int>::max())) {
        m_ended = true;
        m_data.clear();
        return false;
    }
    m_reader = std::move(reader);
    return true;
}

QImage::Format PngImageHandler::imageFormat() const
{
    return (m_reader->image.format & PNG_FORMAT_FLAG_ALPHA) ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32;
}

bool PngImageHandler::read(QImage* image)
{
    if (!image || !readHeader())
        return false;
    // Within the size Qt's readers allow a picture (QImageReader::allocationLimit).
    QImage decoded;
    const bool allocated = allocateImage(
        QSize(int(m_reader->image.width), int(m_reader->image.height)), imageFormat(), &decoded);
    // QImage keeps 0xAARRGGBB words: B, G, R, A in memory on a little-endian machine. Opaque
    // pictures get alpha 255 in every pixel, as RGB32 wants.
    m_reader->image.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    const bool read = allocated
        && png_image_finish_read(&m_reader->image, nullptr, decoded.bits(),
                                 png_int_32(decoded.bytesPerLine()), nullptr);
    // The reader is spent either way.
    m_reader.reset();
    m_data.clear();
    m_ended = true;
    if (!read)
        return false;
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
        return QSize(int(m_reader->image.width), int(m_reader->image.height));
    if (option == ImageFormat)
        return int(imageFormat());
    return {};
}
