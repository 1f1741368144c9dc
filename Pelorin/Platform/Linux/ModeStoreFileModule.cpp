#include "Pelorin/Platform/Linux/ModeStoreFileModule.h"

#include "Pelorin/Platform/Linux/ModuleLoader.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

const QString moduleName = QStringLiteral("pelorin-modestore.so");

QString lastError()
{
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}

} // namespace

ModeStoreFileModule::ModeStoreFileModule(QStringList paths) : m_paths(std::move(paths)) {}

ModeStoreFileModule::~ModeStoreFileModule()
{
    unload();
}

QStringList ModeStoreFileModule::defaultPaths()
{
#ifdef PELORIN_MODESTORE_MODULE_BUILD_PATH
    return ModuleLoader::defaultPaths(moduleName,
                                      QStringLiteral(PELORIN_MODESTORE_MODULE_BUILD_PATH));
#else
    return ModuleLoader::defaultPaths(moduleName, {});
#endif
}

bool ModeStoreFileModule::load(QString* problem)
{
    if (m_library)
        return true;
    QStringList problems;
    for (const QString& path : std::as_const(m_paths)) {
        if (!QFileInfo::exists(path))
            continue;
        // Every symbol now, so that a module that can't work fails here and not within a job.
        void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            problems << lastError();
            continue;
        }
        auto factory = reinterpret_cast<ModeStoreFileFactory>(
            dlsym(library, PELORIN_MODE_STORE_FILE_FACTORY));
        // A module of another build answers nothing for our version.
        const std::unique_ptr<ModeStoreFile> probe(
            factory ? factory(ModeStoreFile::interfaceVersion) : nullptr);
        if (!probe) {
            dlclose(library);
            problems << QStringLiteral("not the mode store module");
            continue;
        }
        m_library = library;
        m_factory = factory;
        return true;
    }
    if (problems.isEmpty())
        problems << QStringLiteral("not found");
    if (problem)
        *problem = problems.join(QStringLiteral("; "));
    return false;
}

ModeStoreFile* ModeStoreFileModule::connect()
{
    m_file.reset();
    if (m_factory)
        m_file.reset(m_factory(ModeStoreFile::interfaceVersion));
    return m_file.get();
}

void ModeStoreFileModule::disconnect()
{
    m_file.reset();
}

void ModeStoreFileModule::unload()
{
    m_file.reset();
    m_factory = nullptr;
    if (m_library)
        dlclose(m_library);
    m_library = nullptr;
}
