// What the web feeds' cards and popovers show for each state of their feed: the face, the set-up
// words, the notice and refresh control, and each kind's figures and rows.

#include "Pelorin/UI/Widgets/Core/GitHubCardModel.h"
#include "Pelorin/UI/Widgets/Work/DeploysCardModel.h"
#include "Pelorin/UI/Widgets/Work/LinearCardModel.h"
#include "Pelorin/UI/Widgets/Work/SentryCardModel.h"

#include "Pelorin/Core/Widgets/GitHubFeed.h"
#include "Pelorin/Core/Widgets/ServiceFeed.h"
#include "Pelorin/Core/Widgets/ServiceRequest.h"

#include "Support/FakeHttpClient.h"
#include "Support/FakeKeychain.h"
#include "Support/SteppedClock.h"

#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>

using Service = WidgetAccounts::Service;

namespace {

// A feed of `T` whose fetches the test finishes by hand, with the keychain answered at once.
template <typename T>
struct FeedRig {
    // The body runs after the members are built, so it answers whatever the accounts asked of the
    // keychain while they were set up. A test then starts with nothing left waiting.
    explicit FeedRig(Service service) : service(service) { keychain.answerAll(); }

    // Saves a key and lets the keychain confirm it. No fetch is asked for here; call refresh() for
    // that.
    void connect()
    {
        accounts.save(QStringLiteral("key"), service);
        keychain.answerAll();
    }
    // The keychain is answered after the refresh because the feed may have to read the key before
    // it can fetch. With a readable key the fetch then waits in `dones` until finish() is called.
    void refresh()
    {
        feed.refresh(true);
        keychain.answerAll();
    }
    // Ends the oldest waiting fetch. It needs one to be waiting, since takeFirst() must not be
    // called on an empty list, so a refresh() that reached the fetch comes first.
    void finish(const FeedOutcome<T>& outcome)
    {
        // Taken off the list before it is called, so a fetch can't be finished twice, and one
        // started from inside the callback joins the list without disturbing this one.
        auto done = dones.takeFirst();
        done(outcome);
    }

    // The order of the members matters: the accounts are built on the keychain, and the feed on
    // the service, the accounts and the clock. The feed is destroyed first.
    Service service;
    SteppedClock clock;
    FakeKeychain keychain;
    WidgetAccounts accounts{keychain};
    QList<typename ServiceFeed<T>::Done> dones;
    // The fetch function sends nothing: it only keeps the callback for finish(). It captures
    // `this`, so a rig must stay where it was built; in a copy the feed would still add to the
    // first rig's list.
    ServiceFeed<T> feed{service, accounts, clock, 300,
                        [this](const QString&, QObject*, typename ServiceFeed<T>::Done done) {
                            dones.append(std::move(done));
                        }};
};

// The project's name doubles as the id. Each deploy is created at 08:00 UTC on 2 March 2026, the
// time from which the ages in deploys() are counted.
Vercel::Deploy deploy(const QString& project, Vercel::State state)
{
    Vercel::Deploy d;
    d.id = project;
    d.project = project;
    d.state = state;
    d.created = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    return d;
}

} // namespace

class WebCardModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void serviceFaceAndNotice();
    void unreadableKeyring();
    void keyStates();
    void deploys();
    // QTest finds a table by its name, the test's own with "_data" added, so the two must be
    // renamed together.
    void linearSymbols_data();
    void linearSymbols();
    void linearRows();
    void linearDueDate_data();
    void linearDueDate();
    void sentry();
    void compactCount_data();
    void compactCount();
    void github();
};

