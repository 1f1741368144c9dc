// The web service cards as the user meets them: the real program in the headless session, its
// mode's dock holding the GitHub, deploys, Linear and Sentry cards, each service a local stand-in
// server and each key in the session's keyring. The cards show what the servers answer, with the
// key in each request; a server that refuses the key brings the card's words for it; a server
// that never answers brings the error once the (shortened) time-out passes, and the program keeps
// answering meanwhile; a server that redirects elsewhere doesn't send the key there. No key is
// written to the program's log or to any file of its home, and no view warns.
//
// The cards are read through the accessibility tree, as assistive tools read them.

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Linux/SecretServiceKeychain.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Support/AtspiTree.h"
#include "Support/KeyringKeys.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/ServiceStub.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QFile>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString modeID = QStringLiteral("services");
const QString application = QStringLiteral("Pelorin");

struct Account {
    QString name;
    QString key;
    // How the key travels in the "Authorization" header.
    QByteArray authorization;
};

const QList<Account> accounts{
    {QStringLiteral("github"), QStringLiteral("ghp_e2eGitHubKey7"), "Bearer ghp_e2eGitHubKey7"},
    {QStringLiteral("vercel"), QStringLiteral("vc_e2eVercelKey7"), "Bearer vc_e2eVercelKey7"},
    {QStringLiteral("linear"), QStringLiteral("lin_e2eLinearKey7"), "lin_e2eLinearKey7"},
    {QStringLiteral("sentry"), QStringLiteral("sntrys_e2eSentryKey7"),
     "Bearer sntrys_e2eSentryKey7"},
};

} // namespace

class ServiceCardsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theCardsShowTheServicesData();
    void refusedKeysShowTheCardsWords();
    void aSilentServiceShowsTheErrorWhileTheProgramAnswers();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what);
    // Starts the program against the four servers with `timeout` seconds for each request.
    void start(double timeout = 30);
    ServiceStub& stub(const QString& account) { return *m_stubs.at(indexOf(account)); }
    static qsizetype indexOf(const QString& account);
    // Routes every service to `answer` (the Sentry organisations list stays answered).
    void answerAll(const ServiceStub::Answer& answer);
    std::optional<AtspiTree::Node> node(const QString& name);
    bool shows(const QString& name) { return node(name).has_value(); }
    // Whether a key is stored (`key` set) or removed (`key` empty) in the session's keyring.
    bool store(const QString& account, const QString& key);
    // The addresses the desktop's web handler was given, one a line.
    QString opened() const;
    // No key in the program's log or in any file of its home, and no view's warning in the log.
    void checkWhatWasWritten();

    SystemClock m_clock;
    std::unique_ptr<SecretServiceKeychain> m_keychain;
    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
    std::vector<std::unique_ptr<ServiceStub>> m_stubs;
};

// The services' answers (below the class: moc misreads some raw strings).
namespace {

QByteArray githubAnswer()
{
    const auto pr = [](int number, const QByteArray& title, const QByteArray& state) {
        return QByteArray("{\"title\":\"") + title + R"(","url":"https://github.com/acme/app/pull/)"
            + QByteArray::number(number) + R"(","number":)" + QByteArray::number(number)
            + R"(,"repository":{"nameWithOwner":"acme/app"},"commits":{"nodes":[{"commit":)"
            + R"({"statusCheckRollup":{"state":")" + state + R"("}}}]}})";
    };
    return R"({"data":{"viewer":{"login":"octo","pullRequests":{"totalCount":1,"nodes":[)"
        + pr(31, "Own change in review", "SUCCESS") + R"(]}},"search":{"issueCount":2,"nodes":[)"
        + pr(40, "Speed up the cold start", "FAILURE") + ","
        + pr(41, "Mend the tray icon", "PENDING") + "]}}}";
}

QByteArray vercelAnswer()
{
    const QByteArray created =
        QByteArray::number(QDateTime::currentMSecsSinceEpoch() - 5 * 60 * 1000);
    return R"({"deployments":[{"uid":"d2","name":"pelorin-web","created":)" + created
        + R"(,"state":"READY","target":"production","meta":{"githubCommitMessage":"Fix the landing page"}},)"
        + R"({"uid":"d1","name":"pelorin-docs","created":)" + created + R"(,"state":"ERROR"}]})";
}

