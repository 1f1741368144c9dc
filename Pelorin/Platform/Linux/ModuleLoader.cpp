/*
 * Builds the candidate paths of a module, loads the first one that works and hands its root object
 * to the main thread. Loading and making the object use separate QPluginLoader objects on the same
 * path. Qt shares one library per file between them, and destroying a loader doesn't unload it, so
 * the module stays mapped from one step to the next.
 */
#include "Pelorin/Platform/Linux/ModuleLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>
#include <QThread>

QStringList ModuleLoader::defaultPaths(const QString& fileName, const QString& builtPath)
{
    QStringList paths;
    bool installed = false;
    if (QCoreApplication::instance()) {
        const QString folder = QCoreApplication::applicationDirPath();
        paths << folder + QLatin1Char('/') + fileName
              << installedFolder(folder) + QLatin1Char('/') + fileName;
        // The program doesn't move while it runs: looked at once.
        static const bool programInstalled = isInstalled(QCoreApplication::applicationFilePath());
        installed = programInstalled;
    }
    // An installed program takes its own modules only, never those of the tree it was built in.
    if (!installed && !builtPath.isEmpty() && !paths.contains(builtPath))
        paths << builtPath;
    return paths;
}

QString ModuleLoader::installedFolder(const QString& programFolder)
{
    return QFileInfo(programFolder + QStringLiteral("/../lib/pelorin")).absoluteFilePath();
}

bool ModuleLoader::isInstalled(const QString& program)
{
    return QFileInfo(installedFolder(QFileInfo(program).absolutePath())).isDir();
}

QString ModuleLoader::open(const QStringList& paths, QString* problem)
{
    QStringList problems;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        QPluginLoader loader(path);
        if (loader.load())
            return path;
        // A candidate that fails doesn't end the search; its error is reported only if no later
        // one loads.
        problems << loader.errorString();
    }
    if (problems.isEmpty())
        problems << QStringLiteral("not found");
    if (problem)
        *problem = problems.join(QStringLiteral("; "));
    return {};
}

ModuleLoader::Loaded ModuleLoader::instance(const QString& path)
{
    // Already open: this only makes the module's object (once per process).
    QPluginLoader loader(path);
    QObject* object = loader.instance();
    if (!object)
        return {nullptr, loader.errorString()};
    QCoreApplication* app = QCoreApplication::instance();
    // An object can only be pushed away from the thread it lives in. A repeated call gets the same
    // object, which may have moved already, and then leaves it there.
    if (app && object->thread() == QThread::currentThread() && object->thread() != app->thread())
        object->moveToThread(app->thread());
    return {object, {}};
}

ModuleLoader::Loaded ModuleLoader::load(const QStringList& paths)
{
    QString problem;
    const QString path = open(paths, &problem);
    if (path.isEmpty())
        return {nullptr, problem};
    return instance(path);
}
