/*
 * Tests which song is shown when several media players report, and how its cover is found, kept
 * and limited in its network use. Fakes stand in for the players, the network and the clock: a
 * test sends reports, answers the recorded requests by their index and moves time on by hand, so
 * nothing waits or leaves the machine. A report first decides the shown track; a new song then
 * takes its cover from memory, from the address the player gave, or from a search whose answer
 * leads to a picture. Time matters throughout, because reports and requests are both held back
 * until their intervals have passed.
 */
#include "Pelorin/Core/Widgets/NowPlaying.h"
#include "Support/FakeCoverArt.h"
#include "Support/FakeMediaPlayers.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Two players are enough for the rules of taking over. Where both are running, the tests list this
// one first.
const QString music = QStringLiteral("org.mpris.MediaPlayer2.music");
const QString spotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");

// One report: player, title (none: "-"), artist, state.
struct Step {
    // The table holds plain strings, which can't tell a missing title from an empty one; reports()
    // turns "-" into no title and passes "" on as it is.
    QString player;
    QString title;
    QString artist;
    QString state;
};
using Steps = QList<Step>;
using Shown = std::optional<NowPlaying::Track>;

// One even colour, so that the average of the picture is exactly the colour it was filled with.
QImage picture(QColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

// Test tables carry their values as QVariant, which needs these types declared. The macro must
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Shown)

class NowPlayingTest : public QObject {
    Q_OBJECT

    struct Rig {
        // A report as a player sends it, once the window of the one before and the network's
        // pause have passed.
        void tell(const QString& player, const std::optional<QString>& title, const QString& artist,
                  const QString& state, const QString& artUrl = QString())
        {
            // Time moves before the report, not after it. Without this step a second report from
            // the same player would be held back, and a test would still see the song before.
            clock.advance(NowPlaying::networkInterval);
            players.tell(player, title, artist, state, artUrl);
        }

        FakeMediaPlayers players;
        FakeCoverArt art;
        SteppedClock clock;
        // Declared last because it is built from the three above: members are made in this order
        // and destroyed in reverse, so the fakes exist for as long as it does.
        NowPlaying nowPlaying{players, art, clock};
    };

private Q_SLOTS:
    void reports_data()
    {
        // A row gives the reports in order and the track that must be shown after the last one; an
        // empty Shown means no track.
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<Shown>("shown");

        using T = NowPlaying::Track;
        // A song that is playing is replaced by another player only if that one is playing too.
        QTest::newRow("another player's pause leaves a playing song")
            << Steps{{music, "A", "a", "playing"}, {spotify, "B", "b", "paused"}} << Shown(T{music, "A", "a", true});
        QTest::newRow("another player that starts playing takes over")
            << Steps{{music, "A", "a", "playing"}, {spotify, "B", "b", "paused"}, {spotify, "B", "b", "playing"}}
            << Shown(T{spotify, "B", "b", true});
        // Between two paused songs the latest report wins.
        QTest::newRow("a paused song gives way to another paused one")
            << Steps{{music, "A", "a", "paused"}, {spotify, "B", "b", "paused"}} << Shown(T{spotify, "B", "b", false});
        // A stop counts only when it comes from the player whose song is shown.
        QTest::newRow("another player's stop changes nothing")
            << Steps{{spotify, "B", "b", "playing"}, {music, "A", "a", "stopped"}} << Shown(T{spotify, "B", "b", true});
        QTest::newRow("the shown player's stop clears")
            << Steps{{spotify, "B", "b", "paused"}, {spotify, "B", "b", "stopped"}} << Shown();
        QTest::newRow("playing in capitals counts")
            << Steps{{music, "A", "a", "PLAYING"}} << Shown(T{music, "A", "a", true});
        // An empty state isn't the same as "stopped": the song stays, but doesn't count as
        // playing.
        QTest::newRow("no state shows the song paused") << Steps{{music, "A", "a", ""}} << Shown(T{music, "A", "a", false});
        QTest::newRow("no title from the shown player clears")
            << Steps{{music, "A", "a", "playing"}, {music, "-", "a", "playing"}} << Shown();
        QTest::newRow("an empty title from the shown player clears")
            << Steps{{music, "A", "a", "paused"}, {music, "", "a", "paused"}} << Shown();
        // Playing would normally take over, but without a title there is nothing to show, so the
        // paused song stays.
        QTest::newRow("an empty title from another player changes nothing")
            << Steps{{music, "A", "a", "paused"}, {spotify, "", "b", "playing"}} << Shown(T{music, "A", "a", false});
    }

