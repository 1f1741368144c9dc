// The word-count widget as the user meets it: the real program in the headless session, its
// current mode holding a large word-count card in the dock and a medium one on the desktop, and
// the accessibility bus of the test's own session bus, whose accessibility switch starts off.
// - mousepad (GTK 3) editing a file of the test's home: the cards count the document, typing into
//   it with xdotool moves the count, and selecting it shows in the details.
// - Chromium showing a local page with a text area: a browser started before the cards turned the
//   switch on can't be read, and the details say why; one started after is counted as it is typed
//   into; and the switch is off again once the program has quit.
// - A browser started while the current mode has no card (the other mode's cards keep the switch
//   on) is counted once the mode with the cards comes, and its typing is still followed after
//   switching away and back.
// - The switch the program turned on is put back after a run that was killed: by the next run as
//   it starts when it shows no card, else as it quits.
// What the cards show is read through the accessibility bus, as assistive tools hear it.

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PrivateSessionBus.h"
#include "Support/Screenshots.h"
#include "Support/SeededModes.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/TestBrowser.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

#include <signal.h>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString modeID = QStringLiteral("e2e-words");
const QString application = QStringLiteral("Pelorin");
const QString cardName = QStringLiteral("Word count");

// The mode with the word-count cards: a large one in the dock, a medium one on the desktop.
Mode words()
{
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Words");
    mode.symbol = QStringLiteral("doc.text");
    mode.tint = Tint::purple;
    mode.widgets = {{DockWidget::wordCount, WidgetSize::large}};
    return mode;
}

// A mode without them.
Mode plain()
{
    Mode mode;
    mode.id = QStringLiteral("e2e-plain");
    mode.name = QStringLiteral("Plain");
    mode.symbol = QStringLiteral("house");
    mode.tint = Tint::teal;
    return mode;
}

// The session's accessibility switch, as the bus's launcher has it; none when it doesn't answer.
std::optional<bool> accessibilitySwitch(const QDBusConnection& bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

// A page of launch notes in `folder`: a text area of five words that takes the focus. Empty when
// it can't be written.
QString writeNotesPage(const QTemporaryDir& folder)
{
    const QString page = folder.filePath(QStringLiteral("notes.html"));
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(
               "<!doctype html><title>Launch notes</title>"
               "<textarea autofocus rows=\"12\" cols=\"70\">Draft of the launch notes</textarea>\n")
            < 0)
        return {};
    return page;
}

} // namespace

class WordCountEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void typingMovesTheCount();
    void browserTextAreaReachesTheCards();
    void browserStartedInAnotherModeIsCounted();
    void switchIsPutBackAfterACrash_data();
    void switchIsPutBackAfterACrash();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const
    {
        return m_pelorin->failureReport(what + QStringLiteral("\nmousepad: ")
                                        + QString::fromLocal8Bit(m_editorLog.right(2000)));
    }
    // What each word-count card says it shows, sorted.
    QStringList cardSummaries();
    // The test's session bus, with its accessibility bus up and the switch off.
    void startBus();
    // The test's connection to it.
    static QDBusConnection bus() { return QDBusConnection(QStringLiteral("words-e2e")); }
    // The program on the test's bus with `modes`, in the one of `current`: once its dock shows,
    // and in the mode with the word-count cards once both ask for a document.
    void startPelorin(const QList<Mode>& modes = {words()}, const QString& current = modeID);
    // What the cards show once they have counted the focused text, as both say "<n> words".
    bool cardsCount(int wordCount);
    // Switches to the mode at `position` (1 for the first) by its hot key.
    void switchMode(int position, const QString& id);
    // Opens the desktop card's details, as its menu's "Show Details" does.
    bool openDetails();
    // Starts Chromium on the test's bus showing `page`, with a profile in `folder`, and gives its
    // window. No variable of the environment turns its accessibility on: only the switch can.
    std::optional<SessionWindows::Window> startBrowser(QProcess& browser, const QString& folder,
                                                       const QUrl& page);
    // Brings `window` to the front and waits until it is there.
    void activate(const SessionWindows::Window& window);
    // Types `text` into the focused window.
    static void type(const QString& text);

    QString m_busAddress;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
    std::unique_ptr<QProcess> m_editor;
    QByteArray m_editorLog;
    std::unique_ptr<QProcess> m_browsers[2];
};

void WordCountEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready(
            {"mousepad", "xdotool", "chromium", "/usr/libexec/at-spi-bus-launcher"}))
        return;
}

void WordCountEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_editor && m_editor->state() != QProcess::NotRunning) {
        m_editor->terminate();
        if (!m_editor->waitForFinished(5000))
            m_editor->kill();
        m_editor->waitForFinished(3000);
    }
    m_editor.reset();
    for (std::unique_ptr<QProcess>& browser : m_browsers) {
        if (browser && browser->state() != QProcess::NotRunning) {
            browser->terminate();
            if (!browser->waitForFinished(5000))
                browser->kill();
            browser->waitForFinished(3000);
        }
        browser.reset();
    }
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
    // The accessibility bus that the test's bus started ends with it.
    QDBusConnection::disconnectFromBus(QStringLiteral("words-e2e"));
    m_bus.reset();
}

QStringList WordCountEndToEndTest::cardSummaries()
{
    QStringList summaries;
    for (const AtspiTree::Node& node : m_tree->nodes(application)) {
        if (node.name == cardName)
            summaries << m_tree->description(node);
    }
    summaries.sort();
    return summaries;
}

void WordCountEndToEndTest::startBus()
{
    // The program and the apps on a bus of the test's own, which starts the accessibility bus
    // (at-spi-bus-launcher, and the registry on it) when first asked for it. The launcher keeps
    // its switch in memory, off at first, and never in the session's settings.
    m_bus = std::make_unique<PrivateSessionBus>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    m_busAddress = m_bus->start(environment);
    QVERIFY2(!m_busAddress.isEmpty(), "the test's session bus didn't start");
    QDBusConnection::connectToBus(m_busAddress, QStringLiteral("words-e2e"));
    QVERIFY2(!AtspiTree::busAddress(bus()).isEmpty(), "the accessibility bus didn't come up");
    QCOMPARE(accessibilitySwitch(bus()), std::optional<bool>(false));
}

void WordCountEndToEndTest::startPelorin(const QList<Mode>& modes, const QString& current)
{
    if (!m_pelorin)
        m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    seedModes(*m_pelorin, modes);
    const bool withCards = std::any_of(modes.cbegin(), modes.cend(),
                                       [](const Mode& mode) { return mode.id == modeID; });
    QJsonObject desktop;
    if (withCards)
        desktop.insert(modeID, QJsonArray{QStringLiteral("wordCount:medium")});
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true},
                                      {QStringLiteral("currentModeID"), current},
                                      {QStringLiteral("desktopWidgets"), desktop}}));

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure(QStringLiteral("no dock came up")));
    m_tree = std::make_unique<AtspiTree>(bus());
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");
    if (current != modeID)
        return;
    const QStringList empty{QStringLiteral("Click into a document"), QStringLiteral("Click into a document")};
    QVERIFY2(waitFor([&] { return cardSummaries() == empty; }),
             failure(QStringLiteral("the word-count cards didn't ask for a document")));
}

bool WordCountEndToEndTest::cardsCount(int wordCount)
{
    const QString count = QStringLiteral("%1 words").arg(wordCount);
    return waitFor([&] { return cardSummaries() == QStringList{count, count}; });
}

void WordCountEndToEndTest::switchMode(int position, const QString& id)
{
    SessionWindows::pressKeys({QStringLiteral("super+alt+%1").arg(position)});
    QVERIFY2(waitFor([&] {
                 return m_pelorin->defaults().value(QStringLiteral("currentModeID")).toString() == id;
             }),
             failure(QStringLiteral("the mode key didn't switch to %1").arg(id)));
}

