#pragma once

#include "Pelorin/Platform/Linux/SoundServerBackend.h"

#include <QObject>

// The sound server module: connections through libpulse (PulseAudio, or PipeWire's pulse server).
class PulseSoundServerBackend final : public QObject, public SoundServerBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SoundServerBackend_iid)
    Q_INTERFACES(SoundServerBackend)

public:
    std::unique_ptr<Connection> connection(std::function<void()> event) override;
};
