// The appearance page as the user meets it: the real program in the headless session, opened on
// that page from the command line. A theme preset is chosen from the grid and a tint from the
// swatches; each reaches the user defaults and the running dock at once, and the dock comes back
// in the same look after a restart.
//
// With "Match light and dark mode" on and no desktop portal (a session bus of the test's own
// that starts only the settings store), the dock follows the desktop's own colour-scheme
// setting: dark at start when the desktop is dark, and light, then dark again, as the setting
// changes while it runs.

#include "Pelorin/Models/DockAppearance.h"
#include "Pelorin/Models/Mode.h"

#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/PrivateSessionBus.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString modeID = QStringLiteral("e2e-look");
const Tint modeTint = Tint::blue;

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
        + std::abs(qBlue(a) - qBlue(b));
}

// The bounding boxes of the connected areas of `area` whose pixels `match` accepts, each of a
// size within `least` and `most`, in reading order (rows of `rowSlack` pixels), in screen
// coordinates.
template <typename Match>
QList<QRect> blobs(const QRect& area, Match match, QSize least, QSize most, int rowSlack = 6)
{
    const QImage image = Screenshots::grab(area);
    QList<bool> seen(qsizetype(image.width()) * image.height(), false);
    QList<QRect> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const qsizetype at = qsizetype(y) * image.width() + x;
            if (seen[at] || !match(image.pixel(x, y)))
                continue;
            QRect box;
            QList<QPoint> stack{{x, y}};
            seen[at] = true;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                box |= QRect(p, QSize(1, 1));
                for (const QPoint step :
                     {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + step;
                    if (!image.rect().contains(n))
                        continue;
                    const qsizetype nat = qsizetype(n.y()) * image.width() + n.x();
                    if (!seen[nat] && match(image.pixel(n))) {
                        seen[nat] = true;
                        stack.append(n);
                    }
                }
            }
            if (box.width() >= least.width() && box.height() >= least.height()
                && box.width() <= most.width() && box.height() <= most.height())
                found.append(box.translated(area.topLeft()));
        }
    }
    std::sort(found.begin(), found.end(), [rowSlack](const QRect& a, const QRect& b) {
        if (std::abs(a.top() - b.top()) > rowSlack)
            return a.top() < b.top();
        return a.left() < b.left();
    });
    return found;
}

} // namespace

class AppearanceEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aPresetAndATintReachTheDockAndSurviveARestart();
    void matchFollowsTheDesktopsDarkMode();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    // The settings window's content on the screen, once it shows.
    std::optional<QRect> settingsWindow();
    // The look stored for light mode.
    std::optional<DockAppearance> storedLook() const;
    // A pixel of the dock's bar just inside its top edge, down its middle.
    std::optional<QRgb> barColour() const;
    // The mode pills of the preset tiles shown, in the grid's order.
    QList<QRect> presetPills(const QRect& window) const;
    static void shot(const QString& name);

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<PrivateSessionBus> m_bus;
};

void AppearanceEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xwininfo"}))
        return;
}

void AppearanceEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Look");
    mode.symbol = QStringLiteral("star");
    mode.tint = modeTint;
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), modeID}}));
}

void AppearanceEndToEndTest::cleanup()
{
    m_pelorin.reset();
    m_bus.reset();
}

std::optional<QRect> AppearanceEndToEndTest::settingsWindow()
{
    std::optional<SessionWindows::Window> found;
    const bool shown = waitFor([&] {
        for (const SessionWindows::Window& window : m_pelorin->windows()) {
            if (window.name == QStringLiteral("Pelorin Settings"))
                found = window;
        }
        return found.has_value();
    });
    if (!shown)
        return std::nullopt;
    QTest::qWait(1500); return Screenshots::contentArea(*found);
}

std::optional<DockAppearance> AppearanceEndToEndTest::storedLook() const
{
    const QJsonValue stored = m_pelorin->defaults().value(QStringLiteral("dockAppearance"));
    const QJsonObject json = stored.toObject().value(QStringLiteral("$json")).toObject();
    if (json.isEmpty())
        return std::nullopt;
    return DockAppearance::fromJson(QJsonDocument(json).toJson());
}

