/*
 * Follows the music players' reports and keeps one shown song with its cover and colour. A report
 * passes the per-player window, then `update`, which decides whether it may replace the shown
 * song, then `setTrack`, which emits the changes and starts `loadArtwork` when the song or its
 * cover address is new. That answers from the cache or the remembered misses, or else begins or
 * queues a load, whose end in `loaded` starts the one waiting. `m_artworkGeneration` ties the
 * loads to the song: a late answer with an older number is never shown.
 */
#include "Pelorin/Core/Widgets/NowPlaying.h"

#include "Pelorin/Platform/CoverArt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <memory>

NowPlaying::NowPlaying(MediaPlayers& players, CoverArt& art, Clock& clock, QObject* parent)
    : QObject(parent), m_players(players), m_art(art), m_clock(clock)
{
    connect(&m_players, &MediaPlayers::reported, this, &NowPlaying::onReported);
    connect(&m_players, &MediaPlayers::quit, this, &NowPlaying::onQuit);
    connect(&m_players, &MediaPlayers::playersChanged, this, &NowPlaying::playerChanged);
    // Starts after the connections are made, so that a report it sets off finds its listener.
    m_players.watch();
}

NowPlaying::~NowPlaying() = default;

QString NowPlaying::player() const
{
    if (m_track)
        return m_track->player;
    const QStringList running = m_players.players();
    return running.isEmpty() ? QString() : running.first();
}

QString NowPlaying::playerAppID() const
{
    const QString current = player();
    return current.isEmpty() ? QString() : m_players.appID(current);
}

void NowPlaying::update(const QString& player, const std::optional<QString>& title, const QString& artist,
                        const QString& state, const QString& artUrl)
{
    const QString s = state.toLower();
    // Another player's news displaces a song that plays only when that player starts playing.
    if (m_track && m_track->isPlaying && m_track->player != player && s != QLatin1String("playing"))
        return;
    // A stop or a missing title clears the song only if it is this player's own; a stop from one
    // player leaves another's paused song in place.
    if (s == QLatin1String("stopped") || !title || title->isEmpty()) {
        if (m_track && m_track->player == player)
            setTrack(std::nullopt, QString());
        return;
    }
    // Any state other than "playing" that gets this far shows the song as paused.
    setTrack(Track{player, *title, artist, s == QLatin1String("playing")}, artUrl);
}

void NowPlaying::setTrack(const std::optional<Track>& track, const QString& artUrl)
{
    const std::optional<Track> old = m_track;
    const QString oldArtUrl = m_artUrl;
    // `player()` depends on `m_track`, so the old name has to be read before the assignment. Both
    // members are set before the first signal, so listeners see the new song, though still with
    // the old cover.
    const QString oldPlayer = player();
    m_track = track;
    m_artUrl = track ? artUrl : QString();
    if (old != m_track)
        Q_EMIT trackChanged();
    if (player() != oldPlayer)
        Q_EMIT playerChanged();
    // A new song (or a new cover named for it) brings its cover; a change of state alone keeps it.
    const bool songChanged = old.has_value() != m_track.has_value()
                             || (old && m_track && (old->title != m_track->title || old->artist != m_track->artist));
    if (songChanged || oldArtUrl != m_artUrl)
        loadArtwork();
}

void NowPlaying::onReported(const MediaPlayers::Report& report)
{
    // An entry in `m_held` means that the player's window is open. With reports at 0, 0.05 and 0.1
    // seconds, the first is applied at once, the second is overwritten, and the third is applied
    // at 0.2.
    const auto held = m_held.find(report.player);
    if (held != m_held.end()) {
        held->second.report = report;
        return;
    }
    apply(report);
    holdReports(report.player);
}

void NowPlaying::holdReports(const QString& player)
{
    m_held[player].window = m_clock.after(reportWindow, [this, player] {
        // The window's end ends this action's own handle: nothing captured is used after that.
        NowPlaying* const self = this;
        const QString who = player;
        const auto held = self->m_held.find(who);
        if (held == self->m_held.end())
            return;
        // Moved out before the erase, which destroys the entry and its report.
        const std::optional<MediaPlayers::Report> newest = std::move(held->second.report);
        self->m_held.erase(held);
        // After a quiet window the entry stays gone, so the player's next report is applied at
        // once.
        if (!newest)
            return;
        self->apply(*newest);
        // Applying a held report opens a new window, which keeps a continuing storm to one report
        // per window.
        self->holdReports(who);
    });
}

void NowPlaying::apply(const MediaPlayers::Report& report)
{
    update(report.player, report.title, report.artist, report.state, report.artUrl);
}

void NowPlaying::onQuit(const QString& player)
{
    // What it said last before quitting no longer counts.
    m_held.erase(player);
    if (m_track && m_track->player == player)
        setTrack(std::nullopt, QString());
}

QUrl NowPlaying::artSource(const QString& artUrl)
{
    const QUrl url(artUrl, QUrl::StrictMode);
    if (url.isValid() && (url.isLocalFile() || (url.scheme() == QLatin1String("https") && !url.host().isEmpty())))
        return url;
    return {};
}