// One rig and one card go through the feed's states in turn, and each step starts from what the
// one before left behind. Moving a step changes what the later ones check.
void WebCardModelsTest::serviceFaceAndNotice()
{
    // Declared before the card, so the card is destroyed first, while the feed it points to still
    // exists.
    FeedRig<Sentry::Snapshot> rig(Service::sentry);
    SentryCardModel card;
    card.setFeed(&rig.feed);

    // No key: connect; the popover offers the set-up prompt; no refresh control.
    QCOMPARE(card.face(), QStringLiteral("setup"));
    QCOMPARE(card.setupText(), QStringLiteral("Connect Sentry"));
    QCOMPARE(card.notice(), QStringLiteral("setup"));
    QCOMPARE(card.refreshControl(), QString());
    QCOMPARE(card.help(), QStringLiteral("Sentry"));

    // A key, the first fetch running: loading words and the spinner.
    rig.connect();
    // The fetch stays unfinished until finish() is called, which holds the card in its loading
    // state for the checks below.
    rig.refresh();
    QCOMPARE(card.setupText(), QStringLiteral("Loading…"));
    QCOMPARE(card.notice(), QString());
    QCOMPARE(card.refreshControl(), QStringLiteral("spinner"));

    // The first fetch failed: its words on the card, the error with a way to the key.
    rig.finish(FeedOutcome<Sentry::Snapshot>::failure({QStringLiteral("Sentry didn't accept the key")}));
    QCOMPARE(card.setupText(), QStringLiteral("Sentry didn't accept the key"));
    QCOMPARE(card.notice(), QStringLiteral("error"));
    // With a key saved and no fetch running, the spinner gives way to a button for another try.
    QCOMPARE(card.refreshControl(), QStringLiteral("button"));

    // A snapshot, then a failure: the data stays, no notice.
    rig.refresh();
    rig.finish(FeedOutcome<Sentry::Snapshot>::success({QStringLiteral("Acme"), 3, {}}));
    rig.refresh();
    // The help still counts the 3 errors of the earlier snapshot: an unreachable service replaces
    // nothing that is held.
    rig.finish(FeedOutcome<Sentry::Snapshot>::unreachable());
    QCOMPARE(card.face(), QStringLiteral("data"));
    QCOMPARE(card.notice(), QString());
    QCOMPARE(card.help(), QStringLiteral("3 unresolved in the last 24 hours"));

    // The key removed while the snapshot is held: the prompt comes first.
    rig.accounts.remove(Service::sentry);
    // The removal is a keychain request like the others, so it has to be answered before the card
    // is asked.
    rig.keychain.answerAll();
    QCOMPARE(card.notice(), QStringLiteral("setup"));
}

// A keyring that is locked or doesn't answer never leaves the card on "Loading…" nor asks to
// connect a key it may hold: the card says what is wrong and how to get out of it.
void WebCardModelsTest::unreadableKeyring()
{
    const QString trouble = WidgetAccounts::keyringTrouble();

    // Locked from the start, with a key inside.
    FeedRig<Sentry::Snapshot> rig(Service::sentry);
    // Put straight into the keychain and not saved through the accounts, which can therefore learn
    // of the key only by reading it. The read made when the rig was built found nothing; the
    // refresh below makes a new one.
    rig.keychain.items.insert(QStringLiteral("sentry"), QStringLiteral("key"));
    rig.keychain.available = false;
    SentryCardModel card;
    card.setFeed(&rig.feed);
    rig.refresh();
    // Shows that the accounts themselves know the keyring couldn't be read, which is what tells
    // this state from having no key.
    QVERIFY(rig.accounts.keyringUnreadable());
    QCOMPARE(card.face(), QStringLiteral("setup"));
    QCOMPARE(card.setupText(), trouble);
    QCOMPARE(card.notice(), QStringLiteral("error"));
    QCOMPARE(card.errorText(), trouble);

    // Unlocked: the next refresh reads the key, and the card loads.
    rig.keychain.available = true;
    // The key is now read, so this refresh reaches the fetch and leaves a callback for the
    // finish() below. The locked refresh before it wasn't followed by a finish().
    rig.refresh();
    QVERIFY(!rig.accounts.keyringUnreadable());
    QVERIFY(rig.accounts.isConnected(Service::sentry));
    QCOMPARE(card.setupText(), QStringLiteral("Loading…"));
    rig.finish(FeedOutcome<Sentry::Snapshot>::success({QStringLiteral("Acme"), 2, {}}));
    QCOMPARE(card.face(), QStringLiteral("data"));

    // Locked again while data is held: the data stays.
    rig.keychain.available = false;
    // There is no finish() here: the card is judged right after the refresh that met the locked
    // keyring.
    rig.refresh();
    QCOMPARE(card.face(), QStringLiteral("data"));
    QCOMPARE(card.help(), QStringLiteral("2 unresolved in the last 24 hours"));

    // A saved key whose first read finds the keyring locked: its trouble, not "Loading…".
    FeedRig<QList<Linear::Issue>> linear(Service::linear);
    LinearCardModel linearCard;
    linearCard.setFeed(&linear.feed);
    // The key is saved while the keyring is open and the lock comes after it, so the accounts know
    // there is a key but can't read it for the first fetch.
    linear.connect();
    linear.keychain.available = false;
    linear.refresh();
    QCOMPARE(linearCard.setupText(), trouble);
    QCOMPARE(linearCard.notice(), QStringLiteral("error"));
    QCOMPARE(linearCard.refreshControl(), QStringLiteral("button"));
}

