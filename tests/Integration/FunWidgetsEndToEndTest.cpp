// The fun widgets as the user meets them: the real program in the headless session with the
// garden, decide and daily cards in the current mode's dock. A click on the decide card rolls the
// die and its face shows the number; the decide details switch to a list, take the user's options
// and pick one of them; the daily details copy the day's line to the clipboard, and "Another"
// moves on by one; the garden, seeded a few seconds short of ten focus minutes, turns from a seed
// into a sprout as the drift budget counts the real time.
// Then the same cards in the other places they show: small in a dock on the left edge, large on
// the desktop and as live previews in the widget gallery, in the desktop's dark and light schemes,
// with and without a compositor. Each card tells its content to assistive tools there, and each
// card's details open from the side dock with their own content.

#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/Widgets/DailyLine.h"

#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString workModeID = QStringLiteral("4B7D2A59-0C1E-4F53-9E36-8A1D3C5F0B21");

// The pot's rim of the garden plant.
const QColor rimColour = QColor::fromRgbF(0.82f, 0.45f, 0.30f);
// The seed of the garden's first stage.
const QColor seedColour = QColor::fromRgbF(0.72f, 0.52f, 0.30f);

bool near(QRgb pixel, const QColor& colour, int tolerance = 6)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance
        && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The box around the pixels for which `match` holds; empty when fewer than `least` do.
QRect findPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match,
                 int least = 1)
{
    QRect box;
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (match(image.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    return count >= least ? box : QRect();
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += match(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

// The separate patches (4-connected) of pixels for which `match` holds, of at least `least`
// pixels each.
int countPatches(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match,
                 int least)
{
    const QRect clipped = area.intersected(image.rect());
    QVector<bool> seen(clipped.width() * clipped.height(), false);
    const auto index = [&](int x, int y) { return (y - clipped.top()) * clipped.width() + (x - clipped.left()); };
    int patches = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (seen[index(x, y)] || !match(image.pixel(x, y)))
                continue;
            int size = 0;
            QList<QPoint> stack{QPoint(x, y)};
            seen[index(x, y)] = true;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                ++size;
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + step;
                    if (!clipped.contains(q) || seen[index(q.x(), q.y())] || !match(image.pixel(q)))
                        continue;
                    seen[index(q.x(), q.y())] = true;
                    stack.append(q);
                }
            }
            patches += size >= least ? 1 : 0;
        }
    }
    return patches;
}

QString describe(const QList<QRect>& areas)
{
    QStringList parts;
    for (const QRect& r : areas)
        parts.append(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    return parts.isEmpty() ? QStringLiteral("nowhere") : parts.join(QStringLiteral("; "));
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 225 && qGreen(pixel) > 225 && qBlue(pixel) > 225;
}

bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > qRed(pixel) + 45 && qGreen(pixel) > qBlue(pixel) + 45;
}

} // namespace

// The desktop portal's settings as far as the program reads them: the colour scheme, which the
// test chooses (1 dark, 2 light).
class PortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 2;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key)
    {
        if (group != QStringLiteral("org.freedesktop.appearance")
            || key != QStringLiteral("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return QDBusVariant();
        }
        return QDBusVariant(QVariant::fromValue(scheme));
    }
};

class FunWidgetsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void decideDailyAndGarden();
    void theCardsShowInEveryPlace_data();
    void theCardsShowInEveryPlace();

private:
    // Starts the program with `extraDefaults` over the common ones.
    void start(const QJsonObject& extraDefaults = {},
               const QProcessEnvironment& environment = QProcessEnvironment());
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const;
    QImage grabDock(QRect* area = nullptr) const;
    // Opens a card's details from its context menu; gives the popover's content area.
    std::optional<QRect> openDetails(const QRect& card);
    // The open popover's content area, as it is now.
    std::optional<QRect> details() const;
    void closeDetails();
    // The number of pips the die shows in `token` (screen coordinates).
    int pips(const QRect& token) const;
    QString copiedLine(const QRect& popover);
    void shot(const QString& name) const
    {
        Screenshots::save(name, QRect(QPoint(0, 0), SessionWindows::screenSize()));
    }

    // Where the program's nodes whose name starts with `name` are on the screen.
    QList<QRect> shown(const QString& name);
    // The settings window, once it shows.
    std::optional<QRect> settingsWindow() const;

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
    PortalSettings m_portal;
    QProcess m_compositor;
};

void FunWidgetsEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")),
             "the accessibility bus (at-spi2-core) is missing: run scripts/setup");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty(),
             "xcompmgr is missing: run scripts/setup");
    // The session has no desktop portal of its own: the test's stands in for it.
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
                                QDBusConnection::ExportAllSlots),
             "the portal stand-in could not be registered");
    QVERIFY2(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")),
             "another desktop portal runs in the session");
}

void FunWidgetsEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    Mode work;
    work.id = workModeID;
    work.name = QStringLiteral("Work");
    work.symbol = QStringLiteral("pencil");
    work.tint = Tint::blue;
    work.widgets = {{DockWidget::garden, WidgetSize::medium},
                    {DockWidget::decide, WidgetSize::medium},
                    {DockWidget::daily, WidgetSize::medium}};
    seedModes(*m_pelorin, {work});
    m_portal.scheme = 2;
}

void FunWidgetsEndToEndTest::start(const QJsonObject& extraDefaults,
                                   const QProcessEnvironment& environment)
{
    // Today's focus so far: 9 minutes 57 seconds in the budget-free mode.
    QJsonObject defaults{
        {QStringLiteral("onboardingDone"), true},
        {QStringLiteral("currentModeID"), workModeID},
        {QStringLiteral("decideKind"), QStringLiteral("dice")},
        {QStringLiteral("driftBudgetDay"), DriftBudget::today(QDateTime::currentDateTime())},
        {QStringLiteral("timeInModeToday"), QJsonObject{{workModeID, 597}}}};
    for (auto it = extraDefaults.begin(); it != extraDefaults.end(); ++it)
        defaults.insert(it.key(), it.value());
    QVERIFY(m_pelorin->writeDefaults(defaults));
    SessionWindows::movePointer(QPoint(640, 300));
    QVERIFY(m_pelorin->start({}, environment));
}

void FunWidgetsEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
    if (m_compositor.state() != QProcess::NotRunning) {
        m_compositor.terminate();
        m_compositor.waitForFinished(5000);
    }
}

QList<QRect> FunWidgetsEndToEndTest::shown(const QString& name)
{
    QList<QRect> found;
    for (const AtspiTree::Node& node : m_tree->nodes(QStringLiteral("Pelorin"))) {
        if (!node.name.startsWith(name))
            continue;
        const std::optional<QRect> area = m_tree->extents(node);
        if (area && !area->isEmpty())
            found.append(*area);
    }
    return found;
}

std::optional<QRect> FunWidgetsEndToEndTest::settingsWindow() const
{
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (window.name == QStringLiteral("Pelorin Settings"))
            return Screenshots::contentArea(window);
    }
    return std::nullopt;
}

QByteArray FunWidgetsEndToEndTest::failure(const QString& what) const
{
    QString report = what;
    if (m_tree && m_pelorin->isRunning()) {
        QStringList names;
        for (const AtspiTree::Node& n : m_tree->nodes(QStringLiteral("Pelorin"), 600)) {
            if (!n.name.isEmpty())
                names.append(n.role + u' ' + n.name);
        }
        report += QStringLiteral("\nshowing: ") + names.join(QStringLiteral(" | "));
    }
    return m_pelorin->failureReport(report);
}

QImage FunWidgetsEndToEndTest::grabDock(QRect* area) const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return QImage();
    if (area)
        *area = dock->geometry;
    return Screenshots::grab(dock->geometry);
}

std::optional<QRect> FunWidgetsEndToEndTest::openDetails(const QRect& card)
{
    if (!m_pelorin->chooseShowDetails(card.center() + QPoint(0, card.height() / 4), appDeadline))
        return std::nullopt;
    if (!waitFor([&] { return details().has_value(); }))
        return std::nullopt;
    QTest::qWait(500);
    return details();
}

std::optional<QRect> FunWidgetsEndToEndTest::details() const
{
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (window.name == QStringLiteral("Details"))
            return Screenshots::contentArea(window);
    }
    return std::nullopt;
}

void FunWidgetsEndToEndTest::closeDetails()
{
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    waitFor([&] { return !details().has_value(); });
}

int FunWidgetsEndToEndTest::pips(const QRect& token) const
{
    const QImage image = Screenshots::grab(token);
    // Inside the die's body only: the white pips show through its face.
    const QRect inner = image.rect().adjusted(token.width() / 5, token.height() / 5,
                                              -token.width() / 5, -token.height() / 5);
    return countPatches(image, inner, isWhite, 3);
}

