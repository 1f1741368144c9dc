/*
 * Checks how messages for other modes are held back while the user is in one, which of them raise
 * an alert, and what the digest shows on leaving a mode. Rig runs a HeldMessages over a fake
 * notification source, a language model and a stepped clock, with its hooks tied to fields that
 * tests change between steps. A message counts only once it has been read, so tests post, settle
 * and then look. The last two tests use LocalServerLanguageModel against a scripted server instead
 * of the fake model, so there they also wait in real time.
 */
#include "Pelorin/Core/HeldMessages.h"
#include "Pelorin/Platform/Linux/LocalServerLanguageModel.h"

#include "Support/FakeLanguageModel.h"
#include "Support/FakeNotificationSource.h"
#include "Support/ScriptedModelServer.h"
#include "Support/SteppedClock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Message = HeldMessages::Message;

namespace {

// The name is the id with its first letter raised, "writing" giving "Writing", so the id must not
// be empty.
Mode makeMode(const QString& id, const QStringList& apps, double entryDelay = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = id.at(0).toUpper() + id.mid(1);
    mode.symbol = QStringLiteral("pencil");
    mode.apps = apps;
    mode.entryDelay = entryDelay;
    return mode;
}

// Writing (current), Social and Building; the chat app belongs to both of the others.
const Mode writing = makeMode(QStringLiteral("writing"), {QStringLiteral("writer")});
// The capitals in Social.App let the owner test tell the mode's spelling from the notification's.
// The delay of 30 comes back as the wait of an alert for this mode.
const Mode social =
    makeMode(QStringLiteral("social"), {QStringLiteral("Social.App"), QStringLiteral("chat")}, 30);
const Mode building =
    makeMode(QStringLiteral("building"), {QStringLiteral("chat"), QStringLiteral("ide")});

// The holder over doubles, past its first read, with the user in Writing and no break-through
// words unless a test sets them.
struct Rig {
    explicit Rig(LanguageModel* languageModel = nullptr)
    {
        // Keeps the fake from being asked in tests that aren't about judging; those that are
        // switch it on after the first read.
        model.available = false;
        held =
            std::make_unique<HeldMessages>(source, languageModel ? *languageModel : model, clock);
        // The hooks capture the address of the Rig, so it must stay where it was built.
        held->current = [this] { return now; };
        held->modes = [] { return QList<Mode>{writing, social, building}; };
        held->isQuiet = [this] { return quiet; };
        held->breakThrough = [this] { return words; };
        held->onShow = [this] { ++shown; };
        held->onSwitch = [this](const Mode& mode) { switched.append(mode.id); };
        // Takes in the first read, whose messages are never held, so that whatever a test posts
        // afterwards counts as new.
        settle();
    }

    // Reads until what was posted before has surely been taken in.
    void settle()
    {
        // A read already under way may have begun before the post, so its end proves nothing. The
        // second one to finish began after it.
        const int target = source.reads() + 2;
        // The comma expression asks for another read on each retry before it looks at the count.
        // On a timeout the macro returns from settle() only, and the calling test runs on.
        QTRY_VERIFY((held->refresh(), source.reads() >= target));
    }

    // Posts and takes in one message of `app`.
    Message post(const QString& app, const QString& title, const QString& body = QString(),
                 const QDateTime& date = QDateTime())
    {
        const NotificationSource::Row row = source.post(app, title, body, QString(), date);
        settle();
        // Keeps the app as it was posted, while the holder stores the mode's spelling; a test that
        // compares whole messages has to adjust the bundleID.
        return Message{row.id, app, row.title, row.subtitle, row.body, row.date};
    }

    // Enters `mode`, as the controller does on a change.
    void enter(const Mode& mode)
    {
        // The current mode changes before the holder is told, so a look at the current hook during
        // modeChanged() gives the new mode. Setting now alone plays the moment between the two.
        now = mode;
        held->modeChanged(mode);
    }

