// The photo widget as the user meets it: the real program in the headless session, its current
// mode holding a photo card on the desktop and in the dock, over a folder of three generated
// pictures named in the settings: a plain green one, a photograph stored sideways with an
// orientation tag (upright it is red above blue), and a JPEG cut off before its picture. The card
// shows the sideways one upright, a click moves to the next picture, and the broken file never
// shows: the card goes from one good picture to the other.

#include "Pelorin/Models/Mode.h"
#include "Support/PelorinProcess.h"
#include "Support/PictureFiles.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString modeID = QStringLiteral("e2e-photos");
// The desktop's card: medium, 240 by 96, at the top right corner of the screen, 24 from its edges.
constexpr int cardWidth = 240;
constexpr int cardHeight = 96;

Mode photos()
{
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Photos");
    mode.symbol = QStringLiteral("photo.fill");
    mode.tint = Tint::teal;
    mode.widgets = {{DockWidget::photo, WidgetSize::large}};
    return mode;
}

enum class Shown { green, upright, other };

// The average colour of a part of `image`.
QColor average(const QImage& image, const QRect& area)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            r += qRed(pixel);
            g += qGreen(pixel);
            b += qBlue(pixel);
            ++n;
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

bool mostly(const QColor& colour, int channel)
{
    const int values[] = {colour.red(), colour.green(), colour.blue()};
    for (int other = 0; other < 3; ++other) {
        if (other != channel && values[channel] < values[other] + 80)
            return false;
    }
    return true;
}

// What the card shows, judged on its right side (away from the name at the bottom left): the
// green picture, the turned one upright (red at the top, blue at the bottom), or anything else.
Shown judge(const QImage& card)
{
    const int w = card.width(), h = card.height();
    const QColor top = average(card, QRect(w * 6 / 10, h / 8, w / 4, h / 5));
    const QColor bottom = average(card, QRect(w * 6 / 10, h * 5 / 8, w / 4, h / 5));
    if (mostly(top, 1) && mostly(bottom, 1))
        return Shown::green;
    if (mostly(top, 0) && mostly(bottom, 2))
        return Shown::upright;
    return Shown::other;
}

const char* nameOf(Shown shown)
{
    switch (shown) {
    case Shown::green:
        return "the green picture";
    case Shown::upright:
        return "the turned picture upright";
    case Shown::other:
        break;
    }
    return "something else";
}

} // namespace

class PhotoFrameEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void showsTheFolderUprightAndSkipsTheBrokenFile();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const { return m_pelorin->failureReport(what); }
    QRect card() const;
    QImage grab() const;
    // Waits until the card has shown the same thing for a while (a cross-fade is over).
    Shown settled();

    std::unique_ptr<PelorinProcess> m_pelorin;
};

void PhotoFrameEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
}

void PhotoFrameEndToEndTest::cleanup()
{
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
}

QRect PhotoFrameEndToEndTest::card() const
{
    const QSize screen = SessionWindows::screenSize();
    return QRect(screen.width() - 24 - cardWidth, 24, cardWidth, cardHeight);
}

QImage PhotoFrameEndToEndTest::grab() const
{
    // Inside the card's rounded corners.
    const QRect area = card().adjusted(8, 8, -8, -8);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

Shown PhotoFrameEndToEndTest::settled()
{
    Shown last = judge(grab());
    int steady = 0;
    waitFor([&] {
        const Shown now = judge(grab());
        steady = now == last ? steady + 1 : 0;
        last = now;
        return steady >= 4;
    });
    return last;
}

void PhotoFrameEndToEndTest::showsTheFolderUprightAndSkipsTheBrokenFile()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());

    const QString folder = m_pelorin->path(QStringLiteral("Pictures/Frame"));
    QVERIFY(QDir().mkpath(folder));
    const QImage green = PictureFiles::halves(240, 160, Qt::green, Qt::green, true);
    QVERIFY(green.save(QDir(folder).filePath(QStringLiteral("meadow.png")), "PNG"));
    // Stored red left and blue right, tagged to be turned a quarter clockwise: upright, red on top.
    QVERIFY(PictureFiles::writeJpeg(QDir(folder).filePath(QStringLiteral("upright.jpg")),
                                    PictureFiles::halves(400, 200, Qt::red, Qt::blue, true), 6));
    QVERIFY(PictureFiles::writeJpeg(QDir(folder).filePath(QStringLiteral("broken.jpg")), green));
    {
        QFile broken(QDir(folder).filePath(QStringLiteral("broken.jpg")));
        QVERIFY(broken.open(QIODevice::ReadWrite));
        QVERIFY(broken.resize(100));
    }

    const Mode mode = photos();
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true},
         {QStringLiteral("currentModeID"), modeID},
         {QStringLiteral("photoFrameFolder"), folder},
         {QStringLiteral("desktopWidgets"),
          QJsonObject{{modeID, QJsonArray{QStringLiteral("photo:medium")}}}}}));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start());
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));

    // A good picture shows by itself.
    QVERIFY2(waitFor([&] { return judge(grab()) != Shown::other; }),
             failure("the card shows no picture of the folder"));
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    Screenshots::save(QStringLiteral("photo-frame"), screen);

    // Each click shows the other good picture: the broken one is dropped when its turn comes.
    QList<Shown> seen{settled()};
    for (int click = 0; click < 3; ++click) {
        PointerInput::click(card().center());
        SessionWindows::movePointer(QPoint(10, 10));
        QVERIFY2(waitFor([&] {
                     const Shown now = judge(grab());
                     return now != Shown::other && now != seen.last();
                 }),
                 failure(QStringLiteral("click %1 didn't move on from %2")
                             .arg(click + 1)
                             .arg(QLatin1String(nameOf(seen.last())))));
        const Shown now = settled();
        QVERIFY2(now != Shown::other, failure(QStringLiteral("after click %1 the card shows %2")
                                                  .arg(click + 1)
                                                  .arg(QLatin1String(nameOf(now)))));
        seen.append(now);
    }
    QVERIFY(seen.contains(Shown::upright));
    QVERIFY(seen.contains(Shown::green));
    Screenshots::save(QStringLiteral("photo-frame-next"), screen);
}

QTEST_MAIN(PhotoFrameEndToEndTest)
#include "PhotoFrameEndToEndTest.moc"
