// The permissions and about pages as the user meets them: the real program in the headless
// session, started with "--settings-page" and a page name, opens its settings window on that
// page, which draws its rows (found by the colours of their symbols). A name of another case
// opens no window.

#include "Support/PelorinProcess.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

constexpr int appDeadline = 30000; // ms; a start of the program on a slow machine
const QString settingsTitle = QStringLiteral("Pelorin Settings");

QRgb rgbF(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue)).rgb();
}

QImage grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `colour` the image holds, give or take a few steps in each channel: a thin
// symbol (the checklist) has only a handful of pixels its edges leave exactly in its colour.
int count(const QImage& image, QRgb colour)
{
    constexpr int steps = 12;
    const auto near = [](int a, int b) { return std::abs(a - b) <= steps; };
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            found += near(qRed(pixel), qRed(colour)) && near(qGreen(pixel), qGreen(colour))
                    && near(qBlue(pixel), qBlue(colour))
                ? 1
                : 0;
        }
    }
    return found;
}

} // namespace

class PermissionsAboutEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup() { m_pelorin.reset(); }
    void pageOpensWithItsRows_data();
    void pageOpensWithItsRows();
    void aNameOfAnotherCaseOpensNothing();

private:
    bool start(const QString& page);
    std::optional<SessionWindows::Window> settingsWindow() const;
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void PermissionsAboutEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({}))
        return;
}

bool PermissionsAboutEndToEndTest::start(const QString& page)
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    return m_pelorin->isValid()
        && m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true}})
        && m_pelorin->start({QStringLiteral("--settings-page"), page})
        && m_pelorin->waitWhileRunning([&] { return m_pelorin->dock().has_value(); }, appDeadline);
}

std::optional<SessionWindows::Window> PermissionsAboutEndToEndTest::settingsWindow() const
{
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (window.name == settingsTitle)
            return window;
    }
    return std::nullopt;
}

void PermissionsAboutEndToEndTest::pageOpensWithItsRows_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<QRgb>>("symbols");
    // The tints of the rows' symbols, top to bottom.
    QTest::newRow("permissions") << QStringLiteral("permissions")
                                 << QList<QRgb>{rgbF(0.24, 0.52, 0.98), rgbF(1.0, 0.42, 0.36),
                                                rgbF(0.55, 0.36, 0.96), rgbF(1.0, 0.33, 0.33),
                                                rgbF(0.1, 0.5, 1.0),    rgbF(0.16, 0.71, 0.75)};
    QTest::newRow("about") << QStringLiteral("about")
                           << QList<QRgb>{rgbF(0.24, 0.52, 0.98), rgbF(0.2, 0.75, 0.38),
                                          rgbF(0.98, 0.36, 0.32)};
}

void PermissionsAboutEndToEndTest::pageOpensWithItsRows()
{
    QFETCH(QString, page);
    QFETCH(QList<QRgb>, symbols);
    QVERIFY2(start(page), failure(QStringLiteral("no dock came up")));
    std::optional<SessionWindows::Window> window;
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return (window = settingsWindow()).has_value(); },
                                         appDeadline),
             failure(QStringLiteral("the settings window did not open")));

    // Every row's symbol is drawn once the page has come in.
    QStringList missing;
    const bool drawn = m_pelorin->waitWhileRunning(
        [&] {
            const QImage image = grab(window->geometry);
            missing.clear();
            for (QRgb colour : symbols) {
                if (count(image, colour) < 8)
                    missing.append(QColor(colour).name());
            }
            return missing.isEmpty();
        },
        appDeadline);
    const QString shots = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        grab(window->geometry).save(shots + QLatin1Char('/') + page + QStringLiteral(".png"));
    QVERIFY2(drawn,
             failure(QStringLiteral("symbols not drawn: ") + missing.join(QLatin1Char(' '))));
}

void PermissionsAboutEndToEndTest::aNameOfAnotherCaseOpensNothing()
{
    QVERIFY2(start(QStringLiteral("About")), failure(QStringLiteral("no dock came up")));
    QTest::qWait(1500);
    QVERIFY2(!settingsWindow(), failure(QStringLiteral("a settings window opened")));
}

QTEST_MAIN(PermissionsAboutEndToEndTest)
#include "PermissionsAboutEndToEndTest.moc"
