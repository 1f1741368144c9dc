/*
 * Saves, reads and removes keys through SecretServiceKeychain and checks the status each call
 * answers with, both when the service works and when it can't be reached. The keychain answers
 * through callbacks, so the helpers read, save and remove turn a call into a plain return value by
 * running the event loop until the answer comes. Tests that need a different bus address start
 * this executable again for a single test function, and an environment variable tells the two
 * processes apart. Accounts used on the real keyring are noted in m_used and removed at the end.
 */
#include "Pelorin/Platform/Linux/SecretServiceKeychain.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Support/SteppedClock.h"
#include "Support/ToolCheck.h"

#include <QFile>
#include <QLocalServer>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <qt6keychain/keychain.h>

#include <optional>

// Runs against the session's real Secret Service (the headless session's unlocked keyring), on
// accounts of its own that it removes again; and, in processes of their own, against a bus that
// isn't there and one that never answers.
namespace {

using Status = Keychain::Status;

// Set only in the environment of a process started by runInChild. The tests look at whether it is
// set, not at its value.
const char* const childVariable = "PELORIN_KEYCHAIN_TEST_CHILD";

struct ReadResult {
    Status status;
    QString key;
};

// Waits for the keychain's answer; the keychain's own time-out ends every call well before.
template <typename Result>
Result await(std::optional<Result>& answer)
{
    // The wait runs the event loop, which lets the callback arrive. Giving up ends the whole
    // process: returning instead would leave a pending callback that writes to a variable of a
    // caller that is gone.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 30000))
        qFatal("the keychain never answered");
    return *answer;
}

ReadResult read(Keychain& keychain, const QString& account)
{
    // The callback writes here by reference, so this frame has to stay until await returns.
    std::optional<ReadResult> answer;
    keychain.read(account, [&](Status status, const QString& key) {
        answer = ReadResult{status, key};
    });
    return await(answer);
}

Status save(Keychain& keychain, const QString& key, const QString& account)
{
    std::optional<Status> answer;
    keychain.save(key, account, [&](Status status) { answer = status; });
    return await(answer);
}

Status remove(Keychain& keychain, const QString& account)
{
    std::optional<Status> answer;
    keychain.remove(account, [&](Status status) { answer = status; });
    return await(answer);
}

} // namespace

class SecretServiceKeychainTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void keyIsSavedReadReplacedAndRemoved_data();
    void keyIsSavedReadReplacedAndRemoved();
    void dataThatIsNotTextReadsAsNoKey();
    void writeWithoutASecretServiceFails();
    void silentSecretServiceTimesOut();
    void withoutItsModuleEveryCallIsUnavailable();

private:
    // Runs the named test function of this executable in a new process and tells whether it
    // passed.
    static bool runInChild(const char* function);
    QString account(const QString& name) const { return m_prefix + name; }

    // Null in a child process, where initTestCase returns before making it.
    std::unique_ptr<SecretServiceKeychain> m_keychain;
    QString m_prefix;
    // Full account names, prefix included, for cleanupTestCase to remove.
    QStringList m_used;
};

void SecretServiceKeychainTest::initTestCase()
{
    // A child sets up its own bus and keychain, so it must neither require nor touch the
    // session's.
    if (qEnvironmentVariableIsSet(childVariable))
        return;
    PELORIN_REQUIRE(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
                    "needs a session bus with a Secret Service (scripts/session)");
    m_keychain = std::make_unique<SecretServiceKeychain>(SystemClock::shared(), 20.0);
    // A new prefix for each run keeps the accounts apart from those of an earlier or simultaneous
    // run, so the first read can count on finding nothing.
    m_prefix = QStringLiteral("pelorin-test-%1-").arg(QUuid::createUuid().toString(QUuid::Id128));
}

void SecretServiceKeychainTest::cleanupTestCase()
{
    if (!m_keychain)
        return;
    // The statuses are ignored, since a test that passed may have removed its account already.
    for (const QString& name : std::as_const(m_used))
        remove(*m_keychain, name);
}

void SecretServiceKeychainTest::keyIsSavedReadReplacedAndRemoved_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("plain") << "ghp_abc123"
                           << "ghp_def456";
    QTest::newRow("non-ASCII") << "ключ-🔑"
                               << "clé é";
    // An empty key is still a key: it must read back with status ok, not notFound. The second
    // value checks that a long key replaces it whole.
    QTest::newRow("empty then long") << "" << QString(4096, u'k');
}

