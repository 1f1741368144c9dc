// The fun widgets as the user meets them: the real program in the headless session with the
// garden, decide and daily cards in the current mode's dock. A click on the decide card rolls the
// die and its face shows the number; the decide details switch to a list, take the user's options
// and pick one of them; the daily details copy the day's line to the clipboard, and "Another"
// moves on by one; the garden, seeded a few seconds short of ten focus minutes, turns from a seed
// into a sprout as the drift budget counts the real time.

#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Widgets/DailyLine.h"

#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QClipboard>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QTest>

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

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 225 && qGreen(pixel) > 225 && qBlue(pixel) > 225;
}

bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > qRed(pixel) + 45 && qGreen(pixel) > qBlue(pixel) + 45;
}

} // namespace

class FunWidgetsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void decideDailyAndGarden();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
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

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void FunWidgetsEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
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
    ModeStore store(false, m_pelorin->applicationSupport(QStringLiteral("Modes.store")));
    store.save({work});
    store.flush();
    // Today's focus so far: 9 minutes 57 seconds in the budget-free mode.
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true},
         {QStringLiteral("currentModeID"), workModeID},
         {QStringLiteral("decideKind"), QStringLiteral("dice")},
         {QStringLiteral("driftBudgetDay"), DriftBudget::today(QDateTime::currentDateTime())},
         {QStringLiteral("timeInModeToday"), QJsonObject{{workModeID, 597}}}}));
    SessionWindows::movePointer(QPoint(640, 300));
    QVERIFY(m_pelorin->start());
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
}

void FunWidgetsEndToEndTest::cleanup()
{
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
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
    PointerInput::click(card.center() + QPoint(0, card.height() / 4), 3);
    QTest::qWait(600);
    SessionWindows::pressKeys({QStringLiteral("Down"), QStringLiteral("Return")});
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

QTEST_MAIN(FunWidgetsEndToEndTest)
#include "FunWidgetsEndToEndTest.moc"
