/*
 * Draws the dock's QML view over fake platform services and checks that the now-playing and on-air
 * cards show what those services report, and that clicks come back to them as commands. A test
 * builds its own Dock, pushes a state into the fake players, sound server or camera, then reads
 * texts, visibility and properties from QML items found by name. Where no wait is written, a check
 * follows the push at once, so the change has to reach the items synchronously. The names used
 * here must match those in the QML, because a missing part ends the whole run.
 */
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Widgets/NowPlaying.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Nothing else here refers to the statically linked QML plugin, so without this import its module
// might not be registered when the view loads.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// Serves both as the reporting player and as the expected addressee of commands, so the
// comparisons also prove which player was addressed.
const QString player = QStringLiteral("org.mpris.MediaPlayer2.mpv");

// Only the widgets vary between tests; the other fields are fixed filler.
Mode withWidgets(const QList<WidgetItem>& widgets)
{
    Mode mode;
    mode.id = QStringLiteral("work");
    mode.name = QStringLiteral("Work");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::purple;
    mode.widgets = widgets;
    return mode;
}

// The dock with the now-playing and on-air cards at one size, over the platform doubles.
struct Dock {
    // The mode holds both cards at the same size, so one Dock serves tests of either card.
    Dock(WidgetSize size, Preferences::DockPosition position = Preferences::DockPosition::bottom)
        : rig({withWidgets({{DockWidget::nowPlaying, size}, {DockWidget::onAir, size}})}), edge(position),
          dock(rig.parts(), edge)
    {
        // The hub's switch, as the program runs it: the feeds of the placed kinds run.
        rig.widgets.sync(rig.engine.current(), rig.engine.modes());
        // Installed before the QML loads, so that icons requested while the view is being built
        // already find their provider.
        AppIconProvider::install(view.engine(), rig.workspace);
        item = view.show(QStringLiteral("DockView.qml"), {{QStringLiteral("dock"), QVariant::fromValue(&dock)}},
                         QSize(1280, 800));
    }

    QQuickItem* card(const char* kind) const { return QmlViewRig::find(item, QStringLiteral("card:") + kind); }
    // Searches inside one card only, so both cards can use the same part name, such as "cardTile".
    // It aborts instead of returning null, which lets callers chain on the result. A check like
    // !shows(...) therefore demands that the part exists and is hidden; a part that was never
    // created ends the run.
    QQuickItem* part(const char* kind, const char* name) const
    {
        QQuickItem* found = QmlViewRig::find(card(kind), QLatin1String(name));
        if (!found)
            qFatal("no %s in the %s card", name, kind);
        return found;
    }
    // An item without a "text" property gives an empty string here, not a failure.
    QString text(const char* kind, const char* name) const { return part(kind, name)->property("text").toString(); }
    // isVisible() is the effective visibility: a part also counts as hidden when one of its
    // ancestors is.
    bool shows(const char* kind, const char* name) const { return part(kind, name)->isVisible(); }
    QString eyebrow(const char* kind) const
    {
        return QmlViewRig::child(part(kind, "eyebrow"), QStringLiteral("eyebrowText"))->property("text").toString();
    }

    // Opens the card's details as "Show Details" does and gives their window once it shows.
    QQuickWindow* openDetails(const char* kind) const
    {
        // The method belongs to the tile's parent, so it is invoked there by name, without a
        // simulated click.
        QMetaObject::invokeMethod(part(kind, "cardTile")->parentItem(), "openDetails");
        return detailsOf(kind);
    }
    // The card's details window once it shows.
    QQuickWindow* detailsOf(const char* kind) const
    {
        QQuickItem* shell = part(kind, "cardTile")->parentItem();
        // The shell may own several windows, so the title picks the right one. Each match gets
        // qWaitFor's default time to become visible; if none does, the result is null and callers
        // must check it.
        for (QQuickWindow* window : shell->findChildren<QQuickWindow*>()) {
            if (window->title() == QLatin1String("Details") && QTest::qWaitFor([&] { return window->isVisible(); }))
                return window;
        }
        return nullptr;
    }

    // The order of these members matters. The dock is built from rig and edge, so both come first,
    // and view comes last so that it is destroyed before the objects its QML is bound to.
    DockRig rig;
    DockEdge edge;
    DockViewModel dock;
    QmlViewRig view;
    QQuickItem* item = nullptr;
};

} // namespace

