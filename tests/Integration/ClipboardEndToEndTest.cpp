// The clipboard widget as the user meets it: the real program in the headless session, its
// current mode holding a large clipboard card in the dock and a medium one on the desktop, and
// real X clients copying: xclip, and this test itself for a copy that a password manager marks
// secret (a text with the "x-kde-passwordManagerHint" type beside it, as password managers offer
// one). A copied text shows first on the cards; the secret one never shows; a click on an entry
// of the large card puts it back on the clipboard, where xclip reads it. What the cards show is
// read through the accessibility bus, as assistive tools hear it.

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/PrivateSessionBus.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString modeID = QStringLiteral("e2e-clips");
const QString application = QStringLiteral("Pelorin");
const QString cardName = QStringLiteral("Clipboard history");
const QString secret = QStringLiteral("hunter2 is the password");

} // namespace

class ClipboardEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void copiesShowAndCopyBack();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    // Another program copies `text`: xclip, which holds the clipboard until the next copy.
    bool copy(const QString& text);
    // What xclip reads from the clipboard in `target` (its text by default). The test's own
    // copy is served by its event loop, which runs meanwhile.
    static QString pasted(const QString& target = QString());
    // What each clipboard card says it shows, sorted.
    QStringList cardSummaries();
    // Everything the program shows, names and descriptions, for a failure's report.
    QString shown();

    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
    std::vector<std::unique_ptr<QProcess>> m_copies;
};

void ClipboardEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xclip", "xdotool"}))
        return;
}

void ClipboardEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
    for (const std::unique_ptr<QProcess>& xclip : m_copies) {
        if (xclip->state() != QProcess::NotRunning) {
            xclip->terminate();
            if (!xclip->waitForFinished(3000))
                xclip->kill();
            xclip->waitForFinished(3000);
        }
    }
    m_copies.clear();
    m_bus.reset();
}

bool ClipboardEndToEndTest::copy(const QString& text)
{
    auto xclip = std::make_unique<QProcess>();
    // In the foreground, so that the test ends it.
    xclip->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                           QStringLiteral("clipboard"), QStringLiteral("-i")});
    if (!xclip->waitForStarted())
        return false;
    xclip->write(text.toUtf8());
    xclip->closeWriteChannel();
    m_copies.push_back(std::move(xclip));
    // It holds the clipboard once it answers with the text.
    return QTest::qWaitFor([&] { return pasted() == text; }, 10000);
}

