#pragma once

#include "Pelorin/Platform/Linux/AudioOutput.h"

#include <QObject>

// The audio output module: Qt Multimedia's audio sink on the default output.
class QtAudioOutput final : public QObject, public AudioOutput {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID AudioOutput_iid)
    Q_INTERFACES(AudioOutput)

public:
    std::unique_ptr<SystemSounds::Sound> sound(const QByteArray& pcm, int sampleRate) override;
};
