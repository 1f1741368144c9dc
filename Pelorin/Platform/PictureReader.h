#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// Pictures from outside the program (photos, covers, app icons), decoded in a helper process
// (pelorin-picture) that runs with bounds on its memory, its CPU time and its wall-clock time,
// so that no picture, whatever it holds or claims, costs the program more than those: the
// helper's answer is a small raw picture on a pipe, or nothing. Every call blocks until the
// helper is done: call it on a worker, never on the main thread.
class PictureReader {
public:
    // The helper's address space beyond what it takes to start (the decoders' working memory,
    // the file's bytes and the small picture).
    static constexpr qint64 memoryBound = 96LL * 1024 * 1024;
    // CPU time the helper may use, start-up included.
    static constexpr int cpuSeconds = 2;
    // Time the helper may take in all, for a machine under load.
    static constexpr int wallMilliseconds = 10000;
    // Longest edge of a picture asked for.
    static constexpr int largestSide = 2048;

    // The regular file at `path`, at most `side` pixels on its longer edge, upright; none when it
    // holds more than `byteBound` bytes, isn't a regular file, can't be read or is refused.
    static std::optional<QImage> file(const QString& path, int side, qint64 byteBound);
    // The picture in `bytes`, as `file`.
    static std::optional<QImage> bytes(const QByteArray& bytes, int side);
    // Where icons are looked up by name, as QIcon does: a theme and the theme it falls back to,
    // the folders holding themes, and the folders of icons outside any theme.
    struct IconThemes {
        QString theme;
        QString fallbackTheme;
        QStringList themeFolders;
        QStringList fallbackFolders;
        // This program's own, as QIcon has them now (main thread).
        static IconThemes current();
    };
    // The icon `name` looked up in `themes`, drawn `side` pixels on its longer edge.
    static std::optional<QImage> themeIcon(const QString& name, const IconThemes& themes,
                                           int side);

    // Where the helper is: beside the program (a build tree) or in its modules' folder (an
    // installed program); empty when it can't be found.
    static QString helperPath();
};
