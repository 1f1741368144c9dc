#pragma once

#include <QString>
#include <QStringList>

// Pelorin's own data folder ($XDG_DATA_HOME/Pelorin), private to the user.
class ApplicationSupport {
public:
    // The folder, created on demand with mode 0700 (an existing folder is tightened to 0700).
    // Empty when it can't be made.
    static QString directory();
    // Where that folder is, without making it; empty when there is no place for it.
    static QString location();
    // A file in that folder; empty when the folder can't be made.
    static QString filePath(const QString& name);
    // Where an unreadable file at `path` is set aside: "<path>.unreadable-<date and time>", with a
    // number added while that name (or it with one of `suffixes`) is taken.
    static QString asideName(const QString& path, const QStringList& suffixes = {});
};