    SteppedClock clock;
    FakeNotificationSource source;
    FakeLanguageModel model;
    // Declared after the clock, the source and the fake model it is built on, so it is destroyed
    // before them.
    std::unique_ptr<HeldMessages> held;
    std::optional<Mode> now = writing;
    bool quiet = false;
    QStringList words;
    int shown = 0;
    QStringList switched;
};

// The urgency answer as the model gives it.
QJsonObject urgency(bool urgent, const QString& why)
{
    return QJsonObject{{QStringLiteral("urgent"), urgent}, {QStringLiteral("why"), why}};
}

// The user's text of a chat request to the model server.
QString promptOf(const ScriptedModelServer::Request& request)
{
    return request.json()
        .value(QStringLiteral("messages"))
        .toArray()
        .last()
        .toObject()
        .value(QStringLiteral("content"))
        .toString();
}

} // namespace

class HeldMessagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ownerOfAnApp_data();
    void ownerOfAnApp();
    void breaksThrough_data();
    void breaksThrough();
    void whatWasThereAtStartIsNeverHeld();
    void onlyOtherModesAppsAreHeldAndCounted();
    void nothingIsHeldWhileQuietOrWithoutAMode();
    void aFailedReadTurnsCanReadOff();
    void breakThroughWordsRaiseTheAlert();
    void leavingAModeShowsTheDigestOfItsStretch();
    void theDigestHidesUnlessThePointerRestsOnIt();
    void goSwitchesAndLaterPutsTheAlertAway();
    void onlyTheNewestMessagesOfAModeAreKept();
    void longMessagesAreKeptWithinTheModesBound();
    void theModelJudgesTheNewestFirst();
    void theModelsUrgentAnswerRaisesTheAlert();
    void aFailedJudgementIsLoggedAndTheNextGoesOn();
    void theModelIsShownTheFirst400CharactersOfTheBody();
    void aServersUrgentAnswerRaisesTheAlert();
    void aStalledServerDoesNotBlockTheNextMessage();
};

void HeldMessagesTest::ownerOfAnApp_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("bundleID"); // empty: not held
    QTest::addColumn<QString>("modeID");
    QTest::newRow("an app of another mode") << "ide"
                                            << "ide"
                                            << "building";
    QTest::newRow("letter case ignored, spelled as the mode has it") << "social.app"
                                                                     << "Social.App"
                                                                     << "social";
    // Chat is listed by Social and Building, and Social comes first in the list handed to owner().
    QTest::newRow("in two other modes: the first in order") << "chat"
                                                            << "chat"
                                                            << "social";
    QTest::newRow("an app of the current mode") << "WRITER" << QString() << QString();
    QTest::newRow("an app every mode shares") << "com.apple.finder" << QString() << QString();
    QTest::newRow("an app of no mode") << "game" << QString() << QString();
    QTest::newRow("no app") << QString() << QString() << QString();
}

void HeldMessagesTest::ownerOfAnApp()
{
    QFETCH(QString, app);
    QFETCH(QString, bundleID);
    QFETCH(QString, modeID);
    const auto found = HeldMessages::owner(app, writing, {writing, social, building});
    // An empty bundleID in the table means that no owner may be found.
    QCOMPARE(found.has_value(), !bundleID.isEmpty());
    if (found) {
        QCOMPARE(found->first, bundleID);
        QCOMPARE(found->second.id, modeID);
    }
}

