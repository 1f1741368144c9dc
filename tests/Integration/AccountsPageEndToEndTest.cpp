// The accounts page as the user meets it: the real program in the headless session opens its
// settings window on the page, a token is typed into the GitHub row's field and saved with
// Return. With the session's keyring the token lands in the Secret Service and the row turns
// connected; with no keyring on the program's bus the save fails and the row says so in red,
// still offering its field.

#include "Pelorin/Platform/Linux/SecretServiceKeychain.h"
#include "Pelorin/Platform/Linux/SystemClock.h"

#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PrivateSessionBus.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

namespace {

constexpr int appDeadline = 30000; // ms; a step of the program on a slow machine
const QString account = QStringLiteral("github");
const QString token = QStringLiteral("ghp_e2eToken42");
const QString application = QStringLiteral("Pelorin");

QImage grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The bounding box (screen coordinates) of the pixels in `area` that `match` accepts; empty
// when there are fewer than `least`.
QRect findPixels(const QRect& area, const std::function<bool(QRgb)>& match, int least = 12)
{
    const QImage image = grab(area);
    QRect found;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (match(line[x])) {
                found |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    return count >= least ? found.translated(area.topLeft()) : QRect();
}

// The GitHub row's badge: a disc of the grey of white level 0.2 at 0.14 over the white card,
// which nothing else on the page draws as a disc. The topmost block of at least 20 rows that
// hold a run of it (the symbol may break the rows in between) (the dock below may overlap the
// window); empty when there is none.
QRect githubBadge(const QRect& area)
{
    const QImage image = grab(area);
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The longest run of it in the row.
        QRect row;
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = (line[x] & 0xFFFFFF) == 0xE2E2E2 ? run + 1 : 0;
            if (run > row.width())
                row = QRect(x - run + 1, y, run, 1);
        }
        if (row.width() < 12)
            continue;
        // The symbol in the middle of the disc breaks its rows for up to a dozen lines.
        if (!found.isEmpty() && y - found.bottom() > 12) {
            if (found.height() >= 20)
                break;
            found = QRect(); // a line of that grey, not a disc
        }
        found |= row;
    }
    return found.height() >= 20 ? found.translated(area.topLeft()) : QRect();
}

// The green of the "Connected" mark (its symbol and text).
bool connectedGreen(QRgb pixel)
{
    return qGreen(pixel) > 150 && qRed(pixel) < 110 && qBlue(pixel) < 140
        && qGreen(pixel) - qRed(pixel) > 80;
}

// The red of an error line.
bool errorRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

} // namespace

class AccountsPageEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aSavedKeyLandsInTheKeyringAndShowsSaved();
    void withoutAKeyringTheSaveFailsVisibly();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    // Starts the program on the accounts page; the settings window's frame, or nothing.
    std::optional<QRect> openAccounts(const QProcessEnvironment& environment = {});
    // The band of the GitHub row (its title row, key field and any error line), found by its
    // symbol; empty while the page doesn't show it.
    QRect githubRow(const QRect& window) const;
    // Clicks the GitHub row's key field, types the token and presses Return.
    void typeToken(const QRect& row);
    // The key the session's keyring holds for the GitHub account; empty when none.
    QString storedKey();
    // Whether the keyring holds no GitHub key now.
    bool removeStoredKey();
    // With PELORIN_SCREENSHOT_DIR set, saves the screen there as `name`.png.
    static void shot(const QString& name);

    SystemClock m_clock;
    std::unique_ptr<SecretServiceKeychain> m_keychain;
    std::unique_ptr<PelorinProcess> m_pelorin;
};

void AccountsPageEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool"}))
        return;
    m_keychain = std::make_unique<SecretServiceKeychain>(m_clock, 10.0);
}

void AccountsPageEndToEndTest::init()
{
    QVERIFY2(removeStoredKey(), "the session's keyring does not answer");
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true}}));
}

void AccountsPageEndToEndTest::cleanup()
{
    m_pelorin.reset();
    QVERIFY(removeStoredKey());
}

std::optional<QRect> AccountsPageEndToEndTest::openAccounts(const QProcessEnvironment& environment)
{
    if (!m_pelorin->start({QStringLiteral("--settings-page"), QStringLiteral("accounts")},
                          environment))
        return std::nullopt;
    std::optional<QRect> frame;
    // The page rises into place as it opens: the row counts once it stays put.
    QRect last;
    const bool settled = waitFor([&] {
        const QList<SessionWindows::Window> windows =
            SessionWindows::windowsNamed(QStringLiteral("Pelorin Settings"));
        if (windows.isEmpty())
            return false;
        frame = windows.first().geometry;
        const QRect row = githubRow(*frame);
        const bool still = !row.isEmpty() && row == last;
        last = row;
        if (!still)
            QTest::qWait(300);
        return still;
    });
    return settled ? frame : std::nullopt;
}