QString FunWidgetsEndToEndTest::copiedLine(const QRect& popover)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The copy button sits at the leading end of the bottom row; the arrow is below the body.
    const QPoint copy(popover.left() + 14 + 13, popover.bottom() - 7 - 14 - 13);
    PointerInput::click(copy);
    QString text;
    waitFor([&] { return !(text = clipboard->text()).isEmpty(); }, 5000);
    return text;
}

void FunWidgetsEndToEndTest::decideDailyAndGarden()
{
    start();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    // The cards: the garden found by its pot, the decide card's token by its die, the daily card
    // after it at the same pitch.
    QRect dockArea;
    QRect rim;
    QVERIFY2(waitFor([&] {
                 const QImage dock = grabDock(&dockArea);
                 rim = findPixels(dock, dock.rect(), [](QRgb p) { return near(p, rimColour); }, 20);
                 return !rim.isEmpty();
             }),
             failure("no garden card in the dock"));
    shot(QStringLiteral("fun-dock"));
    const double h = 68; // a medium dock's card height
    const int pad = 10;
    const double inner = h - 2 * pad;
    const QRect garden(dockArea.left() + rim.center().x() - pad - int(0.45 * inner),
                       dockArea.top() + rim.top() - pad - int(0.7 * inner), 170, int(h));

    // The garden at 9 minutes: a seed.
    {
        const QImage dock = grabDock();
        const QRect plant = garden.translated(-dockArea.topLeft()).adjusted(0, 0, -110, 0);
        QVERIFY2(countPixels(dock, plant, [](QRgb p) { return near(p, seedColour, 10); }) >= 4,
                 failure("the garden shows no seed at 9 minutes"));
    }

    // The die: the token at the decide card's leading end.
    const int pitch = 170 + 8;
    QRect decide = garden.translated(pitch, 0);
    const QRect token(decide.left() + pad - 2, decide.top() + int((h - 0.48 * h) / 2) - 2,
                      int(0.48 * h) + 4, int(0.48 * h) + 4);
    QCOMPARE(pips(token), 5);
    int face = 5;
    for (int roll = 0; roll < 8 && face == 5; ++roll) {
        PointerInput::click(token.center());
        // Off the card, so its tooltip doesn't come up over the die while it settles.
        PointerInput::moveTo(QPoint(token.center().x(), token.top() - 200));
        QTest::qWait(2000);
        face = pips(token);
        QVERIFY2(face >= 1 && face <= 6, failure(QStringLiteral("the die shows %1 pips").arg(face)));
    }
    shot(QStringLiteral("fun-rolled"));
    QVERIFY2(face != 5, failure("eight rolls all showed five"));

    // The decide details: the kind switched to a list, the options typed, one picked.
    std::optional<QRect> popover = openDetails(decide);
    QVERIFY2(popover, failure("the decide details did not open"));
    shot(QStringLiteral("fun-decide-details"));
    {
        // The kind picker: the last segment, "Pick one", at the end of its well.
        const QImage image = Screenshots::grab(*popover);
        const int y = 14 + 19 + 12 + 13;
        int end = 14;
        const QRgb well = image.pixel(16, y);
        for (int x = 16; x < image.width() - 14; ++x) {
            if (near(image.pixel(x, y), QColor(well), 4))
                end = x;
        }
        PointerInput::click(popover->topLeft() + QPoint(end - 25, y));
    }
    QVERIFY2(waitFor([&] { return m_pelorin->defaults().value("decideKind").toString() == "list"; }),
             failure("the kind picker did not choose the list"));
    // The details grow by the options' editor.
    QTest::qWait(800);
    popover = details();
    QVERIFY2(popover, failure("the decide details closed on choosing a kind"));
    PointerInput::click(popover->topLeft() + QPoint(120, 14 + 19 + 12 + 26 + 12 + 45));
    SessionWindows::pressKeys({QStringLiteral("ctrl+a")});
    SessionWindows::run(QStringLiteral("xdotool"), {"type", "--delay", "40", "Go"});
    SessionWindows::pressKeys({QStringLiteral("Return")});
    SessionWindows::run(QStringLiteral("xdotool"), {"type", "--delay", "40", "Tea"});
    QVERIFY2(waitFor([&] {
                 return m_pelorin->defaults().value("decideOptions").toString() == "Go\nTea";
             }),
             failure("the options typed in the details were not stored"));
    // The roll button at the trailing end of the bottom row.
    PointerInput::click(QPoint(popover->right() - 14 - 20, popover->bottom() - 7 - 14 - 13));
    QTest::qWait(1500);
    shot(QStringLiteral("fun-picked"));
    {
        // The outcome, at the leading end of the bottom row: a short word of the list, not the
        // "Add options" of an empty one.
        const QImage image = Screenshots::grab(*popover);
        const QRgb fill = image.pixel(6, image.height() / 2);
        const QRect row(14, image.height() - 7 - 14 - 34, 150, 34);
        const QRect ink = findPixels(image, row, [&](QRgb p) {
            return qAbs(qGray(p) - qGray(fill)) > 90;
        }, 10);
        QFont font;
        font.setPixelSize(26);
        font.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(font);
        QVERIFY2(!ink.isEmpty() && ink.width() < metrics.horizontalAdvance("Add options") * 0.6,
                 failure(QStringLiteral("the outcome is %1 wide").arg(ink.width())));
    }
    closeDetails();

    // The daily line: copied as today's, then one further on after "Another".
    const QRect daily = decide.translated(pitch, 0);
    popover = openDetails(daily);
    QVERIFY2(popover, failure("the daily details did not open"));
    shot(QStringLiteral("fun-daily-details"));
    const QList<DailyLine::Line> words = DailyLine::lines(DailyLine::Kind::word);
    const int day = DailyLine::dayNumber(QDateTime::currentDateTime());
    const auto joined = [](const DailyLine::Line& line) {
        return line.text + QStringLiteral(" \u2014 ") + line.detail.value_or(QString());
    };
    QCOMPARE(copiedLine(*popover), joined(words.at(int((7 * qint64(day)) % 41))));
    PointerInput::click(QPoint(popover->right() - 14 - 20, popover->bottom() - 7 - 14 - 13));
    QTest::qWait(800);
    QCOMPARE(copiedLine(*popover), joined(words.at(int((7 * qint64(day) + 1) % 41))));
    closeDetails();

    // The garden: the budget's next ticks bring it past ten minutes, a sprout with leaves.
    QVERIFY2(waitFor([&] {
                 const QImage dock = grabDock();
                 const QRect plant = garden.translated(-dockArea.topLeft()).adjusted(0, 0, -110, 0);
                 return countPixels(dock, plant, [](QRgb p) { return near(p, seedColour, 10); }) == 0
                     && countPixels(dock, plant, isGreen) >= 15;
             }),
             failure("the garden did not sprout after ten minutes of focus"));
    shot(QStringLiteral("fun-sprout"));
}

