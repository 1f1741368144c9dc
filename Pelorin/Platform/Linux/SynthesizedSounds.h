#pragma once

#include "Pelorin/Platform/Linux/AudioOutputModule.h"
#include "Pelorin/Platform/SystemSounds.h"

#include <QList>
#include <QStringList>

// Pelorin's own cue sounds, made in code, so that no sound theme or decoder is needed: "Pop",
// "Tink", "Glass", "Purr", "Bottle" and "Submarine", and "Hero" at the end of a focus break. They
// play on the default audio output through the audio output module, which the first play loads;
// with no audio output, or no module, playing does nothing.
class SynthesizedSounds final : public SystemSounds {
public:
    // `modulePaths`: where the audio output module may be.
    explicit SynthesizedSounds(QStringList modulePaths = AudioOutputModule::defaultPaths());
    ~SynthesizedSounds() override;

    std::unique_ptr<Sound> load(const QString& name) override;

    // The sound's samples, mono, from -1 to 1, at `sampleRate` per second; empty for a name that
    // isn't one of them.
    static QList<float> samples(const QString& name, int sampleRate);

    // The sounds loaded by this play through it; for the tests.
    const AudioOutputModule& module() const { return m_module; }

private:
    AudioOutputModule m_module;
};
