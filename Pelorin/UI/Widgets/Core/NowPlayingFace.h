#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the now-playing card and its popover show, from the model's state.
class NowPlayingFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The card's tooltip: "title · artist", or "Now playing" without a song.
    Q_INVOKABLE static QString help(bool hasTrack, const QString& title, const QString& artist);
    // The eyebrow: "Music" without a song, else "Now playing" or "Paused".
    Q_INVOKABLE static QString eyebrow(bool hasTrack, bool playing);
    Q_INVOKABLE static QString titleLine(bool hasTrack, const QString& title);
    Q_INVOKABLE static QString artistLine(bool hasTrack, const QString& artist);
    // The popover's two lines.
    Q_INVOKABLE static QString popoverTitle(bool hasTrack, const QString& title);
    Q_INVOKABLE static QString popoverArtist(bool hasTrack, const QString& artist, bool hasPlayer);
    // The face is drawn over the cover: a frosted look, a cover, and not small.
    Q_INVOKABLE static bool pictured(bool frosted, bool hasArtwork, const QString& size);
    // The glow behind the face: hidden when pictured, stronger while playing.
    Q_INVOKABLE static double glowOpacity(bool pictured, bool playing);
    // The cover shrinks a little while its song is paused.
    Q_INVOKABLE static double artScale(bool hasTrack, bool playing);
    // The height of equalizer bar `index` (0…2), as a fraction, at `seconds` since 2001-01-01.
    Q_INVOKABLE static double barLevel(int index, double seconds, bool playing);
    Q_INVOKABLE static QString playSymbol(bool playing);
    Q_INVOKABLE static QString playHelp(bool playing);
    // Where the views find a player app's icon; empty for an unknown app.
    Q_INVOKABLE static QString iconURL(const QString& appID);
};
