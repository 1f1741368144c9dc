// The word-count widget as the user meets it: the real program in the headless session, its
// current mode holding a large word-count card in the dock and a medium one on the desktop, the
// accessibility bus of the test's own session bus, and mousepad (GTK 3) editing a file of the
// test's home. The cards count the document mousepad shows, typing into it with xdotool moves
// the count, and selecting it shows in the details. What the cards show is read through the accessibility bus, as assistive
// tools hear it.

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PrivateSessionBus.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QDBusConnection>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString modeID = QStringLiteral("e2e-words");
const QString application = QStringLiteral("Pelorin");
const QString cardName = QStringLiteral("Word count");

} // namespace

class WordCountEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void typingMovesTheCount();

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

    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
    std::unique_ptr<QProcess> m_editor;
    QByteArray m_editorLog;
};

void WordCountEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"mousepad", "xdotool", "/usr/libexec/at-spi-bus-launcher"}))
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
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
    // The accessibility bus that the test's bus started ends with it.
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

void WordCountEndToEndTest::typingMovesTheCount()
{
    // The program and the editor on a bus of the test's own, which starts the accessibility bus
    // (at-spi-bus-launcher, and the registry on it) when first asked for it.
    m_bus = std::make_unique<PrivateSessionBus>();
    const QString busAddress = m_bus->start();
    QVERIFY2(!busAddress.isEmpty(), "the test's session bus didn't start");
    const QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("words-e2e"));
    QVERIFY2(!AtspiTree::busAddress(bus).isEmpty(), "the accessibility bus didn't come up");

    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Words");
    mode.symbol = QStringLiteral("doc.text");
    mode.tint = Tint::purple;
    mode.widgets = {{DockWidget::wordCount, WidgetSize::large}};
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true},
         {QStringLiteral("currentModeID"), modeID},
         {QStringLiteral("desktopWidgets"),
          QJsonObject{{modeID, QJsonArray{QStringLiteral("wordCount:medium")}}}}}));

    const QString document = m_pelorin->path(QStringLiteral("launch-notes.txt"));
    {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Draft of the launch notes\n");
    }

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure(QStringLiteral("no dock came up")));
    m_tree = std::make_unique<AtspiTree>(bus);
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");
    const QStringList empty{QStringLiteral("Click into a document"), QStringLiteral("Click into a document")};
    QVERIFY2(waitFor([&] { return cardSummaries() == empty; }),
             failure(QStringLiteral("the word-count cards didn't ask for a document")));

    // The editor, its accessibility bridge on (GTK loads it unless told not to).
    QProcessEnvironment editorEnvironment = m_pelorin->environment();
    editorEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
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
    QVERIFY2(m_pelorin->chooseShowDetails(QPoint(screen.width() - 24 - 120, 24 + 48), appDeadline),
             failure(QStringLiteral("the desktop card's menu didn't offer its details")));
    QVERIFY2(waitFor([&] { return m_tree->named(application, QStringLiteral("Selected")).has_value(); }),
             failure(QStringLiteral("the details didn't list the selection")));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("word-count-details"), screen);
    SessionWindows::pressKeys({QStringLiteral("Escape")});
}

QTEST_MAIN(WordCountEndToEndTest)
#include "WordCountEndToEndTest.moc"
