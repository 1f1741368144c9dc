#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The user's Downloads folder as the dock's downloads list reads it: its newest entries, each
// dated by when it came into the folder. Reads the file system: call it off the main thread.
class DownloadsFolder {
public:
    static constexpr int latestCount = 12;

    struct Entry {
        QUrl url;
        QString name;
        // When the entry came into the folder; none when that can't be read.
        std::optional<QDateTime> added;
        // The icon theme's name for the entry's kind (a folder, a text file, …).
        QString iconName;
        QString genericIconName; // the kind's family (any text, any image), when that has none
        bool operator==(const Entry&) const = default;
    };

    // When an entry came into the folder; none when it can't be told.
    using DateReader = std::function<std::optional<QDateTime>(const QFileInfo& entry)>;

    // The folder's path: the desktop's Downloads folder.
    static QString location();

    // Linux keeps no "date added" for a folder's entries. The nearest is the entry's birth time,
    // where the file system records one; else its status-change time, which a move or a copy
    // into the folder sets (a later change of its mode or links sets it too).
    static std::optional<QDateTime> addedDate(const QFileInfo& entry);

    // At most 12 entries of the folder's top level, newest first; hidden entries (names
    // starting with ".") are left out, folders count as entries. Entries of equal date keep
    // the listing's (name) order, and those without a date come last. None when the folder
    // can't be listed (missing, not a folder, not readable).
    static std::optional<QList<Entry>> latest(const QString& folder = location(),
                                              const DateReader& added = addedDate);
};