void NowPlaying::loadArtwork()
{
    // Counted up even when the song is cleared, so that a load still under way for it can't bring
    // its cover back.
    const int generation = ++m_artworkGeneration;
    if (!m_track) {
        setArtwork(QImage(), std::nullopt);
        return;
    }
    const QUrl source = artSource(m_artUrl);
    const QString term = m_track->artist + QLatin1Char(' ') + m_track->title;
    // The prefixes keep addresses and search terms apart in the cache and the misses, which share
    // these keys.
    const QString key = source.isValid() ? QStringLiteral("url:") + source.toString() : QStringLiteral("term:") + term;
    for (int i = 0; i < m_cache.size(); ++i) {
        if (m_cache.at(i).first == key) {
            // A hit moves to the front, so `remember` drops the cover that has gone unused
            // longest.
            const QPair<QString, Cover> hit = m_cache.takeAt(i);
            m_cache.prepend(hit);
            setArtwork(hit.second.image, hit.second.color);
            return;
        }
    }
    // The old cover goes before the new one is looked for, so a song whose cover is slow or
    // missing doesn't show the previous song's.
    setArtwork(QImage(), std::nullopt);
    if (missed(key))
        return;
    const Load load{generation, key, source, term};
    if (m_loading || m_networkWait) {
        // The newest song's cover follows the load under way; songs in between get none.
        m_waiting = load;
        return;
    }
    begin(load);
}

void NowPlaying::begin(const Load& load)
{
    const double now = m_clock.uptime();
    // If the last network load began at 10.0 and it is now 10.4, the load waits 0.6 seconds.
    // Covers from local files skip the wait.
    if (load.overNetwork() && m_lastNetworkLoad && now < *m_lastNetworkLoad + networkInterval) {
        m_waiting = load;
        m_networkWait = m_clock.after(*m_lastNetworkLoad + networkInterval - now, [this] {
            NowPlaying* const self = this;
            // Cleared first, since `beginWaiting` does nothing while a wait is set. `self` is a
            // local copy because the reset may destroy this lambda and its captures.
            self->m_networkWait.reset();
            self->beginWaiting();
        });
        return;
    }
    // Stays set until `loaded` runs, so every way a load can end has to reach `loaded`; otherwise
    // no later cover would be started.
    m_loading = true;
    // Noted once per load: a search and the download that follows it count as one.
    if (load.overNetwork())
        m_lastNetworkLoad = now;

    const QPointer<NowPlaying> self(this);
    const auto arrived = [self, load](const QImage& image) {
        if (self)
            self->loaded(load, image, image.isNull());
    };
    if (load.source.isValid()) {
        m_art.picture(load.source, artworkSide, this, arrived);
        return;
    }
    m_art.fetch(
        searchURL(load.term, searchOrigin),
        [](const QByteArray& answer) {
            const std::optional<QUrl> cover = coverURL(answer);
            return cover ? QVariant(*cover) : QVariant();
        },
        this,
        [self, load, arrived](const QVariant& answer) {
            if (!self)
                return;
            // An invalid answer stands for a search without a usable cover and is remembered as a
            // miss.
            if (!answer.isValid()) {
                self->loaded(load, QImage(), true);
                return;
            }
            // A song that is no longer shown needs no picture.
            if (load.generation != self->m_artworkGeneration) {
                // Passing false keeps the song out of the misses, as its cover was found but not
                // fetched; the call still frees the way for the waiting load.
                self->loaded(load, QImage(), false);
                return;
            }
            self->m_art.picture(answer.toUrl(), artworkSide, self.data(), arrived);
        });
}

void NowPlaying::loaded(const Load& load, const QImage& image, bool missed)
{
    m_loading = false;
    if (!image.isNull()) {
        // The cover is cached even if its song is gone by now, so returning to that song needs no
        // new load.
        const Cover cover{image, averageColor(image)};
        remember(load.key, cover);
        if (load.generation == m_artworkGeneration)
            setArtwork(cover.image, cover.color);
    } else if (missed) {
        // Appending keeps the list ordered by time, which `missed` relies on when it drops old
        // entries from the front.
        m_misses.append({load.key, m_clock.uptime()});
        while (m_misses.size() > missBound)
            m_misses.removeFirst();
    }
    // Has to follow the reset of `m_loading`, without which the waiting load would not start.
    beginWaiting();
}

void NowPlaying::beginWaiting()
{
    if (m_loading || m_networkWait || !m_waiting)
        return;
    const Load load = *m_waiting;
    // Emptied before `begin`, which may put the same load back to wait for the network. A load
    // whose song has changed since is dropped.
    m_waiting.reset();
    if (load.generation == m_artworkGeneration)
        begin(load);
}

