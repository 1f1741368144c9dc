// The dock page as the user meets it: the real program in the headless session, opened on the
// dock page. Choosing the left edge and the large size with the mouse moves and grows the running
// dock at once; after a restart the dock comes back there, as large.

#include "Pelorin/Models/Mode.h"

#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

// A badge of the light theme: its tint at 14 % on the white card.
QColor badge(double red, double green, double blue)
{
    const auto on = [](double tint) { return float(1 - 0.14 * (1 - tint)); };
    return QColor::fromRgbF(on(red), on(green), on(blue));
}

// The badges of the two rows. The first of each colour from the top is the one: "Size" (blue)
// and "Position on screen" (teal).
const QColor sizeBadge = badge(0.24, 0.52, 0.98);
const QColor positionBadge = badge(0.16, 0.71, 0.75);

bool nearColour(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 2
        && std::abs(qGreen(pixel) - colour.green()) <= 2
        && std::abs(qBlue(pixel) - colour.blue()) <= 2;
}

// The centre row (screen y) of the topmost cluster of at least `least` pixels of `colour` in
// `area`; -1 when there is none. A cluster is the pixels within 30 rows of its first one.
int topmostCluster(const QRect& area, const QColor& colour, int least = 200)
{
    const QImage image = Screenshots::grab(area);
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        int top = -1;
        int bottom = -1;
        for (int row = y; row < std::min(y + 30, image.height()); ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            for (int x = 0; x < image.width(); ++x) {
                if (nearColour(line[x], colour)) {
                    ++count;
                    top = top < 0 ? row : top;
                    bottom = row;
                }
            }
        }
        if (count >= least)
            return area.y() + (top + bottom) / 2;
        // Start the next look after the first row that held anything.
        if (top > y)
            y = top - 1;
    }
    return -1;
}

// The one app of the mode: its icon is a plain square of this colour.
const QString appID = QStringLiteral("pelorin-e2e-alpha");
const QColor appColour = QColor(255, 0, 255);

// The bounding box of the pixels of about `colour` within `area` (screen coordinates).
QRect extent(const QRect& area, const QColor& colour)
{
    const QRect shown = area.intersected(QRect(QPoint(0, 0), SessionWindows::screenSize()));
    const QImage image = Screenshots::grab(shown);
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (nearColour(line[x], colour))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found.translated(shown.topLeft());
}

} // namespace

class DockPageEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void edgeAndSizeChangeTheDockAtOnceAndSurviveARestart();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    // Where the settings window's content is on the screen; nothing when it isn't shown.
    std::optional<QRect> settingsWindow() const;
    // The dock panel standing on the left edge, taller than wide.
    std::optional<SessionWindows::Window> leftDock() const;
    QString setting(const QString& key) const
    {
        return m_pelorin->defaults().value(key).toString();
    }
    // Clicks along the row at screen y `row`, from the right end of `window` leftwards, until the
    // setting `key` is `value`: the segments are the row's trailing control.
    bool choose(const QRect& window, int row, const QString& key, const QString& value);
    static void shot(const QString& name);

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void DockPageEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop", "xwininfo"}))
        return;
}

void DockPageEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    QVERIFY(m_pelorin->installApp(appID, QStringLiteral("Alpha"), QStringLiteral("PelorinE2eAlpha"),
                                  QStringLiteral("/bin/true"), appColour));
    // One amber mode, so that nothing of the stage's miniature dock takes a badge's colour.
    Mode work;
    work.id = QStringLiteral("e2e-work");
    work.name = QStringLiteral("Work");
    work.symbol = QStringLiteral("pencil");
    work.tint = Tint::amber;
    work.apps = {appID};
    seedModes(*m_pelorin, {work});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), work.id}}));
}

void DockPageEndToEndTest::cleanup()
{
    m_pelorin.reset();
}

std::optional<QRect> DockPageEndToEndTest::settingsWindow() const
{
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (window.name != QLatin1String("Pelorin Settings"))
            continue;
        return Screenshots::contentArea(window);
    }
    return std::nullopt;
}

