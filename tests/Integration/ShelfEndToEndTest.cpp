// The shelf widget as the user meets it: the real program in the headless session with the shelf
// card on the desktop and in the dock. Two files dragged from another program (XDND, as from a
// file manager) and dropped on the card are shelved in "Shelf.json" and shown; they are still
// there after a restart; the card's top file dragged out onto another program's window reaches it
// as the file's URI, and stays on the shelf.

#include "Pelorin/Models/Mode.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString modeID = QStringLiteral("e2e-shelf");
// The desktop's one card: medium, 96 high, 240 wide, at the top right corner of the screen, 24
// from its edges.
constexpr int cardWidth = 240;
constexpr int cardHeight = 96;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The share of pixels that differ plainly between two pictures of the same size. The same text
// drawn by another start of the program may fall on the pixels a fraction apart, which only
// shades its edges a little differently.
double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    constexpr int tolerance = 64;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

} // namespace

class ShelfEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void filesDroppedStayAndDragOut();

private:
    void start();
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline);
    QByteArray failure(const QString& what) const;
    QRect card() const;
    QImage grab() const;
    QStringList shelved() const;
    // Starts the helper window with `arguments`; its centre, or nothing when it didn't come.
    std::optional<QPoint> startHelper(const QStringList& arguments);
    void stopHelper();

    std::unique_ptr<PelorinProcess> m_pelorin;
    QProcess m_helper;
    QByteArray m_helperOutput;
};

void ShelfEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
}

void ShelfEndToEndTest::cleanup()
{
    stopHelper();
    m_pelorin.reset();
}

void ShelfEndToEndTest::start()
{
    QVERIFY(m_pelorin->start());
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    // The card's entrance is over.
    QTest::qWait(1500);
}

template <typename Condition>
bool ShelfEndToEndTest::waitFor(Condition condition, int msecs)
{
    return m_pelorin->waitWhileRunning(condition, msecs);
}

QByteArray ShelfEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what);
}

QRect ShelfEndToEndTest::card() const
{
    const QSize screen = SessionWindows::screenSize();
    return QRect(screen.width() - 24 - cardWidth, 24, cardWidth, cardHeight);
}

QImage ShelfEndToEndTest::grab() const
{
    // Inside the card's rounded corners, whatever lies around it.
    return Screenshots::grab(card().adjusted(8, 8, -8, -8));
}

QStringList ShelfEndToEndTest::shelved() const
{
    QStringList paths;
    const QJsonArray array =
        QJsonDocument::fromJson(readAll(m_pelorin->applicationSupport(QStringLiteral("Shelf.json"))))
            .array();
    for (const QJsonValue& value : array)
        paths.append(value.toString());
    return paths;
}

std::optional<QPoint> ShelfEndToEndTest::startHelper(const QStringList& arguments)
{
    stopHelper();
    m_helperOutput.clear();
    m_helper.setProcessEnvironment(m_pelorin->environment());
    m_helper.start(QStringLiteral(PELORIN_DRAG_SOURCE), arguments);
    if (!m_helper.waitForStarted()
        || !QTest::qWaitFor(
            [&] { return (m_helperOutput += m_helper.readAllStandardOutput()).contains("ready"); },
            appDeadline))
        return std::nullopt;
    QList<SessionWindows::Window> windows;
    (void)QTest::qWaitFor(
        [&] { return !(windows = SessionWindows::visibleWindows(m_helper.processId())).isEmpty(); },
        appDeadline);
    if (windows.isEmpty())
        return std::nullopt;
    return windows.first().geometry.center();
}

void ShelfEndToEndTest::stopHelper()
{
    if (m_helper.state() != QProcess::NotRunning) {
        m_helper.kill();
        m_helper.waitForFinished(5000);
    }
}

