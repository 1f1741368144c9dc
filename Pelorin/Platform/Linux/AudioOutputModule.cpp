#include "Pelorin/Platform/Linux/AudioOutputModule.h"

#include "Pelorin/Platform/Linux/AudioOutput.h"
#include "Pelorin/Platform/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

namespace {

PELORIN_LOGGING_CATEGORY(lcAudio, "Sounds")

const QString moduleName = QStringLiteral("pelorin-audio.so");

} // namespace

AudioOutputModule::AudioOutputModule(QStringList paths, QObject* parent)
    : QObject(parent), m_paths(std::move(paths)), m_queue(QStringLiteral("app.pelorin.Sounds"))
{
}

AudioOutputModule::~AudioOutputModule() = default;

QStringList AudioOutputModule::defaultPaths()
{
    QStringList paths;
    if (QCoreApplication::instance()) {
        const QString folder = QCoreApplication::applicationDirPath();
        paths << folder + QLatin1Char('/') + moduleName
              << QFileInfo(folder + QStringLiteral("/../lib/pelorin/") + moduleName)
                     .absoluteFilePath();
    }
#ifdef PELORIN_AUDIO_MODULE_BUILD_PATH
    const QString built = QStringLiteral(PELORIN_AUDIO_MODULE_BUILD_PATH);
    if (!paths.contains(built))
        paths << built;
#endif
    return paths;
}

void AudioOutputModule::load()
{
    if (m_state != State::unloaded)
        return;
    m_state = State::loading;
    m_queue.run<Opened>([paths = m_paths] { return open(paths); }, this,
                        [this](const Opened& result) { opened(result); });
}

AudioOutputModule::Opened AudioOutputModule::open(const QStringList& paths)
{
    QStringList problems;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        QPluginLoader loader(path);
        if (loader.load())
            return {path, {}};
        problems << loader.errorString();
    }
    if (problems.isEmpty())
        problems << QStringLiteral("not found");
    return {{}, problems.join(QStringLiteral("; "))};
}

void AudioOutputModule::opened(const Opened& result)
{
    QString problem = result.problem;
    if (!result.path.isEmpty()) {
        // Already open: this only makes the module's object.
        QPluginLoader loader(result.path);
        m_output = qobject_cast<AudioOutput*>(loader.instance());
        if (!m_output)
            problem = loader.errorString();
    }
    m_state = m_output ? State::loaded : State::missing;
    if (!m_output)
        qCWarning(lcAudio).noquote()
            << "The sounds are off: their audio module can't be loaded:" << Log::priv(problem);
    Q_EMIT finished();
}
