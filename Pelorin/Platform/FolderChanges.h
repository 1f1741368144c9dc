#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Learns which files changed inside the subfolders of a folder (a folder of project folders),
// so that a reader that looks every few seconds need not look at every file each time. This base
// can't tell: each of its looks says "everything may have changed".
// A watch sees the files directly inside the folder's subfolders, or, `everywhere`, the files
// at every depth below the folder.
class FolderChanges {
public:
    enum class Depth { subfolders, everywhere };

    // Changes under one folder. Made and used on one serial worker queue, never shared.
    class Watch {
    public:
        virtual ~Watch() = default;
        // The paths of the files directly inside the subfolders of the watched folder (at every
        // depth below it, for a watch `everywhere`) that were
        // created, written or touched since the previous call, each once, in no set order; none
        // when that can't be told (the first call, a folder that appeared or went away, changes
        // lost), after which the caller looks at everything.
        virtual std::optional<QStringList> changed() { return std::nullopt; }
    };

    virtual ~FolderChanges() = default;
    // Starts watching `root`, which may not exist yet.
    virtual std::unique_ptr<Watch> watch(const QString& root, Depth depth = Depth::subfolders)
    {
        Q_UNUSED(root);
        Q_UNUSED(depth);
        return std::make_unique<Watch>();
    }

    // Hears of changes to the entries directly inside one folder while it lives.
    class Listening {
    public:
        virtual ~Listening() = default;
    };

    // Calls `changed` on the main thread whenever an entry directly inside `folder` comes, goes,
    // is renamed or has its permissions changed, and when the folder itself appears or goes away
    // (it may not exist yet); a burst of changes is told once. Nothing is told once `context` or
    // the handle is gone. Made on the main thread. This base never tells.
    virtual std::unique_ptr<Listening> listen(const QString& folder, QObject* context,
                                              std::function<void()> changed)
    {
        Q_UNUSED(folder);
        Q_UNUSED(context);
        Q_UNUSED(changed);
        return std::make_unique<Listening>();
    }
    // Whether `listen` tells at all; where it doesn't, a caller keeps looking for itself.
    virtual bool tells() const { return false; }
};
