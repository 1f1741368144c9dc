#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The applications installed on this desktop: their desktop entries, by desktop-file id. The
// entries are read in the background; until the first read is done (`isReady`), lookups find
// nothing. Main thread only.
class AppDirectory : public QObject {
    Q_OBJECT
public:
    // An app the desktop's menus show.
    struct Entry {
        QString bundleID;
        QString name; // localised
        bool operator==(const Entry&) const = default;
    };

    using QObject::QObject;

    // Whether the entries have been read at least once.
    virtual bool isReady() const = 0;
    // The location (a file URL) of the app's desktop entry; nothing when none is installed.
    virtual std::optional<QUrl> url(const QString& bundleID) const = 0;
    // The icon of the app whose entry is at `location`, from the icon theme or the entry's own
    // picture; a null icon when it has none, or while its picture is still being read (then
    // `iconsChanged` follows once it has been).
    virtual QIcon icon(const QUrl& location) const = 0;
    // The localised name of the app whose entry is at `location`; nothing when unknown.
    virtual std::optional<QString> name(const QUrl& location) const = 0;
    // The apps shown in menus, in the order the entries were found.
    virtual QList<Entry> installedApps() const = 0;
    // Shows `location` selected in the file manager; the outcome is only logged.
    void reveal(const QUrl& location) { reveal(location, {}); }
    // Shows `location` selected in the file manager; `done`, when given, is called once, later, on
    // the main thread: false when no file manager showed it.
    virtual void reveal(const QUrl& location, std::function<void(bool shown)> done) = 0;
    // Starts the app through its entry (never through a shell); false when it can't be started.
    virtual bool launch(const QString& bundleID) = 0;
    // Opens `urls` with the app, as its entry says to pass them (one start for all of them, or
    // one per file), never through a shell; false when the app has no entry or `urls` is empty.
    virtual bool openWith(const QString& bundleID, const QList<QUrl>& urls) = 0;

Q_SIGNALS:
    // The entries were read (the first time, or again after an install or removal).
    void changed();
    // Icons asked for were read: asked again, they may give what they gave null before.
    void iconsChanged();
};