// What is known of a saved key: saved until a fetch used it, then working or refused.
void WebCardModelsTest::keyStates()
{
    using KeyState = WidgetAccounts::KeyState;
    // The state moves with each outcome, so the order of the steps is part of the test: none,
    // saved, working, refused, saved again, none.
    FeedRig<Sentry::Snapshot> rig(Service::sentry);
    QCOMPARE(rig.accounts.keyState(Service::sentry), KeyState::none);
    rig.connect();
    QCOMPARE(rig.accounts.keyState(Service::sentry), KeyState::saved);
    rig.refresh();
    // An unreachable service says nothing about the key, so it stays merely saved.
    rig.finish(FeedOutcome<Sentry::Snapshot>::unreachable());
    QCOMPARE(rig.accounts.keyState(Service::sentry), KeyState::saved);
    rig.refresh();
    rig.finish(FeedOutcome<Sentry::Snapshot>::success({QStringLiteral("Acme"), 0, {}}));
    QCOMPARE(rig.accounts.keyState(Service::sentry), KeyState::working);
    rig.refresh();
    // A failure that isn't marked as a refusal leaves a working key as working: a 500 is the
    // service's trouble and not the key's.
    rig.finish(FeedOutcome<Sentry::Snapshot>::failure({QStringLiteral("Sentry answered 500")}));
    QCOMPARE(rig.accounts.keyState(Service::sentry), KeyState::working);
    rig.refresh();
    // The `true` marks the error as a refused key. The mark decides and not the words: the same
    // sentence without it would be an ordinary failure.
    rig.finish(FeedOutcome<Sentry::Snapshot>::failure(
        {QStringLiteral("Sentry didn't accept the key"), true}));
    QCOMPARE(rig.accounts.keyState(Service::sentry), KeyState::refused);
    // A new key is not checked yet.
    rig.accounts.save(QStringLiteral("another"), Service::sentry);
    rig.keychain.answerAll();
    QCOMPARE(rig.accounts.keyState(Service::sentry), KeyState::saved);
    rig.accounts.remove(Service::sentry);
    rig.keychain.answerAll();
    QCOMPARE(rig.accounts.keyState(Service::sentry), KeyState::none);

    // The requests' own check marks a refusal as one.
    const auto check = [](int status) {
        // Only the status is set, so it alone decides: 401 and 403 count as a refusal of the key,
        // and 500 doesn't.
        HttpClient::Response response;
        response.status = status;
        return ServiceRequest::check(response, QStringLiteral("Sentry")).error.refusedKey;
    };
    QVERIFY(check(401));
    QVERIFY(check(403));
    QVERIFY(!check(500));
}

