// The timer, note and clock widgets as the user meets them: the real program in the headless
// session, its current mode holding the cards on the desktop. A click starts the timer and its
// countdown moves; a work phase that runs out brings the break, which runs by itself; a note
// typed in the note's popover is in "Notes.json" and on the card after a restart.

#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/ReferenceDate.h"
#include "Pelorin/Models/Mode.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString modeID = QStringLiteral("e2e-focus");
const QStringList kinds{QStringLiteral("timer"), QStringLiteral("note"), QStringLiteral("clock")};
// The desktop's cards: medium, 96 high, 240 wide, in a column at the top right corner of the
// screen, 24 from its edges and 14 apart.
constexpr int cardWidth = 240;
constexpr int cardHeight = 96;

Mode focus()
{
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Focus");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::purple;
    // The same kinds in the dock too, one of each size.
    mode.widgets = {{DockWidget::timer, WidgetSize::small},
                    {DockWidget::clock, WidgetSize::medium},
                    {DockWidget::note, WidgetSize::large}};
    return mode;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The share of pixels that differ between two pictures of the same size.
double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++differing;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

} // namespace

class LocalWidgetsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void timerAndNotes();

private:
    void start(const QJsonObject& extraDefaults = {});
    void restart(const QJsonObject& changedDefaults = {});
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline);
    QByteArray failure(const QString& what) const;
    QRect card(const QString& kind) const;
    QImage grab(const QString& kind) const;
    QJsonObject saved(const QString& name) const;

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void LocalWidgetsEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
}

void LocalWidgetsEndToEndTest::cleanup()
{
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
}

void LocalWidgetsEndToEndTest::start(const QJsonObject& extraDefaults)
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    {
        ModeStore store(false, m_pelorin->applicationSupport(QStringLiteral("Modes.store")));
        store.save({focus()});
        store.flush();
    }
    QJsonArray placed;
    for (const QString& kind : kinds)
        placed.append(kind + QStringLiteral(":medium"));
    QJsonObject defaults{{QStringLiteral("onboardingDone"), true},
                         {QStringLiteral("currentModeID"), modeID},
                         {QStringLiteral("desktopWidgets"), QJsonObject{{modeID, placed}}}};
    for (auto it = extraDefaults.begin(); it != extraDefaults.end(); ++it)
        defaults.insert(it.key(), it.value());
    QVERIFY(m_pelorin->writeDefaults(defaults));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start());
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    // The four cards on the desktop: each shows something besides the wallpaper.
    QImage first;
    QVERIFY2(waitFor([&] {
                 first = grab(kinds.first());
                 return !first.isNull() && difference(first, grab(kinds.last())) > 0.01;
             }),
             failure("the desktop's cards didn't show"));
}

void LocalWidgetsEndToEndTest::restart(const QJsonObject& changedDefaults)
{
    m_pelorin->stop();
    QJsonObject defaults = m_pelorin->defaults();
    for (auto it = changedDefaults.begin(); it != changedDefaults.end(); ++it)
        defaults.insert(it.key(), it.value());
    QVERIFY(m_pelorin->writeDefaults(defaults));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start());
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up after the restart"));
    // The cards' entrance is over.
    QTest::qWait(1500);
}

template <typename Condition>
bool LocalWidgetsEndToEndTest::waitFor(Condition condition, int msecs)
{
    return m_pelorin->waitWhileRunning(condition, msecs);
}

QByteArray LocalWidgetsEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what);
}

QRect LocalWidgetsEndToEndTest::card(const QString& kind) const
{
    const QSize screen = SessionWindows::screenSize();
    const int index = int(kinds.indexOf(kind));
    return QRect(screen.width() - 24 - cardWidth, 24 + index * (cardHeight + 14), cardWidth,
                 cardHeight);
}

