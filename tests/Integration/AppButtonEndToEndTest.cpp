// The dock's app buttons as the user meets them: the real program in the headless session with
// one mode of two installed apps. Clicks open, hide and bring back an app and follow the keys
// held; resting on a button shows the app's name and then pictures of its windows, and picking
// one brings that window forward. The pointer is moved and clicked through XTest.

#include "Pelorin/Models/Mode.h"
#include "Support/PelorinProcess.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QDBusConnection>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString writerID = QStringLiteral("pelorin-e2e-writer");
const QString jotterID = QStringLiteral("pelorin-e2e-jotter");
const QString writerClass = QStringLiteral("PelorinE2eWriter");
const QString jotterClass = QStringLiteral("PelorinE2eJotter");
// The app names differ from every window title, so a window of that name is a name label.
const QString writerName = QStringLiteral("Writer");
const QString jotterName = QStringLiteral("Jotter");

Mode writing()
{
    Mode mode;
    mode.id = QStringLiteral("e2e-writing");
    mode.name = QStringLiteral("Writing");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::amber;
    mode.apps = {writerID, jotterID};
    return mode;
}

// The desktop's file manager as far as the dock uses it: what it was asked to show.
class FileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupID)
    {
        Q_UNUSED(startupID)
        shown += uris;
    }
};

} // namespace

class AppButtonEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void clicksOpenHideAndBringBack();
    void ctrlAndAltClicks();
    void hoverShowsNameThenPreviews();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline);
    QByteArray failure(const QString& what) const;
    // Finds the buttons by resting the pointer along the bar until each app's name label shows;
    // false when one never did. Run again once an app came to the front: the verdict chip on it
    // stands at the end of the bar, which stays centred on the screen, so the buttons move.
    bool findButtons();
    // One pass along the bar, noting where each name label showed.
    bool scanForButtons();
    // Whether each point noted shows its own app's name when the pointer comes to it from away.
    bool buttonsConfirmed();
    // The active window when it belongs to the app of this class; none otherwise.
    static std::optional<quint32> activeOf(const QString& windowClass);
    // A click with Alt held when the button comes up, which is when the dock reads the keys:
    // the window manager takes Alt with a press for moving windows, on the dock's panel too.
    static void altClick(QPoint point);
    // Whether every window of the app is minimized (and it has one).
    static bool allIconified(const QString& windowClass);

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<SessionWindows> m_apps;
    FileManager m_fileManager;
    bool m_ownsFileManager = false;
    QHash<QString, QPoint> m_buttons; // app name → a point on its button
};

void AppButtonEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool"}))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_ownsFileManager = bus.isConnected()
        && bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))
        && bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &m_fileManager,
                              QDBusConnection::ExportAllSlots);
}

void AppButtonEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    m_apps = std::make_unique<SessionWindows>();
    m_fileManager.shown.clear();
    m_buttons.clear();
    const QString testWindow = QStringLiteral(PELORIN_TEST_WINDOW);

    QVERIFY(m_pelorin->installApp(writerID, writerName, writerClass,
                                  testWindow + QStringLiteral(" --class ") + writerClass
                                      + QStringLiteral(" --title Draft --windows 2")));
    QVERIFY(m_pelorin->installApp(jotterID, jotterName, jotterClass,
                                  testWindow + QStringLiteral(" --class ") + jotterClass
                                      + QStringLiteral(" --title Notebook")));
    seedModes(*m_pelorin, {writing()});
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true},
                                      {QStringLiteral("currentModeID"), writing().id},
                                      {QStringLiteral("magnify"), true},
                                      {QStringLiteral("clickToHide"), true},
                                      {QStringLiteral("windowPreviews"), true}}));
    // The pointer rests away from the dock while it comes up.
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start());
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    QVERIFY2(findButtons(), failure("the app buttons' name labels never showed"));
}

void AppButtonEndToEndTest::cleanup()
{
    if (m_pelorin)
        m_pelorin->stop();
    // The apps the dock started are the program's children through GIO: end them by class.
    for (const QString& windowClass : {writerClass, jotterClass}) {
        for (quint32 window : SessionWindows::windowsOfClass(windowClass)) {
            SessionWindows::run(QStringLiteral("xdotool"),
                                {QStringLiteral("windowkill"), QString::number(window)});
        }
    }
    m_apps.reset();
    m_pelorin.reset();
}

template <typename Condition>
bool AppButtonEndToEndTest::waitFor(Condition condition, int msecs)
{
    return m_pelorin->waitWhileRunning(condition, msecs);
}

QByteArray AppButtonEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what);
}