void HeldMessagesTest::breaksThrough_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("reason"); // empty: none

    const QStringList standard{QStringLiteral("urgent"), QStringLiteral("asap")};
    // A hit in the title is reported as "from" with the whole title, a hit in the subtitle or body
    // as "mentions" with the word alone.
    QTest::newRow("a word of its own in the title")
        << "Re: URGENT review"
        << ""
        << "see below" << standard << "from Re: URGENT review";
    QTest::newRow("at the end of the body before a full stop")
        << "Ann"
        << ""
        << "Call me back asap." << standard << "mentions asap";
    QTest::newRow("in the subtitle") << "Ann"
                                     << "urgent thing"
                                     << "" << standard << "mentions urgent";
    // Neither "asaps" nor "urgently" counts, since a word must not run on into further letters.
    QTest::newRow("part of a longer word") << "Ann"
                                           << ""
                                           << "asaps and urgently" << standard << "";
    QTest::newRow("in title and body: the title's") << "urgent"
                                                    << ""
                                                    << "asap" << standard << "from urgent";
    // Both words occur and the first in the list is named. As c++ ends in a plus sign, a plain
    // word boundary after it would not match before the blank.
    QTest::newRow("regular-expression characters are literal")
        << "Ann"
        << ""
        << "c++ and a.b" << QStringList{QStringLiteral("c++"), QStringLiteral("a.b")}
        << "mentions c++";
    QTest::newRow("a full stop matches only a full stop")
        << "Ann"
        << ""
        << "axb" << QStringList{QStringLiteral("a.b")} << "";
    QTest::newRow("a phrase with a blank, as a whole")
        << "Ann"
        << ""
        << "please call me today" << QStringList{QStringLiteral("call me")} << "mentions call me";
    QTest::newRow("no words") << "urgent"
                              << ""
                              << "asap" << QStringList() << "";
    // Joined with a blank, "call" and "me" would form the phrase; the line break keeps words of
    // two fields from matching as one.
    QTest::newRow("the subtitle and body join with a line break")
        << "Ann"
        << "call"
        << "me" << QStringList{QStringLiteral("call me")} << "";
}

void HeldMessagesTest::breaksThrough()
{
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, body);
    QFETCH(QStringList, words);
    QFETCH(QString, reason);
    const Message message{1, QStringLiteral("chat"), title, subtitle, body, QDateTime()};
    // A missing reason becomes empty text, which is how the table writes "none".
    QCOMPARE(HeldMessages::breaksThrough(message, words).value_or(QString()), reason);
}

void HeldMessagesTest::whatWasThereAtStartIsNeverHeld()
{
    SteppedClock clock;
    FakeNotificationSource source;
    FakeLanguageModel model;
    // Posted before the holder exists and containing a break-through word, so neither the count
    // nor the alert may ever show it.
    source.post(QStringLiteral("ide"), QStringLiteral("urgent: build broke"), QString());
    HeldMessages held(source, model, clock);
    held.current = [] { return std::optional(writing); };
    held.modes = [] { return QList<Mode>{writing, social, building}; };
    held.isQuiet = [] { return false; };
    held.breakThrough = [] { return QStringList{QStringLiteral("urgent")}; };
    // Reading counts as possible only after a first read has succeeded, not from construction.
    QVERIFY(!held.canRead());
    QTRY_VERIFY(held.canRead());
    QCOMPARE(held.count(building), 0);

    // Read as each one arrives from then on, and only then.
    const int reads = source.reads();
    // A minute on the clock brings no further read: the arrival of a message triggers one, not a
    // timer.
    clock.advance(60);
    QCOMPARE(source.reads(), reads);
    source.post(QStringLiteral("ide"), QStringLiteral("Build passed"), QString());
    QTRY_COMPARE(held.count(building), 1);
    QCOMPARE(source.reads(), reads + 1);
    // The second of two told at once comes while the first is read, and is read after it.
    source.post(QStringLiteral("ide"), QStringLiteral("Tests passed"), QString());
    source.post(QStringLiteral("ide"), QStringLiteral("Deployed"), QString());
    // Build passed, Tests passed and Deployed make three. A request dropped because a read was
    // already running would leave the count short.
    QTRY_COMPARE(held.count(building), 3);
    QVERIFY(!held.alert());
}

