// The program on a desktop whose accessibility switch someone else has turned on, with a screen
// reader listening on the accessibility bus: the real program in the headless session, on a
// session bus of the test's own where no desktop portal answers (so the folder chooser is the one
// Qt Quick draws), its accessibility on through the switch alone. Its current mode shows a photo
// card without a folder on the desktop; another mode has a word-count card, which wants the switch
// on too.
// - "Pick a folder" opens the chooser; Cancel closes it, and the program lives on. The chooser
//   opens again, the folder is chosen and "Show These" accepted: the program lives on, and the
//   card shows the folder's picture.
// - The switch was someone else's: it is still on once the program has quit.

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PictureFiles.h"
#include "Support/PointerInput.h"
#include "Support/PrivateSessionBus.h"
#include "Support/Screenshots.h"
#include "Support/SeededModes.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString application = QStringLiteral("Pelorin");
const QString photosID = QStringLiteral("e2e-photos");
const QString wordsID = QStringLiteral("e2e-words");
const QString chooserTitle = QStringLiteral("Pick a folder of pictures for the Photo Frame");
const QString busName = QStringLiteral("reader-e2e");
const QString readerName = QStringLiteral("reader-e2e-listener");
// The desktop's photo card: medium, 240 by 96, at the top right corner, 24 from the edges.
constexpr int cardWidth = 240;
constexpr int cardHeight = 96;

QDBusConnection bus()
{
    return QDBusConnection(busName);
}

QDBusMessage statusCall(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), method);
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    return call;
}

// The session's accessibility switch; none when the bus's launcher doesn't answer.
std::optional<bool> accessibilitySwitch()
{
    const QDBusMessage reply = bus().call(statusCall(QStringLiteral("Get")), QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool turnSwitchOn()
{
    QDBusMessage set = statusCall(QStringLiteral("Set"));
    set << QVariant::fromValue(QDBusVariant(true));
    return bus().call(set, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

QRect photoCard()
{
    const QSize screen = SessionWindows::screenSize();
    return QRect(screen.width() - 24 - cardWidth, 24, cardWidth, cardHeight);
}

// Whether the card's right side, away from its name, shows the green picture.
bool cardShowsGreen()
{
    const QRect card = photoCard();
    const QImage image = Screenshots::grab(
        QRect(card.x() + card.width() * 6 / 10, card.y() + 16, card.width() / 4, card.height() - 32));
    if (image.isNull())
        return false;
    qint64 r = 0, g = 0, b = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            r += qRed(pixel);
            g += qGreen(pixel);
            b += qBlue(pixel);
        }
    }
    const qint64 n = qint64(image.width()) * image.height();
    return g / n > r / n + 80 && g / n > b / n + 80;
}

} // namespace

class ScreenReaderEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void folderChooserClosesAndIsChosenFrom();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const
    {
        return m_pelorin->failureReport(what, m_tree.get(), application);
    }
    // The chooser's window, while it shows.
    std::optional<SessionWindows::Window> chooser() const;
    // Waits for a node named `name` lying in what `area` gives (screen coordinates) and clicks
    // it; false when none came.
    bool clickNode(const QString& name, const std::function<std::optional<QRect>()>& area);
    bool clickInChooser(const QString& name)
    {
        return clickNode(name, [this]() -> std::optional<QRect> {
            if (const std::optional<SessionWindows::Window> window = chooser())
                return window->geometry;
            return std::nullopt;
        });
    }

    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
};

void ScreenReaderEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "dbus-daemon", "/usr/libexec/at-spi-bus-launcher"}))
        return;
}

void ScreenReaderEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
    QDBusConnection::disconnectFromBus(readerName);
    QDBusConnection::disconnectFromBus(busName);
    m_bus.reset();
}

std::optional<SessionWindows::Window> ScreenReaderEndToEndTest::chooser() const
{
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (window.name == chooserTitle)
            return window;
    }
    return std::nullopt;
}

bool ScreenReaderEndToEndTest::clickNode(const QString& name,
                                         const std::function<std::optional<QRect>()>& area)
{
    std::optional<QRect> place;
    const bool found = waitFor([&] {
        const std::optional<QRect> within = area();
        if (!within)
            return false;
        const std::optional<AtspiTree::Node> node = m_tree->find(
            application, [&](const AtspiTree::Node& node) {
                if (node.name != name)
                    return false;
                const std::optional<QRect> extents = m_tree->extents(node);
                if (!extents || extents->isEmpty() || !within->contains(extents->center()))
                    return false;
                place = extents;
                return true;
            });
        return node.has_value();
    });
    if (!found)
        return false;
    PointerInput::click(place->center());
    return true;
}

