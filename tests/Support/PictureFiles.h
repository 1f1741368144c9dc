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
// Writes `bytes` as they are; false when it can't be written.
bool writeBytes(const QString& path, const QByteArray& bytes);

} // namespace PictureFiles
