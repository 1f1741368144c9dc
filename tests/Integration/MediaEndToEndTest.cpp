// Music and the microphone as the user meets them: the real program in the headless session with
// a now-playing card and an on-air card on the desktop, a PulseAudio daemon of the test's own (a
// null speaker and a null microphone), two mpv players on the session bus (one paused, then one
// playing), and parecord recording from the microphone. The cards show the playing song and
// drive mpv; the on-air card sees the recording and mutes the microphone in the sound server.

#include "Pelorin/Models/Mode.h"

#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SeededModes.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SoundServerDaemon.h"
#include "Support/TestSongs.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString modeID = QStringLiteral("e2e-listening");

// The desktop's card stack: 24 px from the panel's top-left corner, 14 px between cards, cards
// 96 px high; a large card 374 px wide, a medium one 240 px.
constexpr int stackPadding = 24;
constexpr int cardHeight = 96;
constexpr int cardSpacing = 14;
const QRect nowPlayingCard(stackPadding, stackPadding, 374, cardHeight);
const QRect onAirCard(stackPadding, stackPadding + cardHeight + cardSpacing, 240, cardHeight);
const QColor coverColour(30, 150, 220);

Mode listening()
{
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Listening");
    mode.symbol = QStringLiteral("star");
    mode.tint = Tint::purple;
    // The dock holds the small cards, the desktop the wide ones.
    mode.widgets = {{DockWidget::nowPlaying, WidgetSize::small}, {DockWidget::onAir, WidgetSize::small}};
    return mode;
}

} // namespace

class MediaEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cardsFollowThePlayersAndTheMicrophone();

private:
    // Starts a program of the test with the sound server's address; it is stopped in cleanup.
    QProcess* launch(const QString& program, const QStringList& arguments);
    std::optional<QString> pactl(const QStringList& arguments) { return m_sound->pactl(arguments); }
    // What pactl says, empty when it failed.
    QString ask(const QStringList& arguments) { return m_sound->ask(arguments); }
    // Hovers the card at `point` of the desktop panel and waits for its tooltip to read `text`.
    bool tooltipReads(const QPoint& point, const QString& text);
    // How many pixels of the card look like the on-air red.
    int redPixels(const QRect& card) const;
    QByteArray failure(const QString& what) const;
    // A card's details window is open.
    bool detailsShown() const;

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<SoundServerDaemon> m_sound;
    QList<QProcess*> m_processes;
    QString m_soundDir;
    QProcessEnvironment m_environment;
    QPoint m_panel;
};

void MediaEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop", "pulseaudio", "pactl", "parecord", "mpv", "sox"}))
        return;
    QVERIFY2(TestSongs::mprisPluginInstalled(),
             "mpv's MPRIS plugin is missing: install mpv-mpris (scripts/setup)");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run inside scripts/session");
}

void MediaEndToEndTest::cleanup()
{
    if (m_pelorin)
        m_pelorin->stop();
    // The players and recorders first, the sound server last.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess* process = *it;
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        delete process;
    }
    m_processes.clear();
    m_sound.reset();
    m_pelorin.reset();
}

QProcess* MediaEndToEndTest::launch(const QString& program, const QStringList& arguments)
{
    auto* process = new QProcess;
    process->setProcessEnvironment(m_environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    m_processes.append(process);
    return process;
}

bool MediaEndToEndTest::tooltipReads(const QPoint& point, const QString& text)
{
    // Off the card and back, so the tooltip comes again.
    SessionWindows::movePointer(m_panel + QPoint(900, 600));
    QTest::qWait(200);
    SessionWindows::movePointer(m_panel + point);
    return m_pelorin->waitWhileRunning([&] { return !SessionWindows::windowsNamed(text).isEmpty(); },
                                       appDeadline);
}

int MediaEndToEndTest::redPixels(const QRect& card) const
{
    const QImage image = Screenshots::grab(card.translated(m_panel));
    const QColor red = QColor::fromRgbF(1.0f, 0.27f, 0.3f);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - red.red()) + std::abs(qGreen(pixel) - red.green())
                    + std::abs(qBlue(pixel) - red.blue())
                < 40)
                ++count;
        }
    }
    return count;
}

QByteArray MediaEndToEndTest::failure(const QString& what) const
{
    const QString sound =
        m_sound ? QStringLiteral("\n--- the sound server's log:\n") + m_sound->log() : QString();
    return m_pelorin ? m_pelorin->failureReport(what) + sound.toUtf8() : (what + sound).toUtf8();
}

