/*
 * Maps each interface cue to a named system sound and plays it at a fixed volume. play() checks
 * the setting and hands on to preview(), which looks the name up in m_loaded, loads it on a miss
 * and then restarts it. A failed load adds no entry, so m_loaded holds only sounds that can be
 * played.
 */
#include "Pelorin/Core/Sounds.h"

#include "Pelorin/Core/Preferences.h"

Sounds::Sounds(Preferences& preferences, SystemSounds& system)
    : m_preferences(preferences), m_system(system)
{
}

QString Sounds::soundName(Cue cue)
{
    switch (cue) {
    case Cue::modeSwitch:
        return QStringLiteral("Pop");
    case Cue::gate:
        return QStringLiteral("Tink");
    case Cue::focusStart:
        return QStringLiteral("Glass");
    case Cue::focusEnd:
        return QStringLiteral("Purr");
    case Cue::suggestion:
        return QStringLiteral("Bottle");
    case Cue::budgetUsedUp:
        return QStringLiteral("Submarine");
    }
    Q_UNREACHABLE();
}

double Sounds::volume(Cue cue)
{
    return cue == Cue::focusStart || cue == Cue::budgetUsedUp ? 0.22 : 0.3;
}

void Sounds::preview(Cue cue)
{
    const QString name = soundName(cue);
    auto found = m_loaded.find(name);
    if (found == m_loaded.end()) {
        // A sound that can't be had is tried again next time.
        std::unique_ptr<SystemSounds::Sound> sound = m_system.load(name);
        if (!sound)
            return;
        // The map takes ownership, which keeps the sound alive after this call returns.
        found = m_loaded.emplace(name, std::move(sound)).first;
    }
    SystemSounds::Sound& sound = *found->second;
    // From the start, should it still be playing.
    sound.stop();
    sound.setVolume(volume(cue));
    sound.play();
}

void Sounds::play(Cue cue)
{
    if (m_preferences.sounds())
        preview(cue);
}

QStringList Sounds::loaded() const
{
    QStringList names;
    // The map orders its keys, so the names come out sorted, not in the order they were loaded.
    for (const auto& [name, sound] : m_loaded)
        names.append(name);
    return names;
}