std::optional<QRgb> AppearanceEndToEndTest::barColour() const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return std::nullopt;
    const QRect area = dock->geometry & QRect(QPoint(0, 0), SessionWindows::screenSize());
    const QImage image = Screenshots::grab(area);
    // Up the middle from the screen's edge (other windows may stand behind the panel's empty top),
    // the first pixel that isn't the desktop below the bar; the bar's colour a few pixels further
    // in, past its edge.
    const int x = image.width() / 2;
    const QRgb behind = image.pixel(x, image.height() - 1);
    for (int y = image.height() - 1; y >= 6; --y) {
        if (distance(image.pixel(x, y), behind) > 30)
            return image.pixel(x, y - 5);
    }
    return std::nullopt;
}

QList<QRect> AppearanceEndToEndTest::presetPills(const QRect& window) const
{
    const QRgb pill = Tint(modeTint).color().rgb();
    return blobs(
        window, [pill](QRgb pixel) { return distance(pixel, pill) <= 6; }, QSize(11, 6),
        QSize(18, 11));
}

void AppearanceEndToEndTest::shot(const QString& name)
{
    Screenshots::save(name, QRect(QPoint(0, 0), SessionWindows::screenSize()));
}

void AppearanceEndToEndTest::aPresetAndATintReachTheDockAndSurviveARestart()
{
    QVERIFY2(m_pelorin->start({QStringLiteral("--settings-page"), QStringLiteral("appearance")}),
             failure("the program did not start"));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    std::optional<QRect> opened = settingsWindow();
    QVERIFY2(opened, failure("the settings window did not open on the appearance page"));
    const QRect window = *opened;
    shot(QStringLiteral("appearance-opened"));
    const std::optional<QRgb> plainBar = barColour();
    QVERIFY2(plainBar, failure("the dock's bar was not found"));

    // The grid: twelve tiles, each with a pill of the mode's colour; "Obsidian" is the seventh.
    QList<QRect> pills;
    QVERIFY2(waitFor([&] { return (pills = presetPills(window)).size() >= 7; }),
             failure(QStringLiteral("%1 preset tiles shown, not 7 or more").arg(pills.size())));
    const auto presets = DockAppearance::presets();
    const auto obsidian =
        std::find_if(presets.begin(), presets.end(),
                     [](const auto& preset) { return preset.name == QStringLiteral("Obsidian"); })
        - presets.begin();
    PointerInput::click(pills.at(obsidian).center());
    QVERIFY2(waitFor([&] {
                 const std::optional<DockAppearance> look = storedLook();
                 return look && look->material == DockAppearance::Material::solid;
             }),
             failure("choosing Obsidian was not stored"));
    std::optional<QRgb> obsidianBar;
    QVERIFY2(waitFor([&] {
                 obsidianBar = barColour();
                 return obsidianBar && distance(*obsidianBar, *plainBar) > 60;
             }),
             failure("the dock did not take the preset's look"));
    shot(QStringLiteral("appearance-preset"));

    // The tint swatches lie further down: scroll to them, then pick "Teal" (the sixth after
    // "Black", whose near-black disc with its slight blue is found first).
    const QRgb black = DockAppearance::swatches().first().color.color().rgb();
    const auto isBlack = [black](QRgb pixel) {
        return distance(pixel, black) <= 12 && qBlue(pixel) > qRed(pixel);
    };
    QList<QRect> discs;
    PointerInput::moveTo(window.center() + QPoint(100, 0));
    for (int scrolls = 0; scrolls < 12; ++scrolls) {
        discs = blobs(window, isBlack, QSize(10, 10), QSize(20, 20));
        if (!discs.isEmpty() && discs.first().bottom() < window.bottom() - 40)
            break;
        SessionWindows::run(QStringLiteral("xdotool"),
                            {QStringLiteral("click"), QStringLiteral("5")});
        QTest::qWait(300);
    }
    QVERIFY2(!discs.isEmpty(), failure("the tint swatches were not found"));
    const QPoint teal = discs.first().center() + QPoint(6 * (23 + 5), 0);
    PointerInput::click(teal);
    const RGBColor tealColour = DockAppearance::swatches().at(6).color;
    QVERIFY2(waitFor([&] {
                 const std::optional<DockAppearance> look = storedLook();
                 return look && look->tint == DockAppearance::TintChoice::color(tealColour);
             }),
             failure("choosing Teal was not stored"));
    std::optional<QRgb> tealBar;
    QVERIFY2(waitFor([&] {
                 tealBar = barColour();
                 return tealBar && distance(*tealBar, *obsidianBar) > 60;
             }),
             failure("the dock did not take the tint"));
    shot(QStringLiteral("appearance-tint"));
    // Obsidian's strength is full: a fixed colour keeps it.
    QCOMPARE(storedLook()->tintStrength, 1.0);

    // After a restart the dock comes back in the same look.
    m_pelorin->stop();
    QVERIFY2(m_pelorin->start(), failure("the program did not start again"));
    std::optional<QRgb> again;
    QVERIFY2(waitFor(
                 [&] {
                     again = barColour();
                     return again && distance(*again, *tealBar) <= 12;
                 },
                 30000),
             failure("the dock did not come back in the chosen look"));
    QCOMPARE(storedLook()->material, DockAppearance::Material::solid);
}