void WebCardModelsTest::deploys()
{
    FeedRig<QList<Vercel::Deploy>> rig(Service::vercel);
    DeploysCardModel card;
    card.setFeed(&rig.feed);
    rig.connect();
    rig.refresh();
    // For deploys an empty list counts as nothing to show. The Linear card, in linearRows(),
    // treats an empty list as data.
    rig.finish(FeedOutcome<QList<Vercel::Deploy>>::success({}));
    // An empty list: the set-up face with its own words, no notice.
    QCOMPARE(card.face(), QStringLiteral("setup"));
    QCOMPARE(card.setupText(), QStringLiteral("No deploys yet"));
    QCOMPARE(card.help(), QStringLiteral("Vercel deploys"));

    // The three cover what commitLine() can fall back on: this one has neither a branch nor the
    // production mark and reads "Preview", the next reads "Production", and the last shows its
    // branch.
    Vercel::Deploy failed = deploy(QStringLiteral("site"), Vercel::State::error);
    Vercel::Deploy production = deploy(QStringLiteral("api"), Vercel::State::building);
    production.isProduction = true;
    Vercel::Deploy branch = deploy(QStringLiteral("docs"), Vercel::State::queued);
    branch.branch = QStringLiteral("main");
    rig.refresh();
    rig.finish(FeedOutcome<QList<Vercel::Deploy>>::success({failed, production, branch}));
    // 30 seconds after the deploys were created, which is under a minute and reads "now".
    card.setNow(QDateTime(QDate(2026, 3, 2), QTime(8, 0, 30), Qt::UTC));
    QCOMPARE(card.face(), QStringLiteral("data"));
    // The tooltip and first() speak for the first deploy in the list; older() holds the other two.
    QCOMPARE(card.help(), QStringLiteral("site: Failed"));
    QCOMPARE(card.first().value(QStringLiteral("line")).toString(), QStringLiteral("Preview"));
    QCOMPARE(card.first().value(QStringLiteral("age")).toString(), QStringLiteral("now"));
    QCOMPARE(card.older().size(), 2);
    QCOMPARE(DeploysCardModel::commitLine(production), QStringLiteral("Production"));
    QCOMPARE(DeploysCardModel::commitLine(branch), QStringLiteral("main"));
    // Only a building deploy pulses; queued shares its orange.
    QCOMPARE(DeploysCardModel::color(Vercel::State::queued), DeploysCardModel::color(Vercel::State::building));
    // The popover's second line falls back to the state's label.
    QCOMPARE(card.rows().at(0).toMap().value(QStringLiteral("line")).toString(), QStringLiteral("Failed"));
    // Only the card's moment moves and nothing is fetched again, so the age must be worked out
    // from it when asked: 8:00 to 9:00 is "1h".
    card.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    QCOMPARE(card.first().value(QStringLiteral("age")).toString(), QStringLiteral("1h"));
}

void WebCardModelsTest::linearSymbols_data()
{
    // The rows write qint64(1) and not 1 because QTest wants each value to have exactly its
    // column's type; a plain int would be rejected at run time.
    QTest::addColumn<qint64>("priority");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<double>("fill");
    QTest::addColumn<QString>("name");
    // A fill of -1 goes with symbols that have no level to show. The bars go down in thirds: 1 for
    // high, 0.66 for medium, 0.33 for low.
    QTest::newRow("urgent") << qint64(1) << "exclamationmark.square.fill" << -1.0 << "Urgent";
    QTest::newRow("high") << qint64(2) << "cellularbars" << 1.0 << "High";
    QTest::newRow("medium") << qint64(3) << "cellularbars" << 0.66 << "Medium";
    QTest::newRow("low") << qint64(4) << "cellularbars" << 0.33 << "Low";
    QTest::newRow("none") << qint64(0) << "minus" << -1.0 << "No priority";
    QTest::newRow("negative") << qint64(-2) << "minus" << -1.0 << "No priority";
    QTest::newRow("above four") << qint64(9) << "minus" << -1.0 << "Low";
}

void WebCardModelsTest::linearSymbols()
{
    QFETCH(qint64, priority);
    QFETCH(QString, symbol);
    QFETCH(double, fill);
    QFETCH(QString, name);
    // The extra brackets keep the comma inside the braces from being read as one between the
    // macro's arguments.
    QCOMPARE(LinearCardModel::prioritySymbol(priority), (LinearCardModel::PrioritySymbol{symbol, fill}));
    QCOMPARE(LinearCardModel::priorityName(priority), name);
}

