// The revenue card as the user meets it: the real program in the headless session, its mode's
// dock holding the revenue card, Stripe, Paddle and the exchange-rate service each a local
// stand-in server and the payment keys in the session's keyring. The card shows the day's sales
// of both services summed in one currency at the day's rates, its details split them by service;
// a service that refuses its key is named there while the other's figures stay. No key is
// written to the program's log or to any file of its home, and no view warns.
//
// The cards are read through the accessibility tree, as assistive tools read them.

#include "Pelorin/Core/Widgets/Money.h"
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
const QString modeID = QStringLiteral("takings");
const QString application = QStringLiteral("Pelorin");
// The program's locale in this test, so the amounts read the same on every machine.
const QLocale english(QLocale::English, QLocale::UnitedStates);

struct Account {
    QString name;
    QString key;
};

const QList<Account> accounts{
    {QStringLiteral("stripe"), QStringLiteral("rk_live_e2eStripeKey7")},
    {QStringLiteral("paddle"), QStringLiteral("pdl_live_e2ePaddleKey7")},
};

QString money(qint64 amount, const QString& currency)
{
    return Money::formatMoney(amount, currency, false, english);
}

} // namespace

class RevenueEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theCardSumsBothServicesInOneCurrency();
    void aRefusedKeyNamesItsServiceAndKeepsTheOthers();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what);
    void start();
    // Clicks the revenue card, which opens its details.
    void openDetails();
    std::optional<AtspiTree::Node> node(const QString& name);
    bool shows(const QString& name) { return node(name).has_value(); }
    bool store(const QString& account, const QString& key);
    void checkWhatWasWritten();

    SystemClock m_clock;
    std::unique_ptr<SecretServiceKeychain> m_keychain;
    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
    ServiceStub* m_stripe = nullptr;
    ServiceStub* m_paddle = nullptr;
    ServiceStub* m_rates = nullptr;
    std::vector<std::unique_ptr<ServiceStub>> m_stubs;
};

// The services' answers (below the class: moc misreads some raw strings).
namespace {

// Two charges of $10.00 and $25.00 and a refund of $5.00, a minute ago: $30.00 from 2 sales.
QByteArray stripeAnswer()
{
    const QByteArray created = QByteArray::number(QDateTime::currentSecsSinceEpoch() - 60);
    return R"({"data":[)"
           R"({"id":"txn_3","amount":-500,"currency":"usd","type":"refund","created":)" + created + "},"
           R"({"id":"txn_2","amount":2500,"currency":"usd","type":"charge","created":)" + created + "},"
           R"({"id":"txn_1","amount":1000,"currency":"usd","type":"charge","created":)" + created
           + R"(}],"has_more":false})";
}

// One completed transaction of €40.00, a minute ago.
QByteArray paddleAnswer()
{
    const QByteArray created =
        QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate).toUtf8();
    return R"({"data":[{"currency_code":"EUR","created_at":")" + created
           + R"(","details":{"totals":{"grand_total":"4000"}}}],)"
             R"("meta":{"pagination":{"next":null,"has_more":false}}})";
}

// One dollar buys half a euro.
QByteArray ratesAnswer()
{
    return R"({"result":"success","base_code":"USD","rates":{"USD":1,"EUR":0.5,"JPY":150}})";
}

} // namespace

void RevenueEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool"}))
        return;
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")),
             "the accessibility bus (at-spi2-core) is missing: run scripts/setup");
    m_keychain = std::make_unique<SecretServiceKeychain>(m_clock, 10.0);
}

void RevenueEndToEndTest::init()
{
    m_stubs.clear();
    for (int i = 0; i < 3; ++i) {
        m_stubs.push_back(std::make_unique<ServiceStub>());
        QVERIFY(m_stubs.back()->listen());
    }
    m_stripe = m_stubs.at(0).get();
    m_paddle = m_stubs.at(1).get();
    m_rates = m_stubs.at(2).get();
    m_rates->route("GET", QStringLiteral("/v6/latest/USD"), {200, ratesAnswer(), {}, false});
    m_paddle->route("GET", QStringLiteral("/transactions"), {200, paddleAnswer(), {}, false});
    for (const Account& account : accounts)
        QVERIFY2(store(account.name, account.key), "the session's keyring does not take the keys");

    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Takings");
    mode.symbol = QStringLiteral("star");
    mode.widgets = {{DockWidget::revenue, WidgetSize::medium}};
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), modeID}}));
}

void RevenueEndToEndTest::cleanup()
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

