// The "Modes" window as the user meets it: the real program in the headless session with two
// modes and three fixture apps, each with a plain-coloured icon so that the test finds it in the
// window and on the dock. The window is opened from the tray menu; apps are reordered by
// dragging, added from the app picker, a site is typed, a widget's size is chosen, the colour
// and the symbol are picked, and a mode is deleted after its confirmation; a widget is added
// through the widget gallery that the window opens. Each change reaches the mode store and the
// dock at once and is there again after a restart.

#include "Pelorin/Core/ModeStore.h"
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

#include <utility>

#include <functional>
#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString workModeID = QStringLiteral("e2e-work");
const QString playModeID = QStringLiteral("e2e-play");

struct FixtureApp {
    QString id;
    QString name;
    QRgb colour;
};

const FixtureApp alphaApp{QStringLiteral("pelorin-e2e-alpha"), QStringLiteral("Alpha"),
                          qRgb(255, 0, 255)};
const FixtureApp betaApp{QStringLiteral("pelorin-e2e-beta"), QStringLiteral("Beta"),
                         qRgb(0, 200, 255)};
const FixtureApp gammaApp{QStringLiteral("pelorin-e2e-gamma"), QStringLiteral("Gamma"),
                          qRgb(255, 200, 0)};

// The sidebar's width as the window opens, and the bar under it: buttons of 22 points, 2 apart,
// 8 in from the edges.
constexpr int sidebarWidth = 190;
const QPoint minusFromBottomLeft(8 + 22 + 2 + 11, 8 + 11);
// The symbol grid: cells of 34 with 6 between them.
constexpr int symbolPitch = 40;

// The bounding box (in screen coordinates) of the pixels of exactly `colour` within `area` that
// `keep` accepts (window coordinates); empty when there are fewer than `least`.
QRect findColour(const QRect& area, QRgb colour, int least = 40,
                 const std::function<bool(int x, int y)>& keep = {})
{
    const QImage image = Screenshots::grab(area);
    QRect found;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF) && (!keep || keep(x, y))) {
                found |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    return count >= least ? found.translated(area.topLeft()) : QRect();
}

// The rows of `area` holding a run of `colour` at least `width` long: a filled square of it.
QRect findSquare(const QRect& area, QRgb colour, int width)
{
    const QImage image = Screenshots::grab(area);
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF) ? run + 1 : 0;
            if (run >= width)
                found |= QRect(x - run + 1, y, run, 1);
        }
    }
    return found.isEmpty() ? QRect() : found.translated(area.topLeft());
}

// The topmost run of at least `width` pixels within `tolerance` of `colour` in `area`, leftmost
// first; empty when there is none.
QRect findFirstRun(const QRect& area, QRgb colour, int width, int tolerance)
{
    const QImage image = Screenshots::grab(area);
    const auto near = [&](QRgb pixel) {
        return qAbs(qRed(pixel) - qRed(colour)) <= tolerance
            && qAbs(qGreen(pixel) - qGreen(colour)) <= tolerance
            && qAbs(qBlue(pixel) - qBlue(colour)) <= tolerance;
    };
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = near(line[x]) ? run + 1 : 0;
            if (run >= width)
                return QRect(x - run + 1, y, run, 1).translated(area.topLeft());
        }
    }
    return QRect();
}

// How wide the dock bar is drawn: the span of a line near the screen's bottom (below the windows
// the test opens) that differs from the desktop at the screen's left edge.
int dockBarWidth()
{
    const QSize screen = SessionWindows::screenSize();
    const QImage line = Screenshots::grab(QRect(0, screen.height() - 20, screen.width(), 1));
    const QRgb desktop = line.pixel(0, 0);
    const auto differs = [&](int x) {
        const QRgb pixel = line.pixel(x, 0);
        return qAbs(qRed(pixel) - qRed(desktop)) + qAbs(qGreen(pixel) - qGreen(desktop))
            + qAbs(qBlue(pixel) - qBlue(desktop))
            > 40;
    };
    int left = 0;
    while (left < line.width() && !differs(left))
        ++left;
    int right = line.width() - 1;
    while (right > left && !differs(right))
        --right;
    return right - left;
}

} // namespace

class ModeEditorEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void editsReachTheStoreAndTheDockAndSurviveARestart();
    void widgetFromTheGalleryReachesTheStoreAndTheDock();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    bool startPelorin();
    // Opens the window from the tray menu; its frame on the screen, or nothing.
    std::optional<QRect> openEditor();
    // The program's windows named `name`.
    QList<SessionWindows::Window> windowsNamed(const QString& name) const;
    // Where the app's icon is on the dock; empty while the dock doesn't show it.
    QRect dockIcon(const FixtureApp& app) const;
    // The saved mode with that id; nothing when the store doesn't hold it.
    std::optional<Mode> saved(const QString& id) const;
    QStringList savedIDs() const;
    static void type(const QString& text);
    // With PELORIN_SCREENSHOT_DIR set, saves the screen there as `name`.png.
    static void shot(const QString& name);

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void ModeEditorEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
}

void ModeEditorEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    for (const FixtureApp& app : {alphaApp, betaApp, gammaApp}) {
        QVERIFY(m_pelorin->installApp(app.id, app.name, QStringLiteral("PelorinE2e") + app.name,
                                      QStringLiteral("/bin/true"), app.colour));
    }
    Mode work;
    work.id = workModeID;
    work.name = QStringLiteral("Work");
    work.symbol = QStringLiteral("pencil");
    work.tint = Tint::blue;
    work.apps = {alphaApp.id, betaApp.id};
    work.widgets = {{DockWidget::clock, WidgetSize::medium}};
    Mode play;
    play.id = playModeID;
    play.name = QStringLiteral("Play");
    play.symbol = QStringLiteral("gamecontroller");
    play.tint = Tint::green;
    seedModes(*m_pelorin, {work, play});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), workModeID}}));
    QVERIFY2(startPelorin(), failure("no dock came up"));
}

void ModeEditorEndToEndTest::cleanup()
{
    m_pelorin.reset();
}

bool ModeEditorEndToEndTest::startPelorin()
{
    return m_pelorin->start() && waitFor([&] { return m_pelorin->dock().has_value(); }, 30000);
}

QList<SessionWindows::Window> ModeEditorEndToEndTest::windowsNamed(const QString& name) const
{
    QList<SessionWindows::Window> named;
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (window.name == name)
            named.append(window);
    }
    return named;
}

std::optional<QRect> ModeEditorEndToEndTest::openEditor()
{
    const QString tray =
        SessionWindows::run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--class"), QStringLiteral("^trayer$")})
            .section(QLatin1Char('\n'), 0, 0);
    const QString shape =
        SessionWindows::run(QStringLiteral("xdotool"),
                            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), tray});
    const auto value = [&](const QString& key) {
        return QRegularExpression(key + QStringLiteral("=(-?\\d+)"))
            .match(shape)
            .captured(1)
            .toInt();
    };
    const QRect panel(value(QStringLiteral("X")), value(QStringLiteral("Y")),
                      value(QStringLiteral("WIDTH")), value(QStringLiteral("HEIGHT")));
    if (tray.isEmpty() || panel.isEmpty())
        return std::nullopt;
    const int before = int(m_pelorin->windows().size());
    PointerInput::click(panel.center());
    if (!waitFor([&] { return m_pelorin->windows().size() > before; }))
        return std::nullopt;
    // From the bottom of the menu: Quit, Send Feedback, About (Check for Updates is off without
    // an update key), Settings, Widgets, Edit Modes.
    SessionWindows::pressKeys(QStringList(6, QStringLiteral("Up"))
                              + QStringList{QStringLiteral("Return")});
    QList<SessionWindows::Window> found;
    if (!waitFor([&] { return !(found = windowsNamed(QStringLiteral("Modes"))).isEmpty(); }))
        return std::nullopt;
    QTest::qWait(500); return Screenshots::contentArea(found.first());
}

QRect ModeEditorEndToEndTest::dockIcon(const FixtureApp& app) const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    return dock ? findColour(dock->geometry, app.colour, 100) : QRect();
}

std::optional<Mode> ModeEditorEndToEndTest::saved(const QString& id) const
{
    ModeStore store(false, m_pelorin->applicationSupport(QStringLiteral("Modes.store")));
    for (const Mode& mode : store.load().modes.value_or(QList<Mode>())) {
        if (mode.id == id)
            return mode;
    }
    return std::nullopt;
}

