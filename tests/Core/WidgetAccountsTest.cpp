/*
 * Tests how WidgetAccounts keeps the set of connected services in step with a keychain that
 * answers later. FakeKeychain holds requests until answerAll(), so a test can check the state both
 * before and after the answers arrive. Most tests seed `items`, let the first reads be answered,
 * make a request, answer it, then compare the connected set, the stored items, the onChange calls
 * and the Qt signals. The keychain is declared before the accounts that use it, so it is destroyed
 * after them.
 */
#include "Pelorin/Core/Widgets/WidgetAccounts.h"
#include "Support/FakeKeychain.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using Service = WidgetAccounts::Service;

namespace {

// Accounts made on `keychain` with their first reads answered, and every onChange recorded.
struct Accounts {
    // The callback captures `this`, so an Accounts must stay where it was built; a copy's callback
    // would still append to the first object's list.
    explicit Accounts(FakeKeychain& keychain) : accounts(keychain)
    {
        accounts.onChange = [this](Service service) { changes.append(service); };
        // Called for its side effect: the first call queues the reads that answerAll() then
        // answers. The returned set is still empty here and is dropped.
        accounts.connected();
        keychain.answerAll();
    }
    WidgetAccounts accounts;
    QList<Service> changes;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in `_data` fills the table for the
// slot of the same name without the suffix. A renamed test needs its `_data` slot renamed too, or
// it runs without its rows.
class WidgetAccountsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedNamesAndKeyPages_data();
    void storedNamesAndKeyPages();
    void connectedComesFromTheKeychain();
    void unavailableKeychainConnectsNothing();
    void savingStoresTheTrimmedKey_data();
    void savingStoresTheTrimmedKey();
    void blankInputKeepsTheOldKey_data();
    void blankInputKeepsTheOldKey();
    void secondKeyReplacesTheFirst();
    void removingAMissingKeyStillTells();
    void failedWritesAreReportedAndChangeNothing_data();
    void failedWritesAreReportedAndChangeNothing();
    void answersInOrderEndInTheLastState();
    void answersAfterTheAccountsAreGoneAreDropped();
};

void WidgetAccountsTest::storedNamesAndKeyPages_data()
{
    QTest::addColumn<Service>("service");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    // The name serves twice, as the row's label and as the expected stored name. Values must be
    // streamed in the order the columns were added.
    const auto row = [](Service service, const char* name, const char* path) {
        QTest::newRow(name) << service << QString::fromLatin1(name) << QString::fromLatin1(path);
    };
    row(Service::github, "github", "/settings/tokens/new");
    row(Service::stripe, "stripe", "/apikeys/create");
    row(Service::lemonSqueezy, "lemonSqueezy", "/settings/api");
    row(Service::paddle, "paddle", "/authentication-v2");
    row(Service::dodo, "dodo", "/developer/api-keys");
    row(Service::vercel, "vercel", "/account/settings/tokens");
    row(Service::linear, "linear", "/settings/account/security");
    row(Service::sentry, "sentry", "/settings/account/api/auth-tokens/");
}

void WidgetAccountsTest::storedNamesAndKeyPages()
{
    QFETCH(Service, service);
    QFETCH(QString, name);
    QFETCH(QString, path);

    QCOMPARE(WidgetAccounts::rawValue(service), name);
    QCOMPARE(WidgetAccounts::fromRawValue(name), service);
    // Lookup is case-sensitive: "github" is found, "GITHUB" gives nullopt.
    QCOMPARE(WidgetAccounts::fromRawValue(name.toUpper()), std::nullopt);
    // The enum's number doubles as the index into allCases(), so reordering one without the other
    // fails here.
    QCOMPARE(WidgetAccounts::allCases().at(static_cast<int>(service)), service);

    const QUrl url = WidgetAccounts::keyURL(service);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QVERIFY(!url.host().isEmpty());
    QCOMPARE(url.path(), path);
    // Only GitHub's page takes a query, which fills in the token's scope and description; the
    // other services' URLs must have none.
    if (service == Service::github) {
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("scopes")), QStringLiteral("repo"));
        QCOMPARE(query.queryItemValue(QStringLiteral("description")), QStringLiteral("Pelorin"));
    } else {
        QVERIFY(!url.hasQuery());
    }
}

