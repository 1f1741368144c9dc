#include "Pelorin/Platform/Linux/PngImageHandler.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int signatureSize = 8;
// Signature, chunk length and type, then width, height, depth, colour type, compression, filter.
constexpr qsizetype interlaceAt = 8 + 8 + 12;

// The bytes libpng's row reader takes its input from.
struct Source {
    const png_byte* data;
    size_t size;
    size_t at;
};

void readSource(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->size - source->at < count)
        png_error(png, "the picture ends early");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void ignoreWarning(png_structp, png_const_charp) {}

// The running sums of one row of the small picture: every pixel of the large one adds to the
// pixel it falls in.
struct Sums {
    quint64* values;    // four a pixel: blue, green and red weighed by alpha, then alpha
    const int* columns; // the small picture's column of each large column
    int width;          // the large picture's
};

void addRow(const png_byte* row, const Sums& sums)
{
    for (int x = 0; x < sums.width; ++x) {
        const png_byte* pixel = row + 4 * x;
        quint64* sum = sums.values + 4 * sums.columns[x];
        const quint64 alpha = pixel[3];
        sum[0] += pixel[0] * alpha;
        sum[1] += pixel[1] * alpha;
        sum[2] += pixel[2] * alpha;
        sum[3] += alpha;
    }
}

// libpng leaves a reader that fails by jumping back here, past every frame in between: nothing
// in this function or below it owns anything that would need ending.
bool readRows(png_structp png, png_byte* row, Sums sums, int height, int smallHeight,
              void (*flush)(void* context, int smallRow), void* context)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    int current = 0;
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        const int smallRow = int(qint64(y) * smallHeight / height);
        if (smallRow != current) {
            flush(context, current);
            current = smallRow;
        }
        addRow(row, sums);
    }
    flush(context, current);
    return true;
}

// Sets the reader up for 8-bit BGRA (ARGB32 words on a little-endian machine) rows; false when
// the header can't be read or the picture is interlaced.
bool prepareRows(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return false;
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(*width) * 4;
}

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
    // A file past the bound isn't read at all (it may be a small picture followed by a gigabyte
    // of nothing); one that doesn't tell its size is read up to the bound and no further.
    QIODevice* from = device();
    if (!from->isSequential() && from->size() - from->pos() > largestFile) {
        m_ended = true;
        return false;
    }
    m_data.clear();
    while (m_data.size() <= largestFile) {
        const QByteArray part =
            from->read(std::min<qint64>(1 << 20, largestFile + 1 - m_data.size()));
        if (part.isEmpty())
            break;
        m_data += part;
    }
    if (m_data.size() > largestFile) {
        m_ended = true;
        m_data.clear();
        return false;
    }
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
    const QSize whole(int(m_reader->image.width), int(m_reader->image.height));
    const QSize scaled = m_scaledSize;
    if (scaled.isValid() && !scaled.isEmpty() && scaled != whole) {
        // The interlace method is the last byte of the header chunk, which comes first.
        const bool interlaced = m_data.size() > interlaceAt && m_data.at(interlaceAt) != 0;
        if (scaled.width() < whole.width() && scaled.height() < whole.height() && !interlaced
            && Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            QImage small;
            const bool read = readScaled(scaled, &small);
            m_reader.reset();
            m_data.clear();
            m_ended = true;
            if (read)
                *image = small;
            return read;
        }
        m_scaledSize = QSize();
        QImage full;
        if (!read(&full))
            return false;
        *image = full.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return true;
    }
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

bool PngImageHandler::readScaled(const QSize& size, QImage* image)
{
    QImage small;
    if (!allocateImage(size, imageFormat(), &small))
        return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Source source{reinterpret_cast<const png_byte*>(m_data.constData()), size_t(m_data.size()), 0};
    png_set_read_fn(png, &source, readSource);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool read = prepareRows(png, info, &width, &height) && width == m_reader->image.width
        && height == m_reader->image.height;
    if (read) {
        // The small picture's column of each large one, and how many large pixels each small
        // one stands for.
        std::vector<int> columns(width);
        std::vector<int> perColumn(size.width());
        for (png_uint_32 x = 0; x < width; ++x) {
            columns[x] = int(qint64(x) * size.width() / qint64(width));
            ++perColumn[columns[x]];
        }
        std::vector<int> perRow(size.height());
        for (png_uint_32 y = 0; y < height; ++y)
            ++perRow[qint64(y) * size.height() / qint64(height)];
        std::vector<quint64> sums(size_t(size.width()) * 4);
        std::vector<png_byte> row(size_t(width) * 4);
        struct Flush {
            QImage* image;
            std::vector<quint64>* sums;
            const std::vector<int>* perColumn;
            const std::vector<int>* perRow;
        } flush{&small, &sums, &perColumn, &perRow};
        const auto write = [](void* context, int y) {
            const Flush& to = *static_cast<Flush*>(context);
            auto* line = reinterpret_cast<QRgb*>(to.image->scanLine(y));
            for (int x = 0; x < to.image->width(); ++x) {
                quint64* sum = to.sums->data() + 4 * x;
                const quint64 count = quint64((*to.perColumn)[x]) * quint64((*to.perRow)[y]);
                const quint64 alpha = sum[3];
                line[x] = alpha == 0 ? qRgba(0, 0, 0, 0)
                                     : qRgba(int(sum[2] / alpha), int(sum[1] / alpha),
                                             int(sum[0] / alpha), int((alpha + count / 2) / count));
                sum[0] = sum[1] = sum[2] = sum[3] = 0;
            }
        };
        read = readRows(png, row.data(), Sums{sums.data(), columns.data(), int(width)}, int(height),
                        size.height(), write, &flush);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (read)
        *image = small;
    return read;
}

bool PngImageHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ImageFormat || option == ScaledSize;
}

void PngImageHandler::setOption(ImageOption option, const QVariant& value)
{
    if (option == ScaledSize)
        m_scaledSize = value.toSize();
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