void WebCardModelsTest::linearRows()
{
    QCOMPARE(LinearCardModel::stateSymbol(QStringLiteral("started")), QStringLiteral("circle.lefthalf.filled"));
    QCOMPARE(LinearCardModel::stateSymbol(QStringLiteral("triage")), QStringLiteral("circle.dashed"));
    QCOMPARE(LinearCardModel::stateSymbol(QStringLiteral("unstarted")), QStringLiteral("circle"));

    FeedRig<QList<Linear::Issue>> rig(Service::linear);
    LinearCardModel card;
    card.setFeed(&rig.feed);
    // Fixes the day that overdue is judged by, so the rows don't change with the date of the run.
    card.setToday(QDate(2026, 3, 2));
    rig.connect();
    rig.refresh();
    rig.finish(FeedOutcome<QList<Linear::Issue>>::success({}));
    // An empty list is data: zero issues, no set-up face.
    QCOMPARE(card.face(), QStringLiteral("data"));
    QCOMPARE(card.smallLabel(), QStringLiteral("ISSUES"));
    QCOMPARE(card.eyebrow(), QStringLiteral("Linear"));

    // Makes issues that differ only in their id and due day. The due time is local midnight, so
    // its local date is the day given, in whatever zone the test runs.
    const auto issue = [](const char* id, std::optional<QDate> due) {
        Linear::Issue i{QString::fromLatin1(id), QStringLiteral("Title"),
                        QUrl(QStringLiteral("https://linear.app/x")), 2, QStringLiteral("Todo"),
                        QStringLiteral("unstarted"), std::nullopt};
        if (due)
            i.due = QDateTime(*due, QTime(0, 0));
        return i;
    };
    rig.refresh();
    rig.finish(FeedOutcome<QList<Linear::Issue>>::success(
        {issue("A-1", QDate(2026, 3, 1)), issue("A-2", QDate(2026, 3, 2)), issue("A-3", std::nullopt)}));
    QCOMPARE(card.help(), QStringLiteral("3 open issues assigned to you"));
    QCOMPARE(card.eyebrow(), QStringLiteral("Linear · 3 open"));
    const QVariantList rows = card.rows();
    // Today is 2 March: an issue due on the 1st is overdue, one due on the 2nd itself is not yet,
    // and one without a due day has an empty text.
    QCOMPARE(rows[0].toMap().value(QStringLiteral("overdue")).toBool(), true);
    QCOMPARE(rows[1].toMap().value(QStringLiteral("overdue")).toBool(), false);
    QCOMPARE(rows[2].toMap().value(QStringLiteral("due")).toString(), QString());
    QCOMPARE(rows[0].toMap().value(QStringLiteral("detail")).toString(), QStringLiteral("A-1 · Todo"));
}

// The due day as the locale writes a month and day, without the year.
void WebCardModelsTest::linearDueDate_data()
{
    // The expected text includes the leading dot and "due", which stay the same in each locale;
    // only the date after them changes.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("due");
    QTest::newRow("US") << "en_US"
                        << "· due Mar 2";
    QTest::newRow("Britain") << "en_GB"
                             << "· due 2 Mar";
    QTest::newRow("Germany") << "de_DE"
                             << "· due 2. März";
}

void WebCardModelsTest::linearDueDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, due);
    // A default-constructed QLocale is a copy of the current default, so it must be taken before
    // the next line changes that.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // The default locale belongs to the whole process. A failed QCOMPARE returns early, so a guard
    // puts the locale back where a line at the end would be skipped, and the later tests aren't
    // run in this row's language.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    FeedRig<QList<Linear::Issue>> rig(Service::linear);
    LinearCardModel card;
    card.setFeed(&rig.feed);
    rig.connect();
    rig.refresh();
    // The due time is the start of 2 March in the system's zone, so the day shown is the 2nd
    // wherever the test runs.
    Linear::Issue issue{QStringLiteral("A-1"),
                        QStringLiteral("Title"),
                        QUrl(),
                        2,
                        QStringLiteral("Todo"),
                        QStringLiteral("unstarted"),
                        QDate(2026, 3, 2).startOfDay(QTimeZone::systemTimeZone())};
    rig.finish(FeedOutcome<QList<Linear::Issue>>::success({issue}));
    QCOMPARE(card.rows().at(0).toMap().value(QStringLiteral("due")).toString(), due);
}

