#pragma once

#include "Pelorin/Platform/SystemSounds.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class Preferences;

// Pelorin's six interface sounds. Each sound is loaded on first use and kept for the rest of the
// run; a cue played again restarts its sound rather than layering a second copy. Main thread only.
class Sounds final {
public:
    enum class Cue { modeSwitch, gate, focusStart, focusEnd, suggestion, budgetUsedUp };

    Sounds(Preferences& preferences, SystemSounds& system);

    // The settings: cues play only while their `sounds` switch is on.
    Preferences& preferences() const { return m_preferences; }

    // Plays the cue's sound now, whatever the setting (the caller has checked it).
    void preview(Cue cue);
    // Plays the cue when the sounds setting is on; does nothing at all when it is off.
    void play(Cue cue);

    // The name of the cue's sound and the volume it plays at.
    static QString soundName(Cue cue);
    static double volume(Cue cue);

    // The names of the sounds loaded so far.
    QStringList loaded() const;

private:
    Preferences& m_preferences;
    SystemSounds& m_system;
    std::map<QString, std::unique_ptr<SystemSounds::Sound>> m_loaded;
};
