// The general settings page as the user meets it: the real program in the headless session with
// two modes, opened on the general page. Choosing Ctrl+1–9 for "Switch modes" makes Ctrl+2 switch
// modes, also after a restart; while the focus recorder listens a mode key switches nothing; a
// recorded focus key toggles focus. The page's rows are found on the screen by their badges'
// colours.

#include "Pelorin/Models/Mode.h"

#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString workModeID = QStringLiteral("e2e-work");
const QString playModeID = QStringLiteral("e2e-play");

// The rows' badges: their tint at 0.14 on the white card.
QRgb badge(double r, double g, double b)
{
    const auto mix = [](double c) { return int(255 * (0.86 + 0.14 * c) + 0.5); };
    return qRgb(mix(r), mix(g), mix(b));
}
const QRgb switchModesBadge = badge(0.24, 0.52, 0.98);
const QRgb focusBadge = badge(0.60, 0.42, 0.95);

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2
        && qAbs(qBlue(a) - qBlue(b)) <= 2;
}

// The centres (screen coordinates) of the blobs of `colour` in `area`, top to bottom: rows of it
// more than 12 apart start a new blob.
QList<QPoint> blobs(const QRect& area, QRgb colour)
{
    const QImage image = Screenshots::grab(area);
    QList<QRect> found;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRect row;
        for (int x = 0; x < image.width(); ++x) {
            if (near(line[x], colour))
                row |= QRect(x, y, 1, 1);
        }
        if (row.width() < 6)
            continue;
        if (!found.isEmpty() && y - found.last().bottom() <= 12)
            found.last() |= row;
        else
            found.append(row);
    }
    QList<QPoint> centres;
    for (const QRect& blob : std::as_const(found)) {
        if (blob.height() >= 10)
            centres.append(blob.center() + area.topLeft());
    }
    return centres;
}

// The right edge (screen x) of the white card that holds the point: the last white pixel on its
// line.
int cardRight(const QRect& window, QPoint inside)
{
    const QImage image = Screenshots::grab(QRect(inside.x(), inside.y(), window.right() - inside.x(), 1));
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        if ((image.pixel(x, 0) & 0xFFFFFF) == 0xFFFFFF)
            right = x;
    }
    return right < 0 ? -1 : inside.x() + right;
}

} // namespace

class GeneralPageEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void hotKeysFollowThePage();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    bool startPelorin();
    // The settings window's content on the screen, once it shows; empty when it doesn't.
    QRect settingsWindow() const;
    QString currentMode() const
    {
        return m_pelorin->defaults().value(QStringLiteral("currentModeID")).toString();
    }
    static void press(const QString& keys) { SessionWindows::pressKeys({keys}); }
    static void shot(const QString& name);

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void GeneralPageEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop", "xwininfo"}))
        return;
}

void GeneralPageEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    Mode work;
    work.id = workModeID;
    work.name = QStringLiteral("Work");
    work.symbol = QStringLiteral("pencil");
    work.tint = Tint::blue;
    Mode play;
    play.id = playModeID;
    play.name = QStringLiteral("Play");
    play.symbol = QStringLiteral("gamecontroller");
    play.tint = Tint::green;
    seedModes(*m_pelorin, {work, play});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), workModeID}}));
}

void GeneralPageEndToEndTest::cleanup()
{
    m_pelorin.reset();
}

bool GeneralPageEndToEndTest::startPelorin()
{
    return m_pelorin->start({QStringLiteral("--settings-page"), QStringLiteral("general")})
        && waitFor([&] { return m_pelorin->dock().has_value(); }, 30000);
}

QRect GeneralPageEndToEndTest::settingsWindow() const
{
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (window.name != QLatin1String("Pelorin Settings"))
            continue;
        return Screenshots::contentArea(window);
    }
    return QRect();
}

void GeneralPageEndToEndTest::shot(const QString& name)
{
    Screenshots::save(name, QRect(QPoint(0, 0), SessionWindows::screenSize()));
}

