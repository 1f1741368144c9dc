/*
 * Makes tagged tone files with sox and reads a player's state over D-Bus. make() goes through
 * SoundServerDaemon::run(), so it shares that function's time limit and failure rules, while
 * playbackStatus() makes a blocking property call.
 */
#include "TestSongs.h"

#include "SoundServerDaemon.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>

namespace TestSongs {

QString playerBus()
{
    return QStringLiteral("org.mpris.MediaPlayer2.mpv");
}

bool mprisPluginInstalled()
{
    // Only the system-wide script folder counts; a plugin in a user's own mpv folder isn't seen.
    return QFile::exists(QStringLiteral("/etc/mpv/scripts/mpris.so"));
}

bool make(const QString& path, const QString& title, const QString& artist, int seconds,
          const QProcessEnvironment& environment)
{
    // With -n there is no input file and synth generates the sound. The second tag needs
    // --add-comment to join the first rather than replace it.
    return SoundServerDaemon::run(
               QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("--comment"),
                QStringLiteral("TITLE=") + title, QStringLiteral("--add-comment"),
                QStringLiteral("ARTIST=") + artist, path, QStringLiteral("synth"),
                QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440"),
                QStringLiteral("vol"), QStringLiteral("0.1")},
               environment)
        .has_value();
}

QString playbackStatus(const QString& bus)
{
    QDBusInterface player(bus, QStringLiteral("/org/mpris/MediaPlayer2"),
                          QStringLiteral("org.freedesktop.DBus.Properties"));
    // Properties.Get wraps its result in a variant, hence the extra unwrapping below; an error
    // reply makes this invalid.
    const QDBusReply<QDBusVariant> reply =
        player.call(QStringLiteral("Get"), QStringLiteral("org.mpris.MediaPlayer2.Player"),
                    QStringLiteral("PlaybackStatus"));
    return reply.isValid() ? reply.value().variant().toString() : QString();
}

} // namespace TestSongs
