#include "Pelorin/Platform/Linux/SynthesizedSounds.h"

#include "Pelorin/Platform/Linux/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr int sampleRate = 48000;
constexpr double twoPi = 2 * std::numbers::pi;

// A sine partial: frequency ratio to the fundamental, level, and how fast it dies away
// (seconds for the level to fall to 1/e).
struct Partial {
    double ratio;
    double level;
    double decay;
};

// A struck sound: partials over a pitch that may glide, after a short attack.
struct Strike {
    double seconds;
    double frequency;
    double attack;
    std::vector<Partial> partials;
    // The pitch glides from frequency × glide to frequency, with this time constant.
    double glide = 1.0;
    double glideTime = 0.01;
};

QList<float> strike(const Strike& s, int rate)
{
    const int count = static_cast<int>(s.seconds * rate);
    QList<float> out(count, 0.0f);
    std::vector<double> phases(s.partials.size(), 0.0);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double pitch = s.frequency * (1.0 + (s.glide - 1.0) * std::exp(-t / s.glideTime));
        const double attack = s.attack > 0 ? std::min(1.0, t / s.attack) : 1.0;
        double value = 0;
        std::size_t k = 0;
        for (const Partial& p : s.partials) {
            phases[k] += twoPi * pitch * p.ratio / rate;
            value += p.level * std::exp(-t / p.decay) * std::sin(phases[k]);
            ++k;
        }
        out[i] = static_cast<float>(attack * value);
    }
    return out;
}

QList<float> purr(int rate)
{
    // A low hum with a fast flutter, swelling in and out.
    const double seconds = 0.45;
    const int count = static_cast<int>(seconds * rate);
    QList<float> out(count, 0.0f);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += twoPi * 196.0 / rate;
        const double tone =
            std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
        const double flutter = 0.6 + 0.4 * std::sin(twoPi * 26.0 * t);
        const double swell = std::sin(std::numbers::pi * t / seconds);
        out[i] = static_cast<float>(tone * flutter * swell);
    }
    return out;
}

QList<float> withEcho(QList<float> dry, double delay, double level, int rate)
{
    const int offset = static_cast<int>(delay * rate);
    QList<float> out(dry.size() + offset, 0.0f);
    for (qsizetype i = 0; i < dry.size(); ++i) {
        out[i] += dry[i];
        out[i + offset] += static_cast<float>(level * dry[i]);
    }
    return out;
}

// Scaled to a common peak, with a few milliseconds of fade at the end so it stops without a click.
QList<float> finished(QList<float> samples, int rate)
{
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    if (peak <= 0)
        return samples;
    const float gain = 0.8f / peak;
    const qsizetype fade = std::min<qsizetype>(samples.size(), rate / 200);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const qsizetype left = samples.size() - 1 - i;
        const float tail = left < fade ? static_cast<float>(left) / static_cast<float>(fade) : 1.0f;
        samples[i] *= gain * tail;
    }
    return samples;
}

QByteArray pcm16(const QList<float>& samples)
{
    QByteArray data(samples.size() * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(data.data());
    for (qsizetype i = 0; i < samples.size(); ++i)
        out[i] = static_cast<qint16>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return data;
}

// Plays through the audio output module, which the first play loads: a play asked for while it
// loads is played once it is there, unless the sound was stopped since.
class SynthesizedSound final : public SystemSounds::Sound {
public:
    SynthesizedSound(QByteArray data, AudioOutputModule& module)
        : m_data(std::move(data)), m_module(module)
    {
    }

    void stop() override
    {
        m_waiting = false;
        if (m_voice)
            m_voice->stop();
    }

    void setVolume(double volume) override
    {
        m_volume = std::clamp(volume, 0.0, 1.0);
        if (m_voice)
            m_voice->setVolume(m_volume);
    }

    void play() override
    {
        switch (m_module.state()) {
        case AudioOutputModule::State::loaded:
            if (!m_voice) {
                m_voice = m_module.output()->sound(m_data, sampleRate);
                m_voice->setVolume(m_volume);
            }
            m_voice->play();
            return;
        case AudioOutputModule::State::missing:
            return;
        case AudioOutputModule::State::unloaded:
        case AudioOutputModule::State::loading:
            if (!m_waiting) {
                m_waiting = true;
                QObject::connect(&m_module, &AudioOutputModule::finished, &m_context, [this] {
                    if (std::exchange(m_waiting, false))
                        play();
                }, Qt::SingleShotConnection);
            }
            m_module.load();
            return;
        }
    }

private:
    QByteArray m_data;
    AudioOutputModule& m_module;
    double m_volume = 1.0;
    bool m_waiting = false;
    std::unique_ptr<SystemSounds::Sound> m_voice;
    // Ends the wait for the module with this sound.
    QObject m_context;
};

} // namespace