bool WordCountEndToEndTest::openDetails()
{
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    return m_pelorin->chooseShowDetails(QPoint(screen.width() - 24 - 120, 24 + 48), appDeadline);
}

std::optional<SessionWindows::Window>
WordCountEndToEndTest::startBrowser(QProcess& browser, const QString& folder, const QUrl& page)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("TMPDIR"), folder);
    for (const char* variable :
         {"ACCESSIBILITY_ENABLED", "GNOME_ACCESSIBILITY", "QT_ACCESSIBILITY", "NO_AT_BRIDGE"})
        environment.remove(QLatin1String(variable));
    TestBrowser::start(browser, TestBrowser::program(), environment,
                       folder + QStringLiteral("/profile"), QString(),
                       folder + QStringLiteral("/browser.log"),
                       {QStringLiteral("--password-store=basic"), page.toString()});
    if (!browser.waitForStarted(10000))
        return std::nullopt;
    return TestBrowser::window(browser, appDeadline);
}

void WordCountEndToEndTest::activate(const SessionWindows::Window& window)
{
    SessionWindows::activate(window.id);
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == window.id; }),
             failure(QStringLiteral("the browser didn't come to the front")));
}

void WordCountEndToEndTest::type(const QString& text)
{
    SessionWindows::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                     QStringLiteral("40"), text});
}

void WordCountEndToEndTest::typingMovesTheCount()
{
    startBus();
    if (QTest::currentTestFailed())
        return;
    startPelorin();
    if (QTest::currentTestFailed())
        return;

    const QString document = m_pelorin->path(QStringLiteral("launch-notes.txt"));
    {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Draft of the launch notes\n");
    }

    // The editor, its accessibility bridge on (GTK loads it unless told not to).
    QProcessEnvironment editorEnvironment = m_pelorin->environment();
    editorEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    editorEnvironment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    editorEnvironment.remove(QStringLiteral("NO_AT_BRIDGE"));
    editorEnvironment.remove(QStringLiteral("GTK_A11Y"));
    m_editor = std::make_unique<QProcess>();
    m_editor->setProcessEnvironment(editorEnvironment);
    m_editor->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_editor.get(), &QProcess::readyRead, this, [this] { m_editorLog += m_editor->readAll(); });
    m_editor->start(QStringLiteral("mousepad"), {document});
    QVERIFY2(m_editor->waitForStarted(5000), "mousepad didn't start");
    QList<SessionWindows::Window> windows;
    QVERIFY2(QTest::qWaitFor([&] { return !(windows = SessionWindows::visibleWindows(m_editor->processId())).isEmpty(); },
                             appDeadline),
             failure(QStringLiteral("mousepad showed no window")));
    SessionWindows::activate(windows.first().id);

    const QStringList five{QStringLiteral("5 words"), QStringLiteral("5 words")};
    QVERIFY2(waitFor([&] { return cardSummaries() == five; }),
             failure(QStringLiteral("the cards didn't count the document: ") + cardSummaries().join(u',')));

    // Typing at the end of the document moves the count.
    SessionWindows::pressKeys({QStringLiteral("ctrl+End")});
    SessionWindows::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                     QStringLiteral("40"),
                                                     QStringLiteral("and three more")});
    const QStringList eight{QStringLiteral("8 words"), QStringLiteral("8 words")};
    QVERIFY2(waitFor([&] { return cardSummaries() == eight; }),
             failure(QStringLiteral("typing didn't move the count: ") + cardSummaries().join(u',')));
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    Screenshots::save(QStringLiteral("word-count-cards"), screen);

    // With the whole document selected, the desktop card's details list the selected words too.
    SessionWindows::pressKeys({QStringLiteral("ctrl+a")});
    QVERIFY2(openDetails(),
             failure(QStringLiteral("the desktop card's menu didn't offer its details")));
    QVERIFY2(waitFor([&] { return m_tree->named(application, QStringLiteral("Selected")).has_value(); }),
             failure(QStringLiteral("the details didn't list the selection")));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("word-count-details"), screen);
    SessionWindows::pressKeys({QStringLiteral("Escape")});
}

