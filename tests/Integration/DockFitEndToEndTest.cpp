// A crowded dock as the user meets it: the real program in the headless session (1280 wide)
// with a mode of 14 apps and three widget cards, and the Downloads and Trash tiles. The bar
// shrinks its icons to fit the screen once, draws, and then rests; SIGTERM ends it.

#include "Pelorin/Models/Mode.h"
#include "Support/PelorinProcess.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

constexpr int appDeadline = 30000; // ms; a step of the program on a slow machine
constexpr int appCount = 14;
const QRgb appColour = qRgb(255, 0, 255);

QString appID(int index)
{
    return QStringLiteral("pelorin-e2e-fit-%1").arg(index);
}

Mode writing()
{
    Mode mode;
    mode.id = QStringLiteral("e2e-writing");
    mode.name = QStringLiteral("Writing");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::amber;
    for (int i = 0; i < appCount; ++i)
        mode.apps.append(appID(i));
    mode.widgets = {{DockWidget::timer, WidgetSize::medium},
                    {DockWidget::wordCount, WidgetSize::small},
                    {DockWidget::note, WidgetSize::medium}};
    return mode;
}

// The processor time the process has used so far, in seconds; negative when unreadable.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which ends with the last ')': utime and stime are the
    // 14th and 15th fields of the line, the 12th and 13th after the name.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

} // namespace

class DockFitEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void crowdedDockDrawsAndRests();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    // The runs of the apps' icon colour across the dock's picture, left to right.
    int appIcons() const;

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void DockFitEndToEndTest::initTestCase()
{
    QVERIFY(SessionChecks::ready({"xprop"}));
}

void DockFitEndToEndTest::cleanup()
{
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
}

int DockFitEndToEndTest::appIcons() const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return 0;
    const QRect area = dock->geometry;
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    int runs = 0;
    int run = 0;
    for (int x = 0; x <= image.width(); ++x) {
        int count = 0;
        for (int y = 0; x < image.width() && y < image.height(); ++y) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (appColour & 0xFFFFFF))
                ++count;
        }
        if (count >= 8) {
            ++run;
        } else {
            if (run >= 8)
                ++runs;
            run = 0;
        }
    }
    return runs;
}

void DockFitEndToEndTest::crowdedDockDrawsAndRests()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    for (int i = 0; i < appCount; ++i) {
        QVERIFY(m_pelorin->installApp(appID(i), QStringLiteral("Fit %1").arg(i),
                                      QStringLiteral("PelorinE2eFit%1").arg(i),
                                      QStringLiteral("true"), QColor(appColour)));
    }
    seedModes(*m_pelorin, {writing()});
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true},
                                      {QStringLiteral("currentModeID"), writing().id},
                                      {QStringLiteral("replaceDock"), true}}));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start());

    // Every icon shows, shrunk so that the bar fits the screen.
    QVERIFY2(waitFor([&] { return appIcons() == appCount; }),
             failure("the dock didn't draw its 14 icons"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    QVERIFY(dock);
    QVERIFY2(screen.left() <= dock->geometry.left() && dock->geometry.right() <= screen.right(),
             failure(QStringLiteral("the dock runs past the screen: %1,%2 %3x%4")
                         .arg(dock->geometry.x())
                         .arg(dock->geometry.y())
                         .arg(dock->geometry.width())
                         .arg(dock->geometry.height())));

    // Then it rests: its window keeps its size and the program uses next to no processor time
    // (a dock that keeps laying itself out uses a whole core).
    const auto resting = [&] {
        const QRect before = m_pelorin->dock() ? m_pelorin->dock()->geometry : QRect();
        const double start = cpuSeconds(m_pelorin->pid());
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(1000);
        const double used = cpuSeconds(m_pelorin->pid()) - start;
        const QRect after = m_pelorin->dock() ? m_pelorin->dock()->geometry : QRect();
        return start >= 0 && before == after && used < 0.15 * (clock.elapsed() / 1000.0);
    };
    QVERIFY2(waitFor(resting), failure("the dock never came to rest"));
    QCOMPARE(appIcons(), appCount);

    // SIGTERM ends it.
    QVERIFY(::kill(pid_t(m_pelorin->pid()), SIGTERM) == 0);
    QVERIFY2(QTest::qWaitFor([&] { return !m_pelorin->isRunning(); }, 15000),
             failure("SIGTERM didn't end the program"));
}

QTEST_MAIN(DockFitEndToEndTest)
#include "DockFitEndToEndTest.moc"
