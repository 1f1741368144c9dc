#pragma once

#include "Pelorin/Platform/FolderChanges.h"

// Folder changes from the kernel's inotify: one watch on the folder (subfolders appearing, the
// folder itself going away) and one on each subfolder (files created, written, closed after
// writing, moved in or touched), and on each of theirs for a watch everywhere. A look reads the queued events without waiting; with nothing
// queued it costs one system call. Events that can't be trusted (the queue overflowed, a watch
// couldn't be added) make the next look say "everything may have changed".
// Listening to one folder's entries uses an inotify descriptor of its own, read on the main loop
// as events come; while the folder doesn't exist, its nearest existing parent is watched for it.
class InotifyFolderChanges final : public FolderChanges {
public:
    std::unique_ptr<Watch> watch(const QString& root, Depth depth = Depth::subfolders) override;
    std::unique_ptr<Listening> listen(const QString& folder, QObject* context,
                                      std::function<void()> changed) override;
    bool tells() const override { return true; }
};