SynthesizedSounds::SynthesizedSounds(QStringList modulePaths) : m_module(std::move(modulePaths)) {}

SynthesizedSounds::~SynthesizedSounds() = default;

std::unique_ptr<SystemSounds::Sound> SynthesizedSounds::load(const QString& name)
{
    const QList<float> made = samples(name, sampleRate);
    if (made.isEmpty())
        return nullptr;
    return std::make_unique<SynthesizedSound>(pcm16(made), m_module);
}

QList<float> SynthesizedSounds::samples(const QString& name, int rate)
{
    if (rate <= 0)
        return {};
    QList<float> raw;
    if (name == QLatin1String("Pop")) {
        // A short, soft pop: a falling tone that is over almost at once.
        raw =
            strike({0.09, 260.0, 0.002, {{1.0, 1.0, 0.018}, {2.0, 0.25, 0.01}}, 2.4, 0.012}, rate);
    } else if (name == QLatin1String("Tink")) {
        // A small, bright tap on metal.
        raw = strike(
            {0.28, 2093.0, 0.001, {{1.0, 1.0, 0.06}, {2.76, 0.35, 0.02}, {5.4, 0.12, 0.01}}}, rate);
    } else if (name == QLatin1String("Glass")) {
        // A struck glass: a clear tone with quicker, inharmonic overtones.
        raw = strike(
            {0.9, 1318.5, 0.002, {{1.0, 1.0, 0.28}, {2.32, 0.4, 0.12}, {4.25, 0.15, 0.05}}}, rate);
    } else if (name == QLatin1String("Hero")) {
        // A bright rising call: two struck tones a fifth apart, the second a moment later.
        const QList<float> low = strike(
            {1.1, 783.99, 0.004, {{1.0, 1.0, 0.35}, {2.0, 0.3, 0.15}, {3.0, 0.1, 0.08}}}, rate);
        const QList<float> high = strike(
            {1.0, 1174.66, 0.004, {{1.0, 1.0, 0.35}, {2.0, 0.3, 0.15}, {3.0, 0.1, 0.08}}}, rate);
        const int offset = static_cast<int>(0.12 * rate);
        raw = QList<float>(std::max(low.size(), high.size() + offset), 0.0f);
        for (qsizetype i = 0; i < low.size(); ++i)
            raw[i] += 0.8f * low[i];
        for (qsizetype i = 0; i < high.size(); ++i)
            raw[i + offset] += 0.8f * high[i];
    } else if (name == QLatin1String("Purr")) {
        raw = purr(rate);
    } else if (name == QLatin1String("Bottle")) {
        // A hollow bloop: a soft onset whose pitch rises into place.
        raw = strike({0.4, 560.0, 0.02, {{1.0, 1.0, 0.11}, {2.0, 0.18, 0.06}}, 0.75, 0.03}, rate);
    } else if (name == QLatin1String("Submarine")) {
        // A sonar ping and its echo.
        const QList<float> ping =
            strike({0.75, 740.0, 0.004, {{1.0, 1.0, 0.2}, {2.0, 0.08, 0.08}}}, rate);
        raw = withEcho(ping, 0.22, 0.35, rate);
    } else {
        return {};
    }
    return finished(std::move(raw), rate);
}
