/*
 * Pins the texts, symbol names and motion values that the static functions of the two faces return
 * for given inputs. A table-driven test is a pair: the _data function declares columns and rows,
 * and the function of the same name runs once per row and fetches the columns by name. The
 * remaining tests call the functions with literal arguments. No face object is created and nothing
 * is carried from one test to the next, so their order doesn't matter.
 */
#include "Pelorin/UI/Widgets/Core/NowPlayingFace.h"
#include "Pelorin/UI/Widgets/Everyday/OnAirFace.h"

#include <QTest>

// What the now-playing and on-air cards and popovers say for each state.
class MediaFacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The values of a row must follow the order of the columns: QTest checks their types, but
    // three bools in a row look alike to it.
    void onAirTexts_data()
    {
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("micSymbol");

        QTest::newRow("quiet") << false << false << false << "All quiet. No app is using them" << "mic";
        QTest::newRow("mic") << true << false << false << "Mic on. An app is using it" << "mic.fill";
        QTest::newRow("camera") << false << true << false << "Camera on. An app is using it" << "mic";
        QTest::newRow("both") << true << true << false << "Mic and camera on. An app is using them" << "mic.fill";
        // Muting outranks use in the symbol: this row and the next both expect mic.slash.fill,
        // with the mic off here and on there. The sentence on muting also replaces the one on
        // apps, while the first half still follows what is in use.
        QTest::newRow("muted, quiet") << false << false << true << "All quiet. Your mic is muted" << "mic.slash.fill";
        QTest::newRow("muted, still recorded") << true << false << true << "Mic on. Your mic is muted"
                                               << "mic.slash.fill";
    }

    void onAirTexts()
    {
        QFETCH(bool, mic);
        QFETCH(bool, camera);
        QFETCH(bool, muted);
        QFETCH(QString, help);
        QFETCH(QString, micSymbol);
        QCOMPARE(OnAirFace::help(mic, camera, muted), help);
        QCOMPARE(OnAirFace::micSymbol(mic, muted), micSymbol);
        // The camera symbol hangs on one flag, so its expected value is derived here instead of
        // taking up a column.
        QCOMPARE(OnAirFace::cameraSymbol(camera), camera ? QStringLiteral("video.fill") : QStringLiteral("video"));
    }

    void onAirControls()
    {
        // The two symbols are opposites: while the mic is live, muteSymbol gives mic.fill and
        // muteButtonSymbol gives mic.slash.fill, the state that a press leads to.
        QCOMPARE(OnAirFace::muteSymbol(false), QStringLiteral("mic.fill"));
        QCOMPARE(OnAirFace::muteHelp(false), QStringLiteral("Mute the mic"));
        QCOMPARE(OnAirFace::muteButton(false), QStringLiteral("Mute Microphone"));
        QCOMPARE(OnAirFace::muteButtonSymbol(false), QStringLiteral("mic.slash.fill"));
        QCOMPARE(OnAirFace::muteSymbol(true), QStringLiteral("mic.slash.fill"));
        QCOMPARE(OnAirFace::muteHelp(true), QStringLiteral("Unmute the mic"));
        QCOMPARE(OnAirFace::muteButton(true), QStringLiteral("Unmute Microphone"));
        QCOMPARE(OnAirFace::muteButtonSymbol(true), QStringLiteral("mic.fill"));
        QCOMPARE(OnAirFace::rowState(true), QStringLiteral("In use"));
        QCOMPARE(OnAirFace::rowState(false), QStringLiteral("Off"));
        // The calls above rely on the default of the second argument; false there makes the row
        // admit that the state is unknown instead of claiming "Off".
        QCOMPARE(OnAirFace::rowState(false, false), QStringLiteral("Can't tell"));
        // QColor equality also compares the color model, so the same red built from HSV would not
        // match.
        QCOMPARE(OnAirFace::red(), QColor::fromRgbF(1.0f, 0.27f, 0.3f));
    }

    void nowPlayingTexts_data()
    {
        QTest::addColumn<bool>("track");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("player");
        QTest::addColumn<QStringList>("texts"); // help, eyebrow, title, artist, popover title, popover artist

        QTest::newRow("nothing running") << false << false << false
                                         << QStringList{"Now playing", "Music", "Not playing", "Any music player",
                                                        "Nothing playing", "Open a music player"};
        // Only the last text differs from the row above: with a player already running, the
        // popover asks for play instead of for a player.
        QTest::newRow("a player, no song") << false << false << true
                                           << QStringList{"Now playing", "Music", "Not playing", "Any music player",
                                                          "Nothing playing", "Press play to start"};
        QTest::newRow("playing") << true << true << true
                                 << QStringList{"Song · Band", "Now playing", "Song", "Band", "Song", "Band"};
        // Pausing changes the eyebrow alone; the song's texts stay as long as there is a track.
        QTest::newRow("paused") << true << false << true
                                << QStringList{"Song · Band", "Paused", "Song", "Band", "Song", "Band"};
    }

    void nowPlayingTexts()
    {
        QFETCH(bool, track);
        QFETCH(bool, playing);
        QFETCH(bool, player);
        QFETCH(QStringList, texts);
        const QString title = track ? QStringLiteral("Song") : QString();
        const QString artist = track ? QStringLiteral("Band") : QString();
        // The list is built in the order given beside the "texts" column. The outer parentheses
        // keep the commas within the braces from splitting the macro's arguments.
        QCOMPARE((QStringList{NowPlayingFace::help(track, title, artist), NowPlayingFace::eyebrow(track, playing),
                              NowPlayingFace::titleLine(track, title), NowPlayingFace::artistLine(track, artist),
                              NowPlayingFace::popoverTitle(track, title),
                              NowPlayingFace::popoverArtist(track, artist, player)}),
                 texts);
    }

    void nowPlayingLooks_data()
    {
        QTest::addColumn<bool>("frosted");
        QTest::addColumn<bool>("artwork");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("pictured");

        // Below, each of the three conditions fails once while the other two hold, so a failing
        // row points at the condition that broke.
        QTest::newRow("frosted, cover, medium") << true << true << "medium" << true;
        QTest::newRow("frosted, cover, large") << true << true << "large" << true;
        // A small card is never drawn over its cover.
        QTest::newRow("frosted, cover, small") << true << true << "small" << false;
        QTest::newRow("no cover") << true << false << "medium" << false;
        QTest::newRow("not frosted") << false << true << "medium" << false;
    }

    void nowPlayingLooks()
    {
        QFETCH(bool, frosted);
        QFETCH(bool, artwork);
        QFETCH(QString, size);
        QFETCH(bool, pictured);
        QCOMPARE(NowPlayingFace::pictured(frosted, artwork, size), pictured);
    }

    void nowPlayingMotion()
    {
        // A true first argument puts the glow out even when the second is true. The comparison
        // with 0.0 has no tolerance in effect, since QCOMPARE scales it by the smaller value.
        QCOMPARE(NowPlayingFace::glowOpacity(true, true), 0.0);
        QCOMPARE(NowPlayingFace::glowOpacity(false, true), 0.45);
        QCOMPARE(NowPlayingFace::glowOpacity(false, false), 0.22);
        QCOMPARE(NowPlayingFace::artScale(true, false), 0.92);
        QCOMPARE(NowPlayingFace::artScale(true, true), 1.0);
        QCOMPARE(NowPlayingFace::artScale(false, false), 1.0);
        QCOMPARE(NowPlayingFace::playSymbol(true), QStringLiteral("pause.fill"));
        QCOMPARE(NowPlayingFace::playHelp(false), QStringLiteral("Play"));
        // Paused bars stand at 30 %; playing ones stay between 30 % and 100 %, each at its pace.
        for (int bar = 0; bar < 3; ++bar)
            QCOMPARE(NowPlayingFace::barLevel(bar, 12.3, false), 0.3);
        for (double t = 0; t < 5; t += 0.1) {
            for (int bar = 0; bar < 3; ++bar) {
                const double level = NowPlayingFace::barLevel(bar, t, true);
                // The bounds follow from the formula checked at the end: |sin| runs from 0 to 1,
                // so |sin| * 0.7 + 0.3 runs from 0.3 to 1.0.
                QVERIFY(level >= 0.3 && level <= 1.0);
            }
        }
        // At time 0 the first bar is at phase 0 and so at its lowest, while the second is 1.7
        // ahead: sin(1.7) is about 0.992, which gives a level of about 0.994.
        QCOMPARE(NowPlayingFace::barLevel(0, 0, true), 0.3);
        QVERIFY(qAbs(NowPlayingFace::barLevel(1, 0, true) - (std::abs(std::sin(1.7)) * 0.7 + 0.3)) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(MediaFacesTest)
#include "MediaFacesTest.moc"
