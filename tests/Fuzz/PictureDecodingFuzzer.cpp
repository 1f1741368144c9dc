// Hands arbitrary bytes to the picture helper's decoding, as the helper would: the look at the
// header that refuses costly pictures, then the decoders themselves (the program's PNG reader
// among them) at a small size. Nothing may crash, and what the look lets through must stay
// within the helper's working memory and a short time.
#include "Pelorin/Platform/Linux/PictureHelper/PictureDecoding.h"

#include <QGuiApplication>
#include <QtPlugin>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

Q_IMPORT_PLUGIN(PngImagePlugin)

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const PictureDecoding::Header header = PictureDecoding::header(bytes);
    if (header.width < 0 || header.height < 0 || header.decoderMemory < 0)
        std::abort();
    const QImage image = PictureDecoding::decode(bytes, 64);
    if (!image.isNull() && (image.width() > 64 || image.height() > 64))
        std::abort();
    return 0;
}