void SecretServiceKeychainTest::keyIsSavedReadReplacedAndRemoved()
{
    if (qEnvironmentVariableIsSet(childVariable))
        QSKIP("run in the parent");
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The row's tag becomes part of the account name, "empty then long" giving "empty-then-long",
    // so that rows don't share an account.
    const QString name = account(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    // Noted before anything is saved: a failing check returns from the function at once, and the
    // account must still be cleaned up.
    m_used.append(name);
    SecretServiceKeychain& keychain = *m_keychain;

    QCOMPARE(read(keychain, name).status, Status::notFound);

    QCOMPARE(save(keychain, first, name), Status::ok);
    ReadResult result = read(keychain, name);
    QCOMPARE(result.status, Status::ok);
    QCOMPARE(result.key, first);

    QCOMPARE(save(keychain, second, name), Status::ok);
    result = read(keychain, name);
    QCOMPARE(result.status, Status::ok);
    QCOMPARE(result.key, second);
    // Another keychain object (as after a restart) reads the same.
    SecretServiceKeychain again(SystemClock::shared(), 20.0);
    QCOMPARE(read(again, name).key, second);

    QCOMPARE(remove(keychain, name), Status::ok);
    QCOMPARE(read(keychain, name).status, Status::notFound);
    // Removing what isn't there is harmless.
    QCOMPARE_NE(remove(keychain, name), Status::unavailable);
}

void SecretServiceKeychainTest::dataThatIsNotTextReadsAsNoKey()
{
    if (qEnvironmentVariableIsSet(childVariable))
        QSKIP("run in the parent");
    const QString name = account(QStringLiteral("binary"));
    m_used.append(name);
    // Written with QtKeychain directly, because the class under test saves only strings. Using its
    // service name puts the entry where its read will look.
    auto* job = new QKeychain::WritePasswordJob(SecretServiceKeychain::serviceName());
    job->setInsecureFallback(false);
    job->setKey(name);
    // The byte 0xff never occurs in UTF-8, so this data can't be decoded as text.
    job->setBinaryData(QByteArray("\xff\xfe\x80 not UTF-8", 14));
    bool written = false;
    connect(job, &QKeychain::Job::finished, this,
            [&](QKeychain::Job* done) { written = done->error() == QKeychain::NoError; });
    job->start();
    // Only a write without error sets the flag, so a failed one shows up here when the wait runs
    // out.
    QVERIFY(QTest::qWaitFor([&] { return written; }, 20000));

    const ReadResult result = read(*m_keychain, name);
    QCOMPARE(result.status, Status::notFound);
    QVERIFY(result.key.isEmpty());
}

bool SecretServiceKeychainTest::runInChild(const char* function)
{
    // libsecret connects to the bus once per process: each bus of these tests gets a process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // The child's own test report goes to this process's output, so a failure there can be read in
    // full.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Qt Test takes a function name as an argument and runs just that test, with initTestCase and
    // cleanupTestCase around it.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)});
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    // Qt Test's exit code is the number of failures, so zero means passed. A crash is ruled out
    // separately.
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

void SecretServiceKeychainTest::writeWithoutASecretServiceFails()
{
    // This function runs twice: the parent only starts the child and checks its result, and the
    // child, with the variable set, goes on below. The changed bus address ends with the child.
    if (!qEnvironmentVariableIsSet(childVariable)) {
        QVERIFY(runInChild("writeWithoutASecretServiceFails"));
        return;
    }
    QTemporaryDir nowhere;
    QVERIFY(nowhere.isValid());
    // Has to be set before the first keychain call connects. The path lies in a new, empty folder,
    // so there is no socket to connect to.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(nowhere.path()) + "/no-bus");
    SecretServiceKeychain keychain(SystemClock::shared(), 20.0);
    QCOMPARE(save(keychain, QStringLiteral("k"), QStringLiteral("pelorin-test-nowhere")),
             Status::unavailable);
    QCOMPARE(read(keychain, QStringLiteral("pelorin-test-nowhere")).status, Status::unavailable);
}

void SecretServiceKeychainTest::silentSecretServiceTimesOut()
{
    if (!qEnvironmentVariableIsSet(childVariable)) {
        QVERIFY(runInChild("silentSecretServiceTimesOut"));
        return;
    }
    // A bus that takes the connection and never says a word, like a keyring stuck on a prompt.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QLocalServer silent;
    QVERIFY(silent.listen(folder.filePath(QStringLiteral("bus"))));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(silent.fullServerName()));

    // The time-out runs on this clock, so 25 seconds pass without waiting for them.
    SteppedClock clock;
    SecretServiceKeychain keychain(clock, 25.0);
    std::optional<Status> saved;
    std::optional<Status> read;
    keychain.save(QStringLiteral("k"), QStringLiteral("pelorin-test-silent"),
                  [&](Status status) { saved = status; });
    keychain.read(QStringLiteral("pelorin-test-silent"),
                  [&](Status status, const QString&) { read = status; });
    // Gives an answer that came too early the chance to be delivered before the check.
    QCoreApplication::processEvents();
    QVERIFY(!saved && !read);

    // Both calls are still open at 24.9 seconds and both are answered at 25.0, so neither waits
    // for the other's time-out to finish first.
    clock.advance(24.9);
    QVERIFY(!saved && !read);
    clock.advance(0.1);
    QCOMPARE(saved, Status::unavailable);
    QCOMPARE(read, Status::unavailable);
}

void SecretServiceKeychainTest::withoutItsModuleEveryCallIsUnavailable()
{
    QTemporaryDir nowhere;
    QVERIFY(nowhere.isValid());
    // The given module path names a file in an empty folder, so there is nothing to load.
    SecretServiceKeychain keychain(SystemClock::shared(), 20.0,
                                   {nowhere.filePath(QStringLiteral("pelorin-keychain.so"))});
    // Besides keeping the warning out of the log, this makes the test fail if the warning never
    // comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The keyring can't be reached")));
    // Asked while the module is still being looked for: answered in the order asked.
    QStringList answered;
    keychain.save(QStringLiteral("k"), QStringLiteral("pelorin-test-none"), [&](Status status) {
        QCOMPARE(status, Status::unavailable);
        answered.append(QStringLiteral("save"));
    });
    keychain.read(QStringLiteral("pelorin-test-none"), [&](Status status, const QString& key) {
        QCOMPARE(status, Status::unavailable);
        QVERIFY(key.isEmpty());
        answered.append(QStringLiteral("read"));
    });
    // Neither callback may run inside the call that was given it; both come later, through the
    // event loop.
    QVERIFY(answered.isEmpty());
    QTRY_COMPARE(answered, QStringList({QStringLiteral("save"), QStringLiteral("read")}));
    // Once found missing, at once.
    QCOMPARE(remove(keychain, QStringLiteral("pelorin-test-none")), Status::unavailable);
}

QTEST_GUILESS_MAIN(SecretServiceKeychainTest)
#include "SecretServiceKeychainTest.moc"