QStringList ModeEditorEndToEndTest::savedIDs() const
{
    ModeStore store(false, m_pelorin->applicationSupport(QStringLiteral("Modes.store")));
    QStringList ids;
    for (const Mode& mode : store.load().modes.value_or(QList<Mode>()))
        ids.append(mode.id);
    return ids;
}

void ModeEditorEndToEndTest::type(const QString& text)
{
    SessionWindows::run(
        QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void ModeEditorEndToEndTest::shot(const QString& name)
{
    Screenshots::save(name, QRect(QPoint(0, 0), SessionWindows::screenSize()));
}

void ModeEditorEndToEndTest::editsReachTheStoreAndTheDockAndSurviveARestart()
{
    const std::optional<QRect> opened = openEditor();
    QVERIFY2(opened, failure("the Modes window did not open from the tray menu"));
    const QRect window = *opened;
    shot(QStringLiteral("editor-opened"));
    const QRect detail = window.adjusted(sidebarWidth + 2, 0, 0, 0);
    const auto savedWork = [&] { return saved(workModeID).value_or(Mode()); };

    // Reorder: Beta dragged above Alpha.
    QRect alpha;
    QRect beta;
    QVERIFY2(waitFor([&] {
                 alpha = findColour(detail, alphaApp.colour);
                 beta = findColour(detail, betaApp.colour);
                 return !alpha.isEmpty() && !beta.isEmpty();
             }),
             failure("the Work mode's apps are not in the form"));
    const int pitch = beta.center().y() - alpha.center().y();
    QVERIFY(pitch > 20);
    PointerInput::drag(beta.center(), QPoint(alpha.center().x(), alpha.top() - 4));
    QVERIFY2(waitFor([&] {
                 return savedWork().apps == QStringList{betaApp.id, alphaApp.id};
             }),
             failure("the reorder was not saved"));
    QVERIFY2(waitFor([&] {
                 const QRect a = dockIcon(alphaApp);
                 const QRect b = dockIcon(betaApp);
                 return !a.isEmpty() && !b.isEmpty() && b.center().x() < a.center().x();
             }),
             failure("the dock did not follow the reorder"));

    // "Add Apps…" stands under the last app, Alpha now; the picker's search field takes the
    // typing.
    alpha = findColour(detail, alphaApp.colour);
    PointerInput::click(QPoint(alpha.left() + 24, alpha.center().y() + pitch));
    QTest::qWait(500);
    type(gammaApp.name);
    QRect gamma;
    // Gamma where it stays: the list filters as the letters come and its rows are laid out
    // again as the apps' icons come in, so a click waits for two looks that agree.
    QVERIFY2(waitFor([&] {
                 const QRect first = findColour(window, gammaApp.colour);
                 QTest::qWait(300);
                 gamma = findColour(window, gammaApp.colour);
                 return !gamma.isEmpty() && gamma == first;
             }),
             failure("the app picker does not list Gamma"));
    shot(QStringLiteral("editor-app-picker"));
    // The list is made anew whenever an app's icon comes in, which on a loaded machine may fall
    // between the press and the release: such a click reaches no row, and is made again. A click
    // a row took is stored within moments, so one not stored after seconds was lost.
    const QStringList picked{betaApp.id, alphaApp.id, gammaApp.id};
    bool stored = false;
    for (int click = 0; click < 3 && !stored; ++click) {
        if (click > 0) {
            if (savedWork().apps == picked)
                break;
            QVERIFY2(savedWork().apps == (QStringList{betaApp.id, alphaApp.id}),
                     failure("the picked app was stored otherwise"));
            gamma = findColour(window, gammaApp.colour);
            QVERIFY2(!gamma.isEmpty(), failure("the app picker no longer lists Gamma"));
        }
        PointerInput::click(gamma.center());
        stored = waitFor([&] { return savedWork().apps == picked; }, 8000);
    }
    QVERIFY2(waitFor([&] { return savedWork().apps == picked; }),
             failure("the picked app was not saved"));
    QVERIFY2(waitFor([&] { return !dockIcon(gammaApp).isEmpty(); }),
             failure("the dock does not show the picked app"));
    SessionWindows::pressKeys({QStringLiteral("Return")}); // Done
    // Closed: Gamma shows once, as the form's last app.
    QVERIFY2(waitFor([&] {
                 const QRect shown = findColour(detail, gammaApp.colour);
                 return !shown.isEmpty() && shown.height() < pitch && shown.top() > alpha.bottom();
             }),
             failure("the picker did not close on Return"));

    // Focus is back on "Add Apps…"; the next stop is the sites' field, then the widget's size.
    SessionWindows::pressKeys({QStringLiteral("Tab")});
    type(QStringLiteral("https://News.Example.com/today"));
    SessionWindows::pressKeys({QStringLiteral("Return")});
    QVERIFY2(waitFor([&] {
                 return savedWork().sites == QStringList{QStringLiteral("news.example.com")};
             }),
             failure("the site was not saved as its host"));
    SessionWindows::pressKeys({QStringLiteral("Tab"), QStringLiteral("Down")});
    QVERIFY2(
        waitFor([&] {
            return savedWork().widgets == QList<WidgetItem>{{DockWidget::clock, WidgetSize::large}};
        }),
        failure("the widget's size was not saved"));

    // Colour: the coral swatch.
    const QRect coralSwatch = findColour(detail, Tint(Tint::coral).color().rgb());
    QVERIFY2(!coralSwatch.isEmpty(), failure("no coral swatch"));
    PointerInput::click(coralSwatch.center());
    QVERIFY2(waitFor([&] { return savedWork().tint == Tint(Tint::coral); }),
             failure("the colour was not saved"));

    // Symbol: the button above the colours shows it in the mode's colour; the grid marks pencil,
    // its first cell, and briefcase is the third of the second row.
    const QRgb coral = Tint(Tint::coral).color().rgb();
    QRect symbolButton;
    QVERIFY2(waitFor([&] {
                 symbolButton = findColour(detail, coral, 10, [&](int, int y) {
                     return y + detail.top() < coralSwatch.top() - 12;
                 });
                 return !symbolButton.isEmpty();
             }),
             failure("the symbol button is not drawn in the mode's colour"));
    PointerInput::click(symbolButton.center());
    QRect marked;
    QVERIFY2(waitFor([&] { return !(marked = findSquare(window, coral, 30)).isEmpty(); }),
             failure("the symbol grid did not open with the symbol marked"));
    shot(QStringLiteral("editor-symbol-grid"));
    PointerInput::click(marked.center() + QPoint(2 * symbolPitch, symbolPitch));
    QVERIFY2(waitFor([&] { return savedWork().symbol == QStringLiteral("briefcase"); }),
             failure("the picked symbol was not saved"));
    SessionWindows::pressKeys({QStringLiteral("Escape")});

    // Delete Play: its row, then "minus", then the confirmation's default button.
    const QRect playRow =
        findColour(QRect(window.topLeft(), QSize(sidebarWidth - 10, window.height())),
                   Tint(Tint::green).color().rgb(), 10);
    QVERIFY2(!playRow.isEmpty(), failure("the Play row is not in the sidebar"));
    PointerInput::click(playRow.center());
    QTest::qWait(300);
    shot(QStringLiteral("editor-play-selected"));
    PointerInput::click(
        QPoint(window.left() + minusFromBottomLeft.x(), window.bottom() - minusFromBottomLeft.y()));
    QVERIFY2(waitFor([&] { return windowsNamed(QStringLiteral("Modes")).size() >= 2; }),
             failure("no confirmation came"));
    QTest::qWait(300);
    SessionWindows::pressKeys({QStringLiteral("Return")});
    QVERIFY2(waitFor([&] { return savedIDs() == QStringList{workModeID}; }),
             failure("the mode was not deleted"));

    // Again after a restart.
    m_pelorin->stop();
    QVERIFY2(startPelorin(), failure("no dock after the restart"));
    const Mode work = savedWork();
    QCOMPARE(savedIDs(), QStringList{workModeID});
    QCOMPARE(work.apps, (QStringList{betaApp.id, alphaApp.id, gammaApp.id}));
    QCOMPARE(work.sites, QStringList{QStringLiteral("news.example.com")});
    QCOMPARE(work.tint, Tint(Tint::coral));
    QCOMPARE(work.symbol, QStringLiteral("briefcase"));
    QVERIFY2(waitFor([&] {
                 const QRect a = dockIcon(alphaApp);
                 const QRect b = dockIcon(betaApp);
                 const QRect c = dockIcon(gammaApp);
                 return !a.isEmpty() && !b.isEmpty() && !c.isEmpty()
                     && b.center().x() < a.center().x() && a.center().x() < c.center().x();
             }),
             failure("the dock after the restart does not show the apps in the saved order"));
}

void ModeEditorEndToEndTest::widgetFromTheGalleryReachesTheStoreAndTheDock()
{
    const std::optional<QRect> opened = openEditor();
    QVERIFY2(opened, failure("the Modes window did not open from the tray menu"));
    const QRect detail = opened->adjusted(sidebarWidth + 2, 0, 0, 0);
    const int barBefore = dockBarWidth();
    QVERIFY2(barBefore > 100, failure("no dock bar drawn"));
    const QList<WidgetItem> clockOnly{{DockWidget::clock, WidgetSize::medium}};
    QCOMPARE(saved(workModeID).value_or(Mode()).widgets, clockOnly);

    // "Browse Widget Gallery…" is the lowest thing drawn in the mode's colour once the form is
    // scrolled to its end.
    PointerInput::click(detail.center());
    SessionWindows::run(QStringLiteral("xdotool"),
                        {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("15"),
                         QStringLiteral("5")});
    QTest::qWait(800);
    const QRgb blue = Tint(Tint::blue).color().rgb();
    const QRect allBlue = findColour(detail, blue, 10);
    QVERIFY2(!allBlue.isEmpty(), failure("nothing in the mode's colour in the form"));
    const QRect gallery = findColour(
        detail, blue, 5, [&](int, int y) { return y + detail.top() >= allBlue.bottom() - 14; });
    QVERIFY2(!gallery.isEmpty(), failure("no gallery button"));
    shot(QStringLiteral("editor-gallery-button"));
    PointerInput::click(gallery.center());

    QList<SessionWindows::Window> settings;
    QVERIFY2(waitFor([&] {
                 return !(settings = windowsNamed(QStringLiteral("Pelorin Settings"))).isEmpty();
             }),
             failure("the gallery did not open"));
    QTest::qWait(1500); // the page's entrance
    shot(QStringLiteral("gallery-opened"));

    // The gallery edits Work: the first "+ Dock" (prominent, in Work's colour) is the focus
    // timer's, the first kind of the first category.
    // (right of the sidebar, whose badges also take the mode's colour)
    const QRect page = settings.first().geometry.adjusted(240, 0, 0, 0);
    QRect dockButton;
    QVERIFY2(waitFor([&] { return !(dockButton = findFirstRun(page, blue, 40, 14)).isEmpty(); }),
             failure("no Dock button in the mode's colour"));
    PointerInput::click(QPoint(dockButton.left() + 20, dockButton.top()));
    const QList<WidgetItem> withTimer{{DockWidget::clock, WidgetSize::medium},
                                      {DockWidget::timer, WidgetSize::medium}};
    QVERIFY2(waitFor([&] { return saved(workModeID).value_or(Mode()).widgets == withTimer; }),
             failure("the docked widget was not saved"));
    // The dock makes room for the new card at once.
    int barAfter = 0;
    QVERIFY2(waitFor([&] { return (barAfter = dockBarWidth()) > barBefore + 20; }),
             failure("the dock did not grow by the new card"));
    // The bar grows with a spring: its width once it rests.
    QVERIFY2(waitFor([&] {
                 QTest::qWait(250);
                 const int now = dockBarWidth();
                 return std::exchange(barAfter, now) == now;
             }),
             failure("the dock's width did not settle"));
    shot(QStringLiteral("gallery-docked"));

    m_pelorin->stop();
    QVERIFY2(startPelorin(), failure("no dock after the restart"));
    QCOMPARE(saved(workModeID).value_or(Mode()).widgets, withTimer);
    const bool holds = waitFor([&] { return qAbs(dockBarWidth() - barAfter) <= 4; });
    shot(QStringLiteral("gallery-restarted"));
    QVERIFY2(holds, failure(QStringLiteral("the dock after the restart does not hold the new card "
                                           "(%1 wide, was %2)")
                                .arg(dockBarWidth())
                                .arg(barAfter)));
}

QTEST_MAIN(ModeEditorEndToEndTest)
#include "ModeEditorEndToEndTest.moc"
