#pragma once

#include "Pelorin/Platform/Linux/ModeStoreFile.h"

#include <QString>
#include <QStringList>

#include <memory>

// The mode store's module (pelorin-modestore.so, see ModeStoreFile), opened for the store's jobs
// and closed again when it has none, so that SQLite is mapped only while the store works. Opening
// reads the library and SQLite from disk: use it on the store's worker, never on the main thread.
//
// The module is a plain library with one C entry point, opened with dlopen, not a Qt plugin:
// QPluginLoader opens its libraries with QLibrary::PreventUnloadHint (RTLD_NODELETE), so a plugin
// stays mapped for the rest of the run, and Qt keeps its root object and metadata as long. Nothing
// of this library is known to Qt, and nothing made by it outlives `unload()`: the connection is
// deleted first, and what it answered is plain data that Qt Core owns.
class ModeStoreFileModule {
public:
    // `paths`: where the module may be, tried in order.
    explicit ModeStoreFileModule(QStringList paths = defaultPaths());
    ~ModeStoreFileModule(); // unloads

    ModeStoreFileModule(const ModeStoreFileModule&) = delete;
    ModeStoreFileModule& operator=(const ModeStoreFileModule&) = delete;

    // Beside the program (the build tree), in ../lib/pelorin beside it (an installed program),
    // and where this build made it (for the tests, which run from folders of their own).
    static QStringList defaultPaths();

    bool isLoaded() const { return m_library != nullptr; }
    // Opens the first of the paths that is a mode store module, unless one is open; false, with
    // `problem` saying why, when none is. Blocks.
    bool load(QString* problem);
    // A new connection, in place of the one before; nullptr when the module isn't loaded.
    ModeStoreFile* connect();
    // The connection; nullptr when there is none.
    ModeStoreFile* file() const { return m_file.get(); }
    // Deletes the connection; the module stays open.
    void disconnect();
    // Deletes the connection and closes the module.
    void unload();

private:
    QStringList m_paths;
    void* m_library = nullptr;
    ModeStoreFileFactory m_factory = nullptr;
    std::unique_ptr<ModeStoreFile> m_file;
};
