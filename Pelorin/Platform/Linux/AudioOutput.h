#pragma once

#include "Pelorin/Platform/SystemSounds.h"

#include <QByteArray>
#include <QtPlugin>

#include <memory>

// What plays Pelorin's cue sounds on the default audio output. It lives in a module of its own
// (pelorin-audio.so, on Qt Multimedia) that is loaded when the first sound plays, so that a dock
// that makes no sound maps no audio library.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // A sound that plays `pcm`: signed 16-bit mono samples at `sampleRate` per second. With no
    // audio output, or none that takes that format, playing does nothing.
    virtual std::unique_ptr<SystemSounds::Sound> sound(const QByteArray& pcm, int sampleRate) = 0;
};

#define AudioOutput_iid "app.pelorin.Pelorin.AudioOutput/1"
Q_DECLARE_INTERFACE(AudioOutput, AudioOutput_iid)
