#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Picture files for the tests of the photo frame.
namespace PictureFiles {

// A picture split in two halves: `first` left, `second` right (or `first` top, `second` bottom).
QImage halves(int width, int height, const QColor& first, const QColor& second, bool sideBySide);
// Writes `image` as a JPEG with an EXIF orientation tag (1 to 8, as cameras write them);
// false when it can't be written.
bool writeJpeg(const QString& path, const QImage& image, int orientation = 1);
// A small progressive JPEG whose frame header claims `width` x `height` pixels.
QByteArray claimingJpeg(int width, int height);
// A progressive JPEG of `components` components (4: CMYK) and `width` x `height` pixels, made of
// `scans` scans of the first component's AC coefficients, all zero (runs of empty blocks): each
// scan is a pass over the whole picture, though the file stays small.
QByteArray scannedJpeg(int width, int height, int components, int scans);
// A grey PNG of `width` x `height` pixels, all black, interlaced (Adam7).
QByteArray interlacedPng(int width, int height);
// A small picture of `format` ("png", "webp") followed by zeros up to `size` bytes, written
// sparse: the file takes a few kilobytes on disk.
bool writeSparse(const QString& path, const char* format, qint64 size);
// Writes `bytes` as they are; false when it can't be written.
bool writeBytes(const QString& path, const QByteArray& bytes);

} // namespace PictureFiles