void WidgetAccountsTest::connectedComesFromTheKeychain()
{
    FakeKeychain keychain;
    // Covers three kinds of entry: services with a key, a service with an empty key, and a name
    // that belongs to no service and must be ignored.
    keychain.items = {{QStringLiteral("stripe"), QStringLiteral("sk_1")},
                      {QStringLiteral("sentry"), QStringLiteral("s_2")},
                      {QStringLiteral("linear"), QString()},
                      {QStringLiteral("someoneElse"), QStringLiteral("x")}};
    WidgetAccounts accounts(keychain);
    QSignalSpy changed(&accounts, &WidgetAccounts::connectedChanged);
    // Nothing is read until asked for.
    QCOMPARE(keychain.pendingCount(), 0);
    // The first call returns at once with an empty set and leaves one read pending per service.
    QVERIFY(accounts.connected().isEmpty());
    QCOMPARE(keychain.pendingCount(), WidgetAccounts::allCases().size());

    keychain.answerAll();
    // An empty key is a key.
    QCOMPARE(accounts.connected(),
             (QSet<Service>{Service::stripe, Service::sentry, Service::linear}));
    QVERIFY(accounts.isConnected(Service::sentry));
    QVERIFY(!accounts.isConnected(Service::github));
    // Only asks for at least one signal, so the number sent while the reads come in is left open.
    QVERIFY(!changed.isEmpty());
    QVERIFY(keychain.writes.isEmpty());
}

void WidgetAccountsTest::unavailableKeychainConnectsNothing()
{
    FakeKeychain keychain;
    keychain.items = {{QStringLiteral("github"), QStringLiteral("ghp_1")}};
    // Must come before Accounts is built, since its constructor already has the reads answered.
    keychain.available = false;
    Accounts a(keychain);
    QVERIFY(a.accounts.connected().isEmpty());
}

void WidgetAccountsTest::savingStoresTheTrimmedKey_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");
    QTest::newRow("blanks and a line break") << QStringLiteral("  abc\n") << QStringLiteral("abc");
    QTest::newRow("tabs and CR LF") << QStringLiteral("\tghp_x \r\n") << QStringLiteral("ghp_x");
    QTest::newRow("inner blanks stay") << QStringLiteral(" a b ") << QStringLiteral("a b");
    // U+00A0 and U+2028 are white space outside ASCII, so a trim that knows only blanks, tabs and
    // line breaks would fail this row.
    QTest::newRow("no-break space") << QStringLiteral("\u00a0key\u2028") << QStringLiteral("key");
    QTest::newRow("already clean") << QStringLiteral("sk_live_1") << QStringLiteral("sk_live_1");
}

void WidgetAccountsTest::savingStoresTheTrimmedKey()
{
    QFETCH(QString, input);
    QFETCH(QString, stored);
    FakeKeychain keychain;
    Accounts a(keychain);
    // Created after the first reads are answered, so it counts only what the save causes.
    QSignalSpy changed(&a.accounts, &WidgetAccounts::connectedChanged);

    a.accounts.save(input, Service::stripe);
    // Nothing shows before the keychain has the key.
    QVERIFY(!a.accounts.isConnected(Service::stripe));
    QVERIFY(a.changes.isEmpty());

    keychain.answerAll();
    QCOMPARE(keychain.items.value(QStringLiteral("stripe")), stored);
    QCOMPARE(a.accounts.connected(), QSet<Service>{Service::stripe});
    QCOMPARE(a.changes, QList<Service>{Service::stripe});
    QCOMPARE(changed.size(), 1);
}

void WidgetAccountsTest::blankInputKeepsTheOldKey_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("line breaks and tabs") << QStringLiteral("\n\t \r\n");
}

void WidgetAccountsTest::blankInputKeepsTheOldKey()
{
    QFETCH(QString, input);
    FakeKeychain keychain;
    keychain.items = {{QStringLiteral("github"), QStringLiteral("ghp_old")}};
    Accounts a(keychain);
    QSignalSpy changed(&a.accounts, &WidgetAccounts::connectedChanged);

    // Tried with a stored key and without one: blank input must neither erase github's key nor
    // create one for vercel.
    a.accounts.save(input, Service::github);
    a.accounts.save(input, Service::vercel);
    // No request was even queued, which is why the checks below need no answerAll().
    QCOMPARE(keychain.pendingCount(), 0);
    QCOMPARE(keychain.items.value(QStringLiteral("github")), QStringLiteral("ghp_old"));
    QCOMPARE(a.accounts.connected(), QSet<Service>{Service::github});
    QVERIFY(a.changes.isEmpty());
    QVERIFY(changed.isEmpty());
}

void WidgetAccountsTest::secondKeyReplacesTheFirst()
{
    FakeKeychain keychain;
    keychain.items = {{QStringLiteral("vercel"), QStringLiteral("first")}};
    Accounts a(keychain);
    QSignalSpy changed(&a.accounts, &WidgetAccounts::connectedChanged);

    a.accounts.save(QStringLiteral("second"), Service::vercel);
    keychain.answerAll();
    QCOMPARE(keychain.items.value(QStringLiteral("vercel")), QStringLiteral("second"));
    QCOMPARE(a.accounts.connected(), QSet<Service>{Service::vercel});
    QCOMPARE(a.changes, QList<Service>{Service::vercel});
    // Told even though the set is the same.
    QCOMPARE(changed.size(), 1);
}

