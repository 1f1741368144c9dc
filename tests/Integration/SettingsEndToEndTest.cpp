// The settings window as the user meets it: the real program in the headless session, opened on
// a page by its launch argument, then every page reached by clicking its row in the sidebar.
// Which page shows is read from the program's settings log; where a row is, from the colour of
// its symbol. With PELORIN_SCREENSHOT_DIR set, every page is saved there as a picture at the
// window's first size.

#include "Pelorin/Models/Mode.h"
#include "Pelorin/UI/Kit/SettingsPane.h"

#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString windowTitle = QStringLiteral("Pelorin Settings");
// The sidebar: 224 wide; its rows start under a header of 76 (the mark ends at 62).
constexpr int sidebarWidth = 224;
constexpr int headerHeight = 66;

// The pixels of exactly `colour` in `area`, in bands split where no such pixel lies for more
// than a row's gap; the bands' bounding boxes in screen coordinates, top to bottom.
QList<QRect> colourBands(const QRect& area, QRgb colour)
{
    const QImage image = Screenshots::grab(area);
    QList<QRect> bands;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) != (colour & 0xFFFFFF))
                continue;
            const QRect pixel(x + area.x(), y + area.y(), 1, 1);
            if (!bands.isEmpty() && pixel.top() - bands.last().bottom() <= 8)
                bands.last() |= pixel;
            else
                bands.append(pixel);
        }
    }
    return bands;
}

} // namespace

class SettingsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theLaunchArgumentOpensItsPage_data();
    void theLaunchArgumentOpensItsPage();
    void otherNamesOpenNothing_data();
    void otherNamesOpenNothing();
    void everyPageOpensFromTheSidebar();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    bool startPelorin(const QStringList& arguments);
    // How often the log says `line`.
    int logged(const QString& line) const;
    // The settings window's content on the screen; nothing while it is not open.
    std::optional<QRect> settingsWindow() const;

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void SettingsEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xwininfo"}))
        return;
}

void SettingsEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    // Teal: a colour no pane's row uses, so that the header's accent is never taken for a row.
    Mode work;
    work.id = QStringLiteral("e2e-work");
    work.name = QStringLiteral("Work");
    work.symbol = QStringLiteral("pencil");
    work.tint = Tint::teal;
    seedModes(*m_pelorin, {work});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), work.id}}));
}

void SettingsEndToEndTest::cleanup()
{
    m_pelorin.reset();
}

bool SettingsEndToEndTest::startPelorin(const QStringList& arguments)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("app.pelorin.Pelorin.Settings.debug=true"));
    return m_pelorin->start(arguments, environment)
        && waitFor([&] { return m_pelorin->dock().has_value(); }, 30000);
}

int SettingsEndToEndTest::logged(const QString& line) const
{
    return int(m_pelorin->log(1 << 20).count(line));
}

std::optional<QRect> SettingsEndToEndTest::settingsWindow() const
{
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (window.name == windowTitle)
            return Screenshots::contentArea(window);
    }
    return std::nullopt;
}

void SettingsEndToEndTest::theLaunchArgumentOpensItsPage_data()
{
    QTest::addColumn<QString>("name");
    for (SettingsPane pane : SettingsPane::allCases())
        QTest::newRow(qPrintable(pane.rawValue())) << pane.rawValue();
}

void SettingsEndToEndTest::theLaunchArgumentOpensItsPage()
{
    QFETCH(QString, name);
    QVERIFY2(startPelorin({QStringLiteral("--settings-page"), name}), failure("no dock came up"));
    QVERIFY2(waitFor([&] { return settingsWindow().has_value(); }),
             failure("the settings window did not open"));
    QVERIFY2(waitFor([&] { return logged(QStringLiteral("page settled: ") + name) == 1; }),
             failure("the page did not show"));
    const QRect window = *settingsWindow();
    QCOMPARE(window.size(), QSize(940, 700));
    // Only that page was made.
    QCOMPARE(logged(QStringLiteral("page shown: ")), 1);
}

void SettingsEndToEndTest::otherNamesOpenNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("capitalised") << QStringList{QStringLiteral("--settings-page"),
                                                QStringLiteral("About")};
    QTest::newRow("unknown") << QStringList{QStringLiteral("--settings-page"),
                                            QStringLiteral("sounds")};
    QTest::newRow("empty") << QStringList{QStringLiteral("--settings-page"), QString()};
    QTest::newRow("no name") << QStringList{QStringLiteral("--settings-page")};
}

void SettingsEndToEndTest::otherNamesOpenNothing()
{
    QFETCH(QStringList, arguments);
    QVERIFY2(startPelorin(arguments), failure("no dock came up"));
    // The dock is up, so start-up has read its arguments; give a window time to map anyway.
    QTest::qWait(1500);
    QVERIFY2(!settingsWindow(), failure("a settings window opened"));
    QCOMPARE(logged(QStringLiteral("page shown: ")), 0);
}

void SettingsEndToEndTest::everyPageOpensFromTheSidebar()
{
    // Opened on the last page, so that the first row's symbol shows in its colour.
    QVERIFY2(startPelorin({QStringLiteral("--settings-page"), QStringLiteral("about")}),
             failure("no dock came up"));
    QVERIFY2(waitFor([&] { return logged(QStringLiteral("page settled: about")) == 1; }),
             failure("the settings window did not open on About"));
    const QRect window = *settingsWindow();
    Screenshots::save(QStringLiteral("settings-opened-about"), window);
    const QRect sidebar(window.left(), window.top() + headerHeight, sidebarWidth,
                        window.height() - headerHeight);

    for (SettingsPane pane : SettingsPane::allCases()) {
        const QString name = pane.rawValue();
        // A row's symbol is drawn in the pane's colour until the row is selected; the two grey
        // panes are the first row and the last.
        QList<QRect> symbols;
        QVERIFY2(
            waitFor([&] { return !(symbols = colourBands(sidebar, pane.tint().rgb())).isEmpty(); }),
            failure(QStringLiteral("no row in the colour of ") + name));
        const QRect symbol = pane == SettingsPane::about ? symbols.last() : symbols.first();
        const int before = logged(QStringLiteral("page settled: ") + name);
        PointerInput::click(symbol.center());
        QVERIFY2(waitFor([&] { return logged(QStringLiteral("page settled: ") + name) > before; }),
                 failure(QStringLiteral("clicking its row did not show ") + name));
        Screenshots::save(QStringLiteral("settings-") + name, window);
    }
    // One page for every click, and none made twice for one.
    QCOMPARE(logged(QStringLiteral("page shown: ")), 1 + int(SettingsPane::allCases().size()));
}

QTEST_MAIN(SettingsEndToEndTest)
#include "SettingsEndToEndTest.moc"
