#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

// The user's Trash: how many items it holds, moving files into it, emptying it and showing it.
// The slow work runs off the main thread; every completion is called on the main thread, and
// never once the Trash folder object is gone.
class TrashFolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Counts the items in the Trash; nothing when it can't be read.
    virtual void count(std::function<void(std::optional<qint64> items)> done) = 0;
    // Deletes everything in the Trash for good; false when something could not be deleted.
    virtual void empty(std::function<void(bool emptied)> done) = 0;
    // Moves local files into the Trash; gives how many were moved.
    virtual void moveToTrash(const QList<QUrl>& files, std::function<void(int moved)> done) = 0;
    // Shows the Trash in the file manager; `done` gets false when no app could show it.
    virtual void open(std::function<void(bool shown)> done) = 0;
    // Whether `changed` is sent for every change of what the Trash holds; when not, a change is
    // only seen by counting again.
    virtual bool followsChanges() const { return false; }

Q_SIGNALS:
    // What the Trash holds may have changed.
    void changed();
};