void RevenueEndToEndTest::start()
{
    const QStringList origins{QStringLiteral("stripe=") + m_stripe->origin().toString(),
                              QStringLiteral("paddle=") + m_paddle->origin().toString(),
                              QStringLiteral("exchangeRates=") + m_rates->origin().toString()};
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PELORIN_TEST_WEB_ORIGINS"), origins.join(u','));
    environment.insert(QStringLiteral("PELORIN_TEST_HTTP_TIMEOUT"), QStringLiteral("30"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    QVERIFY2(waitFor([&] {
                 m_tree = std::make_unique<AtspiTree>(QDBusConnection::sessionBus());
                 return m_tree->isConnected();
             }),
             "the accessibility bus didn't come up");
}

void RevenueEndToEndTest::openDetails()
{
    std::optional<AtspiTree::Node> card;
    QVERIFY2(waitFor([&] { return (card = node(QStringLiteral("Revenue today"))).has_value(); }),
             failure("no revenue card"));
    const std::optional<QRect> place = m_tree->extents(*card);
    QVERIFY2(place && place->isValid(), failure("the revenue card has no place on the screen"));
    PointerInput::click(place->center());
    QVERIFY2(waitFor([&] { return shows(QStringLiteral("Keys…")); }),
             failure("the revenue details didn't open"));
}

QByteArray RevenueEndToEndTest::failure(const QString& what)
{
    return m_pelorin->failureReport(what, m_tree.get(), application);
}

std::optional<AtspiTree::Node> RevenueEndToEndTest::node(const QString& name)
{
    return m_tree->named(application, name);
}

bool RevenueEndToEndTest::store(const QString& account, const QString& key)
{
    return KeyringKeys::store(*m_keychain, account, key);
}

void RevenueEndToEndTest::checkWhatWasWritten()
{
    QList<KeyringKeys::Key> keys;
    for (const Account& account : accounts)
        keys.append({account.name, account.key});
    KeyringKeys::checkNotWritten(*m_pelorin, keys);
}

void RevenueEndToEndTest::theCardSumsBothServicesInOneCurrency()
{
    m_stripe->route("GET", QStringLiteral("/v1/balance_transactions"),
                    {200, stripeAnswer(), {}, false});
    start();

    // €40.00 lead the $30.00, which are €15.00 at the day's rates.
    const QString headline = QStringLiteral("≈") + money(5500, QStringLiteral("eur"));
    QVERIFY2(waitFor([&] { return shows(headline); }),
             failure(QStringLiteral("the card doesn't show “%1”").arg(headline)));
    QVERIFY2(shows(QStringLiteral("3 sales")), failure("the card doesn't count 3 sales"));
    Screenshots::save(QStringLiteral("revenue-card"),
                      QRect(QPoint(0, 0), SessionWindows::screenSize()));

    // Each service was asked with its own key, the rates without any.
    for (const auto& [stub, key] : {std::pair{m_stripe, accounts.at(0).key},
                                    std::pair{m_paddle, accounts.at(1).key}}) {
        QVERIFY(!stub->requests.isEmpty());
        for (const ServiceStub::Request& request : stub->requests)
            QCOMPARE(request.headers.value("authorization"), "Bearer " + key.toUtf8());
    }
    QVERIFY(!m_rates->requests.isEmpty());
    QVERIFY(!m_rates->requests.first().headers.contains("authorization"));

    // The details split the sum by currency and by service.
    openDetails();
    const QString split = money(4000, QStringLiteral("eur")) + QStringLiteral(" · ")
                          + money(3000, QStringLiteral("usd"))
                          + QStringLiteral(", converted at today's rates");
    for (const QString& text : {QStringLiteral("≈ ") + money(5500, QStringLiteral("eur")), split,
                                money(3000, QStringLiteral("usd")), money(4000, QStringLiteral("eur")),
                                QStringLiteral("Latest purchases"), QStringLiteral("Stripe"),
                                QStringLiteral("Paddle")})
        QVERIFY2(waitFor([&] { return shows(text); }),
                 failure(QStringLiteral("the details don't show “%1”").arg(text)));
    Screenshots::save(QStringLiteral("revenue-details"),
                      QRect(QPoint(0, 0), SessionWindows::screenSize()));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
}

void RevenueEndToEndTest::aRefusedKeyNamesItsServiceAndKeepsTheOthers()
{
    m_stripe->route("GET", QStringLiteral("/v1/balance_transactions"),
                    {403, R"({"error":{"message":"Invalid API Key"}})", {}, false});
    start();

    // Paddle's euros alone: one currency, nothing converted.
    const QString headline = money(4000, QStringLiteral("eur"));
    QVERIFY2(waitFor([&] { return shows(headline); }),
             failure(QStringLiteral("the card doesn't show “%1”").arg(headline)));
    QVERIFY2(shows(QStringLiteral("1 sale")), failure("the card doesn't count 1 sale"));

    openDetails();
    QVERIFY2(waitFor([&] { return shows(QStringLiteral("Stripe didn't accept the key")); }),
             failure("the details don't name the refused key"));
    QVERIFY(!shows(QStringLiteral("≈ ") + headline));
    Screenshots::save(QStringLiteral("revenue-refused"),
                      QRect(QPoint(0, 0), SessionWindows::screenSize()));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
}

QTEST_MAIN(RevenueEndToEndTest)
#include "RevenueEndToEndTest.moc"