void HeldMessagesTest::onlyOtherModesAppsAreHeldAndCounted()
{
    Rig rig;
    QSignalSpy counts(rig.held.get(), &HeldMessages::countsChanged);
    rig.post(QStringLiteral("writer"), QStringLiteral("Saved"));
    rig.post(QStringLiteral("game"), QStringLiteral("Your turn"));
    rig.post(QStringLiteral("com.apple.finder"), QStringLiteral("Copied"));
    // Messages of the current mode, of no mode and of a shared app must not even signal a change.
    QCOMPARE(counts.size(), 0);

    const Message first =
        rig.post(QStringLiteral("CHAT"), QStringLiteral("Ann"), QStringLiteral("hi"));
    rig.post(QStringLiteral("ide"), QStringLiteral("Build passed"));
    // A subtitle alone makes no message.
    rig.source.post(QStringLiteral("chat"), QString(), QString(), QStringLiteral("only this"));
    rig.settle();
    // One signal for each held message; the post with a subtitle alone adds none.
    QCOMPARE(counts.size(), 2);
    QCOMPARE(rig.held->count(social), 1);
    // The chat message counts for Social alone although Building lists chat too, which leaves the
    // ide message as Building's only one.
    QCOMPARE(rig.held->count(building), 1);
    QCOMPARE(rig.held->count(writing), 0);
    Message expected = first;
    // Posted as CHAT but held as chat, the way the mode lists it.
    expected.bundleID = QStringLiteral("chat");
    QCOMPARE(rig.held->held().value(social.id), QList<Message>{expected});
}

void HeldMessagesTest::nothingIsHeldWhileQuietOrWithoutAMode()
{
    Rig rig;
    rig.quiet = true;
    rig.post(QStringLiteral("chat"), QStringLiteral("Ann"));
    rig.quiet = false;
    rig.now.reset();
    rig.post(QStringLiteral("chat"), QStringLiteral("Bob"));
    rig.now = writing;
    // Seen once, never held later.
    rig.settle();
    // Ann came during quiet and Bob without a mode. Both were passed over when read, so going back
    // to Writing doesn't bring them in.
    QCOMPARE(rig.held->count(social), 0);
    rig.post(QStringLiteral("chat"), QStringLiteral("Cy"));
    QCOMPARE(rig.held->count(social), 1);
}

void HeldMessagesTest::aFailedReadTurnsCanReadOff()
{
    Rig rig;
    QVERIFY(rig.held->canRead());
    QSignalSpy changes(rig.held.get(), &HeldMessages::canReadChanged);
    rig.source.post(QStringLiteral("chat"), QStringLiteral("Ann"), QString());
    // Set right after the post, so the message is still unread when reading begins to fail.
    rig.source.setFailing(true);
    rig.settle();
    QVERIFY(!rig.held->canRead());
    // A second round of failures must not signal again; the change is reported once.
    rig.settle();
    QCOMPARE(changes.size(), 1);
    // What came meanwhile is held once reading works again.
    rig.source.setFailing(false);
    rig.settle();
    QVERIFY(rig.held->canRead());
    // A failed read must not move the reading position, or Ann's message would be lost here.
    QCOMPARE(rig.held->count(social), 1);
}

void HeldMessagesTest::breakThroughWordsRaiseTheAlert()
{
    Rig rig;
    rig.words = {QStringLiteral("urgent"), QStringLiteral("asap")};
    // This hook takes the place of the mode's own delay: Building has 0, so the alert's wait below
    // is 0 + 1 = 1.
    rig.held->entryDelay = [](const Mode& mode) { return mode.entryDelay + 1; };
    // Both go straight to the source without settling in between, so that one read can find them
    // together.
    const NotificationSource::Row first =
        rig.source.post(QStringLiteral("chat"), QStringLiteral("Urgent"), QString());
    const NotificationSource::Row second =
        rig.source.post(QStringLiteral("ide"), QStringLiteral("CI"), QStringLiteral("fix asap"));
    rig.settle();
    // Both in one batch: the later one stays, and each was shown.
    QCOMPARE(rig.shown, 2);
    QVERIFY(rig.held->alert());
    const HeldMessages::Alert& alert = *rig.held->alert();
    // The second message replaces the first in the alert, though onShow ran for each.
    QCOMPARE(alert.message.id, second.id);
    QCOMPARE(alert.mode.id, building.id);
    QCOMPARE(alert.why, QStringLiteral("mentions asap"));
    QCOMPARE(alert.wait, 1.0);
    QCOMPARE(rig.held->count(social), 1); // still held
    Q_UNUSED(first)
}