void MediaEndToEndTest::cardsFollowThePlayersAndTheMicrophone()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    m_environment = m_pelorin->environment();
    m_soundDir = m_pelorin->path(QStringLiteral("sound"));
    QVERIFY(QDir().mkpath(m_soundDir));
    m_sound = std::make_unique<SoundServerDaemon>(m_soundDir, m_environment);
    QVERIFY2(m_sound->start(), failure("the test's PulseAudio daemon didn't start"));
    m_environment = m_sound->environment();
    QVERIFY(pactl({QStringLiteral("set-source-volume"), QStringLiteral("mic"), QStringLiteral("63%")}).has_value());
    const QString volumeBefore = ask({QStringLiteral("get-source-volume"), QStringLiteral("mic")});
    QVERIFY2(volumeBefore.contains(QLatin1String("63%")), qPrintable(volumeBefore));

    // Three tagged tones: two songs in one player's list, one in the other's.
    const struct {
        const char* file;
        const char* title;
        const char* artist;
    } songs[] = {{"first.ogg", "First Light", "The Testers"},
                 {"second.ogg", "Second Wind", "The Testers"},
                 {"quiet.ogg", "Quiet Hour", "Someone Else"}};
    for (const auto& song : songs) {
        QVERIFY2(TestSongs::make(m_soundDir + QLatin1Char('/') + QLatin1String(song.file),
                                 QLatin1String(song.title), QLatin1String(song.artist), 120,
                                 m_environment),
                 "sox couldn't make a tone");
    }

    // A cover beside them, which the players name as their art.
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(coverColour);
    QVERIFY(cover.save(m_soundDir + QStringLiteral("/cover.jpg"), "JPG", 95));

    // The paused player comes first, the playing one after it.
    const QStringList quiet{QStringLiteral("--no-video"), QStringLiteral("--ao=null"),
                            QStringLiteral("--no-terminal"), QStringLiteral("--pause"),
                            QStringLiteral("--loop-file=inf"), m_soundDir + QStringLiteral("/quiet.ogg")};
    launch(QStringLiteral("mpv"), quiet);
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return TestSongs::playbackStatus(TestSongs::playerBus())
                         == QLatin1String("Paused");
                 },
                 appDeadline),
             "the paused mpv didn't show on the session bus");
    QProcess* playing =
        launch(QStringLiteral("mpv"),
               {QStringLiteral("--no-video"), QStringLiteral("--ao=null"), QStringLiteral("--no-terminal"),
                QStringLiteral("--loop-playlist=inf"), m_soundDir + QStringLiteral("/first.ogg"),
                m_soundDir + QStringLiteral("/second.ogg")});
    const QString playingBus = TestSongs::playerBus() + QStringLiteral(".instance")
        + QString::number(playing->processId());
    QVERIFY2(QTest::qWaitFor(
                 [&] { return TestSongs::playbackStatus(playingBus) == QLatin1String("Playing"); },
                 appDeadline),
             "the playing mpv didn't show on the session bus");

    seedModes(*m_pelorin, {listening()});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true},
         {QStringLiteral("currentModeID"), modeID},
         {QStringLiteral("desktopWidgetCorner"), QStringLiteral("topLeft")},
         {QStringLiteral("desktopWidgets"),
          QJsonObject{{modeID, QJsonArray{QStringLiteral("nowPlaying:large"), QStringLiteral("onAir:medium")}}}}}));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("PULSE_SERVER"), m_environment.value(QStringLiteral("PULSE_SERVER")));
    QVERIFY(m_pelorin->start({}, extra));

    std::optional<SessionWindows::Window> panel;
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] {
                     for (const SessionWindows::Window& window : m_pelorin->windows()) {
                         if (window.name == QLatin1String("Pelorin Desktop Widgets"))
                             panel = window;
                     }
                     return panel.has_value();
                 },
                 appDeadline),
             failure("the desktop widgets didn't show"));
    m_panel = panel->geometry.topLeft();

    // The playing song shows, not the paused one.
    const QPoint nowPlaying = nowPlayingCard.topLeft() + QPoint(cardHeight / 2, cardHeight / 2);
    QVERIFY2(tooltipReads(nowPlaying, QStringLiteral("First Light · The Testers")),
             failure("the now-playing card doesn't show the playing song"));
    // Its cover shows on the card.
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] {
                     const QRgb pixel = Screenshots::grab(QRect(m_panel + nowPlaying, QSize(1, 1))).pixel(0, 0);
                     return std::abs(qRed(pixel) - coverColour.red()) + std::abs(qGreen(pixel) - coverColour.green())
                                + std::abs(qBlue(pixel) - coverColour.blue())
                            < 40;
                 },
                 appDeadline),
             failure("the card doesn't show the player's cover"));
    Screenshots::save(QStringLiteral("media-now-playing"), nowPlayingCard.adjusted(-8, -8, 8, 8).translated(m_panel));
    Screenshots::save(QStringLiteral("media-screen-playing"), QRect(0, 0, 1280, 800));

    // A click on the card pauses the player, another plays it again.
    SessionWindows::clickAt(m_panel + nowPlaying);
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] { return TestSongs::playbackStatus(playingBus) == QLatin1String("Paused"); },
                 appDeadline),
             failure("a click on the card didn't pause mpv"));
    QTest::qWait(400);
    SessionWindows::clickAt(m_panel + nowPlaying);
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] { return TestSongs::playbackStatus(playingBus) == QLatin1String("Playing"); },
                 appDeadline),
             failure("a second click didn't play mpv again"));

    // The large card's next button moves to the next song, which the card then shows.
    const int side = int(cardHeight * 0.34);
    const QPoint next(nowPlayingCard.right() - int(cardHeight * 0.15) - side / 2, nowPlayingCard.center().y());
    SessionWindows::clickAt(m_panel + next);
    QVERIFY2(tooltipReads(nowPlaying, QStringLiteral("Second Wind · The Testers")),
             failure("the card didn't follow the track change"));

    // Nothing records: the on-air card is quiet.
    const QPoint onAir = onAirCard.topLeft() + QPoint(60, 30);
    QVERIFY2(tooltipReads(onAir, QStringLiteral("All quiet. No app is using them")),
             failure("the on-air card isn't quiet"));
    QCOMPARE(redPixels(onAirCard), 0);

    // parecord records from the microphone: the card goes live, and quiet again after it.
    QProcess* recorder = launch(QStringLiteral("parecord"),
                                {QStringLiteral("--device=mic"), m_soundDir + QStringLiteral("/take.wav")});
    QVERIFY(recorder->waitForStarted(5000));
    QVERIFY2(tooltipReads(onAir, QStringLiteral("Mic on. An app is using it")),
             failure("the on-air card didn't see the recording"));
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return redPixels(onAirCard) > 20; }, appDeadline),
             failure("the on-air card isn't red while live"));
    Screenshots::save(QStringLiteral("media-on-air-live"), onAirCard.adjusted(-8, -8, 8, 8).translated(m_panel));
    Screenshots::save(QStringLiteral("media-screen-live"), QRect(0, 0, 1280, 800));
    recorder->terminate();
    QVERIFY(recorder->waitForFinished(5000));
    QVERIFY2(tooltipReads(onAir, QStringLiteral("All quiet. No app is using them")),
             failure("the on-air card stayed live after the recording"));

    // The mute button mutes the microphone in the sound server; again, and it comes back.
    QVERIFY(ask({QStringLiteral("get-source-mute"), QStringLiteral("mic")}).contains(QLatin1String("no")));
    const int button = int(cardHeight * 0.4);
    const int inset = int(cardHeight * 0.15);
    const QPoint mute(onAirCard.right() - inset - button / 2, onAirCard.bottom() - inset - button / 2);
    SessionWindows::clickAt(m_panel + mute);
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] {
                     return ask({QStringLiteral("get-source-mute"), QStringLiteral("mic")})
                         .contains(QLatin1String("yes"));
                 },
                 appDeadline),
             failure("the mute button didn't mute the microphone"));
    QVERIFY2(tooltipReads(onAir, QStringLiteral("All quiet. Your mic is muted")),
             failure("the card doesn't say the microphone is muted"));
    SessionWindows::clickAt(m_panel + mute);
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] {
                     return ask({QStringLiteral("get-source-mute"), QStringLiteral("mic")})
                         .contains(QLatin1String("no"));
                 },
                 appDeadline),
             failure("the mute button didn't unmute the microphone"));
    QCOMPARE(ask({QStringLiteral("get-source-volume"), QStringLiteral("mic")}), volumeBefore);

    // A click on the on-air card opens its details; the now-playing card's come from its menu.
    SessionWindows::clickAt(m_panel + onAir);
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return detailsShown(); }, appDeadline),
             failure("a click on the on-air card didn't open its details"));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("media-on-air-details"), QRect(0, 0, 1280, 800));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    QVERIFY(m_pelorin->waitWhileRunning([&] { return !detailsShown(); }, appDeadline));
    QVERIFY2(m_pelorin->chooseShowDetails(m_panel + nowPlaying, appDeadline), failure("the card's menu didn't open"));
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return detailsShown(); }, appDeadline),
             failure("Show Details didn't open the now-playing details"));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("media-now-playing-details"), QRect(0, 0, 1280, 800));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
}

bool MediaEndToEndTest::detailsShown() const
{
    const QList<SessionWindows::Window> windows = m_pelorin->windows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const SessionWindows::Window& window) { return window.name == QLatin1String("Details"); });
}

QTEST_MAIN(MediaEndToEndTest)
#include "MediaEndToEndTest.moc"
