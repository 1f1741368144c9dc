#pragma once

#include "Pelorin/Platform/SystemSounds.h"

#include <QList>

// Pelorin's own cue sounds, made in code, so that no sound theme or decoder is needed: "Pop",
// "Tink", "Glass", "Purr", "Bottle" and "Submarine", and "Hero" at the end of a focus break. They
// play on the default audio output; with no audio output, playing does nothing.
class SynthesizedSounds final : public SystemSounds {
public:
    std::unique_ptr<Sound> load(const QString& name) override;

    // The sound's samples, mono, from -1 to 1, at `sampleRate` per second; empty for a name that
    // isn't one of them.
    static QList<float> samples(const QString& name, int sampleRate);
};