void AppearanceEndToEndTest::matchFollowsTheDesktopsDarkMode()
{
    // The settings store starts with the program's folders, so that what `gsettings` writes is
    // what the program reads.
    QProcessEnvironment environment = m_pelorin->environment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("GSETTINGS_BACKEND"));
    m_bus = std::make_unique<PrivateSessionBus>();
    const QString address = m_bus->startOnly({QStringLiteral("ca.desrt.dconf")}, environment);
    QVERIFY2(!address.isEmpty(), "the test's session bus didn't start (is dconf installed?)");
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    const auto setScheme = [&](const QString& scheme) {
        QProcess gsettings;
        gsettings.setProcessEnvironment(environment);
        const QStringList key{QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("color-scheme")};
        gsettings.start(QStringLiteral("gsettings"), QStringList{QStringLiteral("set")} + key + QStringList{scheme});
        if (!gsettings.waitForFinished(10000) || gsettings.exitCode() != 0)
            return false;
        gsettings.start(QStringLiteral("gsettings"), QStringList{QStringLiteral("get")} + key);
        return gsettings.waitForFinished(10000)
            && gsettings.readAllStandardOutput().trimmed() == "'" + scheme.toUtf8() + "'";
    };
    QVERIFY2(setScheme(QStringLiteral("prefer-dark")), "the desktop couldn't be set dark");
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true},
                                      {QStringLiteral("currentModeID"), modeID},
                                      {QStringLiteral("matchSystemAppearance"), true}}));

    QVERIFY2(m_pelorin->start({}, environment), failure("the program did not start"));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    std::optional<QRgb> bar;
    const auto barIs = [&](bool dark) {
        return waitFor([&] {
            bar = barColour();
            return bar && (dark ? qGray(*bar) < 80 : qGray(*bar) > 160);
        });
    };
    const auto shown = [&] {
        return bar ? QStringLiteral(": the bar is %1").arg(QColor(*bar).name()) : QString();
    };
    QVERIFY2(barIs(true), failure(QStringLiteral("the dock isn't dark on a dark desktop") + shown()));
    shot(QStringLiteral("appearance-match-dark"));

    QVERIFY2(setScheme(QStringLiteral("default")), "the desktop couldn't be set light");
    QVERIFY2(barIs(false),
             failure(QStringLiteral("the dock didn't turn light with the desktop") + shown()));
    shot(QStringLiteral("appearance-match-light"));
    QVERIFY2(setScheme(QStringLiteral("prefer-dark")), "the desktop couldn't be set dark");
    QVERIFY2(barIs(true),
             failure(QStringLiteral("the dock didn't turn dark again with the desktop") + shown()));
    m_pelorin->stop();
}

QTEST_MAIN(AppearanceEndToEndTest)
#include "AppearanceEndToEndTest.moc"
