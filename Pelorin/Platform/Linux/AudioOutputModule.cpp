/*
 * Loads the audio plugin in two steps. A queued job opens the library, then `opened` gets the
 * plugin's object and checks its type. The state ends at loaded or missing and never goes back, so
 * a failed load isn't tried again.
 */
#include "Pelorin/Platform/Linux/AudioOutputModule.h"

#include "Pelorin/Platform/Linux/AudioOutput.h"
#include "Pelorin/Platform/Linux/ModuleLoader.h"
#include "Pelorin/Platform/Log.h"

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
#ifdef PELORIN_AUDIO_MODULE_BUILD_PATH
    return ModuleLoader::defaultPaths(moduleName, QStringLiteral(PELORIN_AUDIO_MODULE_BUILD_PATH));
#else
    return ModuleLoader::defaultPaths(moduleName, {});
#endif
}

void AudioOutputModule::load()
{
    // A repeated call brings no further `finished`, so check `state()` before waiting for one.
    if (m_state != State::unloaded)
        return;
    m_state = State::loading;
    // The job works on its own copy of the paths and touches no member.
    m_queue.run<Opened>([paths = m_paths] { return open(paths); }, this,
                        [this](const Opened& result) { opened(result); });
}

AudioOutputModule::Opened AudioOutputModule::open(const QStringList& paths)
{
    Opened result;
    result.path = ModuleLoader::open(paths, &result.problem);
    return result;
}

void AudioOutputModule::opened(const Opened& result)
{
    QString problem = result.problem;
    if (!result.path.isEmpty()) {
        const ModuleLoader::Loaded loaded = ModuleLoader::instance(result.path);
        // An object of another type casts to null and counts as missing.
        m_output = qobject_cast<AudioOutput*>(loaded.instance);
        if (!m_output)
            problem = loaded.instance ? QStringLiteral("not the audio output") : loaded.problem;
    }
    // Settled before `finished`, so that its receivers see the final state and output.
    m_state = m_output ? State::loaded : State::missing;
    if (!m_output)
        qCWarning(lcAudio).noquote()
            << "The sounds are off: their audio module can't be loaded:" << Log::priv(problem);
    Q_EMIT finished();
}
