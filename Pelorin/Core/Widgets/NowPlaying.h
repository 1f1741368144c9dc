#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/MediaPlayers.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>

#include <map>
#include <optional>

class CoverArt;

// The song that a music player plays, its cover and the cover's colour, and the player's
// play/pause, next and previous. Any player of the session counts; a playing player wins over a
// paused one. It listens to the players from its creation on, whatever widgets show (it never
// polls). A player that reports in a storm is heard at most once a `reportWindow` (its newest
// report wins), and covers are loaded one at a time, from the network at most once a
// `networkInterval`. Main thread only.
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
    // A player's reports within this many seconds of the one applied are held; the newest of
    // them is applied when the time is up.
    static constexpr double reportWindow = 0.2;
    // Seconds between two cover loads over the network (searches and downloads).
    static constexpr double networkInterval = 1.0;
    // Songs whose cover couldn't be found are not looked for again for this many seconds; this
    // many of them are remembered.
    static constexpr double missLifetime = 600;
    static constexpr int missBound = 64;

    NowPlaying(MediaPlayers& players, CoverArt& art, Clock& clock, QObject* parent = nullptr);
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
    // One cover to load: from the player's own address when it is valid, else by a search.
    struct Load {
        int generation = 0;
        QString key;
        QUrl source;
        QString term;
        bool overNetwork() const { return !source.isValid() || !source.isLocalFile(); }
    };
    // A player's window: its newest report that waits for the window's end.
    struct Held {
        Clock::Handle window;
        std::optional<MediaPlayers::Report> report;
    };

    void setTrack(const std::optional<Track>& track, const QString& artUrl);
    void loadArtwork();
    void setArtwork(const QImage& image, const std::optional<QColor>& color);
    void remember(const QString& key, const Cover& cover);
    void onQuit(const QString& player);
    void onReported(const MediaPlayers::Report& report);
    void holdReports(const QString& player);
    void apply(const MediaPlayers::Report& report);
    void begin(const Load& load);
    void loaded(const Load& load, const QImage& image, bool missed);
    void beginWaiting();
    bool missed(const QString& key);

    MediaPlayers& m_players;
    CoverArt& m_art;
    Clock& m_clock;
    std::map<QString, Held> m_held;
    std::optional<Track> m_track;
    QString m_artUrl;
    QImage m_artwork;
    int m_artworkSerial = 0;
    std::optional<QColor> m_artworkColor;
    // Newest first.
    QList<QPair<QString, Cover>> m_cache;
    // Numbers the cover loads; a load's answer counts only while it is the newest.
    int m_artworkGeneration = 0;
    // A load under way; the newest load asked for meanwhile, and the wait for the network.
    bool m_loading = false;
    std::optional<Load> m_waiting;
    Clock::Handle m_networkWait;
    std::optional<double> m_lastNetworkLoad;
    // Keys whose cover wasn't found, with the time of the miss; oldest first.
    QList<QPair<QString, double>> m_misses;
};