void WebCardModelsTest::sentry()
{
    FeedRig<Sentry::Snapshot> rig(Service::sentry);
    SentryCardModel card;
    card.setFeed(&rig.feed);
    rig.connect();
    // Fetches a new snapshot with the given count. Both issues stay the same from call to call, so
    // a change on the card comes from the count alone.
    const auto show = [&](qint64 count) {
        Sentry::Issue fatal{QStringLiteral("1"), QStringLiteral("APP-7"), QStringLiteral("Boom"),
                            std::nullopt, 1234, 1, QStringLiteral("fatal"), std::nullopt};
        // A copy with only the culprit and the level changed, so a difference between the two rows
        // comes from those two fields.
        Sentry::Issue error = fatal;
        error.culprit = QStringLiteral("checkout.views");
        error.level = QStringLiteral("Fatal");
        rig.refresh();
        rig.finish(FeedOutcome<Sentry::Snapshot>::success({QStringLiteral("Acme"), count, {fatal, error}}));
    };
    show(0);
    QCOMPARE(card.summary(), QStringLiteral("No unresolved errors in the last 24 hours."));
    QCOMPARE(card.organization(), QStringLiteral("Acme"));
    // 99 is the largest count the small face writes out. Above it the face shows "99+", while the
    // summary keeps the full number, as the 12000 below shows.
    show(99);
    QCOMPARE(card.smallCount(), QStringLiteral("99"));
    show(12000);
    QCOMPARE(card.smallCount(), QStringLiteral("99+"));
    QCOMPARE(card.summary(), QStringLiteral("12000 unresolved in the last 24 hours, loudest first"));
    const QVariantMap first = card.rows().at(0).toMap();
    const QVariantMap second = card.rows().at(1).toMap();
    // Without a culprit the detail is the short id alone, with no dot left hanging after it.
    QCOMPARE(first.value(QStringLiteral("detail")).toString(), QStringLiteral("APP-7"));
    QCOMPARE(second.value(QStringLiteral("detail")).toString(), QStringLiteral("APP-7 · checkout.views"));
    QCOMPARE(first.value(QStringLiteral("levelColor")).toString(), QStringLiteral("purple"));
    // The level matches exactly: "Fatal" is red.
    QCOMPARE(second.value(QStringLiteral("levelColor")).toString(), QStringLiteral("red"));
    QCOMPARE(first.value(QStringLiteral("users")).toString(), QStringLiteral("1 users"));
    QCOMPARE(SentryCardModel::levelColor(QStringLiteral("warning")), QStringLiteral("orange"));
}

void WebCardModelsTest::compactCount_data()
{
    // Under a thousand the count is written as it is. Above that it is divided by the unit, with
    // one decimal while the result is below ten: 2460 is 2.46 and gives "2.5K", and 45000 gives
    // "45K".
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("950") << qint64(950) << "950";
    QTest::newRow("1234") << qint64(1234) << "1.2K";
    QTest::newRow("2460") << qint64(2460) << "2.5K";
    QTest::newRow("45000") << qint64(45000) << "45K";
    QTest::newRow("3.4M") << qint64(3400000) << "3.4M";
    // Where a second copy of the rules once gave 1K, 10K and 1M.
    QTest::newRow("1000") << qint64(1000) << "1.0K";
    // The unit and the number of decimals are chosen before rounding. 9999 is 9.999 thousands,
    // still below ten, so it keeps its decimal and rounds to "10.0K"; 999999 is still under a
    // million, so it stays in thousands as "1000K".
    QTest::newRow("9999") << qint64(9999) << "10.0K";
    QTest::newRow("999999") << qint64(999999) << "1000K";
}

