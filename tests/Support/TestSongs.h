#pragma once

#include <QProcessEnvironment>
#include <QString>

// Songs for the players of a test: quiet sine tones that carry title and artist tags, and what
// their players tell on the session bus.
namespace TestSongs {

// The bus name of the first mpv player (with the mpv-mpris plugin); the others add
// ".instance<pid>".
QString playerBus();
// Whether mpv's MPRIS plugin is installed.
bool mprisPluginInstalled();

// Makes `path` (an .ogg file) with sox: `seconds` of a 440 Hz tone tagged with `title` and
// `artist`.
bool make(const QString& path, const QString& title, const QString& artist, int seconds,
          const QProcessEnvironment& environment);

// The MPRIS playback status of the player at `bus` ("Playing", "Paused", "Stopped"); empty when
// it doesn't answer.
QString playbackStatus(const QString& bus);

} // namespace TestSongs