void WordCountEndToEndTest::browserTextAreaReachesTheCards()
{
    // Chromium's socket paths must fit in 108 bytes: its temporary folder is made in here.
    QTemporaryDir folder(QStringLiteral("/tmp/pelorin-words-XXXXXX"));
    QVERIFY(folder.isValid());
    for (const char* profile : {"early", "late"})
        QVERIFY(QDir(folder.path()).mkpath(QLatin1String(profile)));
    const QString page = writeNotesPage(folder);
    QVERIFY(!page.isEmpty());
    startBus();
    if (QTest::currentTestFailed())
        return;

    // A browser started while the switch is off stays off the accessibility bus for good.
    m_browsers[0] = std::make_unique<QProcess>();
    const std::optional<SessionWindows::Window> early = startBrowser(
        *m_browsers[0], folder.filePath(QStringLiteral("early")), QUrl::fromLocalFile(page));
    if (!early) {
        QFile log(folder.filePath(QStringLiteral("early/browser.log")));
        log.open(QIODevice::ReadOnly);
        QFAIL(qPrintable(QStringLiteral("the first browser showed no window: %1 %2")
                             .arg(m_browsers[0]->exitCode())
                             .arg(QString::fromLocal8Bit(log.readAll().right(1500)))));
    }

    // The cards turn the switch on.
    startPelorin();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitFor([&] { return accessibilitySwitch(bus()) == true; }),
             failure(QStringLiteral("the accessibility switch didn't come on")));

    // In the first browser nothing can be read, and the details say why.
    SessionWindows::activate(early->id);
    QTest::qWait(1500);
    QVERIFY2(openDetails(),
             failure(QStringLiteral("the desktop card's menu didn't offer its details")));
    const auto explains = [](const AtspiTree::Node& node) {
        return node.name.contains(QStringLiteral("doesn't share its text with assistive tools"));
    };
    QVERIFY2(waitFor([&] { return m_tree->find(application, explains).has_value(); }),
             m_pelorin->failureReport(
                 QStringLiteral("the details didn't say why the browser can't be read"),
                 m_tree.get(), application));
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("word-count-unreadable-details"), screen);
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    m_browsers[0]->terminate();
    QVERIFY(m_browsers[0]->waitForFinished(10000));

    // A browser started now is on the bus: its text area reaches the cards, and typing moves them.
    m_browsers[1] = std::make_unique<QProcess>();
    const std::optional<SessionWindows::Window> late = startBrowser(
        *m_browsers[1], folder.filePath(QStringLiteral("late")), QUrl::fromLocalFile(page));
    QVERIFY2(late, "the second browser showed no window");
    SessionWindows::activate(late->id);
    const QStringList five{QStringLiteral("5 words"), QStringLiteral("5 words")};
    QVERIFY2(waitFor([&] { return cardSummaries() == five; }),
             failure(QStringLiteral("the cards didn't count the text area: ")
                     + cardSummaries().join(u',')));
    SessionWindows::pressKeys({QStringLiteral("ctrl+End")});
    SessionWindows::run(QStringLiteral("xdotool"),
                        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                         QStringLiteral(" and three more")});
    const QStringList eight{QStringLiteral("8 words"), QStringLiteral("8 words")};
    QVERIFY2(
        waitFor([&] { return cardSummaries() == eight; }),
        failure(QStringLiteral("typing didn't move the count: ") + cardSummaries().join(u',')));
    Screenshots::save(QStringLiteral("word-count-browser-cards"), screen);

    // Pelorin turned the switch on, so it turns it off as it quits.
    m_pelorin->stop();
    QCOMPARE(accessibilitySwitch(bus()), std::optional<bool>(false));
}

