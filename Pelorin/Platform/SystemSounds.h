#pragma once

#include <QString>

#include <memory>

// The short interface sounds that Pelorin's cues play, by name.
class SystemSounds {
public:
    // A loaded sound, kept to be played again.
    class Sound {
    public:
        virtual ~Sound() = default;
        virtual void stop() = 0;
        // 0 (silent) to 1, linear.
        virtual void setVolume(double volume) = 0;
        // Plays from where it stands; returns at once while the sound plays on its own.
        virtual void play() = 0;
    };

    virtual ~SystemSounds() = default;

    // The sound of that name; nothing when there is none.
    virtual std::unique_ptr<Sound> load(const QString& name) = 0;
};