void GeneralPageEndToEndTest::hotKeysFollowThePage()
{
    QVERIFY2(startPelorin(), failure("no dock came up"));
    QRect window;
    QVERIFY2(waitFor([&] { return !(window = settingsWindow()).isEmpty(); }),
             failure("the settings window did not open on the general page"));
    // The page's rows, right of the sidebar, once the entrance has settled.
    const QRect page = window.adjusted(240, 0, 0, 0);
    QList<QPoint> modes;
    QList<QPoint> focus;
    QVERIFY2(waitFor([&] {
                 modes = blobs(page, switchModesBadge);
                 focus = blobs(page, focusBadge);
                 return modes.size() == 1 && focus.size() == 2;
             }),
             failure("the general page's rows were not found"));
    QTest::qWait(800);
    modes = blobs(page, switchModesBadge);
    focus = blobs(page, focusBadge);
    shot(QStringLiteral("general-opened"));
    const int right = cardRight(window, modes.first());
    QVERIFY2(right > modes.first().x(), failure("the shortcuts card was not found"));

    // The mode keys start as Super+Alt: Ctrl+2 switches nothing.
    press(QStringLiteral("ctrl+2"));
    QTest::qWait(500);
    QCOMPARE(currentMode(), workModeID);

    // "Switch modes": Ctrl+1–9, the menu's second entry.
    PointerInput::click(QPoint(right - 16 - 30, modes.first().y()));
    QTest::qWait(500);
    shot(QStringLiteral("general-picker"));
    SessionWindows::pressKeys(
        {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    QVERIFY2(waitFor([&] {
                 return m_pelorin->defaults().value(QStringLiteral("modeModifiers")).toInt()
                     == 0x1000;
             }),
             failure("choosing Ctrl+1–9 was not stored"));
    press(QStringLiteral("ctrl+2"));
    QVERIFY2(waitFor([&] { return currentMode() == playModeID; }),
             failure("Ctrl+2 did not switch modes"));

    // While the focus recorder listens a mode key goes to it, not to the modes.
    // The capsule ends the row (the standard key is set, so no arrow follows it).
    const QPoint recorder(right - 16 - 40, focus.last().y());
    PointerInput::click(recorder);
    QTest::qWait(500);
    shot(QStringLiteral("general-recording"));
    press(QStringLiteral("ctrl+1"));
    QTest::qWait(800);
    QCOMPARE(currentMode(), playModeID);
    // A focus key: stored, and the hot keys are back.
    press(QStringLiteral("ctrl+alt+g"));
    QVERIFY2(waitFor([&] {
                 // Kept as its JSON text, whatever wraps it.
                 const QJsonObject stored = m_pelorin->defaults();
                 return QJsonDocument(stored.value(QStringLiteral("focusShortcut")).toObject())
                     .toJson(QJsonDocument::Compact)
                     .contains(R"("key":"G")");
             }),
             failure("the recorded focus key was not stored"));
    shot(QStringLiteral("general-recorded"));
    press(QStringLiteral("ctrl+1"));
    QVERIFY2(waitFor([&] { return currentMode() == workModeID; }),
             failure("the mode keys did not come back after recording"));
    press(QStringLiteral("ctrl+alt+g"));
    QVERIFY2(
        waitFor([&] { return m_pelorin->defaults().value(QStringLiteral("focusOn")).toBool(); }),
        failure("the recorded focus key did not start focus"));
    press(QStringLiteral("ctrl+alt+g"));
    QVERIFY2(
        waitFor([&] { return !m_pelorin->defaults().value(QStringLiteral("focusOn")).toBool(); }),
        failure("the recorded focus key did not stop focus"));

    // After a restart the chosen keys still hold.
    m_pelorin->stop();
    QVERIFY2(startPelorin(), failure("no dock came up after the restart"));
    QTest::qWait(1000);
    press(QStringLiteral("ctrl+2"));
    QVERIFY2(waitFor([&] { return currentMode() == playModeID; }),
             failure("Ctrl+2 did not switch modes after the restart"));
}

QTEST_MAIN(GeneralPageEndToEndTest)
#include "GeneralPageEndToEndTest.moc"