QByteArray linearAnswer()
{
    return R"({"data":{"viewer":{"assignedIssues":{"nodes":[)"
           R"({"identifier":"ENG-12","title":"Tidy the onboarding copy","url":"https://linear.app/acme/issue/ENG-12",)"
           R"("priority":2,"state":{"name":"In Progress","type":"started"}},)"
           R"({"identifier":"ENG-15","title":"Rotate the signing key","url":"https://linear.app/acme/issue/ENG-15",)"
           R"("priority":1,"state":{"name":"Todo","type":"unstarted"}},)"
           R"({"identifier":"ENG-20","title":"Answer the survey","url":"https://linear.app/acme/issue/ENG-20",)"
           R"("priority":4,"state":{"name":"Backlog","type":"backlog"}}]}}}})";
}

QByteArray sentryIssues()
{
    return R"([{"id":"1","shortId":"WEB-7","title":"TypeError: card is null","count":"1234",)"
           R"("userCount":3,"level":"error","culprit":"checkout.views",)"
           R"("permalink":"https://acme.sentry.io/issues/1/"}])";
}

} // namespace

void ServiceCardsEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool"}))
        return;
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")),
             "the accessibility bus (at-spi2-core) is missing: run scripts/setup");
    m_keychain = std::make_unique<SecretServiceKeychain>(m_clock, 10.0);
}

void ServiceCardsEndToEndTest::init()
{
    m_stubs.clear();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        m_stubs.push_back(std::make_unique<ServiceStub>());
        QVERIFY(m_stubs.back()->listen());
    }
    for (const Account& account : accounts)
        QVERIFY2(store(account.name, account.key), "the session's keyring does not take the keys");
    // Sentry's organisations always answer; its issues follow each test's routes.
    stub(QStringLiteral("sentry"))
        .route("GET", QStringLiteral("/api/0/organizations/"),
               {200, R"([{"slug":"acme","name":"Acme"}])", {}, false});

    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Services");
    mode.symbol = QStringLiteral("star");
    mode.widgets = {{DockWidget::github, WidgetSize::large},
                    {DockWidget::deploys, WidgetSize::medium},
                    {DockWidget::linear, WidgetSize::large},
                    {DockWidget::sentry, WidgetSize::medium}};
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), modeID}}));

    // The desktop's handler of web addresses: a script that writes down what it is given.
    const QString script = m_pelorin->path(QStringLiteral("record-address"));
    QFile recorder(script);
    QVERIFY(recorder.open(QIODevice::WriteOnly));
    recorder.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '"
                   + m_pelorin->path(QStringLiteral("opened")).toUtf8() + "'\n");
    recorder.close();
    QVERIFY(recorder.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkpath(m_pelorin->dataHome() + QStringLiteral("/applications")));
    QFile entry(m_pelorin->dataHome() + QStringLiteral("/applications/recorder.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script.toUtf8()
                + " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n");
    entry.close();
    QVERIFY(QDir().mkpath(m_pelorin->configHome()));
    QFile defaults(m_pelorin->configHome() + QStringLiteral("/mimeapps.list"));
    QVERIFY(defaults.open(QIODevice::WriteOnly));
    defaults.write("[Default Applications]\nx-scheme-handler/https=recorder.desktop\n"
                   "x-scheme-handler/http=recorder.desktop\n");
}

QString ServiceCardsEndToEndTest::opened() const
{
    QFile file(m_pelorin->path(QStringLiteral("opened")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void ServiceCardsEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin) {
        m_pelorin->stop();
        checkWhatWasWritten();
    }
    m_pelorin.reset();
    m_stubs.clear();
    for (const Account& account : accounts)
        QVERIFY(store(account.name, QString()));
}

void ServiceCardsEndToEndTest::start(double timeout)
{
    QStringList origins;
    for (const Account& account : accounts)
        origins.append(account.name + u'=' + stub(account.name).origin().toString());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PELORIN_TEST_WEB_ORIGINS"), origins.join(u','));
    environment.insert(QStringLiteral("PELORIN_TEST_HTTP_TIMEOUT"), QString::number(timeout));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The accessibility bus runs before the program starts: the program finds it and no other.
    m_tree = std::make_unique<AtspiTree>(QDBusConnection::sessionBus());
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
}

QByteArray ServiceCardsEndToEndTest::failure(const QString& what)
{
    return m_pelorin->failureReport(what, m_tree.get(), application);
}

qsizetype ServiceCardsEndToEndTest::indexOf(const QString& account)
{
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (accounts[i].name == account)
            return i;
    }
    return -1;
}

