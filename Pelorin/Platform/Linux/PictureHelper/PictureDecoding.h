#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The decoding that the picture helper (pelorin-picture) runs in its own bounded process: a look
// at the picture's header refuses what would cost more than `workingMemory` or more than a
// bounded number of passes over the picture, before any decoder sees it; then the picture is
// decoded at most `side` pixels on its longer edge.
namespace PictureDecoding {

// What the decoders may take above the helper's own footprint.
constexpr qint64 workingMemory = 32 * 1024 * 1024;
// Passes over the whole picture a JPEG may ask for (each of its scans is one); cameras and
// encoders write at most a dozen.
constexpr int largestScanCount = 64;
// Longest edge that any picture may claim.
constexpr int largestSide = 8192;

// What the header tells of a picture.
struct Header {
    QByteArray format; // "jpeg", "png", or empty for any other
    int width = 0;
    int height = 0;
    bool progressive = false; // JPEG: progressive or multi-scan; PNG: interlaced
    int components = 0;       // JPEG only
    int scans = 0;            // JPEG only
    qint64 decoderMemory = 0; // what decoding it whole takes in the decoders, at least
};

// Reads the header of a JPEG or PNG; a header with no format for anything else (left to the
// reader's own size and the allocation limit).
Header header(const QByteArray& bytes);
// Why the picture is refused before decoding; empty when it may be decoded.
QString refusal(const QByteArray& bytes);
// The picture, at most `side` pixels on its longer edge, upright, premultiplied ARGB; a null
// image when it is refused or can't be read.
QImage decode(const QByteArray& bytes, int side);

} // namespace PictureDecoding