    void reports()
    {
        QFETCH(Steps, steps);
        QFETCH(Shown, shown);

        Rig rig;
        // Watching begins on construction, and only once.
        QCOMPARE(rig.players.watchCalls, 1);
        for (const Step& step : steps) {
            const std::optional<QString> title =
                step.title == QLatin1String("-") ? std::nullopt : std::optional<QString>(step.title);
            rig.tell(step.player, title, step.artist, step.state);
        }
        QCOMPARE(rig.nowPlaying.track(), shown);
        // hasTrack() is a second way to ask the same thing and must agree with track().
        QCOMPARE(rig.nowPlaying.hasTrack(), shown.has_value());
    }

    void quittingClearsOnlyTheShownPlayersSong()
    {
        Rig rig;
        rig.tell(spotify, QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("playing"));
        // The song shown belongs to the other player, so this quit has to be ignored; only the
        // next one clears it.
        Q_EMIT rig.players.quit(music);
        QVERIFY(rig.nowPlaying.hasTrack());
        Q_EMIT rig.players.quit(spotify);
        QVERIFY(!rig.nowPlaying.hasTrack());
    }

    // Follows one song through search, picture and memory. The indexes given to the fake count the
    // requests in the order they were made, so the sizes checked along the way also prove that no
    // request was added.
    void theCoverIsSearchedOncePerSongAndKept()
    {
        Rig rig;
        rig.tell(music, QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("playing"));
        QCOMPARE(rig.art.fetches.size(), 1);
        const QUrl search = rig.art.fetches.at(0).url;
        QCOMPARE(search.scheme(), QStringLiteral("https"));
        QCOMPARE(search.path(), QStringLiteral("/search"));
        // The search term is the artist, a space and the title, with the space encoded as %20 and
        // not as a plus sign.
        QCOMPARE(search.query(QUrl::FullyEncoded), QStringLiteral("term=Band%20Song&media=music&entity=song&limit=1"));

        rig.art.answerFetch(0, QByteArray("{\"results\":[{\"artworkUrl100\":\"https://covers.test/a/100x100bb.jpg\"}]}"));
        QCOMPARE(rig.art.pictures.size(), 1);
        // The answer names a picture of 100x100; the size in the address is exchanged to load
        // 300x300 instead.
        QCOMPARE(rig.art.pictures.at(0).url, QUrl(QStringLiteral("https://covers.test/a/300x300bb.jpg")));
        // Set up only now, so that it counts the arrival of the picture and nothing from the steps
        // before.
        QSignalSpy artwork(&rig.nowPlaying, &NowPlaying::artworkChanged);
        rig.art.answerPicture(0, picture(QColor(200, 40, 40)));
        QCOMPARE(artwork.size(), 1);
        QVERIFY(rig.nowPlaying.hasArtwork());
        QCOMPARE(rig.nowPlaying.artworkColor(), std::optional<QColor>(QColor(200, 40, 40)));

        // A change of state alone keeps the cover and fetches nothing.
        rig.tell(music, QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("paused"));
        QVERIFY(rig.nowPlaying.hasArtwork());
        QCOMPARE(rig.art.fetches.size(), 1);

        // Another song, then the first again: its cover comes from memory.
        rig.tell(music, QStringLiteral("Other"), QStringLiteral("Band"), QStringLiteral("playing"));
        // The old cover and its colour go as soon as the song changes, before the new search is
        // answered, so they never stand beside the wrong title.
        QVERIFY(!rig.nowPlaying.hasArtwork());
        QVERIFY(!rig.nowPlaying.hasArtworkColor());
        QCOMPARE(rig.art.fetches.size(), 2);
        rig.tell(music, QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("playing"));
        QCOMPARE(rig.art.fetches.size(), 2);
        QVERIFY(rig.nowPlaying.hasArtwork());

        // The second song's late answer no longer counts.
        rig.art.answerFetch(1, QByteArray("{\"results\":[{\"artworkUrl100\":\"https://covers.test/b.jpg\"}]}"));
        // The answer does name a cover, but "Song" is shown again by now, so no picture is loaded
        // for it.
        QCOMPARE(rig.art.pictures.size(), 1);

        // The cover is still in memory, yet a stop must take it off the display together with the
        // track.
        rig.tell(music, QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("stopped"));
        QVERIFY(!rig.nowPlaying.hasArtwork());
        QVERIFY(!rig.nowPlaying.hasArtworkColor());
    }

