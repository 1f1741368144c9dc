#include "Pelorin/UI/Widgets/Core/NowPlayingFace.h"

#include "Pelorin/UI/Kit/AppIconProvider.h"

#include <cmath>

QString NowPlayingFace::help(bool hasTrack, const QString& title, const QString& artist)
{
    return hasTrack ? title + QStringLiteral(" · ") + artist : QStringLiteral("Now playing");
}

QString NowPlayingFace::eyebrow(bool hasTrack, bool playing)
{
    if (!hasTrack)
        return QStringLiteral("Music");
    return playing ? QStringLiteral("Now playing") : QStringLiteral("Paused");
}

QString NowPlayingFace::titleLine(bool hasTrack, const QString& title)
{
    return hasTrack ? title : QStringLiteral("Not playing");
}

QString NowPlayingFace::artistLine(bool hasTrack, const QString& artist)
{
    return hasTrack ? artist : QStringLiteral("Any music player");
}

QString NowPlayingFace::popoverTitle(bool hasTrack, const QString& title)
{
    return hasTrack ? title : QStringLiteral("Nothing playing");
}

QString NowPlayingFace::popoverArtist(bool hasTrack, const QString& artist, bool hasPlayer)
{
    if (hasTrack)
        return artist;
    return hasPlayer ? QStringLiteral("Press play to start") : QStringLiteral("Open a music player");
}

bool NowPlayingFace::pictured(bool frosted, bool hasArtwork, const QString& size)
{
    return frosted && hasArtwork && size != QLatin1String("small");
}

double NowPlayingFace::glowOpacity(bool pictured, bool playing)
{
    if (pictured)
        return 0;
    return playing ? 0.45 : 0.22;
}

double NowPlayingFace::artScale(bool hasTrack, bool playing)
{
    return hasTrack && !playing ? 0.92 : 1.0;
}

double NowPlayingFace::barLevel(int index, double seconds, bool playing)
{
    if (!playing)
        return 0.3;
    const double i = index;
    return std::abs(std::sin(1.7 * i + seconds * (0.9 * i + 2.6))) * 0.7 + 0.3;
}

QString NowPlayingFace::playSymbol(bool playing)
{
    return playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString NowPlayingFace::playHelp(bool playing)
{
    return playing ? QStringLiteral("Pause") : QStringLiteral("Play");
}

QString NowPlayingFace::iconURL(const QString& appID)
{
    return appID.isEmpty() ? QString() : AppIconProvider::url(appID);
}
