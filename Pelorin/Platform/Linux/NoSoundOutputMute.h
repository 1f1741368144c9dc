#pragma once

#include "Pelorin/Platform/SoundOutputMute.h"

// The output mute where no sound server layer is joined: there is no output to mute.
class NoSoundOutputMute final : public SoundOutputMute {
    Q_OBJECT
public:
    using SoundOutputMute::SoundOutputMute;

    std::optional<bool> isMuted() const override { return std::nullopt; }
    void setMuted(bool) override {}
};