bool NowPlaying::missed(const QString& key)
{
    const double now = m_clock.uptime();
    // A miss noted at 100 seconds is forgotten from 700 on. The loop can stop at the first younger
    // entry because the oldest come first.
    while (!m_misses.isEmpty() && now - m_misses.first().second >= missLifetime)
        m_misses.removeFirst();
    for (const auto& miss : std::as_const(m_misses)) {
        if (miss.first == key)
            return true;
    }
    return false;
}

void NowPlaying::setArtwork(const QImage& image, const std::optional<QColor>& color)
{
    // Compares the identity of the image data, not its pixels: a cached cover set again emits
    // nothing, while the same picture loaded anew counts as a change.
    if (image.cacheKey() != m_artwork.cacheKey() && !(image.isNull() && m_artwork.isNull())) {
        m_artwork = image;
        ++m_artworkSerial;
        Q_EMIT artworkChanged();
    }
    if (color != m_artworkColor) {
        m_artworkColor = color;
        Q_EMIT artworkColorChanged();
    }
}

void NowPlaying::remember(const QString& key, const Cover& cover)
{
    m_cache.prepend({key, cover});
    while (m_cache.size() > artworkCacheBound)
        m_cache.removeLast();
}

void NowPlaying::ask()
{
    if (m_track)
        return;
    const QStringList running = m_players.players();
    if (running.isEmpty())
        return;
    // Shared by the callbacks of one call to `ask`, and kept alive by them until the last is gone.
    struct Round {
        QStringList order;
        QHash<QString, MediaPlayers::Report> answers;
        int outstanding = 0;
    };
    auto round = std::make_shared<Round>();
    round->order = running;
    // Set to the full count before the first question, so that an answer arriving during the loop
    // can't end the round early.
    round->outstanding = int(running.size());
    const QPointer<NowPlaying> self(this);
    for (const QString& candidate : running) {
        m_players.ask(candidate, [self, round, candidate](std::optional<MediaPlayers::Report> report) {
            if (report && report->state != QLatin1String("stopped") && report->title && !report->title->isEmpty())
                round->answers.insert(candidate, *report);
            // Answers without a song count down too; the last one to arrive makes the choice for
            // all.
            if (--round->outstanding > 0 || !self)
                return;
            // A playing player wins; else the first paused one, in the players' order.
            std::optional<MediaPlayers::Report> chosen;
            for (const QString& name : round->order) {
                const auto it = round->answers.constFind(name);
                if (it == round->answers.cend())
                    continue;
                // With a paused first player and a playing second one, the first is chosen and
                // then replaced, and the search ends there.
                if (it->state == QLatin1String("playing")) {
                    chosen = *it;
                    break;
                }
                if (!chosen)
                    chosen = *it;
            }
            // A report may have come in meanwhile.
            if (chosen && !self->m_track)
                self->update(chosen->player, chosen->title, chosen->artist, chosen->state, chosen->artUrl);
        });
    }
}

void NowPlaying::send(const QString& command)
{
    const QString target = player();
    if (target.isEmpty())
        return;
    MediaPlayers::Command what;
    if (command == QLatin1String("playpause"))
        what = MediaPlayers::Command::playPause;
    else if (command == QLatin1String("next track"))
        what = MediaPlayers::Command::next;
    else if (command == QLatin1String("previous track"))
        what = MediaPlayers::Command::previous;
    else
        return;
    // The player tells its new state itself; nothing is changed here ahead of it.
    m_players.send(target, what, nullptr);
}

QColor NowPlaying::averageColor(const QImage& image)
{
    if (image.isNull())
        return QColor(Qt::gray);
    const QImage pixel = image.convertToFormat(QImage::Format_ARGB32)
                             .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pixel.pixelColor(0, 0);
}

QUrl NowPlaying::searchURL(const QString& term, const QUrl& origin)
{
    QUrl url(origin);
    url.setPath(QStringLiteral("/search"));
    // The term is percent-encoded so that an "&" in a title, as in "Rock & Roll", becomes %26
    // instead of ending the parameter.
    url.setQuery(QStringLiteral("term=") + QString::fromLatin1(QUrl::toPercentEncoding(term))
                     + QStringLiteral("&media=music&entity=song&limit=1"),
                 QUrl::StrictMode);
    return url;
}

std::optional<QUrl> NowPlaying::coverURL(const QByteArray& answer)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue results = document.object().value(QStringLiteral("results"));
    if (!results.isArray() || results.toArray().isEmpty())
        return std::nullopt;
    // A first result that is no object reads as an empty one, so it ends in the same test as a
    // missing address.
    const QJsonValue art = results.toArray().first().toObject().value(QStringLiteral("artworkUrl100"));
    if (!art.isString())
        return std::nullopt;
    QString text = art.toString();
    // Changes the size named in the address, as in "100x100bb.jpg" to "300x300bb.jpg", to match
    // `artworkSide`; an address without that part is used as it is.
    text.replace(QStringLiteral("100x100bb"), QStringLiteral("300x300bb"));
    const QUrl url(text, QUrl::StrictMode);
    // Covers come over https only.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}