void FunWidgetsEndToEndTest::theCardsShowInEveryPlace_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("composited");
    QTest::newRow("dark") << true << false;
    QTest::newRow("light, composited") << false << true;
    QTest::newRow("dark, composited") << true << true;
}

void FunWidgetsEndToEndTest::theCardsShowInEveryPlace()
{
    QFETCH(bool, dark);
    QFETCH(bool, composited);
    const QString row = QString::fromUtf8(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-"));
    m_portal.scheme = dark ? 1 : 2;
    if (composited) {
        m_compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(m_compositor.waitForStarted());
        QTest::qWait(500);
    }
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The accessibility bus runs before the program starts: the program finds it and no other.
    QVERIFY2(!AtspiTree::busAddress(QDBusConnection::sessionBus()).isEmpty(),
             "the accessibility bus didn't come up");
    const QJsonArray placed{QStringLiteral("garden:large"), QStringLiteral("decide:large"),
                            QStringLiteral("daily:large")};
    // Twenty minutes of focus: a sprout that stays one while the test runs.
    start({{QStringLiteral("timeInModeToday"), QJsonObject{{workModeID, 1200}}},
           {QStringLiteral("dockPosition"), QStringLiteral("left")},
           {QStringLiteral("desktopWidgets"), QJsonObject{{workModeID, placed}}}},
          environment);
    if (QTest::currentTestFailed())
        return;
    m_tree = std::make_unique<AtspiTree>(QDBusConnection::sessionBus());
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");

    // Each card tells its content twice: small in the side dock, large on the desktop.
    const QList<DailyLine::Line> words = DailyLine::lines(DailyLine::Kind::word);
    const DailyLine::Line& word =
        words.at(int((7 * qint64(DailyLine::dayNumber(QDateTime::currentDateTime()))) % 41));
    const QString daily = word.text + QStringLiteral(" \u2014 ") + word.detail.value_or(QString());
    // (the garden's minutes go on counting)
    const QStringList cards{QStringLiteral("Sprout \u00b7 2"),
                            QStringLiteral("Dice: click to roll"), daily};
    const QSize screen = SessionWindows::screenSize();
    QList<QRect> docked;
    for (const QString& card : cards) {
        // The dock's card along the left edge, narrower than the desktop's in the screen's right
        // half.
        QList<QRect> places;
        const auto inPlace = [&] {
            places = shown(card);
            std::sort(places.begin(), places.end(),
                      [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
            return places.size() == 2 && places.first().right() < 200
                && places.first().width() < places.last().width()
                && places.last().left() > screen.width() / 2;
        };
        QVERIFY2(waitFor(inPlace), failure(QStringLiteral("\"%1\" shows at %2")
                                               .arg(card, describe(places))));
        docked.append(places.first());
    }
    QTest::qWait(1500); // the entrances
    const QRect whole(QPoint(0, 0), screen);
    Screenshots::save(QStringLiteral("fun-places-") + row, whole);

    // Each card's details open from the side dock, beside it, with what only they show: the
    // garden's potted plant, the decide details' roll button, the daily details' copy button.
    const QStringList names{QStringLiteral("garden"), QStringLiteral("decide"),
                            QStringLiteral("daily")};
    const QStringList buttons{QString(), QStringLiteral("Roll"), QStringLiteral("Copy")};
    for (int i = 0; i < cards.size(); ++i) {
        const std::optional<QRect> popover = openDetails(docked.at(i));
        QVERIFY2(popover, failure(QStringLiteral("the %1 details did not open").arg(names.at(i))));
        Screenshots::save(QStringLiteral("fun-details-%1-%2").arg(names.at(i), row), whole);
        QVERIFY2(popover->left() > docked.at(i).right(),
                 failure(QStringLiteral("the %1 details cover the dock").arg(names.at(i))));
        if (buttons.at(i).isEmpty()) {
            const QImage image = Screenshots::grab(*popover);
            QVERIFY2(countPixels(image, image.rect(), [](QRgb p) { return near(p, rimColour); }) >= 20,
                     failure(QStringLiteral("the %1 details show no plant").arg(names.at(i))));
        } else {
            QList<QRect> inside;
            QVERIFY2(waitFor([&] {
                         inside = shown(buttons.at(i));
                         return std::any_of(inside.begin(), inside.end(),
                                            [&](const QRect& r) { return popover->contains(r); });
                     }),
                     failure(QStringLiteral("the %1 details (%2) show no \"%3\" (at %4)")
                                 .arg(names.at(i), describe({*popover}), buttons.at(i),
                                      describe(inside))));
        }
        closeDetails();
    }

    // The gallery, opened from a card's menu, shows the three as live previews.
    QVERIFY2(m_pelorin->openCardMenu(docked.first().center(), appDeadline),
             failure("the card's menu did not open"));
    SessionWindows::pressKeys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                               QStringLiteral("Down"), QStringLiteral("Return")});
    std::optional<QRect> settings;
    QVERIFY2(waitFor([&] { return (settings = settingsWindow()).has_value(); }),
             failure("the gallery did not open from the card's menu"));
    QTest::qWait(1500); // the page's entrance
    // Down the page until the fun kinds' row is in sight.
    QList<QRect> title;
    for (int turn = 0; turn < 30; ++turn) {
        title = shown(QStringLiteral("Daily Line"));
        if (!title.isEmpty() && title.first().bottom() < settings->bottom() - 40)
            break;
        SessionWindows::movePointer(settings->center() + QPoint(100, 0));
        SessionWindows::run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("5")});
        QTest::qWait(150);
    }
    QTest::qWait(800);
    for (const QString& card : cards) {
        QVERIFY2(waitFor([&] {
                     const QList<QRect> places = shown(card);
                     return std::any_of(places.begin(), places.end(),
                                        [&](const QRect& r) { return settings->contains(r); });
                 }),
                 failure(QStringLiteral("the gallery shows no preview of \"%1\"").arg(card)));
    }
    Screenshots::save(QStringLiteral("fun-gallery-") + row, whole);
}

QTEST_MAIN(FunWidgetsEndToEndTest)
#include "FunWidgetsEndToEndTest.moc"
