// A crowded dock as the user meets it: the real program in the headless session (1280 wide)
// with a mode of 14 apps and three widget cards, and the Downloads and Trash tiles. The bar
// shrinks its icons to fit the screen once, draws, and then rests; SIGTERM ends it. And a short
// dock: its window is no longer than its bar with the room around it, and holds still while the
// pointer sweeps along the icons.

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

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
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

QString appName(int index)
{
    return QStringLiteral("Fit %1").arg(index);
}

Mode writing(int apps = appCount, bool widgets = true)
{
    Mode mode;
    mode.id = QStringLiteral("e2e-writing");
    mode.name = QStringLiteral("Writing");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::amber;
    for (int i = 0; i < apps; ++i)
        mode.apps.append(appID(i));
    if (widgets)
        mode.widgets = {{DockWidget::timer, WidgetSize::medium},
                        {DockWidget::wordCount, WidgetSize::small},
                        {DockWidget::note, WidgetSize::medium}};
    return mode;
}

// Where the window shows anything: the extents of its bounding shape (its whole frame when it
// is not shaped), in its own coordinates; empty when it can't be read.
QRect shapeExtents(quint32 window)
{
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c(xcb_connect(nullptr, nullptr),
                                                                     xcb_disconnect);
    if (xcb_connection_has_error(c.get()))
        return {};
    std::unique_ptr<xcb_shape_query_extents_reply_t, void (*)(void*)> extents(
        xcb_shape_query_extents_reply(c.get(), xcb_shape_query_extents(c.get(), window), nullptr),
        std::free);
    if (!extents)
        return {};
    return QRect(extents->bounding_shape_extents_x, extents->bounding_shape_extents_y,
                 extents->bounding_shape_extents_width, extents->bounding_shape_extents_height);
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
    void shortDockWindowFitsItsBarAndHoldsStillUnderASweep();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    // The runs of the apps' icon colour across the dock's picture, left to right: their centres
    // on the screen.
    QList<QPoint> appIconCentres() const;
    int appIcons() const { return int(appIconCentres().size()); }
    bool startWith(int apps, bool widgets);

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

QList<QPoint> DockFitEndToEndTest::appIconCentres() const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return {};
    const QRect area = dock->geometry;
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QList<QPoint> centres;
    int run = 0;
    int top = image.height();
    int bottom = -1;
    for (int x = 0; x <= image.width(); ++x) {
        int count = 0;
        for (int y = 0; x < image.width() && y < image.height(); ++y) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (appColour & 0xFFFFFF)) {
                ++count;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (count >= 8) {
            ++run;
        } else {
            if (run >= 8)
                centres.append(area.topLeft() + QPoint(x - run / 2, (top + bottom) / 2));
            run = 0;
            top = image.height();
            bottom = -1;
        }
    }
    return centres;
}

bool DockFitEndToEndTest::startWith(int apps, bool widgets)
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    if (!m_pelorin->isValid())
        return false;
    for (int i = 0; i < apps; ++i) {
        if (!m_pelorin->installApp(appID(i), appName(i), QStringLiteral("PelorinE2eFit%1").arg(i),
                                   QStringLiteral("true"), QColor(appColour)))
            return false;
    }
    seedModes(*m_pelorin, {writing(apps, widgets)});
    if (!m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true},
                                   {QStringLiteral("currentModeID"), writing().id},
                                   {QStringLiteral("replaceDock"), true}}))
        return false;
    SessionWindows::movePointer(QPoint(10, 10));
    return m_pelorin->start();
}

void DockFitEndToEndTest::crowdedDockDrawsAndRests()
{
    QVERIFY(startWith(appCount, true));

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

void DockFitEndToEndTest::shortDockWindowFitsItsBarAndHoldsStillUnderASweep()
{
    constexpr int apps = 5;
    QVERIFY(startWith(apps, false));
    QVERIFY2(waitFor([&] { return appIcons() == apps; }),
             failure("the dock didn't draw its icons"));

    // Without a compositor the window shows only its bar: the window is that and the room around
    // it where icons grow under the pointer (36 at each end), give or take the bar's springs as
    // it first settles; far narrower than the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::optional<SessionWindows::Window> dock;
    QRect bar;
    const auto fits = [&] {
        dock = m_pelorin->dock();
        if (!dock)
            return false;
        bar = shapeExtents(dock->id);
        return !bar.isEmpty() && bar.width() < dock->geometry.width()
            && dock->geometry.width() <= bar.width() + 2 * 36 + 32;
    };
    QVERIFY2(waitFor(fits),
             failure(QStringLiteral("the dock's window (%1 wide) is longer than its bar (%2)")
                         .arg(dock ? dock->geometry.width() : 0)
                         .arg(bar.width())));
    QVERIFY2(dock->geometry.width() < screen.width() - 2 * 36,
             failure(QStringLiteral("the dock's window is %1 wide").arg(dock->geometry.width())));

    // Where the icons stand once they have all arrived: the same twice running.
    QList<QPoint> centres;
    const auto arrived = [&] {
        const QList<QPoint> first = appIconCentres();
        centres = appIconCentres();
        return centres.size() == apps && centres == first;
    };
    QVERIFY2(waitFor(arrived), failure("the icons never came to rest"));
    QVERIFY(m_pelorin->dock());
    const QRect rest = m_pelorin->dock()->geometry;

    // The pointer sweeps along the icons and back: each one's name shows above it, and the
    // window neither moves nor changes its size meanwhile.
    QList<QPoint> sweep = centres;
    for (qsizetype i = centres.size() - 2; i >= 0; --i)
        sweep.append(centres.at(i));
    for (const QPoint& point : std::as_const(sweep)) {
        const int index = int(centres.indexOf(point));
        SessionWindows::movePointer(point);
        QVERIFY2(waitFor([&] { return !SessionWindows::windowsNamed(appName(index)).isEmpty(); },
                         5000),
                 failure(QStringLiteral("no name label over %1").arg(appName(index))));
        const std::optional<SessionWindows::Window> now = m_pelorin->dock();
        QVERIFY(now);
        QCOMPARE(now->id, dock->id);
        QCOMPARE(now->geometry, rest);
    }
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY2(waitFor([&] { return SessionWindows::windowsNamed(appName(0)).isEmpty(); }, 5000),
             failure("the name label stayed"));
    QCOMPARE(m_pelorin->dock()->geometry, rest);
}

QTEST_MAIN(DockFitEndToEndTest)
#include "DockFitEndToEndTest.moc"
