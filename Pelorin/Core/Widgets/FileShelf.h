#pragma once

#include "Pelorin/Core/SafeFileWriter.h"

#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class AppDirectory;
class UrlOpener;

// The shelf widget's files: local files and folders the user parked on the shelf, newest first,
// kept in "Shelf.json" in the Application Support folder as a JSON array of plain paths. The
// list is read at once when the shelf is made (its first `limit` entries); the entries whose
// file is gone leave it once they are looked up in the background. Every change is written at
// once, atomically, on the worker "app.pelorin.shelf". A file that can't be read starts the shelf
// empty and is set aside before anything is written in its place. Main thread only.
class FileShelf final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QUrl> files READ files NOTIFY filesChanged)

public:
    // The most entries an addition leaves on the shelf.
    static constexpr int limit = 30;

    // `path` empty: "Shelf.json" in the Application Support folder.
    FileShelf(AppDirectory& fileManager, UrlOpener& opener, const QString& path = {},
              QObject* parent = nullptr);
    ~FileShelf() override; // waits for the writes

    // The shelved files as file URLs, newest first.
    const QList<QUrl>& files() const { return m_files; }

    // Shelves dropped items: the local files among them, in their order and each once, go to
    // the front (one already shelved moves there with them); the oldest fall off past `limit`. Nothing changes
    // when none is a local file or every one is shelved already.
    Q_INVOKABLE void add(const QList<QUrl>& urls);
    // Takes every entry equal to `url` off the shelf; tells and writes even when none was.
    Q_INVOKABLE void remove(const QUrl& url);
    // Drops the entries whose file or folder is gone; writes only when one was.
    Q_INVOKABLE void prune();
    // Empties the shelf.
    Q_INVOKABLE void clear();
    // Opens a file in its default app, or a folder in the file manager.
    Q_INVOKABLE void open(const QUrl& url);
    // Shows the entry selected in the file manager, or, where none can, opens its folder.
    Q_INVOKABLE void reveal(const QUrl& url);

    // Waits until every write asked for so far has run.
    void flush();

    // The file URL a dropped item stands for, "." and ".." resolved; nothing for anything but a
    // file on this machine.
    static std::optional<QUrl> standardized(const QUrl& url);
    // Whether a file or folder is at the URL's path now.
    static bool exists(const QUrl& url);
    // The entries of `files` that exist now, in their order.
    static QList<QUrl> existing(const QList<QUrl>& files);
    // The shelf a stored document gives: its first `limit` paths as file URLs; none when it
    // isn't an array of absolute paths.
    static std::optional<QList<QUrl>> storedFiles(const QJsonDocument& document);

Q_SIGNALS:
    void filesChanged();

private:
    void load();
    void save();
    void setFiles(const QList<QUrl>& files);

    AppDirectory& m_fileManager;
    UrlOpener& m_opener;
    QList<QUrl> m_files;
    SafeFileWriter m_file;
};
