#pragma once

#include "Pelorin/Platform/MediaPlayers.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>

#include <optional>

class CoverArt;

// The song that a music player plays, its cover and the cover's colour, and the player's
// play/pause, next and previous. Any player of the session counts; a playing player wins over a
// paused one. It listens to the players from its creation on, whatever widgets show (it never
// polls). Main thread only.
class NowPlaying final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasTrack READ hasTrack NOTIFY trackChanged)
    Q_PROPERTY(QString title READ title NOTIFY trackChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY trackChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY trackChanged)
    Q_PROPERTY(QString player READ player NOTIFY playerChanged)
    Q_PROPERTY(bool hasPlayer READ hasPlayer NOTIFY playerChanged)
    // The desktop-file id of the player's app, for its icon; empty when unknown.
    Q_PROPERTY(QString playerAppID READ playerAppID NOTIFY playerChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY artworkChanged)
    Q_PROPERTY(QImage artwork READ artwork NOTIFY artworkChanged)
    // Changes with every new cover, so a view can ask for it again.
    Q_PROPERTY(int artworkSerial READ artworkSerial NOTIFY artworkChanged)
    Q_PROPERTY(bool hasArtworkColor READ hasArtworkColor NOTIFY artworkColorChanged)
    Q_PROPERTY(QColor artworkColor READ artworkColorOrNone NOTIFY artworkColorChanged)

public:
    struct Track {
        QString player;
        QString title;
        QString artist;
        bool isPlaying = false;
        bool operator==(const Track&) const = default;
    };

    // Covers kept in memory, newest first; the oldest goes beyond this many.
    static constexpr int artworkCacheBound = 16;
    // The side of the covers kept.
    static constexpr int artworkSide = 300;

    NowPlaying(MediaPlayers& players, CoverArt& art, QObject* parent = nullptr);
    ~NowPlaying() override;

    const std::optional<Track>& track() const { return m_track; }
    bool hasTrack() const { return m_track.has_value(); }
    QString title() const { return m_track ? m_track->title : QString(); }
    QString artist() const { return m_track ? m_track->artist : QString(); }
    bool isPlaying() const { return m_track && m_track->isPlaying; }

    // The player that commands go to: the shown song's, else the first running one; empty: none.
    QString player() const;
    bool hasPlayer() const { return !player().isEmpty(); }
    QString playerAppID() const;

    const QImage& artwork() const { return m_artwork; }
    bool hasArtwork() const { return !m_artwork.isNull(); }
    int artworkSerial() const { return m_artworkSerial; }
    const std::optional<QColor>& artworkColor() const { return m_artworkColor; }
    bool hasArtworkColor() const { return m_artworkColor.has_value(); }
    QColor artworkColorOrNone() const { return m_artworkColor.value_or(QColor()); }

    // Applies one player's report (state in any case: "Playing", "paused", …).
    void update(const QString& player, const std::optional<QString>& title, const QString& artist,
                const QString& state, const QString& artUrl = QString());

    // Asks the running players for their song, only while none is shown.
    Q_INVOKABLE void ask();
    // "playpause", "next track" or "previous track" to the player of `player()`.
    Q_INVOKABLE void send(const QString& command);

    // The cover's average colour: the picture scaled down to one pixel.
    static QColor averageColor(const QImage& image);
    // The catalogue search for a term ("artist title").
    static QUrl searchURL(const QString& term, const QUrl& origin);
    // The cover's address in a search answer (the 300-pixel size), or none.
    static std::optional<QUrl> coverURL(const QByteArray& answer);
    // Where the cover is read from: the player's own address when it is a file or https, else
    // the search for the song.
    static QUrl artSource(const QString& artUrl);

    // Where the catalogue is searched (https); tests point it elsewhere.
    QUrl searchOrigin = QUrl(QStringLiteral("https://itunes.apple.com"));

Q_SIGNALS:
    void trackChanged();
    void playerChanged();
    void artworkChanged();
    void artworkColorChanged();

private:
    struct Cover {
        QImage image;
        QColor color;
    };

    void setTrack(const std::optional<Track>& track, const QString& artUrl);
    void loadArtwork();
    void setArtwork(const QImage& image, const std::optional<QColor>& color);
    void remember(const QString& key, const Cover& cover);
    void onQuit(const QString& player);

    MediaPlayers& m_players;
    CoverArt& m_art;
    std::optional<Track> m_track;
    QString m_artUrl;
    QImage m_artwork;
    int m_artworkSerial = 0;
    std::optional<QColor> m_artworkColor;
    // Newest first.
    QList<QPair<QString, Cover>> m_cache;
    // Numbers the cover loads; a load's answer counts only while it is the newest.
    int m_artworkGeneration = 0;
};