void WebCardModelsTest::compactCount()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    // Through the card's issue rows, which the popover and the medium face read.
    FeedRig<Sentry::Snapshot> rig(Service::sentry);
    SentryCardModel card;
    card.setFeed(&rig.feed);
    rig.connect();
    rig.refresh();
    Sentry::Issue issue{QStringLiteral("1"),
                        QStringLiteral("APP-7"),
                        QStringLiteral("Boom"),
                        std::nullopt,
                        count,
                        1,
                        QStringLiteral("error"),
                        std::nullopt};
    rig.finish(FeedOutcome<Sentry::Snapshot>::success({QStringLiteral("Acme"), 1, {issue}}));
    // "events" is the compacted count; the number of users, the field after it in the issue, stays
    // at 1 throughout.
    QCOMPARE(card.rows().at(0).toMap().value(QStringLiteral("events")).toString(), text);
}

// Uses the real GitHub feed on a fake HTTP client in place of a rig, so the reading of the reply's
// JSON is tested along with the card.
void WebCardModelsTest::github()
{
    SteppedClock clock;
    FakeKeychain keychain;
    FakeHttpClient http;
    WidgetAccounts accounts(keychain);
    // Answers what the accounts asked when they were built, as the rig's constructor does for the
    // other tests.
    keychain.answerAll();
    GitHubFeed feed(accounts, clock, http, GitHubFeed::defaultOrigin());
    GitHubCardModel card;
    card.setFeed(&feed);
    QCOMPARE(card.setupText(), QStringLiteral("Connect GitHub"));
    QCOMPARE(card.refreshControl(), QString());

    accounts.save(QStringLiteral("ghp"), Service::github);
    keychain.answerAll();
    feed.refresh(true);
    // The second answer is for the key that the refresh reads; the one above confirmed the save.
    // The HTTP request is sent only once the key is there, so both must come before http.answer().
    keychain.answerAll();
    QCOMPARE(card.setupText(), QStringLiteral("Loading…"));
    QCOMPARE(card.refreshControl(), QStringLiteral("spinner"));

    // One pull request with its checks "PENDING", which the card shows as "running". It is kept
    // apart so that the reply around it stays readable.
    const QByteArray pr = R"({"title":"Fix","url":"https://github.com/acme/app/pull/3","number":3,"repository":{"nameWithOwner":"acme/app"},"commits":{"nodes":[{"commit":{"statusCheckRollup":{"state":"PENDING"}}}]}})";
    http.answer(200, R"({"data":{"viewer":{"login":"o","pullRequests":{"totalCount":1,"nodes":[)" + pr
                         + R"(]}},"search":{"issueCount":0,"nodes":[]}}})");
    // The answer reaches the feed through the event loop, so the card is polled until it has data;
    // the checks below then need no waiting.
    QTRY_COMPARE(card.face(), QStringLiteral("data"));
    // Nothing to review and one own pull request: the mine focus.
    QVERIFY(card.mineFocus());
    // The count, and the singular "open PR", come from the viewer's own total of 1, since the mine
    // focus is on and the review search found 0.
    QCOMPARE(card.count(), 1);
    QCOMPARE(card.smallLabel(), QStringLiteral("OPEN"));
    QCOMPARE(card.label(), QStringLiteral("open PR"));
    QCOMPARE(card.ci(), QStringLiteral("running"));
    QCOMPARE(card.ciLabel(), QStringLiteral("CI running"));
    // The large face's rows drop the owner from the repository's name, and the popover's keep it:
    // "app #3" beside "acme/app #3".
    QCOMPARE(card.largeRows().at(0).toMap().value(QStringLiteral("detail")).toString(), QStringLiteral("app #3"));
    QCOMPARE(card.mineRows().at(0).toMap().value(QStringLiteral("detail")).toString(), QStringLiteral("acme/app #3"));
    QCOMPARE(card.reviewHeading(), QStringLiteral("Waiting for your review · 0"));
    // A name without a slash has no owner to drop and is kept whole.
    QCOMPARE(GitHubCardModel::shortReference(QStringLiteral("solo"), 4), QStringLiteral("solo #4"));
}

// No window system is needed: the models are asked directly, and the event loop serves the waiting
// in github().
QTEST_GUILESS_MAIN(WebCardModelsTest)
#include "WebCardModelsTest.moc"