void WordCountEndToEndTest::browserStartedInAnotherModeIsCounted()
{
    QTemporaryDir folder(QStringLiteral("/tmp/pelorin-words-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("browser")));
    const QString page = writeNotesPage(folder);
    QVERIFY(!page.isEmpty());
    startBus();
    if (QTest::currentTestFailed())
        return;

    // The program starts in a mode without the cards; the other mode's cards want the switch on
    // all the same, so that a browser started now can be read there.
    startPelorin({plain(), words()}, plain().id);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitFor([&] { return accessibilitySwitch(bus()) == true; }),
             failure(QStringLiteral("the accessibility switch stayed off in the mode without the "
                                    "cards")));
    m_browsers[0] = std::make_unique<QProcess>();
    const std::optional<SessionWindows::Window> browser = startBrowser(
        *m_browsers[0], folder.filePath(QStringLiteral("browser")), QUrl::fromLocalFile(page));
    QVERIFY2(browser, "the browser showed no window");
    activate(*browser);
    if (QTest::currentTestFailed())
        return;

    // In the mode with the cards, its text area is counted, and typing moves the count.
    switchMode(2, modeID);
    if (QTest::currentTestFailed())
        return;
    activate(*browser);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(cardsCount(5), failure(QStringLiteral("the cards didn't count the text area: ")
                                    + cardSummaries().join(u',')));
    SessionWindows::pressKeys({QStringLiteral("ctrl+End")});
    type(QStringLiteral(" and three more"));
    QVERIFY2(cardsCount(8), failure(QStringLiteral("typing didn't move the count: ")
                                    + cardSummaries().join(u',')));

    // Away and back while the browser keeps the focus: the cards still follow its typing.
    switchMode(1, plain().id);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(accessibilitySwitch(bus()), std::optional<bool>(true));
    switchMode(2, modeID);
    if (QTest::currentTestFailed())
        return;
    activate(*browser);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(cardsCount(8), failure(QStringLiteral("the cards lost the text area after the switch "
                                                   "back: ")
                                    + cardSummaries().join(u',')));
    SessionWindows::pressKeys({QStringLiteral("ctrl+End")});
    type(QStringLiteral(" then two"));
    QVERIFY2(cardsCount(10), failure(QStringLiteral("typing after the switch back didn't move the "
                                                    "count: ")
                                     + cardSummaries().join(u',')));
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    Screenshots::save(QStringLiteral("word-count-after-switches"), screen);
}

void WordCountEndToEndTest::switchIsPutBackAfterACrash_data()
{
    // What the next run holds: no card at all (the switch goes back as it starts), or the cards
    // still (the switch stays on while it runs, and goes back as it quits).
    QTest::addColumn<bool>("cardsNextRun");
    QTest::newRow("no cards next run") << false;
    QTest::newRow("cards next run") << true;
}

void WordCountEndToEndTest::switchIsPutBackAfterACrash()
{
    QFETCH(bool, cardsNextRun);
    startBus();
    if (QTest::currentTestFailed())
        return;
    startPelorin();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitFor([&] { return accessibilitySwitch(bus()) == true; }),
             failure(QStringLiteral("the accessibility switch didn't come on")));

    // The program ends without a chance to put the switch back.
    ::kill(pid_t(m_pelorin->pid()), SIGKILL);
    QVERIFY(QTest::qWaitFor([&] { return !m_pelorin->isRunning(); }, appDeadline));
    QCOMPARE(accessibilitySwitch(bus()), std::optional<bool>(true));

    if (cardsNextRun) {
        startPelorin();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(accessibilitySwitch(bus()), std::optional<bool>(true));
        m_pelorin->stop();
        QCOMPARE(accessibilitySwitch(bus()), std::optional<bool>(false));
    } else {
        startPelorin({plain()}, plain().id);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(waitFor([&] { return accessibilitySwitch(bus()) == false; }),
                 failure(QStringLiteral("the next run didn't put the switch back")));
    }
}

QTEST_MAIN(WordCountEndToEndTest)
#include "WordCountEndToEndTest.moc"
