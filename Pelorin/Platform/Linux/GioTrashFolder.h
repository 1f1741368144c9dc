#pragma once

#include "Pelorin/Platform/TrashFolder.h"

#include <QString>

#include <memory>

class SerialQueue;
typedef struct _GFileMonitor GFileMonitor;

// The freedesktop Trash through GIO. With GVfs's trash backend it is trash:/// (every volume's
// Trash, as file managers show it); without it, the home volume's Trash folder
// ($XDG_DATA_HOME/Trash), which g_file_trash fills either way. Counting, emptying and moving run
// on the queue "app.pelorin.trash"; a directory monitor reports changes.
class GioTrashFolder final : public TrashFolder {
    Q_OBJECT
public:
    explicit GioTrashFolder(QObject* parent = nullptr);
    ~GioTrashFolder() override;

    void count(std::function<void(std::optional<qint64> items)> done) override;
    void empty(std::function<void(bool emptied)> done) override;
    void moveToTrash(const QList<QUrl>& files, std::function<void(int moved)> done) override;
    void open(std::function<void(bool shown)> done) override;
    // True while the directory monitor runs.
    bool followsChanges() const override { return m_monitor != nullptr; }

    // Whether GVfs's trash:/// is used rather than the home Trash folder.
    bool usesTrashScheme() const { return m_usesTrashScheme; }

private:
    bool m_usesTrashScheme = false;
    // $XDG_DATA_HOME/Trash
    QString m_homeTrash;
    std::unique_ptr<SerialQueue> m_queue;
    GFileMonitor* m_monitor = nullptr;
};
