#pragma once

#include "Pelorin/Platform/SoundOutputMute.h"

// A sound output a test sets; none (no sound server) unless `muted` holds a value.
class FakeOutputMute final : public SoundOutputMute {
    Q_OBJECT
public:
    using SoundOutputMute::SoundOutputMute;

    std::optional<bool> isMuted() const override { return muted; }
    void setMuted(bool value) override
    {
        if (!muted)
            return;
        muted = value;
        Q_EMIT changed();
    }

    std::optional<bool> muted;
};
