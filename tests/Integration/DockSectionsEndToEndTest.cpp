// The dock through a mode with no apps, as a new user meets it: the real program in the headless
// session with the starter modes (Writing with its three cards and a few apps, Building, and
// Social, none of whose apps is installed). Switching to Social and back by the mode keys leaves
// Writing's dock as it was: every app icon shows, in its place, none under a card.

#include "Pelorin/Models/Mode.h"
#include "Support/PelorinProcess.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 30000; // ms; a step of the program on a slow machine
constexpr int appCount = 3;
const QRgb appColour = qRgb(255, 0, 255);

QString appID(int index)
{
    return QStringLiteral("pelorin-e2e-sections-%1").arg(index);
}

Mode starter(const Mode& from, const QString& id, const QStringList& apps)
{
    Mode mode = from;
    mode.id = id;
    mode.apps = apps;
    return mode;
}

QList<Mode> starterModes()
{
    QStringList writingApps;
    for (int i = 0; i < appCount; ++i)
        writingApps.append(appID(i));
    return {starter(Mode::writing(), QStringLiteral("e2e-writing"), writingApps),
            starter(Mode::building(), QStringLiteral("e2e-building"), {appID(0)}),
            starter(Mode::social(), QStringLiteral("e2e-social"),
                    {QStringLiteral("pelorin-e2e-not-installed")})};
}

} // namespace

class DockSectionsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void switchingThroughAModeWithNoAppsKeepsTheDockInPlace();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    // The dock's rows, across the whole screen.
    QImage dockPicture() const;
    // The columns where the apps' icons start, left to right, in the dock's picture: on the
    // screen.
    static QList<int> iconStarts(const QImage& picture);
    // Saves the screen to $PELORIN_SCREENSHOT_DIR (when set) as "<name>.png".
    static void keepScreen(const QString& name);

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void DockSectionsEndToEndTest::initTestCase()
{
    QVERIFY(SessionChecks::ready({"xdotool", "xprop"}));
}

void DockSectionsEndToEndTest::cleanup()
{
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
}

QImage DockSectionsEndToEndTest::dockPicture() const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return {};
    // The rows of the dock across the whole screen, so that a column is the same place on
    // screen whatever the dock's window spans.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect area(screen.x(), dock->geometry.y(), screen.width(), dock->geometry.height());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QList<int> DockSectionsEndToEndTest::iconStarts(const QImage& picture)
{
    QList<int> starts;
    int run = 0;
    for (int x = 0; x <= picture.width(); ++x) {
        int count = 0;
        for (int y = 0; x < picture.width() && y < picture.height(); ++y) {
            if ((picture.pixel(x, y) & 0xFFFFFF) == (appColour & 0xFFFFFF))
                ++count;
        }
        if (count >= 8) {
            ++run;
        } else {
            if (run >= 8)
                starts.append(x - run);
            run = 0;
        }
    }
    return starts;
}

void DockSectionsEndToEndTest::keepScreen(const QString& name)
{
    const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + ".png"));
}

void DockSectionsEndToEndTest::switchingThroughAModeWithNoAppsKeepsTheDockInPlace()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    for (int i = 0; i < appCount; ++i) {
        QVERIFY(m_pelorin->installApp(appID(i), QStringLiteral("Sections %1").arg(i),
                                      QStringLiteral("PelorinE2eSections%1").arg(i),
                                      QStringLiteral("true"), QColor(appColour)));
    }
    const QList<Mode> modes = starterModes();
    seedModes(*m_pelorin, modes);
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true},
                                      {QStringLiteral("currentModeID"), modes.first().id}}));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start());

    // Writing's dock once it has settled: its icons and where they stand.
    QList<int> before;
    const auto settled = [&] {
        const QList<int> first = iconStarts(dockPicture());
        QTest::qWait(700);
        before = iconStarts(dockPicture());
        return before.size() == appCount && before == first;
    };
    QVERIFY2(waitFor(settled), failure("Writing's dock didn't show its apps"));
    keepScreen(QStringLiteral("sections-writing-before"));

    for (int round = 0; round < 2; ++round) {
        // To Social: its apps aren't installed, so the apps section shows its empty text.
        SessionWindows::pressKeys({QStringLiteral("super+alt+3")});
        QVERIFY2(waitFor([&] { return m_pelorin->dock() && iconStarts(dockPicture()).isEmpty(); }),
                 failure("the dock didn't switch to Social"));
        QTest::qWait(1000);
        keepScreen(QStringLiteral("sections-social-%1").arg(round));

        // And back: every icon where it stood, and it stays so once everything has come to rest.
        SessionWindows::pressKeys({QStringLiteral("super+alt+1")});
        QList<int> after;
        QVERIFY2(waitFor([&] { return (after = iconStarts(dockPicture())) == before; }),
                 failure(QStringLiteral("Writing's icons didn't come back where they stood: %1 "
                                        "for %2")
                             .arg(QDebug::toString(after), QDebug::toString(before))));
        QTest::qWait(2000);
        keepScreen(QStringLiteral("sections-writing-%1").arg(round));
        after = iconStarts(dockPicture());
        QVERIFY2(after == before,
                 failure(QStringLiteral("Writing's icons moved after the switch back: %1 for %2")
                             .arg(QDebug::toString(after), QDebug::toString(before))));
    }
}

QTEST_MAIN(DockSectionsEndToEndTest)
#include "DockSectionsEndToEndTest.moc"