void HeldMessagesTest::leavingAModeShowsTheDigestOfItsStretch()
{
    Rig rig;
    rig.words = {QStringLiteral("urgent")};
    // Fixed dates a minute apart make the newest-first order of the digest definite.
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    const Message older = rig.post(QStringLiteral("chat"), QStringLiteral("Ann"), QString(), t0);
    const Message newer = rig.post(QStringLiteral("ide"), QStringLiteral("urgent: CI red"),
                                   QString(), t0.addSecs(60));
    QCOMPARE(rig.held->alert()->mode.id, building.id);

    // Writing → Building: a digest of Writing's stretch, newest first; Building's are released
    // and its alert goes, Social's stay held.
    QSignalSpy digests(rig.held.get(), &HeldMessages::digestChanged);
    rig.enter(building);
    QVERIFY(rig.held->digest());
    // A copy, since later steps compare the holder's digest with it after further mode changes.
    const HeldMessages::Digest digest = *rig.held->digest();
    QCOMPARE(digest.mode.id, writing.id);
    QCOMPARE(digest.messages.size(), 2);
    QCOMPARE(digest.messages.at(0).id, newer.id);
    QCOMPARE(digest.messages.at(1).id, older.id);
    // Only messages that raised an alert appear here, keyed by id with their reason; Ann's has no
    // entry.
    QCOMPARE(digest.urgent,
             (QHash<qint64, QString>{{newer.id, QStringLiteral("from urgent: CI red")}}));
    QCOMPARE(rig.held->count(building), 0);
    QCOMPARE(rig.held->count(social), 1);
    QVERIFY(!rig.held->alert());

    // A change without anything held meanwhile leaves the digest as it is.
    rig.enter(writing);
    QCOMPARE(rig.held->digest(), std::optional(digest));
    QCOMPARE(digests.size(), 1);

    // Social's message came in Writing's earlier stretch: it is released without a new digest.
    rig.enter(social);
    QCOMPARE(rig.held->count(social), 0);
    QCOMPARE(rig.held->digest(), std::optional(digest));
}

void HeldMessagesTest::theDigestHidesUnlessThePointerRestsOnIt()
{
    Rig rig;
    rig.post(QStringLiteral("chat"), QStringLiteral("Ann"));
    rig.enter(building);
    QVERIFY(rig.held->digest());
    // Half a second before the digest would hide by itself.
    rig.clock.advance(HeldMessages::digestShownFor - 0.5);
    QVERIFY(rig.held->digest());
    rig.held->setIsHovered(true);
    // While the pointer rests on it the countdown stands still, however long that takes.
    rig.clock.advance(60);
    QVERIFY(rig.held->digest());
    // Leaving starts a fresh countdown of digestShownAfterHover; what was left of the first one no
    // longer matters.
    rig.held->setIsHovered(false);
    rig.clock.advance(HeldMessages::digestShownAfterHover - 0.5);
    QVERIFY(rig.held->digest());
    rig.clock.advance(0.5);
    QVERIFY(!rig.held->digest());

    // Close takes it away at once.
    rig.post(QStringLiteral("Social.App"), QStringLiteral("Bob"));
    rig.enter(writing);
    QVERIFY(rig.held->digest());
    rig.held->setIsHovered(true);
    // Closing works even under the pointer, and it resets the hover state along with the digest.
    rig.held->closeDigest();
    QVERIFY(!rig.held->digest());
    QVERIFY(!rig.held->isHovered());
}

void HeldMessagesTest::goSwitchesAndLaterPutsTheAlertAway()
{
    Rig rig;
    // Without an alert there is no mode to go to, so nothing is switched.
    rig.held->go();
    QVERIFY(rig.switched.isEmpty());

    rig.words = {QStringLiteral("urgent")};
    rig.post(QStringLiteral("chat"), QStringLiteral("urgent"));
    rig.held->setIsHovered(true);
    // Rig only notes the id it is told to switch to and stays in Writing, which is why the next
    // chat message is held again.
    rig.held->go();
    QVERIFY(!rig.held->alert());
    QVERIFY(!rig.held->isHovered());
    QCOMPARE(rig.switched, QStringList{social.id});

    rig.post(QStringLiteral("chat"), QStringLiteral("urgent again"));
    rig.held->setIsHovered(true);
    rig.held->later();
    QVERIFY(!rig.held->alert());
    QVERIFY(!rig.held->isHovered());
    QCOMPARE(rig.switched.size(), 1);
    // Neither go() nor later() releases a message; only entering its mode does.
    QCOMPARE(rig.held->count(social), 2);
}