    void thePlayersOwnCoverComesFirst_data()
    {
        QTest::addColumn<QString>("artUrl");
        QTest::addColumn<bool>("searched");

        // A file or https address is loaded directly, which saves the search.
        QTest::newRow("a file") << QStringLiteral("file:///tmp/cover.png") << false;
        QTest::newRow("https") << QStringLiteral("https://covers.test/c.jpg") << false;
        // Any other scheme is not read; the song is searched instead.
        QTest::newRow("http") << QStringLiteral("http://covers.test/c.jpg") << true;
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,AAAA") << true;
        QTest::newRow("none") << QString() << true;
    }

    void thePlayersOwnCoverComesFirst()
    {
        QFETCH(QString, artUrl);
        QFETCH(bool, searched);

        Rig rig;
        rig.tell(music, QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("playing"),
                 artUrl);
        // Just one of the two ways is taken: either a search or the player's picture, never both
        // at once.
        QCOMPARE(rig.art.fetches.size(), searched ? 1 : 0);
        QCOMPARE(rig.art.pictures.size(), searched ? 0 : 1);
        if (!searched)
            QCOMPARE(rig.art.pictures.at(0).url, QUrl(artUrl));
    }

    // An empty cover stands for an answer that yields no address.
    void searchAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("cover");