void ScreenReaderEndToEndTest::folderChooserClosesAndIsChosenFrom()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    // The chooser starts in the home's pictures, whose one folder holds a green picture.
    const QString folder = m_pelorin->path(QStringLiteral("home/Pictures/Frame"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(PictureFiles::halves(240, 160, Qt::green, Qt::green, true)
                .save(QDir(folder).filePath(QStringLiteral("meadow.png")), "PNG"));

    // A bus that starts the accessibility bus and nothing else: no portal answers on it.
    m_bus = std::make_unique<PrivateSessionBus>();
    QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
    busEnvironment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    const QString address = m_bus->startOnly({QStringLiteral("org.a11y.Bus")}, busEnvironment);
    QVERIFY2(!address.isEmpty(), "the test's session bus didn't start");
    QDBusConnection::connectToBus(address, busName);

    // Someone turns the switch on, and a screen reader asks for the apps' events: the program
    // sends its events only while someone listens, and it is in sending them that a chooser
    // torn down as it closes brought it down.
    QVERIFY2(turnSwitchOn(), "the accessibility switch couldn't be turned on");
    QCOMPARE(accessibilitySwitch(), std::optional<bool>(true));
    const QString accessibilityBus = AtspiTree::busAddress(bus());
    QVERIFY2(!accessibilityBus.isEmpty(), "the accessibility bus didn't come up");
    const QDBusConnection reader = QDBusConnection::connectToBus(accessibilityBus, readerName);
    QVERIFY(reader.isConnected());
    for (const QString& event :
         {QStringLiteral("object:"), QStringLiteral("window:"), QStringLiteral("focus:")}) {
        QDBusMessage registration = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        registration << event;
        const QDBusMessage reply = reader.call(registration, QDBus::Block, 5000);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

    Mode photos;
    photos.id = photosID;
    photos.name = QStringLiteral("Photos");
    photos.symbol = QStringLiteral("photo.fill");
    photos.tint = Tint::teal;
    photos.widgets = {{DockWidget::photo, WidgetSize::large}};
    Mode words;
    words.id = wordsID;
    words.name = QStringLiteral("Words");
    words.symbol = QStringLiteral("doc.text");
    words.tint = Tint::purple;
    words.widgets = {{DockWidget::wordCount, WidgetSize::large}};
    seedModes(*m_pelorin, {photos, words});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true},
         {QStringLiteral("currentModeID"), photosID},
         {QStringLiteral("desktopWidgets"),
          QJsonObject{{photosID, QJsonArray{QStringLiteral("photo:medium")}}}}}));

    // The switch alone turns the program's accessibility on; the plain platform theme has no
    // chooser of its own.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("generic"));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure(QStringLiteral("no dock came up")));
    m_tree = std::make_unique<AtspiTree>(bus());
    QVERIFY(m_tree->isConnected());

    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    for (const bool accept : {false, true}) {
        const QString round = accept ? QStringLiteral("accepted") : QStringLiteral("cancelled");
        // "Pick a folder" on the desktop's card, found as assistive tools find it.
        QVERIFY2(clickNode(QStringLiteral("Pick a folder"), [] { return std::optional(photoCard()); }),
                 failure(QStringLiteral("the card offered no folder to pick (%1 round)").arg(round)));
        SessionWindows::movePointer(QPoint(10, 10));
        QVERIFY2(waitFor([&] { return chooser().has_value(); }),
                 failure(QStringLiteral("the card opened no chooser (%1 round)").arg(round)));
        if (accept) {
            QVERIFY2(clickInChooser(QStringLiteral("Frame")),
                     failure(QStringLiteral("the chooser didn't list the pictures' folder")));
            Screenshots::save(QStringLiteral("screen-reader-chooser"), screen);
            QVERIFY2(clickInChooser(QStringLiteral("Show These")),
                     failure(QStringLiteral("the chooser had no \"Show These\"")));
        } else {
            QVERIFY2(clickInChooser(QStringLiteral("Cancel")),
                     failure(QStringLiteral("the chooser had no \"Cancel\"")));
        }
        // Closed, and the program still answers assistive tools after the closing's events.
        QVERIFY2(waitFor([&] {
                     return !chooser() && !m_tree->nodes(application, 20).isEmpty();
                 }),
                 failure(QStringLiteral("the chooser didn't close well (%1)").arg(round)));
    }

    // The card shows the chosen folder's picture, which the settings keep.
    QVERIFY2(waitFor([&] { return cardShowsGreen(); }),
             failure(QStringLiteral("the card doesn't show the chosen folder's picture")));
    Screenshots::save(QStringLiteral("screen-reader-photo-card"), screen);
    QVERIFY2(waitFor([&] {
                 return m_pelorin->defaults().value(QStringLiteral("photoFrameFolder")).toString()
                     == folder;
             }),
             failure(QStringLiteral("the chosen folder wasn't kept")));

    // The switch was on before the program came: it stays on as the program quits.
    m_pelorin->stop();
    QCOMPARE(accessibilitySwitch(), std::optional<bool>(true));
}

QTEST_MAIN(ScreenReaderEndToEndTest)
#include "ScreenReaderEndToEndTest.moc"