QRect AccountsPageEndToEndTest::githubRow(const QRect& window) const
{
    const QRect badge = githubBadge(window);
    if (badge.isEmpty())
        return {};
    // From the row's top to a little under its field; across the card from the badge on.
    return QRect(badge.left(), badge.center().y() - 26, window.right() - badge.left(), 120)
        .intersected(window);
}

void AccountsPageEndToEndTest::typeToken(const QRect& row)
{
    // The field starts 42 in from the badge, under the row's 52 high title line.
    SessionWindows::clickAt(QPoint(row.left() + 42 + 80, row.top() + 52 + 13));
    SessionWindows::run(
        QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), token});
    shot(QStringLiteral("accounts-typed"));
    SessionWindows::pressKeys({QStringLiteral("Return")});
}

QString AccountsPageEndToEndTest::storedKey()
{
    QString key;
    bool answered = false;
    m_keychain->read(account, [&](Keychain::Status status, const QString& stored) {
        if (status == Keychain::Status::ok)
            key = stored;
        answered = true;
    });
    // The keychain answers within its own time-out.
    return QTest::qWaitFor([&] { return answered; }, 12000) ? key : QString();
}

bool AccountsPageEndToEndTest::removeStoredKey()
{
    Keychain::Status result = Keychain::Status::unavailable;
    bool answered = false;
    m_keychain->remove(account, [&](Keychain::Status status) {
        result = status;
        answered = true;
    });
    return QTest::qWaitFor([&] { return answered; }, 12000)
        && result != Keychain::Status::unavailable;
}

void AccountsPageEndToEndTest::shot(const QString& name)
{
    const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        grab(QRect(QPoint(0, 0), SessionWindows::screenSize()))
            .save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A saved key shows as saved: no card has used it yet, so it is not claimed to work (green).
void AccountsPageEndToEndTest::aSavedKeyLandsInTheKeyringAndShowsSaved()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The accessibility bus runs before the program starts: the program finds it and no other.
    AtspiTree tree(QDBusConnection::sessionBus());
    QVERIFY2(tree.isConnected(), "the accessibility bus didn't come up");
    const std::optional<QRect> window = openAccounts(environment);
    QVERIFY2(window, failure("the settings window did not open on the accounts page"));
    const QRect row = githubRow(*window);
    QVERIFY2(findPixels(row, connectedGreen).isEmpty(), failure("GitHub connected before saving"));
    shot(QStringLiteral("accounts-opened"));

    typeToken(row);
    QVERIFY2(QTest::qWaitFor([&] { return storedKey() == token; }, appDeadline),
             failure("the token did not reach the keyring"));
    QVERIFY2(
        waitFor([&] {
            return tree.named(application, QStringLiteral("Saved, not checked yet")).has_value();
        }),
        failure("the GitHub row did not turn saved"));
    QVERIFY(findPixels(githubRow(*window), connectedGreen).isEmpty());
    QVERIFY(findPixels(githubRow(*window), errorRed).isEmpty());
    shot(QStringLiteral("accounts-saved"));
    QVERIFY2(!m_pelorin->log(100000).contains(token), "the token was written to the log");
}

void AccountsPageEndToEndTest::withoutAKeyringTheSaveFailsVisibly()
{
    // A bus of the program's own with no Secret Service on it: the keyring is gone for it.
    PrivateSessionBus bus;
    const QString address = bus.start();
    QVERIFY2(!address.isEmpty(), "no private bus");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    const std::optional<QRect> window = openAccounts(environment);
    QVERIFY2(window, failure("the settings window did not open on the accounts page"));

    typeToken(githubRow(*window));
    QVERIFY2(waitFor([&] { return !findPixels(githubRow(*window), errorRed).isEmpty(); }),
             failure("no error showed for the failed save"));
    shot(QStringLiteral("accounts-save-failed"));
    QVERIFY(findPixels(githubRow(*window), connectedGreen).isEmpty());
    QVERIFY(storedKey().isEmpty());
    QVERIFY2(!m_pelorin->log(100000).contains(token), "the token was written to the log");
}

QTEST_MAIN(AccountsPageEndToEndTest)
#include "AccountsPageEndToEndTest.moc"
