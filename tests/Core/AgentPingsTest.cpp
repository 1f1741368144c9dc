/*
 * Tests how AgentPings turns an agent's session logs into pings. The helpers at the top build log
 * lines, LogFolder writes them with chosen modification times, and Rig joins the watcher to fake
 * apps, a stepped clock and a real inotify watcher. A typical test writes a log, steps the clock
 * to the next check, lets the read finish and looks at the list of pings. The first tests call the
 * parsing and reading functions directly; the later ones cover checks, holding back, hiding and
 * opening.
 */
#include "Pelorin/Core/AgentPings.h"
#include "Pelorin/Core/AgentSessionLogs.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Linux/InotifyFolderChanges.h"

#include "Support/FakeAppDirectory.h"
#include "Support/FakeAppWindows.h"
#include "Support/FakeRunningApps.h"
#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString gnomeTerminal = QStringLiteral("org.gnome.Terminal");
const QString konsole = QStringLiteral("org.kde.konsole");
const QString vscode = QStringLiteral("code");
const QString cursor = QStringLiteral("cursor");
// Neither a terminal nor a code editor to the code under test, so it can be in front without
// holding back a terminal session's ping.
const QString textEditor = QStringLiteral("org.gnome.TextEditor");

// One record is one line of compact JSON. The newline belongs to it: a line without one counts as
// still being written.
QByteArray record(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// A message record as the agent writes it.
QByteArray message(const QString& type, const QString& timestamp, const QJsonObject& extra = {})
{
    QJsonObject object{{"type", type},
                       {"timestamp", timestamp},
                       {"cwd", "/home/ada/src/pelorin"},
                       {"isSidechain", false},
                       {"entrypoint", "cli"},
                       {"message", QJsonObject{{"role", type}, {"content", "…"}}}};
    // Inserting replaces a whole top-level value and doesn't merge. A caller that passes its own
    // "message" object therefore loses the default role and content.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return record(object);
}

// An assistant message whose stop_reason is end_turn, which is what marks a turn as finished.
// Passing another "message" in extra would remove that mark.
QByteArray finishedTurn(const QString& timestamp, const QJsonObject& extra = {})
{
    QJsonObject object{{"message", QJsonObject{{"stop_reason", "end_turn"}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return message(QStringLiteral("assistant"), timestamp, object);
}

// Written after a finished turn, this record makes the session unfinished again.
QByteArray userTurn(const QString& timestamp, const QJsonObject& extra = {})
{
    return message(QStringLiteral("user"), timestamp, extra);
}

// An undefined title leaves the key out altogether, while a value of another type, such as a
// number, is written as it is. The two cases test different ways of having no usable title.
QByteArray titleRecord(const QJsonValue& title)
{
    QJsonObject object{{"type", "custom-title"}};
    if (!title.isUndefined())
        object.insert(QStringLiteral("customTitle"), title);
    return record(object);
}

QByteArray promptRecord(const QString& prompt)
{
    return record(QJsonObject{{"type", "last-prompt"}, {"lastPrompt", prompt}});
}

// The result ends in Z. A time without a zone is refused by AgentSessionLogs::timestamp, so a
// local time wouldn't do here.
QString iso(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

// A projects folder of the agent's logs, whose files the test writes with modification times
// of its choosing.
struct LogFolder {
    QTemporaryDir dir;

    QString root() const { return dir.path(); }

    // Replaces the whole file, so a test that wants earlier lines kept has to write them again.
    // The modification time is independent of the timestamps inside the content, and it is what
    // decides whether a read opens the file.
    QString write(const QString& relative, const QByteArray& content, const QDateTime& modified)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("can't write a log");
        file.flush(); // so that no later write moves the time
        file.setFileTime(modified, QFileDevice::FileModificationTime);
        file.close();
        return path;
    }
};

// The watcher over a fixture folder with a stepped clock, a desktop with a terminal and an
// editor installed, and one running app (the text editor) in front.
struct Rig {
    explicit Rig(const QString& root)
    {
        // The apps are installed and one is in front before the agent is made, so its first check
        // already meets a complete desktop.
        for (const QString& id : {gnomeTerminal, konsole, vscode, cursor, textEditor})
            directory.add(id, id);
        apps.setApps({makeRunningApp(10, textEditor)});
        apps.bringToFront(apps.runningApplications().first());
        agent = std::make_unique<AgentPings>(apps, directory, clock, changes, root);
        // Lets the first, silent read finish, so that a test's later writes are compared with a
        // recorded state. Logs meant to belong to that state must be written before the Rig is
        // made.
        settle();
    }

    // Lets a read under way finish and its result arrive.
    void settle() { QTRY_VERIFY(!agent->isReading()); }
    // Steps to the next check and lets it finish.
    void nextCheck()
    {
        // Stepping the clock starts the read but handles no events; the result arrives only while
        // settle() waits.
        clock.advance(AgentPings::checkInterval);
        settle();
    }
    void front(qint32 pid, const QString& id)
    {
        // The new app joins those already running, and the earlier ones keep running behind it.
        QList<RunningApps::App> running = apps.runningApplications();
        running.append(makeRunningApp(pid, id));
        apps.setApps(running);
        apps.bringToFront(running.last());
    }
    QStringList sessions() const
    {
        // Keeps the order of the agent's list, so that tests can check it as well as the contents.
        QStringList ids;
        for (const AgentPings::Ping& ping : agent->pings())
            ids.append(ping.session);
        return ids;
    }

    // A fixed start at 09:00:00 UTC lets tests reckon with exact times. The checks then fall at
    // 09:00:03, 09:00:06 and so on.
    SteppedClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    FakeRunningApps apps;
    FakeAppDirectory directory;
    // The checks learn of changed logs as in the program.
    InotifyFolderChanges changes;
    // Declared last so that it is destroyed first, while the clock, apps, directory and folder
    // watcher it was made with still exist.
    std::unique_ptr<AgentPings> agent;
};

// A ping made by hand, for calling open() without going through a log and a check.
AgentPings::Ping aPing(const QString& session, const QString& entrypoint = QStringLiteral("cli"))
{
    return {session, QStringLiteral("pelorin"), QStringLiteral("Fix the dock"), entrypoint,
            QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
}

} // namespace

// Every test makes its own folder or Rig, so no recorded session or running timer passes from one
// to the next. A slot ending in _data fills the table for the slot of the same name.
class AgentPingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTailGivesTheSessionsState_data();
    void theTailGivesTheSessionsState();
    void timestampsReadBothForms_data();
    void timestampsReadBothForms();
    void onlyChangedSessionLogsInProjectFoldersAreRead();
    void onlyTheLast64KiBOfALogAreParsed();

    void theSilentFirstCheckRecordsWithoutPinging();
    void aSessionPingsWhenItsTurnFinishes();
    void staleTurnsAndOtherEntryPointsAreRecordedButDontPing();
    void checksWhileOffReadNothingAndMoveOn();
    void aSlowReadMakesTheChecksInsideItWait();
    void aMissingFolderIsWaitedForNotLookedFor();
    void pingsAreHeldBackByTheAppInFront_data();
    void pingsAreHeldBackByTheAppInFront();
    void pingsListNewestFirstOnePerSession();
    void pingsHideAfter30SecondsButNotWhileHovered();
    void dismissClearsPingsAndHover();
    void openBringsTheSessionsAppForward_data();
    void openBringsTheSessionsAppForward();
};

// MARK: - The state of one log

void AgentPingsTest::theTailGivesTheSessionsState_data()
{
    QTest::addColumn<QByteArray>("tail");
    // When this is false the columns after it aren't compared, since the test returns early.
    QTest::addColumn<bool>("hasState");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("entrypoint");

    const QString t1 = QStringLiteral("2026-03-02T09:00:00.000Z");
    const QString t2 = QStringLiteral("2026-03-02T09:00:05.250Z");
    const QString pelorin = QStringLiteral("pelorin");
    const QString cli = QStringLiteral("cli");
    // A null string compares equal to an empty one, so this stands for both.
    const QString none;
    // 100 characters, with white space at the start and at the 60th.
    const QString hundred = (QStringLiteral("  ") + QStringLiteral("Dock ").repeated(20)).left(100);

    QTest::newRow("finished turn")
        << userTurn(t1) + finishedTurn(t2) << true << true << pelorin << none << cli;
    QTest::newRow("a later user record")
        << finishedTurn(t1) + userTurn(t2) << true << false << pelorin << none << cli;
    // The extra object replaces the message, so the stop reason is tool_use and the turn is still
    // going on.
    QTest::newRow("assistant without end_turn") << userTurn(t1)
            + message(QStringLiteral("assistant"), t2,
                      {{"message", QJsonObject{{"stop_reason", "tool_use"}}}})
                                                << true << false << pelorin << none << cli;
    // The words end_turn alone don't finish a turn; they must be the stop_reason inside an object.
    QTest::newRow("message that is no object")
        << message(QStringLiteral("assistant"), t2, {{"message", "end_turn"}}) << true << false
        << pelorin << none << cli;
    // Side chain records are passed over, so this user record doesn't reopen the turn, as it would
    // in the main chain.
    QTest::newRow("side chain after the finish")
        << finishedTurn(t1) + userTurn(t2, {{"isSidechain", true}}) << true << true << pelorin
        << none << cli;
    QTest::newRow("title after the finish")
        << finishedTurn(t1) + titleRecord(QStringLiteral("Card slot")) << true << true << pelorin
        << QStringLiteral("Card slot") << cli;
    QTest::newRow("the later title wins")
        << titleRecord(QStringLiteral("First")) + finishedTurn(t1)
            + titleRecord(QStringLiteral(" Second\n"))
        << true << true << pelorin << QStringLiteral("Second") << cli;
    // The last title record counts even though it has no text: it cancels "First" and the prompt
    // takes its place.
    QTest::newRow("a later title without text leaves the prompt")
        << titleRecord(QStringLiteral("First")) + promptRecord(QStringLiteral("Fix it"))
            + finishedTurn(t1) + titleRecord(QJsonValue::Undefined)
        << true << true << pelorin << QStringLiteral("Fix it") << cli;
    QTest::newRow("no title, a later title of no text and no prompt")
        << finishedTurn(t1) + titleRecord(QJsonValue(3)) << true << true << pelorin << none << cli;
    // The cut comes before the trim. The two leading spaces use up 2 of the 60 characters, so 58
    // are left.
    QTest::newRow("a long prompt is cut to 60 characters and trimmed")
        << promptRecord(hundred) + finishedTurn(t1) << true << true << pelorin
        << hundred.left(60).trimmed() << cli;
    // The thumb and its skin tone take four UTF-16 units but count as one character, the 60th.
    // Cutting at 60 units would leave half a surrogate pair.
    QTest::newRow("a prompt is cut between characters, not inside one")
        << promptRecord(QString(59, QLatin1Char('a')) + QStringLiteral("👍🏽 and more"))
            + finishedTurn(t1)
        << true << true << pelorin << QString(59, QLatin1Char('a')) + QStringLiteral("👍🏽")
        << cli;
    // Matches the text exactly as QJsonDocument writes it: compact, with sorted keys. As "cwd"
    // comes before "entrypoint", the comma to remove is the one in front.
    QTest::newRow("missing entry point is the terminal")
        << finishedTurn(t1).replace(",\"entrypoint\":\"cli\"", "") << true << true << pelorin
        << none << cli;
    QTest::newRow("editor entry point")
        << finishedTurn(t1, {{"entrypoint", "claude-vscode"}}) << true << true << pelorin << none
        << QStringLiteral("claude-vscode");
    QTest::newRow("entry point that is no text")
        << finishedTurn(t1, {{"entrypoint", 7}}) << true << true << pelorin << none << cli;
    QTest::newRow("trailing slash of the folder")
        << finishedTurn(t1, {{"cwd", "/home/ada/src/dock/"}}) << true << true
        << QStringLiteral("dock") << none << cli;
    // Without a usable folder the project is empty, but the session still has a state.
    QTest::newRow("no folder") << finishedTurn(t1, {{"cwd", QJsonValue::Null}}) << true << true
                               << none << none << cli;
    // Chopping 20 bytes takes the newline and the end of the JSON, so the user record is ignored
    // and the finished turn before it still decides.
    QTest::newRow("a line still being written counts for nothing")
        << finishedTurn(t1) + userTurn(t2).chopped(20) << true << true << pelorin << none << cli;
    // Starting at byte 40 leaves a broken first line, as a tail that begins inside a record does.
    // Neither it nor the valid JSON that isn't an object may stop the reading of later lines.
    QTest::newRow("lines that are no objects, and a first line cut by the tail")
        << finishedTurn(t1).mid(40) + "[1,2]\n\"user\"\nnot json\n" + finishedTurn(t2) << true
        << true << pelorin << none << cli;
    QTest::newRow("records of other types")
        << finishedTurn(t1) + record({{"type", "summary"}}) + record({{"kind", "user"}}) << true
        << true << pelorin << none << cli;
    // Titles alone make no state; it takes a user or assistant record.
    QTest::newRow("no message record")
        << titleRecord(QStringLiteral("Only a title")) << false << false << none << none << none;
    QTest::newRow("nothing") << QByteArray("\n\n") << false << false << none << none << none;
    // There is no falling back on the earlier finished turn: if the last message has no readable
    // time, the log gives no state.
    QTest::newRow("deciding record without a time")
        << finishedTurn(t1) + userTurn(QStringLiteral("yesterday")) << false << false << none
        << none << none;
}

void AgentPingsTest::theTailGivesTheSessionsState()
{
    QFETCH(QByteArray, tail);
    QFETCH(bool, hasState);

    // The session id is passed in, since the content isn't asked for it. When whole folders are
    // read, it comes from the file name.
    const std::optional<AgentPings::State> state = AgentPings::state(tail, QStringLiteral("s1"));
    QCOMPARE(state.has_value(), hasState);
    if (!state)
        return;
    QTEST(state->finished, "finished");
    QTEST(state->ping.project, "project");
    QTEST(state->ping.title, "title");
    QTEST(state->ping.entrypoint, "entrypoint");
    QCOMPARE(state->ping.session, QStringLiteral("s1"));
    // The time is checked only for being valid; its exact value is covered by the timestamp tests.
    QVERIFY(state->ping.at.isValid());
}

void AgentPingsTest::timestampsReadBothForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("msecs"); // since the epoch; -1 for none

    const qint64 base = QDateTime(QDate(2026, 3, 2), QTime(9, 0, 5), Qt::UTC).toMSecsSinceEpoch();
    QTest::newRow("fraction") << QStringLiteral("2026-03-02T09:00:05.123Z") << base + 123;
    // Digits beyond milliseconds are dropped, so .123456 gives 123 ms.
    QTest::newRow("long fraction") << QStringLiteral("2026-03-02T09:00:05.123456Z") << base + 123;
    QTest::newRow("no fraction") << QStringLiteral("2026-03-02T09:00:05Z") << base;
    // 10:00:05 at one hour ahead of UTC is 09:00:05 UTC, the base time.
    QTest::newRow("offset") << QStringLiteral("2026-03-02T10:00:05+01:00") << base;
    QTest::newRow("date only") << QStringLiteral("2026-03-02") << qint64(-1);
    // Refused rather than taken as local time, which would give a different moment on each
    // machine.
    QTest::newRow("no zone") << QStringLiteral("2026-03-02T09:00:05") << qint64(-1);
    QTest::newRow("impossible") << QStringLiteral("2026-02-30T09:00:05Z") << qint64(-1);
}

void AgentPingsTest::timestampsReadBothForms()
{
    QFETCH(QString, text);
    QFETCH(qint64, msecs);
    const std::optional<QDateTime> date = AgentSessionLogs::timestamp(text);
    // A missing date becomes -1, so one numeric column can hold both kinds of result.
    QCOMPARE(date ? date->toMSecsSinceEpoch() : qint64(-1), msecs);
}

void AgentPingsTest::onlyChangedSessionLogsInProjectFoldersAreRead()
{
    LogFolder logs;
    const QDateTime since(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    const QByteArray turn = finishedTurn(QStringLiteral("2026-03-02T09:00:00Z"));
    const QDateTime later = since.addSecs(1);
    logs.write(QStringLiteral("a/one.jsonl"), turn, later);
    // Left out: the suffix is matched with its case.
    logs.write(QStringLiteral("a/two.JSONL"), turn, later);
    logs.write(QStringLiteral("a/three.json"), turn, later);
    // Left out because it lies directly in the root; logs are looked for exactly one folder down,
    // which also excludes four.jsonl.
    logs.write(QStringLiteral("loose.jsonl"), turn, later);
    logs.write(QStringLiteral("a/deeper/four.jsonl"), turn, later);
    // Stamped exactly at the limit and left out, while six, 1 ms later, is read: the comparison is
    // strict.
    logs.write(QStringLiteral("b/five.jsonl"), turn, since);
    logs.write(QStringLiteral("b/six.jsonl"), turn, since.addMSecs(1));
    // Hidden folders and hidden files are included, as seven and .eight show.
    logs.write(QStringLiteral(".hidden/seven.jsonl"), turn, later);
    // Nothing is left as a session id once the suffix is gone, so this file is left out.
    logs.write(QStringLiteral("a/.jsonl"), turn, later);
    logs.write(QStringLiteral("a/.eight.jsonl"), turn, later);

    QStringList read;
    AgentSessionLogs reader;
    for (const AgentPings::State& state : reader.read(logs.root(), since))
        read.append(state.ping.session);
    // Sorted because the order in which folders are listed isn't part of the test.
    read.sort();
    QCOMPARE(read, QStringList({".eight", "one", "seven", "six"}));

    // The watcher reads a little before the previous read, so a file stamped just before it
    // began (as a coarse file clock can stamp a later write) is read again.
    read.clear();
    // Here five is stamped 500 ms before the time passed in and is still read, so the overlap is
    // longer than that. The reader above, used directly, has none.
    for (const AgentPings::State& state : AgentPings::read(logs.root(), since.addMSecs(500)))
        read.append(state.ping.session);
    read.sort();
    QCOMPARE(read, QStringList({".eight", "five", "one", "seven", "six"}));

    // A missing folder and an empty path both give an empty list, not an error.
    QVERIFY(AgentPings::read(logs.dir.filePath(QStringLiteral("missing")), since).isEmpty());
    QVERIFY(AgentPings::read(QString(), since).isEmpty());
}

void AgentPingsTest::onlyTheLast64KiBOfALogAreParsed()
{
    LogFolder logs;
    QByteArray content = titleRecord(QStringLiteral("Early title"));
    const QByteArray filler = userTurn(QStringLiteral("2026-03-02T08:00:00Z"));
    // Ends at 199000 bytes or just above, about three times 64 KiB (65536 bytes), so the title
    // record lies far outside the part that is parsed.
    while (content.size() < 200000 - 1000)
        content += filler;
    content += finishedTurn(QStringLiteral("2026-03-02T09:00:00Z"));
    const QDateTime since(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    logs.write(QStringLiteral("p/long.jsonl"), content, since.addSecs(1));

    const QList<AgentPings::State> states = AgentPings::read(logs.root(), since);
    QCOMPARE(states.size(), 1);
    QVERIFY(states.first().finished);
    // Empty because the title was never seen, while the finished turn at the end of the file was.
    QCOMPARE(states.first().ping.title, QString());
}

// MARK: - Checks

void AgentPingsTest::theSilentFirstCheckRecordsWithoutPinging()
{
    LogFolder logs;
    const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    // Finished 2 minutes before Pelorin started: recorded, no ping.
    const QString path = logs.write(QStringLiteral("p/s1.jsonl"),
                                    finishedTurn(iso(start.addSecs(-120))), start.addSecs(-120));
    Rig rig(logs.root());
    QVERIFY(rig.agent->pings().isEmpty());

    // A change that leaves it finished pings neither.
    rig.clock.advance(1);
    // Both turns are written because the file is replaced. The new time stamp gets it read again,
    // and its last message is still a finished one.
    logs.write(QStringLiteral("p/s1.jsonl"),
               finishedTurn(iso(start.addSecs(-120))) + finishedTurn(iso(rig.clock.now())),
               rig.clock.now());
    rig.nextCheck();
    QVERIFY(rig.agent->pings().isEmpty());

    // Its next turn: seen unfinished, then finished.
    logs.write(QStringLiteral("p/s1.jsonl"), userTurn(iso(rig.clock.now())), rig.clock.now());
    // This check has to see the session unfinished. A recorded session pings only when it goes
    // from unfinished to finished.
    rig.nextCheck();
    QVERIFY(rig.agent->pings().isEmpty());
    logs.write(QStringLiteral("p/s1.jsonl"), finishedTurn(iso(rig.clock.now())), rig.clock.now());
    rig.nextCheck();
    QCOMPARE(rig.sessions(), QStringList{"s1"});
    Q_UNUSED(path);
}

void AgentPingsTest::aSessionPingsWhenItsTurnFinishes()
{
    LogFolder logs;
    Rig rig(logs.root());
    int shown = 0;
    rig.agent->onShow = [&] { ++shown; };

    // A session never seen before finishes between two checks: it pings at the next one.
    rig.clock.advance(1);
    logs.write(QStringLiteral("p/new.jsonl"),
               promptRecord(QStringLiteral("Wire the pings")) + finishedTurn(iso(rig.clock.now())),
               rig.clock.now());
    // 1 + 1.9 s is 2.9 s after the start, just short of the check at 3 s; the 0.1 s below reaches
    // it.
    rig.clock.advance(1.9);
    rig.settle();
    QVERIFY(rig.agent->pings().isEmpty());
    rig.clock.advance(0.1);
    rig.settle();
    QCOMPARE(rig.agent->pings().size(), 1);
    const AgentPings::Ping ping = rig.agent->pings().first();
    QCOMPARE(ping.session, QStringLiteral("new"));
    QCOMPARE(ping.title, QStringLiteral("Wire the pings"));
    QCOMPARE(ping.project, QStringLiteral("pelorin"));
    // onShow is called once for the ping, not once per check.
    QCOMPARE(shown, 1);

    // A whole turn between two reads, after a finished one: finished to finished, no ping.
    rig.agent->dismiss();
    rig.clock.advance(1);
    // The user record is in the file but no check ever saw it last, so the recorded state stays
    // finished throughout.
    logs.write(QStringLiteral("p/new.jsonl"),
               userTurn(iso(rig.clock.now())) + finishedTurn(iso(rig.clock.now())),
               rig.clock.now());
    rig.nextCheck();
    QVERIFY(rig.agent->pings().isEmpty());

    // The same session id in another project folder shares its record.
    logs.write(QStringLiteral("q/new.jsonl"), finishedTurn(iso(rig.clock.now())), rig.clock.now());
    // The id comes from the file name without its folder. "new" is already recorded as finished,
    // so this file brings no change.
    rig.nextCheck();
    QVERIFY(rig.agent->pings().isEmpty());
    QCOMPARE(shown, 1);
}

void AgentPingsTest::staleTurnsAndOtherEntryPointsAreRecordedButDontPing()
{
    LogFolder logs;
    Rig rig(logs.root());
    // Moves the previous read to 09:00:03, the time that the ages below are measured from.
    rig.nextCheck();

    // Its finishing message is 5.1 s older than the start of the previous read.
    const QDateTime previousRead = rig.clock.now();
    rig.clock.advance(1);
    // The turn ended at 08:59:57.900, 100 ms beyond the 5 s allowed. The file itself is stamped
    // 09:00:04, so it is still read and recorded.
    logs.write(QStringLiteral("p/stale.jsonl"), finishedTurn(iso(previousRead.addMSecs(-5100))),
               rig.clock.now());
    // An entry point that never pings.
    logs.write(QStringLiteral("p/sdk.jsonl"),
               finishedTurn(iso(rig.clock.now()), {{"entrypoint", "sdk-cli"}}), rig.clock.now());
    // 5 s older still pings.
    logs.write(QStringLiteral("p/recent.jsonl"), finishedTurn(iso(previousRead.addSecs(-5))),
               rig.clock.now());
    // Reaches the check at 09:00:06. The turn in recent.jsonl ended at 08:59:58, exactly 5 s
    // before the previous read, and the limit itself still pings.
    rig.clock.advance(2);
    rig.settle();
    QCOMPARE(rig.sessions(), QStringList{"recent"});

    // Both were recorded as finished: a later change that keeps them finished pings nothing.
    rig.agent->dismiss();
    logs.write(QStringLiteral("p/stale.jsonl"), finishedTurn(iso(rig.clock.now())),
               rig.clock.now());
    // This time the entry point is the default "cli", which may ping, so only the recorded
    // finished state can keep it silent.
    logs.write(QStringLiteral("p/sdk.jsonl"), finishedTurn(iso(rig.clock.now())), rig.clock.now());
    rig.nextCheck();
    QVERIFY(rig.agent->pings().isEmpty());
}

void AgentPingsTest::checksWhileOffReadNothingAndMoveOn()
{
    LogFolder logs;
    Rig rig(logs.root());
    bool on = false;
    // Captured by reference, so changing the variable later switches the agent without setting the
    // function again.
    rig.agent->isOn = [&] { return on; };

    rig.clock.advance(1);
    logs.write(QStringLiteral("p/off.jsonl"), finishedTurn(iso(rig.clock.now())), rig.clock.now());
    rig.clock.advance(2);
    // No events are handled between the step and this line, so a read started by the check would
    // still show here.
    QVERIFY(!rig.agent->isReading());
    rig.nextCheck();
    QVERIFY(rig.agent->pings().isEmpty());

    // Back on: only what changed after the latest check (less the overlap) is read.
    on = true;
    // The last check while off fell at 6 s, this write comes at 7.5 s and the next check at 9 s.
    // The log written at 1 s lies before that range and stays unread.
    rig.clock.advance(1.5);
    logs.write(QStringLiteral("p/on.jsonl"), finishedTurn(iso(rig.clock.now())), rig.clock.now());
    rig.clock.advance(1.5);
    rig.settle();
    QCOMPARE(rig.sessions(), QStringList{"on"});
}

void AgentPingsTest::aMissingFolderIsWaitedForNotLookedFor()
{
    LogFolder logs;
    // Two levels are missing, so watching the direct parent alone wouldn't be possible at first.
    const QString root = logs.dir.filePath(QStringLiteral("agent/projects"));
    Rig rig(root);

    // No look at all while the folder is missing, however long.
    for (int i = 0; i < 10; ++i) {
        rig.clock.advance(AgentPings::checkInterval);
        QVERIFY(!rig.agent->isReading());
    }

    // Its appearance (with the folder above it) is told, and the checks start again.
    QVERIFY(QDir().mkpath(root));
    // Steps the clock on every try. The notice comes from the system through the event loop in
    // real time, while the checks come only from the stepped clock, so both have to move until
    // they meet.
    QTRY_VERIFY((rig.clock.advance(AgentPings::checkInterval), rig.agent->isReading()));
    rig.settle();
    rig.clock.advance(1);
    logs.write(QStringLiteral("agent/projects/p/new.jsonl"), finishedTurn(iso(rig.clock.now())),
               rig.clock.now());
    rig.nextCheck();
    QCOMPARE(rig.sessions(), QStringList{"new"});

    // Gone again: the looks stop.
    QVERIFY(QDir(logs.dir.filePath(QStringLiteral("agent"))).removeRecursively());
    // Lets one check go by after the removal; only from the next one on must there be no read.
    rig.nextCheck();
    rig.clock.advance(AgentPings::checkInterval);
    QVERIFY(!rig.agent->isReading());
}

void AgentPingsTest::aSlowReadMakesTheChecksInsideItWait()
{
    LogFolder logs;
    // Recorded as unfinished by the first check, so that finishing it later is a change that
    // pings.
    logs.write(QStringLiteral("p/during.jsonl"), userTurn(QStringLiteral("2026-03-02T08:59:59Z")),
               QDateTime(QDate(2026, 3, 2), QTime(8, 59, 59), Qt::UTC));
    Rig rig(logs.root());
    int shown = 0;
    rig.agent->onShow = [&] { ++shown; };

    // A read starts at the next check; its result is held back (no events handled) while two
    // more checks fall due: they do nothing, and the read stays the one under way.
    rig.clock.advance(AgentPings::checkInterval);
    QVERIFY(rig.agent->isReading());
    // It is now 09:00:05, between the start of the read at 09:00:03 and the next check.
    rig.clock.advance(2);
    // The turn finishes while the slow read runs: it may or may not have seen it.
    logs.write(QStringLiteral("p/during.jsonl"), finishedTurn(iso(rig.clock.now())),
               rig.clock.now());
    // The check at 09:00:06 falls due here and the one at 09:00:09 with the 3 s step below.
    rig.clock.advance(1);
    QVERIFY(rig.agent->isReading());
    rig.clock.advance(3);
    QVERIFY(rig.agent->isReading());
    rig.settle();

    // The next read starts where the slow one began, so the turn is seen now at the latest,
    // and pings once.
    rig.nextCheck();
    // This read covers the time from 09:00:03 on. Had the skipped checks moved that start to
    // 09:00:09, the log stamped 09:00:05 would be missed.
    QCOMPARE(rig.sessions(), QStringList{"during"});
    // One call whichever read saw the finish: if the slow one did, the next finds the session
    // already recorded as finished.
    QCOMPARE(shown, 1);
}

// MARK: - Pings

void AgentPingsTest::pingsAreHeldBackByTheAppInFront_data()
{
    QTest::addColumn<QString>("entrypoint");
    QTest::addColumn<QString>("front"); // empty: no app in front
    QTest::addColumn<bool>("shown");

    const QString cli = QStringLiteral("cli");
    const QString editor = QStringLiteral("claude-vscode");
    const QString desktop = QStringLiteral("claude-desktop");
    // Terminal and editor sessions are held back by any terminal or code editor in front, whether
    // or not the session runs in it.
    QTest::newRow("terminal session, terminal in front") << cli << gnomeTerminal << false;
    QTest::newRow("terminal session, editor in front") << cli << vscode << false;
    QTest::newRow("terminal session, Zed in front")
        << cli << QStringLiteral("dev.zed.Zed") << false;
    QTest::newRow("terminal session, kitty in front") << cli << QStringLiteral("kitty") << false;
    QTest::newRow("terminal session, other app in front") << cli << textEditor << true;
    QTest::newRow("terminal session, nothing in front") << cli << QString() << true;
    QTest::newRow("editor session, terminal in front") << editor << konsole << false;
    QTest::newRow("editor session, other app in front") << editor << textEditor << true;
    // A desktop session is held back by its own app, not by a terminal.
    QTest::newRow("desktop session, terminal in front") << desktop << gnomeTerminal << true;
    QTest::newRow("desktop session, desktop app in front")
        << desktop << AgentPings::desktopApp() << false;
}

void AgentPingsTest::pingsAreHeldBackByTheAppInFront()
{
    QFETCH(QString, entrypoint);
    QFETCH(QString, front);
    QFETCH(bool, shown);

    LogFolder logs;
    Rig rig(logs.root());
    // The app in front is set before the check, because that is when it is decided whether to show
    // the ping.
    if (front.isEmpty())
        rig.apps.clearFront();
    else
        rig.front(20, front);
    rig.clock.advance(1);
    logs.write(QStringLiteral("p/s.jsonl"),
               finishedTurn(iso(rig.clock.now()), {{"entrypoint", entrypoint}}), rig.clock.now());
    rig.clock.advance(2);
    rig.settle();
    QCOMPARE(!rig.agent->pings().isEmpty(), shown);

    // A held-back ping is dropped, not kept for later.
    rig.front(30, textEditor);
    // The text editor holds nothing back here, so a ping kept for later would appear now. One
    // already shown stays, as only 3 of its 30 seconds have passed.
    rig.nextCheck();
    QCOMPARE(!rig.agent->pings().isEmpty(), shown);
}

void AgentPingsTest::pingsListNewestFirstOnePerSession()
{
    LogFolder logs;
    Rig rig(logs.root());
    QSignalSpy changes(rig.agent.get(), &AgentPings::pingsChanged);
    // Takes two checks, so that the session is first seen unfinished. Without the first, the
    // second call for a.jsonl would go from finished to finished and bring no ping.
    const auto finish = [&](const QString& file) {
        logs.write(file, userTurn(iso(rig.clock.now())), rig.clock.now());
        rig.nextCheck();
        logs.write(file, finishedTurn(iso(rig.clock.now())), rig.clock.now());
        rig.nextCheck();
    };
    finish(QStringLiteral("p/a.jsonl"));
    finish(QStringLiteral("p/b.jsonl"));
    finish(QStringLiteral("p/c.jsonl"));
    QCOMPARE(rig.sessions(), QStringList({"c", "b", "a"}));
    finish(QStringLiteral("p/a.jsonl"));
    // The new ping for a replaces its old one and moves to the front, so there are still three.
    QCOMPARE(rig.sessions(), QStringList({"a", "c", "b"}));
    // One signal per ping shown. The checks that saw a user turn changed nothing in the list, not
    // even for a, which already had a ping.
    QCOMPARE(changes.count(), 4);

    // Each new ping restarts the 30 s wait.
    rig.clock.advance(29.9);
    // The pings came at 6, 12, 18 and 24 s, and this is 53.9 s. The oldest is far past 30 s but
    // stays, because the wait is shared and all of them hide together at 54 s.
    QCOMPARE(rig.agent->pings().size(), 3);
    rig.clock.advance(0.1);
    QVERIFY(rig.agent->pings().isEmpty());
}

void AgentPingsTest::pingsHideAfter30SecondsButNotWhileHovered()
{
    LogFolder logs;
    Rig rig(logs.root());
    rig.clock.advance(1);
    logs.write(QStringLiteral("p/s.jsonl"), finishedTurn(iso(rig.clock.now())), rig.clock.now());
    rig.clock.advance(2);
    rig.settle();
    QCOMPARE(rig.agent->pings().size(), 1);
    // No further pings: the checks go on but read nothing new.
    rig.agent->isOn = [] { return false; };

    // 29 of the 30 seconds are gone. Hovering stops the wait, so the 10 seconds after it don't
    // hide the ping.
    rig.clock.advance(29);
    rig.agent->setIsHovered(true);
    rig.clock.advance(10);
    QCOMPARE(rig.agent->pings().size(), 1);

    // Leaving starts a wait of 4 s and doesn't resume the 1 s that was left, or the ping would be
    // gone after the next step.
    rig.agent->setIsHovered(false);
    rig.clock.advance(3);
    rig.agent->setIsHovered(true); // back within the 4 s
    rig.clock.advance(10);
    QCOMPARE(rig.agent->pings().size(), 1);
    // The 4 s start afresh: the 3 s already waited before hovering again don't count, so the ping
    // is still there after 3.9.
    rig.agent->setIsHovered(false);
    rig.clock.advance(3.9);
    QCOMPARE(rig.agent->pings().size(), 1);
    rig.clock.advance(0.1);
    QVERIFY(rig.agent->pings().isEmpty());
}

void AgentPingsTest::dismissClearsPingsAndHover()
{
    LogFolder logs;
    Rig rig(logs.root());
    rig.clock.advance(1);
    logs.write(QStringLiteral("p/s.jsonl"), finishedTurn(iso(rig.clock.now())), rig.clock.now());
    rig.clock.advance(2);
    rig.settle();
    rig.agent->setIsHovered(true);

    // Made after hovering began, so the one signal counted below is the end of it.
    QSignalSpy hover(rig.agent.get(), &AgentPings::isHoveredChanged);
    rig.agent->dismiss();
    QVERIFY(rig.agent->pings().isEmpty());
    QVERIFY(!rig.agent->isHovered());
    QCOMPARE(hover.count(), 1);
    // A second scheduled call would be a hide timer left over for pings that no longer exist.
    QCOMPARE(rig.clock.scheduledCount(), 1); // only the checks
}

void AgentPingsTest::openBringsTheSessionsAppForward_data()
{
    QTest::addColumn<QString>("entrypoint");
    QTest::addColumn<QStringList>("running");
    QTest::addColumn<QStringList>("installed"); // empty: the rig's apps
    QTest::addColumn<QString>("activated");     // the running app brought forward; empty: none

    const QString cli = QStringLiteral("cli");
    const QString editor = QStringLiteral("claude-vscode");
    // An empty list means that the test removes nothing, so all five apps stay installed.
    const QStringList rigApps;
    // Konsole comes first among the running apps but isn't chosen: the order of the code's own
    // table decides.
    QTest::newRow("the first terminal in table order")
        << cli << QStringList{konsole, gnomeTerminal} << rigApps << gnomeTerminal;
    QTest::newRow("an editor counts as a terminal")
        << cli << QStringList{cursor, textEditor} << rigApps << cursor;
    QTest::newRow("no terminal runs") << cli << QStringList{textEditor} << rigApps << QString();
    // An editor session looks for editors before terminals; the next row shows that it falls back
    // on a terminal if no editor runs.
    QTest::newRow("editor session, an editor runs")
        << editor << QStringList{gnomeTerminal, cursor} << rigApps << cursor;
    QTest::newRow("editor session, only a terminal runs")
        << editor << QStringList{konsole} << rigApps << konsole;
    // The choice is made among running apps first. If the chosen one isn't in the directory,
    // Konsole isn't tried, though it is both running and installed.
    QTest::newRow("the first running terminal isn't installed: nothing else is tried")
        << cli << QStringList{gnomeTerminal, konsole} << QStringList{konsole} << QString();
    // A running terminal is no substitute for a desktop session, so nothing is brought forward.
    QTest::newRow("desktop session: no such app on this desktop")
        << QStringLiteral("claude-desktop") << QStringList{gnomeTerminal} << rigApps << QString();
    // Such a session never pings by itself, but open() still has to handle one it is given.
    QTest::newRow("another entry point opens like a terminal")
        << QStringLiteral("sdk-cli") << QStringList{konsole} << rigApps << konsole;
}

void AgentPingsTest::openBringsTheSessionsAppForward()
{
    QFETCH(QString, entrypoint);
    QFETCH(QStringList, running);
    QFETCH(QStringList, installed);
    QFETCH(QString, activated);

    // An empty root gives no logs, so the agent's own list stays empty and no temporary folder is
    // needed.
    Rig rig{QString()};
    if (!installed.isEmpty()) {
        for (const QString& id : {gnomeTerminal, konsole, vscode, cursor, textEditor}) {
            if (!installed.contains(id))
                rig.directory.remove(id);
        }
    }
    QList<RunningApps::App> apps;
    // Pids count up from 100 in list order, so the expected pid can be worked out from an app's
    // position. setApps() also replaces the text editor that the Rig started with.
    qint32 pid = 100;
    for (const QString& id : running)
        apps.append(makeRunningApp(pid++, id));
    rig.apps.setApps(apps);
    FakeAppWindows windows;
    // A Workspace over the rig's own fakes, so that what it asks of the apps can be read back from
    // rig.apps and rig.directory.
    Workspace workspace(rig.apps, windows, rig.directory);
    // Set so that the check after open() shows hovering being ended, not merely never begun.
    rig.agent->setIsHovered(true);

    rig.agent->open(aPing(QStringLiteral("s"), entrypoint), workspace);
    QVERIFY(rig.agent->pings().isEmpty());
    QVERIFY(!rig.agent->isHovered());
    // Holds for every row: open() brings a running app forward but doesn't start one.
    QVERIFY(rig.directory.launched().isEmpty());
    if (activated.isEmpty()) {
        QVERIFY(rig.apps.requests().isEmpty());
    } else {
        // With Konsole and the GNOME terminal running in that order, the terminal has index 1 and
        // so pid 101.
        const qint32 expected = 100 + qint32(running.indexOf(activated));
        // Compares the whole list, so a second request or one for another app would fail too.
        QCOMPARE(rig.apps.requests(),
                 QList<FakeRunningApps::Request>({{QStringLiteral("activate"), expected}}));
    }
}

// Needs no GUI application: the event loop is enough for the folder watcher and for results of
// reads.
QTEST_GUILESS_MAIN(AgentPingsTest)
#include "AgentPingsTest.moc"
