#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Opens one of the program's modules: a library beside the program that brings in what only a
// card or a rare action needs, so that the program neither links nor maps it before that. Opening
// reads the library and its dependencies from disk: call it on a worker, never on the main thread.
class ModuleLoader {
public:
    struct Loaded {
        // The module's object, living on the main thread; nullptr when none could be loaded.
        QObject* instance = nullptr;
        // Why not, for the log.
        QString problem;
    };

    // Where the module `fileName` may be, in order: beside the program (the build tree), in
    // ../lib/pelorin beside it (an installed program), and, unless the program is an installed
    // one, `builtPath`, where this build made it (for the tests, which run from folders of their
    // own).
    static QStringList defaultPaths(const QString& fileName, const QString& builtPath);
    // The modules' folder of an installed program in `programFolder`: ../lib/pelorin beside it.
    static QString installedFolder(const QString& programFolder);
    // Whether `program` is an installed Pelorin (its modules' folder is there), not a build
    // tree's, which keeps its modules beside it. Reads from disk.
    static bool isInstalled(const QString& program);

    // Opens the first of `paths` that exists and loads. Blocks.
    static QString open(const QStringList& paths, QString* problem);
    // The object of a module `open` opened; made on the calling thread and handed to the main
    // thread.
    static Loaded instance(const QString& path);
    // Both: the object of the first module of `paths` that loads.
    static Loaded load(const QStringList& paths);
    // `load`, as the module's interface: nullptr when none loads or another module stands there,
    // with `problem` saying which (`what` names the module meant).
    template <typename Interface>
    static Interface* loadAs(const QStringList& paths, const QString& what, QString* problem)
    {
        const Loaded module = load(paths);
        auto* object = qobject_cast<Interface*>(module.instance);
        if (!object)
            *problem = module.instance ? QStringLiteral("not the %1 module").arg(what)
                                       : module.problem;
        return object;
    }
};