bool AppButtonEndToEndTest::findButtons()
{
    // A bar that grew while the pointer rested on it keeps the icon under the pointer in place
    // until the pointer has gone, then settles centred: the points found while it was still held
    // are off. So each point found is checked by coming to it from away, as a click does, and the
    // search runs again when one shows another name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_buttons.clear();
        if (scanForButtons() && buttonsConfirmed())
            return true;
    }
    return false;
}

bool AppButtonEndToEndTest::scanForButtons()
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return false;
    // Along the middle of the bar, which stands 36 + 28 points from the panel's top and 36
    // from its bottom; from the window's end (the window spans the bar and a little more), where
    // the apps are, toward the mode pill.
    const QRect panel = dock->geometry;
    const int y = panel.top() + 64 + (panel.height() - 64 - 36) / 2;
    for (int x = panel.right() - 2; x > panel.left() + 2 && m_buttons.size() < 2; x -= 12) {
        SessionWindows::movePointer(QPoint(x, y));
        // The label shows 0.09 s after the pointer came; allow a slow machine more.
        QString found;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& name : {writerName, jotterName}) {
                    if (!m_buttons.contains(name) && !SessionWindows::windowsNamed(name).isEmpty())
                        found = name;
                }
                return !found.isEmpty();
            },
            300);
        // The first point found is the button's far end: aim a little further in.
        if (!found.isEmpty())
            m_buttons.insert(found, QPoint(x - 14, y));
    }
    SessionWindows::movePointer(QPoint(10, 10));
    return m_buttons.size() == 2;
}

bool AppButtonEndToEndTest::buttonsConfirmed()
{
    for (auto button = m_buttons.cbegin(); button != m_buttons.cend(); ++button) {
        const QString other = button.key() == writerName ? jotterName : writerName;
        SessionWindows::movePointer(QPoint(10, 10));
        if (!QTest::qWaitFor([&] { return SessionWindows::windowsNamed(button.key()).isEmpty()
                                          && SessionWindows::windowsNamed(other).isEmpty(); },
                             3000))
            return false;
        SessionWindows::movePointer(button.value());
        bool shown = false;
        if (!QTest::qWaitFor([&] { return (shown = !SessionWindows::windowsNamed(button.key()).isEmpty())
                                          || !SessionWindows::windowsNamed(other).isEmpty(); },
                             2000)
            || !shown)
            return false;
    }
    SessionWindows::movePointer(QPoint(10, 10));
    return true;
}

std::optional<quint32> AppButtonEndToEndTest::activeOf(const QString& windowClass)
{
    const std::optional<quint32> active = SessionWindows::activeWindow();
    if (!active || !SessionWindows::windowsOfClass(windowClass).contains(*active)
        || SessionWindows::isIconified(*active))
        return std::nullopt;
    return active;
}

void AppButtonEndToEndTest::altClick(QPoint point)
{
    SessionWindows::run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(point.x()),
                         QString::number(point.y()), QStringLiteral("mousedown"),
                         QStringLiteral("1"), QStringLiteral("keydown"), QStringLiteral("alt"),
                         QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("keyup"),
                         QStringLiteral("alt")});
}

bool AppButtonEndToEndTest::allIconified(const QString& windowClass)
{
    const QList<quint32> windows = SessionWindows::windowsOfClass(windowClass);
    for (quint32 window : windows) {
        if (!SessionWindows::isIconified(window))
            return false;
    }
    return !windows.isEmpty();
}

void AppButtonEndToEndTest::clicksOpenHideAndBringBack()
{
    // Not running: the click starts it through its desktop entry.
    SessionWindows::clickAt(m_buttons.value(writerName));
    QVERIFY2(waitFor([&] { return activeOf(writerClass).has_value(); }),
             failure("a click didn't open the Writer app"));

    // In front with a visible window, and click-to-hide on: the click hides it.
    // Pelorin hears of the activation through the window manager's notices.
    QTest::qWait(1000);
    QVERIFY2(findButtons(), failure("the app buttons' name labels never showed again"));
    SessionWindows::clickAt(m_buttons.value(writerName));
    QVERIFY2(waitFor([&] { return allIconified(writerClass); }),
             failure("a click on the app in front didn't hide it"));

    // Hidden: the third click brings it back to the front. With nothing in front the verdict
    // chip goes and the bar gets shorter, so the button is looked for again once it has.
    QTest::qWait(1000);
    QVERIFY2(findButtons(), failure("the app buttons' name labels never showed again"));
    SessionWindows::clickAt(m_buttons.value(writerName));
    QVERIFY2(waitFor([&] { return activeOf(writerClass).has_value(); }),
             failure("a click on the hidden app didn't bring it back"));
}

