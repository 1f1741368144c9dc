// The coding agent's pings as the user meets them: the real program in the headless session, with
// the agent's projects folder in its home holding one session log, a terminal (a test app whose
// desktop id is one of the terminals) and a notes app running. A finished turn while the notes
// app is in front brings the ping card; "Open" brings the terminal to the front; a finished turn
// while the terminal is in front is dropped.

#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
// One check: the 3 s interval, its 1 s tolerance, and the card's arrival on a slow machine.
constexpr int oneCheck = 3000 + 1000 + 3000;

const QString terminalID = QStringLiteral("org.gnome.Terminal");
const QString terminalClass = QStringLiteral("PelorinE2eTerminal");
const QString notesID = QStringLiteral("pelorin-e2e-notes");
const QString notesClass = QStringLiteral("PelorinE2eNotes");
// The fill of the card's "Open" button.
const QRgb claudeOrange = qRgb(217, 120, 87);

QByteArray record(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray messageRecord(bool finished)
{
    QJsonObject object{{"type", finished ? "assistant" : "user"},
                       {"isSidechain", false},
                       {"cwd", "/home/ada/src/pelorin"},
                       {"entrypoint", "cli"},
                       {"timestamp", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                       {"message",
                        finished ? QJsonObject{{"role", "assistant"}, {"stop_reason", "end_turn"}}
                                 : QJsonObject{{"role", "user"}, {"content", "Wire the pings"}}}};
    return record(object);
}

} // namespace

class AgentPingsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aFinishedTurnPingsAndOpenBringsTheTerminal();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline);
    QByteArray failure(const QString& what) const;
    void append(const QByteArray& lines);
    // The card's "Open" button in screen coordinates; none while no ping card shows.
    std::optional<QRect> openButton() const;
    void bringToFront(const SessionWindows::Client& client, const char* what);

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<SessionWindows> m_apps;
    SessionWindows::Client m_terminal;
    SessionWindows::Client m_notes;
    QString m_log;
};

void AgentPingsEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
}

void AgentPingsEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    m_apps = std::make_unique<SessionWindows>();
    const QString testWindow = QStringLiteral(PELORIN_TEST_WINDOW);
    QVERIFY(m_pelorin->installApp(terminalID, QStringLiteral("Terminal"), terminalClass,
                                  testWindow + QStringLiteral(" --class ") + terminalClass));
    QVERIFY(m_pelorin->installApp(notesID, QStringLiteral("Notes"), notesClass,
                                  testWindow + QStringLiteral(" --class ") + notesClass));
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true}}));

    // A session of the agent, its user's prompt written before the program starts.
    const QString project =
        m_pelorin->path(QStringLiteral("home/.claude/projects/-home-ada-src-pelorin"));
    QVERIFY(QDir().mkpath(project));
    m_log = project + QStringLiteral("/5f1e0c2a-session.jsonl");
    append(record({{"type", "custom-title"}, {"customTitle", "Wire the pings"}})
           + messageRecord(false));

    m_terminal = m_apps->start(testWindow,
                               {QStringLiteral("--class"), terminalClass, QStringLiteral("--title"),
                                QStringLiteral("ada@desk: ~/src/pelorin")},
                               m_pelorin->environment());
    m_notes = m_apps->start(
        testWindow,
        {QStringLiteral("--class"), notesClass, QStringLiteral("--title"), QStringLiteral("Notes")},
        m_pelorin->environment());
    QVERIFY2(m_terminal && m_notes, "the test windows didn't come up");

    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start());
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
}

void AgentPingsEndToEndTest::cleanup()
{
    if (m_pelorin)
        m_pelorin->stop();
    if (m_apps)
        m_apps->stopAll();
    m_apps.reset();
    m_pelorin.reset();
}

template <typename Condition>
bool AgentPingsEndToEndTest::waitFor(Condition condition, int msecs)
{
    return m_pelorin->waitWhileRunning(condition, msecs);
}

QByteArray AgentPingsEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what);
}

void AgentPingsEndToEndTest::append(const QByteArray& lines)
{
    QFile log(m_log);
    QVERIFY(log.open(QIODevice::Append));
    QCOMPARE(log.write(lines), lines.size());
}

std::optional<QRect> AgentPingsEndToEndTest::openButton() const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return std::nullopt;
    const QRect area = dock->geometry;
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // The button is the one solid run of the orange: columns with at least 20 of its pixels.
    QRect button;
    for (int x = 0; x < image.width(); ++x) {
        QRect column;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (claudeOrange & 0xFFFFFF)) {
                column |= QRect(x, y, 1, 1);
                ++count;
            }
        }
        if (count >= 20)
            button |= column;
    }
    if (button.width() < 20)
        return std::nullopt;
    return button.translated(area.topLeft());
}

void AgentPingsEndToEndTest::bringToFront(const SessionWindows::Client& client, const char* what)
{
    SessionWindows::activate(client.windows.first());
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == client.windows.first(); }),
             failure(QStringLiteral("the %1 didn't come to the front").arg(QLatin1String(what))));
}

void AgentPingsEndToEndTest::aFinishedTurnPingsAndOpenBringsTheTerminal()
{
    bringToFront(m_notes, "notes app");
    // The start's silent check has read the log; the turn goes on for a while.
    QTest::qWait(1000);
    QVERIFY2(!openButton(), failure("a ping card showed before the turn finished"));

    // The agent finishes its turn: the card comes within one check.
    append(messageRecord(true));
    std::optional<QRect> button;
    QVERIFY2(waitFor([&] { return (button = openButton()).has_value(); }, oneCheck),
             failure("no ping card came within one check of the finished turn"));

    // "Open" brings the running terminal forward, and the card goes.
    PointerInput::click(button->center());
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == m_terminal.windows.first(); }),
             failure("Open didn't bring the terminal to the front"));
    QVERIFY2(waitFor([&] { return !openButton(); }), failure("the ping card stayed after Open"));
    // The running terminal came forward; none was started.
    QCOMPARE(SessionWindows::windowsOfClass(terminalClass).size(), 1);

    // The next turn finishes while the terminal is in front: no ping, then or later.
    append(messageRecord(false));
    QTest::qWait(oneCheck);
    append(messageRecord(true));
    QTest::qWait(oneCheck);
    QVERIFY2(!openButton(), failure("a turn that finished with the terminal in front pinged"));
    bringToFront(m_notes, "notes app");
    QTest::qWait(oneCheck);
    QVERIFY2(!openButton(), failure("a dropped ping came back later"));
}

QTEST_MAIN(AgentPingsEndToEndTest)
#include "AgentPingsEndToEndTest.moc"