        QTest::newRow("size token replaced")
            << QByteArray("{\"results\":[{\"artworkUrl100\":\"https://c.test/x/100x100bb.jpg\"}]}")
            << "https://c.test/x/300x300bb.jpg";
        // Without the size in the address there is nothing to exchange, and it is used unchanged.
        QTest::newRow("no size token") << QByteArray("{\"results\":[{\"artworkUrl100\":\"https://c.test/x.jpg\"}]}")
                                       << "https://c.test/x.jpg";
        QTest::newRow("no results") << QByteArray("{\"results\":[]}") << QString();
        QTest::newRow("no results key") << QByteArray("{\"resultCount\":0}") << QString();
        QTest::newRow("no artwork") << QByteArray("{\"results\":[{\"trackName\":\"x\"}]}") << QString();
        // The rule for the player's own address holds for search answers too: plain http isn't
        // loaded.
        QTest::newRow("not https") << QByteArray("{\"results\":[{\"artworkUrl100\":\"http://c.test/x.jpg\"}]}")
                                   << QString();
        QTest::newRow("not JSON") << QByteArray("<html>") << QString();
    }

    void searchAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, cover);
        // Called without a Rig, since reading an answer needs neither players nor clock.
        const std::optional<QUrl> url = NowPlaying::coverURL(answer);
        QCOMPARE(url.has_value(), !cover.isEmpty());
        if (url)
            QCOMPARE(url->toString(), cover);
    }

    void theCacheIsBounded()
    {
        Rig rig;
        // Runs one past the bound, from 0 up to and including it, so that exactly one cover, that
        // of Song 0, has to go.
        for (int i = 0; i <= NowPlaying::artworkCacheBound; ++i) {
            rig.tell(music, QStringLiteral("Song %1").arg(i), QStringLiteral("Band"),
                     QStringLiteral("playing"), QStringLiteral("file:///covers/%1.png").arg(i));
            // Each song makes one picture request and no search, so the request's index equals the
            // song's number. It is answered at once to get the cover into memory before the next
            // song.
            rig.art.answerPicture(i, picture(Qt::blue));
        }
        // The oldest cover went; a recent one stays.
        const int loads = int(rig.art.pictures.size());
        // Song 1 is the oldest that should be left. Finding it without a new load shows that no
        // more than one cover was dropped.
        rig.tell(music, QStringLiteral("Song 1"), QStringLiteral("Band"), QStringLiteral("playing"),
                 QStringLiteral("file:///covers/1.png"));
        QCOMPARE(rig.art.pictures.size(), loads);
        rig.tell(music, QStringLiteral("Song 0"), QStringLiteral("Band"), QStringLiteral("playing"),
                 QStringLiteral("file:///covers/0.png"));
        QCOMPARE(rig.art.pictures.size(), loads + 1);
    }

    void askPrefersAPlayingPlayerThenTheFirstPausedOne_data()
    {
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QString>("chosen");

        // The states belong to music and spotify, in that order. The playing one is chosen
        // although it comes second.
        QTest::newRow("paused, playing") << QStringList{"paused", "playing"} << spotify;
        QTest::newRow("both paused") << QStringList{"paused", "paused"} << music;
        // A stopped player is passed over, even as the first in the list.
        QTest::newRow("stopped, paused") << QStringList{"stopped", "paused"} << spotify;
        QTest::newRow("both stopped") << QStringList{"stopped", "stopped"} << QString();
    }

    void askPrefersAPlayingPlayerThenTheFirstPausedOne()
    {
        QFETCH(QStringList, states);
        QFETCH(QString, chosen);

        Rig rig;
        rig.players.running = {music, spotify};
        rig.players.answers.insert(music, {music, QStringLiteral("A"), QStringLiteral("a"), states.at(0), QString()});
        rig.players.answers.insert(spotify, {spotify, QStringLiteral("B"), QStringLiteral("b"), states.at(1), QString()});
        rig.nowPlaying.ask();
        // The answers to ask() arrive later, not within the call; the fake delivers them here.
        rig.players.settle();
        // With no track there is no player to read, so an empty name stands for no choice.
        QCOMPARE(rig.nowPlaying.hasTrack() ? rig.nowPlaying.track()->player : QString(), chosen);
    }

    void askDoesNothingWhileASongIsShownOrAReportCameFirst()
    {
        Rig rig;
        rig.players.running = {music};
        rig.players.answers.insert(music, {music, QStringLiteral("A"), QStringLiteral("a"), "playing", QString()});
        rig.nowPlaying.ask();
        // A report arrives before the answer: the answer is not applied over it.
        rig.tell(music, QStringLiteral("Fresh"), QStringLiteral("a"), QStringLiteral("paused"));
        rig.players.settle();
        // The late answer says "playing", which as a report would have replaced the paused title.
        // It is dropped because a song is already shown.
        QCOMPARE(rig.nowPlaying.title(), QStringLiteral("Fresh"));

        rig.nowPlaying.ask();
        // Still the one question from the first call: with a song shown, ask() doesn't even query
        // the players.
        QCOMPARE(rig.players.asked.size(), 1);
    }

    void sendGoesToTheShownPlayerElseTheFirstRunning()
    {
        Rig rig;
        // No song is shown and no player runs, so the command has nowhere to go and is dropped.
        rig.nowPlaying.send(QStringLiteral("playpause"));
        QVERIFY(rig.players.sent.isEmpty());

        rig.players.running = {music, spotify};
        // Nothing is shown yet, so this goes to music, the first running player. After the report
        // below, spotify is the target.
        rig.nowPlaying.send(QStringLiteral("next track"));
        rig.tell(spotify, QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("playing"));
        rig.nowPlaying.send(QStringLiteral("playpause"));
        rig.nowPlaying.send(QStringLiteral("previous track"));
        // Not a known command: it must be missing from the list below, which holds three entries
        // for these four calls.
        rig.nowPlaying.send(QStringLiteral("louder"));
        using C = MediaPlayers::Command;
        QCOMPARE(rig.players.sent, (QList<QPair<QString, C>>{{music, C::next}, {spotify, C::playPause}, {spotify, C::previous}}));

        // The shown state waits for the player's own report.
        rig.players.settle();
        // playpause went to a playing player, but the display isn't switched ahead of it. If the
        // player ignored the command, a guess would be wrong.
        QVERIFY(rig.nowPlaying.isPlaying());
    }

    void aStormOfReportsIsHeardAtTheWindowsPace()
    {
        Rig rig;
        QSignalSpy changes(&rig.nowPlaying, &NowPlaying::trackChanged);
        // A thousand titles at once: the first is shown, the last follows when the window ends.
        for (int i = 0; i < 1000; ++i)
            rig.players.tell(music, QStringLiteral("Title %1").arg(i), QStringLiteral("Band"),
                             QStringLiteral("playing"));
        // The window opens with the first report, which goes through at once; the other 999 are
        // held, each replacing the one before.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(rig.nowPlaying.title(), QStringLiteral("Title 0"));
        // When the window ends only the newest held report is applied: one more change, from Title
        // 0 to Title 999.
        rig.clock.advance(NowPlaying::reportWindow);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(rig.nowPlaying.title(), QStringLiteral("Title 999"));
        // Another player isn't held by this one's window; a player that quits loses what it held.
        rig.players.tell(music, QStringLiteral("Held"), QStringLiteral("Band"),
                         QStringLiteral("playing"));
        // The window is kept per player, so this one takes over at once while "Held" is still
        // waiting.
        rig.players.tell(spotify, QStringLiteral("B"), QStringLiteral("b"),
                         QStringLiteral("playing"));
        QCOMPARE(rig.nowPlaying.player(), spotify);
        Q_EMIT rig.players.quit(music);
        // Had quitting not thrown "Held" away, it would be applied here and, as a playing song,
        // replace B.
        rig.clock.advance(NowPlaying::reportWindow);
        QCOMPARE(rig.nowPlaying.title(), QStringLiteral("B"));

        // One search was under way for the first title; the newest shown song's search waits for
        // it and for the network's pause, the ones in between are never made.
        QCOMPARE(rig.art.fetches.size(), 1);
        // No answer at all, as when a request fails. That ends the first search, but the next one
        // still has to wait for the pause.
        rig.art.answerFetch(0, std::nullopt);
        QCOMPARE(rig.art.fetches.size(), 1);
        rig.clock.advance(NowPlaying::networkInterval);
        QCOMPARE(rig.art.fetches.size(), 2);
        // Artist b and title B: the search is for the song shown now, not for Title 999, which was
        // shown in between.
        QVERIFY(
            rig.art.fetches.at(1).url.query(QUrl::FullyEncoded).contains(QStringLiteral("b%20B")));
    }

    void coverLoadsOverTheNetworkAreBounded()
    {
        Rig rig;
        // Twenty new titles a second for ten seconds, each search answered at once with nothing.
        int fetched = 0;
        int pictured = 0;
        for (int i = 0; i < 200; ++i) {
            // 200 steps of 0.05 seconds make the ten seconds.
            rig.clock.advance(0.05);
            rig.players.tell(music, QStringLiteral("Title %1").arg(i), QStringLiteral("Band"),
                             QStringLiteral("playing"),
                             i % 2 ? QStringLiteral("https://covers.test/%1.jpg").arg(i)
                                   : QString());
            // Answering at once keeps an open request from holding up the next, so that only the
            // pause between requests sets the pace.
            while (fetched < rig.art.fetches.size())
                rig.art.answerFetch(fetched++, QByteArray("{\"results\":[]}"));
            while (pictured < rig.art.pictures.size())
                rig.art.answerPicture(pictured++, QImage());
        }
        // Even titles lead to searches and odd ones to pictures, so the sum shows whether both
        // kinds share one limit.
        const qsizetype requests = rig.art.fetches.size() + rig.art.pictures.size();
        // Ten seconds at about one request a second, with room for one at either end. The lower
        // bound below catches a limit that stops the requests altogether.
        QVERIFY2(requests <= 11, qPrintable(QString::number(requests)));
        QVERIFY(requests >= 9);
    }

    void aSongWithoutCoverIsNotSearchedAgainForAWhile()
    {
        Rig rig;
        rig.tell(music, QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("playing"));
        // A valid answer without results: this is the miss that has to be remembered.
        rig.art.answerFetch(0, QByteArray("{\"results\":[]}"));
        rig.tell(music, QStringLiteral("Other"), QStringLiteral("Band"), QStringLiteral("playing"));
        rig.art.answerFetch(1, std::nullopt);
        rig.tell(music, QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("playing"));
        // Two searches, one per song: showing "Song" again didn't start a third while its miss is
        // remembered.
        QCOMPARE(rig.art.fetches.size(), 2);
        // Switches away first, because a repeated report of the song already shown wouldn't look
        // for a cover again.
        rig.tell(music, QStringLiteral("Other"), QStringLiteral("Band"), QStringLiteral("playing"));
        // The miss is older than this step, so moving on by the full lifetime surely takes it past
        // its end.
        rig.clock.advance(NowPlaying::missLifetime);
        rig.tell(music, QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("playing"));
        QCOMPARE(rig.art.fetches.size(), 3);
    }

    void averageColorOfAPicture()
    {
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, QColor(0, 0, 0));
        image.setPixelColor(1, 0, QColor(200, 100, 50));
        const QColor color = NowPlaying::averageColor(image);
        // Half of 200 is 100, and likewise 50 and 25 for the others. The margin of 2 leaves room
        // for rounding in how the average is taken.
        QVERIFY(qAbs(color.red() - 100) <= 2);
        QVERIFY(qAbs(color.green() - 50) <= 2);
        QVERIFY(qAbs(color.blue() - 25) <= 2);
    }
};

QTEST_GUILESS_MAIN(NowPlayingTest)
#include "NowPlayingTest.moc"