void AppButtonEndToEndTest::ctrlAndAltClicks()
{
    // Ctrl: the app's entry is shown in the file manager, and nothing starts.
    SessionWindows::clickAt(m_buttons.value(jotterName), {QStringLiteral("ctrl")});
    if (m_ownsFileManager) {
        QVERIFY2(waitFor([&] { return m_fileManager.shown.size() == 1; }),
                 failure("a Ctrl-click didn't show the app's entry in the file manager"));
        QVERIFY(m_fileManager.shown.first().endsWith(jotterID + QStringLiteral(".desktop")));
    }
    QTest::qWait(1500);
    QVERIFY2(SessionWindows::windowsOfClass(jotterClass).isEmpty(),
             failure("a Ctrl-click started the app"));

    // Alt with the Writer app in front: it is hidden, and the Jotter app opens.
    SessionWindows::clickAt(m_buttons.value(writerName));
    QVERIFY2(waitFor([&] { return activeOf(writerClass).has_value(); }),
             failure("a click didn't open the Writer app"));
    QTest::qWait(1000); // Pelorin hears of the activation through the window manager
    QVERIFY2(findButtons(), failure("the app buttons' name labels never showed again"));
    altClick(m_buttons.value(jotterName));
    QVERIFY2(waitFor([&] { return activeOf(jotterClass).has_value(); }),
             failure("an Alt-click didn't open the Jotter app"));
    QVERIFY2(waitFor([&] { return allIconified(writerClass); }),
             failure("an Alt-click didn't hide the app in front"));

    // Alt on the app in front: it stays, nothing is hidden.
    QTest::qWait(1000);
    QVERIFY2(findButtons(), failure("the app buttons' name labels never showed again"));
    altClick(m_buttons.value(jotterName));
    QTest::qWait(1000);
    QVERIFY2(activeOf(jotterClass).has_value(), failure("an Alt-click on the app in front hid it"));
}

void AppButtonEndToEndTest::hoverShowsNameThenPreviews()
{
    SessionWindows::clickAt(m_buttons.value(writerName));
    QVERIFY2(waitFor([&] { return SessionWindows::windowsOfClass(writerClass).size() == 2; }),
             failure("the Writer app's two windows didn't come up"));
    const QList<quint32> windows = SessionWindows::windowsOfClass(writerClass);
    QVERIFY2(waitFor([&] {
                 const std::optional<quint32> active = SessionWindows::activeWindow();
                 return active && windows.contains(*active);
             }),
             failure("the Writer app didn't come to the front"));
    const quint32 front = *SessionWindows::activeWindow();
    QTest::qWait(1000);
    QVERIFY2(findButtons(), failure("the app buttons' name labels never showed again"));

    // Away, then back on the button: the name first, then the pictures of both windows.
    SessionWindows::movePointer(QPoint(10, 10));
    const QString popoverName = writerName + QStringLiteral(" windows");
    QVERIFY2(waitFor([&] { return SessionWindows::windowsNamed(popoverName).isEmpty(); }),
             failure("the previews stayed after the pointer left"));
    SessionWindows::movePointer(m_buttons.value(writerName));
    QVERIFY2(waitFor([&] { return !SessionWindows::windowsNamed(writerName).isEmpty(); }, 2000),
             failure("no name label showed on hover"));
    QList<SessionWindows::Window> popover;
    QVERIFY2(
        waitFor([&] { return !(popover = SessionWindows::windowsNamed(popoverName)).isEmpty(); },
                5000),
        failure("no window pictures showed on hover"));
    QVERIFY2(waitFor([&] { return SessionWindows::windowsNamed(writerName).isEmpty(); }, 2000),
             failure("the name label stayed over the previews"));
    // Two pictures side by side: each 220 points wide with its frame, 10 apart, 10 around.
    const QRect strip = popover.first().geometry;
    QVERIFY2(strip.width() >= 2 * 224 + 10 + 20,
             failure(QStringLiteral("the strip is %1 wide, too narrow for two pictures")
                         .arg(strip.width())));
    QVERIFY2(strip.bottom() < m_buttons.value(writerName).y(),
             failure("the previews don't open above the button"));

    // The largest window comes first; both are of one size, so the one in front leads. Picking
    // the second brings the other window forward.
    const QPoint second(strip.left() + 10 + 224 + 10 + 112, strip.top() + 10 + 50);
    SessionWindows::movePointer(QPoint(second.x(), strip.top() + 5));
    SessionWindows::clickAt(second);
    QVERIFY2(waitFor([&] {
                 const std::optional<quint32> active = SessionWindows::activeWindow();
                 return active && *active != front && windows.contains(*active);
             }),
             failure("picking a picture didn't bring that window forward"));
    QVERIFY2(waitFor([&] { return SessionWindows::windowsNamed(popoverName).isEmpty(); }),
             failure("the previews stayed after a pick"));
}

QTEST_MAIN(AppButtonEndToEndTest)
#include "AppButtonEndToEndTest.moc"