// The now-playing and on-air cards as drawn in the dock, following their models.
class MediaCardsQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Redirects the standard paths to test locations, so a run leaves the user's own settings and
    // data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Any warning, a QML binding error included, fails the test. The setting lasts for one test
    // function only, which is why it sits in init() and not in initTestCase().
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void nowPlayingFollowsTheSong()
    {
        Dock dock(WidgetSize::large);
        QCOMPARE(dock.eyebrow("nowPlaying"), QStringLiteral("MUSIC"));
        QCOMPARE(dock.text("nowPlaying", "title"), QStringLiteral("Not playing"));
        QVERIFY(!dock.shows("nowPlaying", "equalizer"));
        // No player runs: no buttons.
        QVERIFY(!dock.shows("nowPlaying", "transport"));

        FakeMediaPlayers& players = dock.rig.platform.mediaPlayers;
        // The list is a plain field, so changing it notifies nobody; the signal has to be emitted
        // by hand afterwards.
        players.running = {player};
        Q_EMIT players.playersChanged();
        QVERIFY(dock.shows("nowPlaying", "transport"));
        players.tell(player, QStringLiteral("First Light"), QStringLiteral("The Testers"), QStringLiteral("Playing"));
        QCOMPARE(dock.eyebrow("nowPlaying"), QStringLiteral("NOW PLAYING"));
        QCOMPARE(dock.text("nowPlaying", "title"), QStringLiteral("First Light"));
        QCOMPARE(dock.text("nowPlaying", "artist"), QStringLiteral("The Testers"));
        QVERIFY(dock.shows("nowPlaying", "equalizer"));
        // The symbol shows what a press would do, not the current state: pause while playing, play
        // while paused.
        QCOMPARE(dock.part("nowPlaying", "playButton")->property("symbol").toString(), QStringLiteral("pause.fill"));

        // The buttons and a click on the card go to the player.
        dock.view.click(dock.part("nowPlaying", "nextButton"));
        dock.view.click(dock.part("nowPlaying", "artPlaceholder"));
        using C = MediaPlayers::Command;
        // The whole list is compared, in order. If the click on the next button also reached the
        // card beneath it, an extra playPause would show up here.
        QCOMPARE(players.sent, (QList<QPair<QString, C>>{{player, C::next}, {player, C::playPause}}));

        // The fake clock is moved by the model's own constant, so the test spends no real time and
        // keeps up if the window's length changes.
        dock.rig.platform.clock.advance(NowPlaying::reportWindow);
        players.tell(player, QStringLiteral("First Light"), QStringLiteral("The Testers"), QStringLiteral("Paused"));
        QCOMPARE(dock.eyebrow("nowPlaying"), QStringLiteral("PAUSED"));
        QCOMPARE(dock.part("nowPlaying", "playButton")->property("symbol").toString(), QStringLiteral("play.fill"));
        // Paused bars stand still at 30 %.
        QQuickItem* equalizer = dock.part("nowPlaying", "equalizer");
        // For an equalizer 20 high, the bar must be 6 high.
        QCOMPARE(QmlViewRig::find(equalizer, QStringLiteral("bar0"))->height(), equalizer->height() * 0.3);
    }

    void aSmallNowPlayingCardShowsOnlyTheCover()
    {
        Dock dock(WidgetSize::small);
        dock.rig.platform.mediaPlayers.tell(player, QStringLiteral("Song"), QStringLiteral("Band"),
                                            QStringLiteral("Playing"));
        QVERIFY(dock.shows("nowPlaying", "smallArt"));
        QVERIFY(dock.shows("nowPlaying", "smallEqualizer"));
        QVERIFY(!dock.shows("nowPlaying", "title"));
        QVERIFY(!dock.shows("nowPlaying", "glow"));
    }

    void aSideDockLaysTheCardsOutSmall()
    {
        // Asks for large cards on purpose: at the left edge the small faces must win over the
        // configured size.
        Dock dock(WidgetSize::large, Preferences::DockPosition::left);
        QVERIFY(dock.shows("nowPlaying", "smallArt"));
        QVERIFY(dock.shows("onAir", "smallFace"));
        QVERIFY(!dock.shows("onAir", "wideFace"));
    }

    void onAirFollowsTheMicrophoneAndMutes()
    {
        Dock dock(WidgetSize::large);
        FakeSoundServer& sound = dock.rig.platform.soundServer;
        // The watch on the microphones may start only after the view is up. The checks below do
        // not retry, so they wait for it here.
        QTRY_VERIFY(sound.watchingMicrophones);
        QCOMPARE(dock.text("onAir", "status"), QStringLiteral("All quiet"));
        QCOMPARE(dock.text("onAir", "detail"), QStringLiteral("No app is using them"));
        QCOMPARE(dock.eyebrow("onAir"), QStringLiteral("OFF AIR"));
        QVERIFY(!dock.shows("onAir", "wideDot"));
        QVERIFY(dock.shows("onAir", "chips"));

        sound.setMicrophoneInUse(true);
        QCOMPARE(dock.text("onAir", "status"), QStringLiteral("Mic on"));
        QCOMPARE(dock.text("onAir", "detail"), QStringLiteral("An app is using it"));
        QCOMPARE(dock.eyebrow("onAir"), QStringLiteral("ON AIR"));
        QVERIFY(dock.shows("onAir", "wideDot"));

        dock.view.click(dock.part("onAir", "muteButton"));
        sound.settle();
        // The value is optional, so this tells a mute that was really set from one that was never
        // requested.
        QCOMPARE(sound.sourceMuted, std::optional<bool>(true));
        // The microphone is still in use at this point; the mute takes precedence in the detail
        // line.
        QCOMPARE(dock.text("onAir", "detail"), QStringLiteral("Your mic is muted"));
        QVERIFY(dock.part("onAir", "muteButton")->property("prominent").toBool());
        dock.view.click(dock.part("onAir", "muteButton"));
        sound.settle();
        QCOMPARE(sound.sourceMuted, std::optional<bool>(false));
    }

    void onAirMediumAndSmallFaces()
    {
        Dock medium(WidgetSize::medium);
        QVERIFY(!medium.shows("onAir", "chips"));
        QVERIFY(medium.shows("onAir", "muteButton"));

        Dock small(WidgetSize::small);
        QCOMPARE(small.text("onAir", "smallLabel"), QStringLiteral("OFF AIR"));
        QVERIFY(!small.shows("onAir", "smallDot"));
        // The camera alone is enough to go live; the microphone was never reported in use here.
        small.rig.platform.cameraUse.setState(CameraUse::State::inUse);
        QCOMPARE(small.text("onAir", "smallLabel"), QStringLiteral("LIVE"));
        QVERIFY(small.shows("onAir", "smallDot"));
        QCOMPARE(small.part("onAir", "smallCamera")->property("name").toString(), QStringLiteral("video.fill"));
    }

    // Without a player a click opens the details. They say what there is to play and whether the
    // microphone is used, and their buttons reach the player and the sound server. (One rig per
    // run opens details: the popovers' focus keeper outlives it.)
    void aClickWithoutAPlayerOpensTheDetails()
    {
        Dock dock(WidgetSize::medium);
        QQuickItem* shell = dock.part("nowPlaying", "cardTile")->parentItem();
        dock.view.click(dock.part("nowPlaying", "cardTile"));
        QVERIFY(shell->property("showing").toBool());
        // The click must only open the details, without also sending a command to a player.
        QVERIFY(dock.rig.platform.mediaPlayers.sent.isEmpty());
        QQuickWindow* music = dock.detailsOf("nowPlaying");
        QVERIFY(music);
        // The details are a window of their own, outside the dock's item tree, so part() cannot
        // reach these items. Like part(), it aborts on a missing name.
        const auto in = [](QQuickWindow* window, const char* name) {
            QQuickItem* found = QmlViewRig::find(window->contentItem(), QLatin1String(name));
            if (!found)
                qFatal("no %s in the details", name);
            return found;
        };
        const auto click = [&](QQuickWindow* window, const char* name) {
            QQuickItem* item = in(window, name);
            // The click needs window coordinates, so the item's centre is mapped to the scene: a
            // 40 by 20 button at (100, 50) is clicked at (120, 60).
            QTest::mouseClick(window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        QCOMPARE(in(music, "popoverTitle")->property("text").toString(), QStringLiteral("Nothing playing"));
        QCOMPARE(in(music, "popoverArtist")->property("text").toString(), QStringLiteral("Open a music player"));
        QVERIFY(!in(music, "popoverControls")->isVisible());
        QVERIFY(!in(music, "popoverCover")->isVisible());
        QVERIFY(!in(music, "popoverAppIcon")->isVisible());

        FakeMediaPlayers& players = dock.rig.platform.mediaPlayers;
        players.running = {player};
        Q_EMIT players.playersChanged();
        QCOMPARE(in(music, "popoverArtist")->property("text").toString(), QStringLiteral("Press play to start"));
        QVERIFY(in(music, "popoverControls")->isVisible());
        players.tell(player, QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Playing"));
        QCOMPARE(in(music, "popoverTitle")->property("text").toString(), QStringLiteral("Song"));
        // The row lays its buttons out once it shows.
        QTRY_VERIFY(in(music, "popoverNext")->x() > in(music, "popoverPlay")->x());
        click(music, "popoverNext");
        click(music, "popoverPlay");
        using C = MediaPlayers::Command;
        QCOMPARE(players.sent, (QList<QPair<QString, C>>{{player, C::next}, {player, C::playPause}}));

        FakeSoundServer& sound = dock.rig.platform.soundServer;
        QQuickWindow* onAir = dock.openDetails("onAir");
        QVERIFY(onAir);
        // The rows are made again as the state changes: look them up each time.
        const auto micState = [&] {
            return QmlViewRig::find(in(onAir, "micRow"), QStringLiteral("state"))->property("text").toString();
        };
        QCOMPARE(micState(), QStringLiteral("Off"));
        sound.setMicrophoneInUse(true);
        QCOMPARE(micState(), QStringLiteral("In use"));
        click(onAir, "popoverMute");
        sound.settle();
        QCOMPARE(sound.sourceMuted, std::optional<bool>(true));
        // The mute was pressed in the details window, yet the card in the dock follows, as both
        // show the same state.
        QCOMPARE(dock.text("onAir", "detail"), QStringLiteral("Your mic is muted"));
    }

    void withoutASoundServerTheCardSaysWhy()
    {
        Dock dock(WidgetSize::medium);
        // The server goes away after the dock is built, so the card has to swap its face while
        // running.
        dock.rig.platform.soundServer.setAvailable(false);
        QVERIFY(dock.shows("onAir", "unavailableFace"));
        QVERIFY(!dock.shows("onAir", "wideFace"));
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file,
// not in a header.
QTEST_MAIN(MediaCardsQmlTest)
#include "MediaCardsQmlTest.moc"