void HeldMessagesTest::onlyTheNewestMessagesOfAModeAreKept()
{
    Rig rig;
    const qsizetype total = HeldMessages::maxHeldPerMode + 5;
    QList<qint64> ids;
    for (qsizetype i = 0; i < total; ++i)
        ids.append(rig.source.post(QStringLiteral("chat"), QString::number(i), QString()).id);
    rig.settle();
    QCOMPARE(rig.held->count(social), int(HeldMessages::maxHeldPerMode));
    const QList<Message>& kept = rig.held->held().value(social.id);
    // With five more than the limit posted, the ids at 0 to 4 fall out and the one at index 5
    // becomes the oldest kept.
    QCOMPARE(kept.first().id, ids.at(5));
    QCOMPARE(kept.last().id, ids.last());
    rig.enter(building);
    // The digest keeps to the same bound as the held list.
    QCOMPARE(rig.held->digest()->messages.size(), HeldMessages::maxHeldPerMode);
}

void HeldMessagesTest::longMessagesAreKeptWithinTheModesBound()
{
    Rig rig;
    // Four such bodies nearly fill the bound, and their titles and bundle ids push them over it,
    // so at most three messages fit.
    const qsizetype bodySize = HeldMessages::maxHeldCharactersPerMode / 4;
    const QString body(bodySize, QLatin1Char('x'));
    QList<qint64> ids;
    for (int i = 0; i < 10; ++i)
        ids.append(rig.source.post(QStringLiteral("chat"), QString::number(i), body).id);
    rig.settle();
    const QList<Message>& kept = rig.held->held().value(social.id);
    // The newest that fit: fewer than four bodies' worth of text, the last one always there.
    QVERIFY(kept.size() >= 1 && kept.size() < 4);
    QCOMPARE(kept.last().id, ids.last());
    qsizetype characters = 0;
    for (const Message& message : kept)
        characters += message.title.size() + message.body.size() + message.bundleID.size();
    // The bound covers title, body and bundle id together, not the body alone.
    QVERIFY(characters <= HeldMessages::maxHeldCharactersPerMode);
}