void WidgetAccountsTest::removingAMissingKeyStillTells()
{
    FakeKeychain keychain;
    keychain.items = {{QStringLiteral("linear"), QStringLiteral("lin_1")}};
    Accounts a(keychain);
    QSignalSpy changed(&a.accounts, &WidgetAccounts::connectedChanged);
    QSignalSpy failed(&a.accounts, &WidgetAccounts::removeFailed);

    // Paddle has no key, yet its removal counts as a success and is told like linear's, giving two
    // changes in the order asked.
    a.accounts.remove(Service::paddle);
    a.accounts.remove(Service::linear);
    keychain.answerAll();
    QCOMPARE(a.accounts.connected(), QSet<Service>());
    QVERIFY(!keychain.items.contains(QStringLiteral("linear")));
    QCOMPARE(a.changes, (QList<Service>{Service::paddle, Service::linear}));
    QCOMPARE(changed.size(), 2);
    QVERIFY(failed.isEmpty());
}

void WidgetAccountsTest::failedWritesAreReportedAndChangeNothing_data()
{
    QTest::addColumn<bool>("hadKey");
    QTest::addColumn<bool>("removing");
    QTest::newRow("first key") << false << false;
    QTest::newRow("replacing a key") << true << false;
    QTest::newRow("removing a key") << true << true;
}

void WidgetAccountsTest::failedWritesAreReportedAndChangeNothing()
{
    QFETCH(bool, hadKey);
    QFETCH(bool, removing);
    FakeKeychain keychain;
    if (hadKey)
        keychain.items = {{QStringLiteral("sentry"), QStringLiteral("old")}};
    Accounts a(keychain);
    // Taken after the first reads, so it holds sentry when the row starts with a key and is empty
    // otherwise.
    const QSet<Service> before = a.accounts.connected();
    QSignalSpy changed(&a.accounts, &WidgetAccounts::connectedChanged);
    QSignalSpy saveFailed(&a.accounts, &WidgetAccounts::saveFailed);
    QSignalSpy removeFailed(&a.accounts, &WidgetAccounts::removeFailed);

    // Switched off only now, so the setup is unaffected and just the write below fails.
    keychain.writable = false;
    if (removing)
        a.accounts.remove(Service::sentry);
    else
        a.accounts.save(QStringLiteral("new"), Service::sentry);
    keychain.answerAll();

    QCOMPARE(a.accounts.connected(), before);
    QCOMPARE(a.accounts.isConnected(Service::sentry), hadKey);
    QVERIFY(a.changes.isEmpty());
    QVERIFY(changed.isEmpty());
    QSignalSpy& failed = removing ? removeFailed : saveFailed;
    QCOMPARE(failed.size(), 1);
    // The outer first() is the single emission's argument list, the inner one its service.
    QCOMPARE(failed.first().first().value<Service>(), Service::sentry);
    QCOMPARE((removing ? saveFailed : removeFailed).size(), 0);
}

void WidgetAccountsTest::answersInOrderEndInTheLastState()
{
    FakeKeychain keychain;
    keychain.items = {{QStringLiteral("dodo"), QStringLiteral("old")}};
    // Built without the Accounts helper, whose constructor would answer the first reads too early
    // for this test.
    WidgetAccounts accounts(keychain);
    QList<Service> changes;
    accounts.onChange = [&](Service service) { changes.append(service); };

    // Asked before the first reads are answered.
    accounts.remove(Service::dodo);
    accounts.save(QStringLiteral("k1"), Service::github);
    // Stored items go from {dodo} to {}, then {github}, then {} again. Github is told twice,
    // because the save and the removal are reported separately and not merged into their net
    // effect.
    accounts.remove(Service::github);
    keychain.answerAll();
    QCOMPARE(accounts.connected(), QSet<Service>());
    QCOMPARE(keychain.items, (QHash<QString, QString>()));
    QCOMPARE(changes, (QList<Service>{Service::dodo, Service::github, Service::github}));
}

void WidgetAccountsTest::answersAfterTheAccountsAreGoneAreDropped()
{
    FakeKeychain keychain;
    bool called = false;
    {
        WidgetAccounts accounts(keychain);
        accounts.onChange = [&](Service) { called = true; };
        // The write is still pending when the block ends and destroys the accounts. `called` lives
        // outside the block, so it can still be checked afterwards.
        accounts.save(QStringLiteral("k"), Service::stripe);
    }
    keychain.answerAll();
    QVERIFY(!called);
    // Only the answer is dropped, not the write: the key still reaches the keychain.
    QCOMPARE(keychain.items.value(QStringLiteral("stripe")), QStringLiteral("k"));
}

// Runs without a GUI application, as no test here needs a window. The .moc include below is needed
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(WidgetAccountsTest)
#include "WidgetAccountsTest.moc"