void ServiceCardsEndToEndTest::answerAll(const ServiceStub::Answer& answer)
{
    stub(QStringLiteral("github")).route("POST", QStringLiteral("/graphql"), answer);
    stub(QStringLiteral("vercel")).route("GET", QStringLiteral("/v6/deployments"), answer);
    stub(QStringLiteral("linear")).route("POST", QStringLiteral("/graphql"), answer);
    stub(QStringLiteral("sentry"))
        .route("GET", QStringLiteral("/api/0/organizations/acme/issues/"), answer);
}

std::optional<AtspiTree::Node> ServiceCardsEndToEndTest::node(const QString& name)
{
    return m_tree->named(application, name);
}

bool ServiceCardsEndToEndTest::store(const QString& account, const QString& key)
{
    return KeyringKeys::store(*m_keychain, account, key);
}

void ServiceCardsEndToEndTest::checkWhatWasWritten()
{
    QList<KeyringKeys::Key> keys;
    for (const Account& account : accounts)
        keys.append({account.name, account.key});
    KeyringKeys::checkNotWritten(*m_pelorin, keys);
}

void ServiceCardsEndToEndTest::theCardsShowTheServicesData()
{
    stub(QStringLiteral("github"))
        .route("POST", QStringLiteral("/graphql"), {200, githubAnswer(), {}, false});
    stub(QStringLiteral("vercel"))
        .route("GET", QStringLiteral("/v6/deployments"), {200, vercelAnswer(), {}, false});
    stub(QStringLiteral("linear"))
        .route("POST", QStringLiteral("/graphql"), {200, linearAnswer(), {}, false});
    stub(QStringLiteral("sentry"))
        .route("GET", QStringLiteral("/api/0/organizations/acme/issues/"),
               {200, sentryIssues(), {{"X-Hits", "17"}}, false});
    start();

    // Each card tells its figures: the newest deploy's state, the issues and errors counted.
    for (const QString& name :
         {QStringLiteral("pelorin-web: Ready"), QStringLiteral("3 open issues assigned to you"),
          QStringLiteral("17 unresolved in the last 24 hours")})
        QVERIFY2(waitFor([&] { return shows(name); }),
                 failure(QStringLiteral("no card says “%1”").arg(name)));
    Screenshots::save(QStringLiteral("service-cards"),
                      QRect(QPoint(0, 0), SessionWindows::screenSize()));

    // Each request carried its service's key, the way that service takes it.
    for (const Account& account : accounts) {
        const QList<ServiceStub::Request> requests = stub(account.name).requests;
        QVERIFY2(!requests.isEmpty(),
                 qPrintable(account.name + QStringLiteral(" was never asked")));
        for (const ServiceStub::Request& request : requests)
            QCOMPARE(request.headers.value("authorization"), account.authorization);
    }
    QVERIFY(stub(QStringLiteral("linear")).requests.first().body.contains("assignedIssues"));

    // The GitHub card's details list the pull requests waiting for review and the user's own.
    std::optional<AtspiTree::Node> github;
    QVERIFY2(waitFor([&] { return (github = node(QStringLiteral("GitHub"))).has_value(); }),
             failure("no GitHub card"));
    const std::optional<QRect> place = m_tree->extents(*github);
    QVERIFY2(place && place->isValid(), failure("the GitHub card has no place on the screen"));
    PointerInput::click(place->center());
    for (const QString& title :
         {QStringLiteral("Speed up the cold start"), QStringLiteral("Mend the tray icon"),
          QStringLiteral("Own change in review")})
        QVERIFY2(waitFor([&] { return shows(title); }),
                 failure(QStringLiteral("the GitHub details don't list “%1”").arg(title)));
    Screenshots::save(QStringLiteral("service-cards-github-details"),
                      QRect(QPoint(0, 0), SessionWindows::screenSize()));
    // A pull request's row hands its page to the desktop's handler of web addresses.
    const std::optional<AtspiTree::Node> row = node(QStringLiteral("Speed up the cold start"));
    QVERIFY(row);
    const std::optional<QRect> rowPlace = m_tree->extents(*row);
    QVERIFY(rowPlace && rowPlace->isValid());
    PointerInput::click(rowPlace->center());
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return opened().contains(
                         QStringLiteral("https://github.com/acme/app/pull/40"));
                 },
                 appDeadline),
             failure("the row's page didn't reach the desktop's web handler"));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    QVERIFY2(waitFor([&] { return !shows(QStringLiteral("Mend the tray icon")); }),
             failure("the GitHub details didn't close"));

    // The Linear details list the issues by title.
    std::optional<AtspiTree::Node> linear = node(QStringLiteral("3 open issues assigned to you"));
    QVERIFY(linear);
    const std::optional<QRect> linearPlace = m_tree->extents(*linear);
    QVERIFY(linearPlace && linearPlace->isValid());
    PointerInput::click(linearPlace->center());
    for (const QString& title :
         {QStringLiteral("Tidy the onboarding copy"), QStringLiteral("Rotate the signing key")})
        QVERIFY2(waitFor([&] { return shows(title); }),
                 failure(QStringLiteral("the Linear details don't list “%1”").arg(title)));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
}