// A is asked at once while B, C and D wait with D on top. Entering Building releases B and D, so
// after A only C is left to judge, which makes two questions in all.
void HeldMessagesTest::theModelJudgesTheNewestFirst()
{
    Rig rig(nullptr);
    rig.model.available = true;
    const auto a = rig.source.post(QStringLiteral("chat"), QStringLiteral("A"), QString());
    const auto b = rig.source.post(QStringLiteral("ide"), QStringLiteral("B"), QString());
    const auto c = rig.source.post(QStringLiteral("chat"), QStringLiteral("C"), QString());
    const auto d = rig.source.post(QStringLiteral("ide"), QStringLiteral("D"), QString());
    rig.settle();
    // A starts at once; the rest wait, newest on top. D's mode is entered while it waits.
    QCOMPARE(rig.model.open.size(), 1);
    QCOMPARE(rig.model.open.at(0).prompt, QStringLiteral("From: A\n\n"));
    rig.enter(building);
    // Back in Writing before A is answered: in Building, chat would be an app of the current mode
    // and C no longer a matter for judging.
    rig.enter(writing);
    QStringList order{QStringLiteral("A")};
    while (!rig.model.open.isEmpty()) {
        rig.model.answerWith(0, urgency(false, QString()));
        QTest::qWait(1); // the next question starts on the next turn
        // The first line of the prompt is "From: " and the title; skipping those six characters
        // leaves the title.
        if (!rig.model.open.isEmpty())
            order.append(rig.model.open.at(0).prompt.section(QLatin1Char('\n'), 0, 0).mid(6));
    }
    QCOMPARE(order, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    QCOMPARE(rig.model.asked, 2);
    Q_UNUSED(a)
    Q_UNUSED(b)
    Q_UNUSED(c)
    Q_UNUSED(d)

    // Three in one batch: first, third, second.
    const QStringList titles{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    for (const QString& title : titles)
        rig.source.post(QStringLiteral("chat"), title, QString());
    rig.settle();
    order.clear();
    while (!rig.model.open.isEmpty()) {
        order.append(rig.model.open.at(0).prompt.section(QLatin1Char('\n'), 0, 0).mid(6));
        rig.model.answerWith(0, urgency(false, QString()));
        // The second condition ends the wait after the last answer, when no further question will
        // open.
        QTRY_VERIFY(!rig.model.open.isEmpty() || order.size() == 3);
    }
    QCOMPARE(order, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")}));
    QVERIFY(!rig.held->alert());
}

void HeldMessagesTest::theModelsUrgentAnswerRaisesTheAlert()
{
    Rig rig;
    rig.model.available = true;
    const Message first =
        rig.post(QStringLiteral("chat"), QStringLiteral("Ann"), QStringLiteral("?"));
    QCOMPARE(rig.model.open.size(), 1);
    // Refers into the list of open questions, so it is read before answerWith() takes the question
    // out.
    const FakeLanguageModel::Question& question = rig.model.open.at(0);
    QCOMPARE(question.instructions, HeldMessages::triageInstructions());
    QCOMPARE(question.schema, HeldMessages::urgencySchema());
    QCOMPARE(question.options, LanguageModel::Options{true});
    rig.model.answerWith(0, urgency(true, QStringLiteral("needs your answer before 3pm")));
    QVERIFY(rig.held->alert());
    QCOMPARE(rig.held->alert()->message.id, first.id);
    QCOMPARE(rig.held->alert()->why, QStringLiteral("needs your answer before 3pm"));
    // No entryDelay hook is set here, so Social's own delay of 30 is the wait.
    QCOMPARE(rig.held->alert()->wait, 30.0);
    QCOMPARE(rig.shown, 1);

    // An urgent answer after the user went into the message's mode shows nothing.
    rig.held->later();
    rig.post(QStringLiteral("ide"), QStringLiteral("Bob"));
    QTRY_COMPARE(rig.model.open.size(), 1);
    rig.now = building; // the switch is under way; the answer comes first
    rig.model.answerWith(0, urgency(true, QString()));
    QVERIFY(!rig.held->alert());

    // The urgent reason goes into the digest.
    rig.now = writing;
    rig.enter(building);
    // The reason outlives the alert: later() hid it, yet the digest still gives it for that
    // message.
    QCOMPARE(rig.held->digest()->urgent.value(first.id),
             QStringLiteral("needs your answer before 3pm"));
}

void HeldMessagesTest::aFailedJudgementIsLoggedAndTheNextGoesOn()
{
    Rig rig;
    rig.model.available = true;
    rig.source.post(QStringLiteral("chat"), QStringLiteral("A"), QString());
    rig.source.post(QStringLiteral("chat"), QStringLiteral("B"), QString());
    rig.settle();
    // Has to be announced before the answer that causes it. The test also fails if this message is
    // never logged.
    QTest::ignoreMessage(QtCriticalMsg, "Model couldn't judge a message: no model here");
    rig.model.answerWith(0, std::nullopt, QStringLiteral("no model here"));
    QTRY_COMPARE(rig.model.open.size(), 1);
    QTest::ignoreMessage(QtCriticalMsg,
                         "Model couldn't judge a message: the answer is not an urgency");
    // Text in place of a boolean is refused, not read as true.
    rig.model.answerWith(0, QJsonObject{{QStringLiteral("urgent"), QStringLiteral("yes")}});
    QVERIFY(!rig.held->alert());
    // A failed judgement costs only the alert; both messages stay held.
    QCOMPARE(rig.held->count(social), 2);

    // Unavailable: nobody is asked.
    rig.model.available = false;
    rig.post(QStringLiteral("chat"), QStringLiteral("C"));
    // The third message arrived without a question, so the total stays at the two from before.
    QCOMPARE(rig.model.asked, 2);
}

void HeldMessagesTest::theModelIsShownTheFirst400CharactersOfTheBody()
{
    const QString body = QString(1000, QLatin1Char('x'));
    const QString longTitle = QString(600, QLatin1Char('t'));
    const Message message{
        1, QStringLiteral("chat"), longTitle, QStringLiteral("Team"), body, QDateTime()};
    // The limit applies to the body alone: 400 of its 1000 characters remain, while the title of
    // 600 goes in whole.
    QCOMPARE(HeldMessages::triagePrompt(message),
             QStringLiteral("From: ") + longTitle + QStringLiteral("\nTeam\n")
                 + QString(400, QLatin1Char('x')));
    // Characters as the user sees them: an accent on its letter counts once.
    const QString accented = QString(399, QLatin1Char('x')) + QStringLiteral("e\u0301") + u'y';
    // 399 letters and the accented e make 400 as displayed but 401 code units, so the y is cut and
    // the accent stays.
    QCOMPARE(HeldMessages::triagePrompt({1, {}, {}, {}, accented, {}}),
             QStringLiteral("From: \n\n") + accented.left(401));
}

void HeldMessagesTest::aServersUrgentAnswerRaisesTheAlert()
{
    ScriptedModelServer server;
    QVERIFY(server.listen());
    SteppedClock modelClock;
    LocalServerLanguageModel model(modelClock);
    model.setServer(server.address(), QString());
    QTRY_VERIFY(model.isAvailable());
    // Built only once the model is available, and after it, so that the holder is destroyed before
    // the model it refers to.
    Rig rig(&model);

    // Scripted before the post, because the post itself sets off the request.
    server.answer(QStringLiteral(R"({"urgent":true,"why":"needs a reply today"})"));
    const Message message =
        rig.post(QStringLiteral("chat"), QStringLiteral("Ann"), QStringLiteral("Are you in?"));
    QTRY_VERIFY(rig.held->alert());
    QCOMPARE(rig.held->alert()->message.id, message.id);
    QCOMPARE(rig.held->alert()->why, QStringLiteral("needs a reply today"));
    QCOMPARE(promptOf(server.chats().last()), QStringLiteral("From: Ann\n\nAre you in?"));
}

void HeldMessagesTest::aStalledServerDoesNotBlockTheNextMessage()
{
    ScriptedModelServer server;
    QVERIFY(server.listen());
    SteppedClock modelClock;
    LocalServerLanguageModel model(modelClock);
    model.setServer(server.address(), QString());
    QTRY_VERIFY(model.isAvailable());
    Rig rig(&model);

    // The stall takes the first chat request and leaves the answer scripted next for the second.
    server.stall();
    server.answer(QStringLiteral(R"({"urgent":true,"why":"server down"})"));
    rig.post(QStringLiteral("chat"), QStringLiteral("Ann"));
    QTRY_COMPARE(server.chats().size(), 1);
    rig.post(QStringLiteral("ide"), QStringLiteral("Pager"), QStringLiteral("prod is down"));
    // Real time for a second request to arrive, if one were wrongly sent while the first is open.
    QTest::qWait(50);
    QCOMPARE(server.chats().size(), 1); // one question at a time

    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Model couldn't judge a message: "));
    // Runs out the request timeout without waiting for it. The model has a clock of its own, so
    // the holder's clock stands still meanwhile.
    modelClock.advance(LocalServerLanguageModel::requestTimeout);
    QTRY_VERIFY(rig.held->alert());
    QCOMPARE(server.chats().size(), 2);
    // Building is the mode of the ide message, which shows that the answer went to the second
    // question and not to the stalled one.
    QCOMPARE(rig.held->alert()->mode.id, building.id);
    QCOMPARE(rig.held->alert()->why, QStringLiteral("server down"));
}

QTEST_GUILESS_MAIN(HeldMessagesTest)
#include "HeldMessagesTest.moc"