void ShelfEndToEndTest::filesDroppedStayAndDragOut()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    const QStringList files{m_pelorin->path(QStringLiteral("Quarterly report.txt")),
                            m_pelorin->path(QStringLiteral("Résumé draft.txt"))};
    for (const QString& path : files) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("words\n");
    }
    {
        Mode mode;
        mode.id = modeID;
        mode.name = QStringLiteral("Errands");
        mode.symbol = QStringLiteral("cart");
        mode.tint = Tint::teal;
        mode.widgets = {{DockWidget::shelf, WidgetSize::large}};
        seedModes(*m_pelorin, {mode});
    }
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true},
         {QStringLiteral("currentModeID"), modeID},
         {QStringLiteral("desktopWidgets"),
          QJsonObject{{modeID, QJsonArray{QStringLiteral("shelf:medium")}}}}}));
    SessionWindows::movePointer(QPoint(10, 10));
    start();
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    const QImage empty = grab();
    Screenshots::save(QStringLiteral("shelf-empty"), screen);

    // Two files dragged in from another program and dropped on the card.
    std::optional<QPoint> source = startHelper({QStringLiteral("--url"),
                                                QUrl::fromLocalFile(files.at(0)).toString(),
                                                QStringLiteral("--url"),
                                                QUrl::fromLocalFile(files.at(1)).toString()});
    QVERIFY2(source, "the drag source didn't come up");
    PointerInput::drag(*source, card().center());
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return (m_helperOutput += m_helper.readAllStandardOutput())
                         .contains("dropped copy");
                 },
                 appDeadline),
             failure("the drop wasn't taken: " + m_helperOutput));
    QVERIFY2(waitFor([&] { return shelved() == files; }),
             failure("the dropped files didn't reach Shelf.json: " + shelved().join(u' ')));
    stopHelper();
    SessionWindows::movePointer(QPoint(10, 10));
    QImage withFiles;
    QVERIFY2(waitFor([&] { return difference(empty, withFiles = grab()) > 0.02; }),
             failure("the card doesn't show the files"));
    QTest::qWait(800);
    withFiles = grab();
    Screenshots::save(QStringLiteral("shelf-two-files"), screen);

    // After a restart the shelf is as it was, on the card too.
    m_pelorin->stop();
    const QByteArray stored = readAll(m_pelorin->applicationSupport(QStringLiteral("Shelf.json")));
    SessionWindows::movePointer(QPoint(10, 10));
    start();
    QVERIFY2(waitFor([&] { return difference(withFiles, grab()) < 0.02; }),
             failure("the card didn't show the files after the restart"));
    QCOMPARE(readAll(m_pelorin->applicationSupport(QStringLiteral("Shelf.json"))), stored);

    // The details list both; opening them forgets nothing that is still there.
    QVERIFY2(m_pelorin->chooseShowDetails(card().center(), appDeadline),
             failure("the card's menu didn't show"));
    QTest::qWait(800);
    Screenshots::save(QStringLiteral("shelf-details"), screen);
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(500);
    QCOMPARE(shelved(), files);

    // The top file of the fan dragged out onto another program's window reaches it as its URI,
    // and stays on the shelf.
    const std::optional<QPoint> target = startHelper({QStringLiteral("--take"), QStringLiteral("uris")});
    QVERIFY2(target, "the drop target didn't come up");
    const int padding = qRound(cardHeight * 0.15);
    const QPoint fan(card().left() + padding + qRound(0.42 * (cardHeight - 2 * padding)),
                     card().center().y());
    PointerInput::drag(fan, *target);
    const QByteArray expected =
        "received " + QUrl::fromLocalFile(files.at(0)).toEncoded() + '\n';
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return (m_helperOutput += m_helper.readAllStandardOutput()).contains(expected);
                 },
                 appDeadline),
             failure("the dragged file didn't reach the other window: " + m_helperOutput));
    QTest::qWait(300);
    QCOMPARE(shelved(), files);
}

QTEST_MAIN(ShelfEndToEndTest)
#include "ShelfEndToEndTest.moc"