QImage LocalWidgetsEndToEndTest::grab(const QString& kind) const
{
    // Inside the card's rounded corners, whatever lies around it.
    const QRect area = card(kind).adjusted(8, 8, -8, -8);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QJsonObject LocalWidgetsEndToEndTest::saved(const QString& name) const
{
    return QJsonDocument::fromJson(readAll(m_pelorin->applicationSupport(name))).object();
}

void LocalWidgetsEndToEndTest::timerAndNotes()
{
    start({{QStringLiteral("timerWorkMinutes"), 2}, {QStringLiteral("timerShortBreakMinutes"), 1}});
    QTest::qWait(1500);
    const QImage emptyNote = grab(QStringLiteral("note"));

    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    Screenshots::save(QStringLiteral("local-widgets-idle"), screen);

    // Idle, the timer card stands still once its entrance is over.
    QTest::qWait(1500);
    const QImage idle = grab(QStringLiteral("timer"));
    QTest::qWait(1200);
    QVERIFY2(difference(idle, grab(QStringLiteral("timer"))) < 0.002, "the idle timer moved");

    // A click starts the work phase; its countdown moves every second.
    PointerInput::click(card(QStringLiteral("timer")).center() - QPoint(40, 0));
    QVERIFY2(waitFor([&] {
                 return m_pelorin->defaults().contains(QStringLiteral("timerEndsAt"));
             }),
             failure("the click didn't start the timer"));
    QCOMPARE(m_pelorin->defaults().value(QStringLiteral("timerPhase")).toString(),
             QStringLiteral("work"));
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(600);
    const QImage running = grab(QStringLiteral("timer"));
    QVERIFY2(waitFor([&] { return difference(running, grab(QStringLiteral("timer"))) > 0.002; },
                     3000),
             failure("the running timer's countdown didn't move"));

    // A note typed in the note's popover is written to "Notes.json" within a second or so.
    PointerInput::click(card(QStringLiteral("note")).center());
    QTest::qWait(800);
    Screenshots::save(QStringLiteral("local-widgets-note-popover"), screen);
    // Into the editor: the popover opens below a card at the top of the screen.
    PointerInput::click(card(QStringLiteral("note")).center() + QPoint(0, cardHeight / 2 + 140));
    QTest::qWait(300);
    SessionWindows::run(QStringLiteral("xdotool"),
                        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                         QStringLiteral("Water the plants")});
    QVERIFY2(waitFor([&] {
                 return saved(QStringLiteral("Notes.json")).value(modeID).toString()
                        == QStringLiteral("Water the plants");
             }),
             failure("the typed note didn't reach Notes.json"));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(800);
    const QImage withNote = grab(QStringLiteral("note"));
    QVERIFY2(difference(withNote, emptyNote) > 0.01, "the note card doesn't show the note");
    Screenshots::save(QStringLiteral("local-widgets-running"), screen);

    // The work phase ends while Pelorin is running: made to end a few seconds after a restart.
    const QDateTime now = QDateTime::currentDateTime();
    restart({{QStringLiteral("timerPhase"), QStringLiteral("work")},
             {QStringLiteral("timerEndsAt"), ReferenceDate::seconds(now.addSecs(12))}});

    // The note is found again, on the card as it was.
    QCOMPARE(saved(QStringLiteral("Notes.json")).value(modeID).toString(),
             QStringLiteral("Water the plants"));
    QVERIFY2(waitFor([&] { return difference(withNote, grab(QStringLiteral("note"))) < 0.02; }),
             failure("the note card didn't show the note after the restart"));
    // The work phase runs out: it is counted, and the short break runs by itself, in its green.
    QVERIFY2(waitFor([&] {
                 const QJsonObject defaults = m_pelorin->defaults();
                 return defaults.value(QStringLiteral("timerPhase")).toString()
                            == QStringLiteral("shortBreak")
                        && defaults.contains(QStringLiteral("timerEndsAt"));
             },
                     30000),
             failure("the break didn't follow the work phase"));
    QCOMPARE(m_pelorin->defaults().value(QStringLiteral("timerDoneToday")).toInt(), 1);
    // And the card moves on with the break.
    const QImage breakShown = grab(QStringLiteral("timer"));
    QVERIFY2(waitFor([&] { return difference(breakShown, grab(QStringLiteral("timer"))) > 0.002; },
                     3000),
             failure("the break's countdown doesn't move on the card"));
    Screenshots::save(QStringLiteral("local-widgets-break"), screen);
}

QTEST_MAIN(LocalWidgetsEndToEndTest)
#include "LocalWidgetsEndToEndTest.moc"