std::optional<SessionWindows::Window> DockPageEndToEndTest::leftDock() const
{
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        // The panel may reach past the edge, for the dock's glow.
        if (window.type == QLatin1String("_NET_WM_WINDOW_TYPE_DOCK") && window.geometry.left() <= 0
            && window.geometry.height() > window.geometry.width())
            return window;
    }
    return std::nullopt;
}

bool DockPageEndToEndTest::choose(const QRect& window, int row, const QString& key,
                                  const QString& value)
{
    for (int x = window.right() - 24; x > window.center().x(); x -= 8) {
        const QString before = setting(key);
        SessionWindows::clickAt(QPoint(x, row));
        waitFor([&] { return setting(key) != before; }, 500);
        if (setting(key) == value)
            return true;
    }
    return false;
}

void DockPageEndToEndTest::shot(const QString& name)
{
    Screenshots::save(name, QRect(QPoint(0, 0), SessionWindows::screenSize()));
}

void DockPageEndToEndTest::edgeAndSizeChangeTheDockAtOnceAndSurviveARestart()
{
    QVERIFY2(m_pelorin->start({QStringLiteral("--settings-page"), QStringLiteral("dock")}),
             failure("pelorin did not start"));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    std::optional<QRect> window;
    QVERIFY2(waitFor([&] { return (window = settingsWindow()).has_value(); }),
             failure("the settings window did not open on the dock page"));
    QTest::qWait(800); // the page's entrance
    shot(QStringLiteral("dock-page"));

    // Only the content column, right of the sidebar.
    const QRect content = window->adjusted(window->width() / 4, 0, 0, 0);
    int sizeRow = -1;
    int positionRow = -1;
    QVERIFY2(waitFor([&] {
                 sizeRow = topmostCluster(content, sizeBadge);
                 positionRow = topmostCluster(content, positionBadge);
                 return sizeRow > 0 && positionRow > sizeRow;
             }),
             failure("the Size and Position rows are not on the page"));

    QVERIFY2(choose(*window, positionRow, QStringLiteral("dockPosition"), QStringLiteral("left")),
             failure("clicking the position segments never chose Left"));
    QVERIFY2(waitFor([&] { return leftDock().has_value(); }),
             failure("the dock did not move to the left edge"));
    // The app's icon on the dock, as large as the dock's size.
    const auto iconWidth = [&] {
        const auto dock = leftDock();
        return dock ? extent(dock->geometry, appColour).width() : 0;
    };
    int mediumIcon = 0;
    QVERIFY2(waitFor([&] { return (mediumIcon = iconWidth()) > 0; }),
             failure("no app icon on the left dock"));
    QTest::qWait(1000); // the dock's move settles
    mediumIcon = iconWidth();
    shot(QStringLiteral("dock-page-left"));

    QVERIFY2(choose(*window, sizeRow, QStringLiteral("dockSize"), QStringLiteral("large")),
             failure("clicking the size segments never chose Large"));
    QVERIFY2(waitFor([&] { return iconWidth() > mediumIcon; }), failure("the dock did not grow"));
    QTest::qWait(1000);
    const int largeIcon = iconWidth();
    shot(QStringLiteral("dock-page-left-large"));

    m_pelorin->stop();
    QVERIFY2(m_pelorin->start(), failure("pelorin did not start again"));
    QVERIFY2(waitFor([&] { return leftDock().has_value(); }, 30000),
             failure("after a restart the dock is not on the left edge"));
    QVERIFY2(waitFor([&] { return iconWidth() == largeIcon; }),
             failure("after a restart the dock is not as large"));
    QCOMPARE(setting(QStringLiteral("dockPosition")), QStringLiteral("left"));
    QCOMPARE(setting(QStringLiteral("dockSize")), QStringLiteral("large"));
}

QTEST_MAIN(DockPageEndToEndTest)
#include "DockPageEndToEndTest.moc"