QString ClipboardEndToEndTest::pasted(const QString& target)
{
    QProcess xclip;
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")};
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    xclip.start(QStringLiteral("xclip"), arguments);
    if (!xclip.waitForStarted())
        return {};
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000)) {
        xclip.kill();
        xclip.waitForFinished(3000);
        return {};
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

QStringList ClipboardEndToEndTest::cardSummaries()
{
    QStringList summaries;
    for (const AtspiTree::Node& node : m_tree->nodes(application)) {
        if (node.name == cardName)
            summaries << m_tree->description(node);
    }
    summaries.sort();
    return summaries;
}

QString ClipboardEndToEndTest::shown()
{
    QStringList all;
    for (const AtspiTree::Node& node : m_tree->nodes(application))
        all << node.name + QLatin1Char('/') + m_tree->description(node);
    return all.join(QStringLiteral(" | "));
}

void ClipboardEndToEndTest::copiesShowAndCopyBack()
{
    // The program on a bus of the test's own, its accessibility on.
    m_bus = std::make_unique<PrivateSessionBus>();
    const QString busAddress = m_bus->start();
    QVERIFY2(!busAddress.isEmpty(), "the test's session bus didn't start");
    const QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("clipboard-e2e"));
    QVERIFY2(!AtspiTree::busAddress(bus).isEmpty(), "the accessibility bus didn't come up");

    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Clips");
    mode.symbol = QStringLiteral("doc.text");
    mode.tint = Tint::teal;
    mode.widgets = {{DockWidget::clipboard, WidgetSize::large}};
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true},
         {QStringLiteral("currentModeID"), modeID},
         {QStringLiteral("desktopWidgets"),
          QJsonObject{{modeID, QJsonArray{QStringLiteral("clipboard:medium")}}}}}));
    // What was on the clipboard before the program started is not recorded.
    QVERIFY2(copy(QStringLiteral("Copied before the start")), "xclip didn't take the clipboard");

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure(QStringLiteral("no dock came up")));
    m_tree = std::make_unique<AtspiTree>(bus);
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");
    const QStringList nothing{QStringLiteral("Nothing copied"), QStringLiteral("Nothing copied")};
    QVERIFY2(waitFor([&] { return cardSummaries() == nothing; }),
             failure(QStringLiteral("the clipboard cards didn't show empty: ") + shown()));

    // A text copied in another program shows first on both cards.
    const QString first = QStringLiteral("Ship the beta notes");
    QVERIFY2(copy(first), "xclip didn't take the clipboard");
    QVERIFY2(waitFor([&] { return cardSummaries() == QStringList{first, first}; }),
             failure(QStringLiteral("the copied text didn't show first: ") + shown()));

    // A password manager's copy: the text and its hint, offered by this test through Qt.
    auto* data = new QMimeData;
    data->setText(secret);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    QVERIFY2(QTest::qWaitFor([&] { return pasted() == secret; }, 10000),
             "the test's own copy isn't on the clipboard");
    QVERIFY(pasted(QStringLiteral("TARGETS")).contains(QStringLiteral("x-kde-passwordManagerHint")));
    QCOMPARE(pasted(QStringLiteral("x-kde-passwordManagerHint")), QStringLiteral("secret"));
    // Time for the program to look at it, while this test serves it.
    QTest::qWait(2500);
    const QString after = QStringLiteral("https://www.example.org/after");
    QVERIFY2(copy(after), "xclip didn't take the clipboard");
    QVERIFY2(waitFor([&] { return cardSummaries() == QStringList{after, after}; }),
             failure(QStringLiteral("the text after the secret didn't show: ") + shown()));
    QVERIFY2(!shown().contains(QStringLiteral("hunter2")), qPrintable(shown()));
    QVERIFY(!shown().contains(QStringLiteral("Copied before the start")));

    // The large card's second entry is the first text, not the secret; a click copies it again.
    std::optional<AtspiTree::Node> again;
    QVERIFY2(waitFor([&] {
                 again = m_tree->find(application, [&](const AtspiTree::Node& node) {
                     return node.name == first && node.role == QLatin1String("push button");
                 });
                 return again.has_value();
             }),
             failure(QStringLiteral("the large card doesn't offer the first text again: ") + shown()));
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    Screenshots::save(QStringLiteral("clipboard-cards"), screen);
    const std::optional<QRect> area = m_tree->extents(*again);
    QVERIFY(area && !area->isEmpty());
    PointerInput::click(area->center());
    QVERIFY2(QTest::qWaitFor([&] { return pasted() == first; }, appDeadline),
             failure(QStringLiteral("the click didn't put the entry back on the clipboard")));
    // Off the card, whose name tells of the button under the pointer.
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY2(waitFor([&] { return cardSummaries() == QStringList{first, first}; }),
             failure(QStringLiteral("the copied entry didn't move first: ") + shown()));

    // The desktop card's details list both entries.
    QTest::qWait(300);
    PointerInput::click(QPoint(screen.width() - 24 - 120, 24 + 48));
    QVERIFY2(waitFor([&] { return m_tree->named(application, QStringLiteral("Clear")).has_value(); }),
             failure(QStringLiteral("the details didn't open: ") + shown()));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("clipboard-details"), screen);
    SessionWindows::pressKeys({QStringLiteral("Escape")});
}

QTEST_MAIN(ClipboardEndToEndTest)
#include "ClipboardEndToEndTest.moc"