void ServiceCardsEndToEndTest::refusedKeysShowTheCardsWords()
{
    // GitHub's GraphQL answers a bad token with 401; the others refuse with 401 or 403 alike.
    answerAll({401, R"({"message":"Bad credentials"})", {}, false});
    stub(QStringLiteral("sentry"))
        .route("GET", QStringLiteral("/api/0/organizations/"), {403, "{}", {}, false});
    start();
    for (const QString& words : {QStringLiteral("GitHub didn't accept the token"),
                                 QStringLiteral("Vercel didn't accept the key"),
                                 QStringLiteral("Linear didn't accept the key"),
                                 QStringLiteral("Sentry didn't accept the key")})
        QVERIFY2(waitFor([&] { return shows(words); }),
                 failure(QStringLiteral("no card says “%1”").arg(words)));
    Screenshots::save(QStringLiteral("service-cards-refused"),
                      QRect(QPoint(0, 0), SessionWindows::screenSize()));
}

void ServiceCardsEndToEndTest::aSilentServiceShowsTheErrorWhileTheProgramAnswers()
{
    // Vercel never answers; the others answer at once. Each request gives up after 4 s.
    answerAll({401, "{}", {}, false});
    stub(QStringLiteral("vercel"))
        .route("GET", QStringLiteral("/v6/deployments"), {200, {}, {}, true});
    // GitHub sends its request on to another server, which must not get the key.
    ServiceStub elsewhere;
    QVERIFY(elsewhere.listen());
    elsewhere.route("POST", QStringLiteral("/graphql"), {200, githubAnswer(), {}, false});
    stub(QStringLiteral("github"))
        .route("POST", QStringLiteral("/graphql"),
               {307, {}, {{"Location", elsewhere.origin().toEncoded() + "/graphql"}}, false});
    start(4);

    // While the request hangs the card waits, and the program goes on answering: the other
    // cards show their outcome.
    QVERIFY2(waitFor([&] { return !stub(QStringLiteral("vercel")).requests.isEmpty(); }),
             failure("the deploys card asked nothing"));
    QVERIFY2(waitFor([&] { return shows(QStringLiteral("Linear didn't accept the key")); }),
             failure("the other cards stopped while Vercel hung"));
    QVERIFY2(shows(QStringLiteral("Loading…")), failure("the deploys card doesn't show it waits"));
    // The redirect to another server ends GitHub's fetch there, with a failure on the card.
    QVERIFY2(waitFor([&] {
                 return m_tree
                     ->find(application,
                            [](const AtspiTree::Node& n) {
                                return n.name.startsWith(QStringLiteral("GitHub "))
                                    || n.name == QStringLiteral("Couldn't reach GitHub");
                            })
                     .has_value();
             }),
             failure("the redirected GitHub fetch brought nothing"));
    for (const ServiceStub::Request& request : elsewhere.requests)
        QVERIFY2(!request.headers.contains("authorization"), "the key went to another server");
    QVERIFY(!shows(QStringLiteral("Speed up the cold start")));
    QVERIFY2(waitFor([&] { return shows(QStringLiteral("Couldn't reach Vercel")); }),
             failure("the silent service brought no error"));
    QVERIFY2(waitFor([&] { return !shows(QStringLiteral("Loading…")); }),
             failure("a card still waits for a silent service"));
    Screenshots::save(QStringLiteral("service-cards-silent"),
                      QRect(QPoint(0, 0), SessionWindows::screenSize()));

    // The card's details open on a click and offer the key's page beside the error.
    std::optional<AtspiTree::Node> deploys = node(QStringLiteral("Vercel deploys"));
    QVERIFY2(deploys, failure("no deploys card"));
    const std::optional<QRect> place = m_tree->extents(*deploys);
    QVERIFY(place && place->isValid());
    PointerInput::click(place->center());
    QVERIFY2(waitFor([&] { return shows(QStringLiteral("Refresh")); }),
             failure("the deploys details didn't open"));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
}

QTEST_MAIN(ServiceCardsEndToEndTest)
#include "ServiceCardsEndToEndTest.moc"
