// The desk's state as the user meets it: the real program in the headless session with a mode
// whose dock shows the batteries, system and toggles widgets. The system bus is a private bus
// with python3-dbusmock's UPower stand-in holding a battery at 42 %; the session bus is a private
// one too, with the GSettings store (dconf), the accessibility bus through which the test reads
// the cards, and — since no screen saver runs in the headless session — a dbusmock stand-in of
// org.freedesktop.ScreenSaver that records the calls it gets.
//
// A battery at 42 % shows 42 %; keep-awake takes an
// inhibit and gives the same one back; the dark-mode switch writes the desktop's colour scheme
// and follows a change made outside; the system details show this machine's memory and disk.

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PrivateSessionBus.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SeededModes.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString modeID = QStringLiteral("desk");
const QString application = QStringLiteral("Pelorin");
const QString python = QStringLiteral("/usr/bin/python3");
// Where scripts/setup unpacks python3-dbusmock.
const QString dbusmockPath = QStringLiteral("/usr/local/share/pelorin/python");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString upower = QStringLiteral("org.freedesktop.UPower");
const quint32 cookie = 4242;

// A bus of the test's own, its activated services started in `environment`.
class Bus {
public:
    ~Bus()
    {
        m_daemon.stop();
        if (!m_name.isEmpty())
            QDBusConnection::disconnectFromBus(m_name);
    }

    bool start(const QProcessEnvironment& environment)
    {
        address = m_daemon.start(environment);
        if (address.isEmpty())
            return false;
        m_name = QStringLiteral("bus-") + QUuid::createUuid().toString(QUuid::Id128);
        return connection().isConnected();
    }

    QDBusConnection connection() const { return QDBusConnection::connectToBus(address, m_name); }

    QString address;

private:
    PrivateSessionBus m_daemon;
    QString m_name;
};

} // namespace

class DeskStateEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theDeskShowsAndSwitchesTheRealState();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const;
    // Starts `python3 -m dbusmock` with `arguments` on the bus in `environment` and waits until
    // `name` is on `bus`.
    bool startMock(QProcess& mock, const QStringList& arguments, const QProcessEnvironment& environment,
                   const QDBusConnection& bus, const QString& name);
    std::optional<AtspiTree::Node> node(const QString& name);
    std::optional<AtspiTree::Node> nodeMatching(const QRegularExpression& pattern);
    void click(const AtspiTree::Node& node);
    // The names of the methods the screen saver stand-in was called with, in order.
    QStringList screenSaverCalls();
    QString colorScheme();

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<Bus> m_session;
    std::unique_ptr<Bus> m_system;
    std::unique_ptr<QProcess> m_upower;
    std::unique_ptr<QProcess> m_screenSaver;
    std::unique_ptr<AtspiTree> m_tree;
    QProcessEnvironment m_environment;
    QString m_battery;
};

void DeskStateEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "dbus-daemon", "gsettings"}))
        return;
    QVERIFY2(QFile::exists(python), "python3 is missing: run scripts/setup");
    QVERIFY2(QFile::exists(dbusmockPath + QStringLiteral("/dbusmock/templates/upower.py")),
             "python3-dbusmock is missing: run scripts/setup");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")),
             "the accessibility bus (at-spi2-core) is missing: run scripts/setup");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/glib-2.0/schemas/org.gnome.desktop.interface.gschema.xml")),
             "the desktop's settings schemas are missing: run scripts/setup");
}

void DeskStateEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());

    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Desk");
    mode.symbol = QStringLiteral("star");
    mode.widgets = {{DockWidget::batteries, WidgetSize::medium},
                    {DockWidget::system, WidgetSize::medium},
                    {DockWidget::toggles, WidgetSize::small}};
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), modeID}}));

    // Both buses start their services with the program's folders, so that the settings store
    // the program writes is the one `gsettings` reads.
    m_environment = m_pelorin->environment();
    m_environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_session = std::make_unique<Bus>();
    m_system = std::make_unique<Bus>();
    QVERIFY2(m_session->start(m_environment), "the test's session bus didn't start");
    QVERIFY2(m_system->start(m_environment), "the test's system bus didn't start");
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_session->address);
    m_environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_system->address);
    m_environment.insert(QStringLiteral("PYTHONPATH"), dbusmockPath);
    m_environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // What the power service answered, in the log a failure shows.
    m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                         QStringLiteral("app.pelorin.Pelorin.PowerDevices.debug=true"));

    m_upower = std::make_unique<QProcess>();
    QVERIFY2(startMock(*m_upower, {QStringLiteral("--template"), QStringLiteral("upower")}, m_environment,
                       m_system->connection(), upower),
             "the UPower stand-in didn't start");
    QDBusMessage add = QDBusMessage::createMethodCall(upower, QStringLiteral("/org/freedesktop/UPower"),
                                                      mockInterface, QStringLiteral("AddDischargingBattery"));
    add << QStringLiteral("BAT0") << QStringLiteral("Battery") << 42.0 << qint64(5400);
    const QDBusReply<QString> battery = m_system->connection().call(add);
    QVERIFY2(battery.isValid(), qPrintable(battery.error().message()));
    m_battery = battery.value();

    m_screenSaver = std::make_unique<QProcess>();
    QVERIFY2(startMock(*m_screenSaver, {screenSaver, screenSaverPath, screenSaver}, m_environment,
                       m_session->connection(), screenSaver),
             "the screen saver stand-in didn't start");
    const auto addMethod = [&](const QString& name, const QString& in, const QString& out, const QString& code) {
        QDBusMessage call = QDBusMessage::createMethodCall(screenSaver, screenSaverPath, mockInterface,
                                                           QStringLiteral("AddMethod"));
        call << QString() << name << in << out << code;
        return m_session->connection().call(call);
    };
    QCOMPARE(addMethod(QStringLiteral("Inhibit"), QStringLiteral("ss"), QStringLiteral("u"),
                       QStringLiteral("ret = %1").arg(cookie)).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(addMethod(QStringLiteral("UnInhibit"), QStringLiteral("u"), QString(), QString()).type(),
             QDBusMessage::ReplyMessage);

    // The desktop starts light.
    QProcess gsettings;
    gsettings.setProcessEnvironment(m_environment);
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.interface"),
                                                  QStringLiteral("color-scheme"), QStringLiteral("default")});
    QVERIFY(gsettings.waitForFinished(10000));
    QCOMPARE(colorScheme(), QStringLiteral("'default'"));

    // The accessibility bus runs before the program starts: the program finds it and no other.
    QVERIFY2(!AtspiTree::busAddress(m_session->connection()).isEmpty(),
             "the accessibility bus didn't come up");
    QVERIFY(m_pelorin->start({}, m_environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000), failure("no dock came up"));
    m_tree = std::make_unique<AtspiTree>(m_session->connection());
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");
}

void DeskStateEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin)
        m_pelorin->stop();
    for (QProcess* mock : {m_upower.get(), m_screenSaver.get()}) {
        if (mock && mock->state() != QProcess::NotRunning) {
            mock->terminate();
            mock->waitForFinished(5000);
        }
    }
    m_upower.reset();
    m_screenSaver.reset();
    m_pelorin.reset();
    m_session.reset();
    m_system.reset();
}

bool DeskStateEndToEndTest::startMock(QProcess& mock, const QStringList& arguments,
                                      const QProcessEnvironment& environment, const QDBusConnection& bus,
                                      const QString& name)
{
    // The system-bus stand-in finds its bus in the environment.
    const bool system = arguments.contains(QStringLiteral("upower"));
    mock.setProcessEnvironment(environment);
    mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList all{QStringLiteral("-m"), QStringLiteral("dbusmock")};
    if (system)
        all.append(QStringLiteral("--system"));
    mock.start(python, all + arguments);
    if (!mock.waitForStarted())
        return false;
    return QTest::qWaitFor(
        [&] {
            return mock.state() == QProcess::Running
                   && bus.interface()->isServiceRegistered(name).value();
        },
        15000);
}

QByteArray DeskStateEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what, m_tree.get(), application);
}

std::optional<AtspiTree::Node> DeskStateEndToEndTest::node(const QString& name)
{
    return m_tree->named(application, name);
}

std::optional<AtspiTree::Node> DeskStateEndToEndTest::nodeMatching(const QRegularExpression& pattern)
{
    return m_tree->find(application, [&](const AtspiTree::Node& n) { return pattern.match(n.name).hasMatch(); });
}

void DeskStateEndToEndTest::click(const AtspiTree::Node& node)
{
    const std::optional<QRect> box = m_tree->extents(node);
    QVERIFY2(box && box->isValid(), failure(QStringLiteral("“%1” has no place on the screen").arg(node.name)));
    PointerInput::click(box->center());
}

QStringList DeskStateEndToEndTest::screenSaverCalls()
{
    const QDBusMessage reply = m_session->connection().call(
        QDBusMessage::createMethodCall(screenSaver, screenSaverPath, mockInterface, QStringLiteral("GetCalls")));
    QStringList calls;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    // a(tsav): time, method, arguments.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QString method;
        QVariantList arguments;
        list.beginStructure();
        list >> time >> method >> arguments;
        list.endStructure();
        calls.append(method);
    }
    list.endArray();
    return calls;
}

QString DeskStateEndToEndTest::colorScheme()
{
    QProcess gsettings;
    gsettings.setProcessEnvironment(m_environment);
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                                                  QStringLiteral("color-scheme")});
    if (!gsettings.waitForFinished(10000))
        return {};
    return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
}

void DeskStateEndToEndTest::theDeskShowsAndSwitchesTheRealState()
{
    // The battery at 42 % shows as 42 %.
    // A first reading the power service doesn't answer in time is asked again after 5, then 10 s.
    QVERIFY2(waitFor([&] { return node(QStringLiteral("This Computer 42%")).has_value(); }, 40000),
             failure("the batteries card didn't show the battery at 42 %"));
    Screenshots::save(QStringLiteral("desk-dock"), QRect(0, 0, 1280, 800));

    // The level falls: the service's change reaches the card without a new reading of ours.
    QDBusMessage set = QDBusMessage::createMethodCall(upower, QStringLiteral("/org/freedesktop/UPower"),
                                                      mockInterface, QStringLiteral("SetDeviceProperties"));
    set << QVariant::fromValue(QDBusObjectPath(m_battery))
        << QVariantMap{{QStringLiteral("Percentage"), QVariant(17.0)}};
    const QDBusMessage setReply = m_system->connection().call(set);
    QVERIFY2(setReply.type() == QDBusMessage::ReplyMessage, qPrintable(setReply.errorMessage()));
    QVERIFY2(waitFor([&] { return node(QStringLiteral("This Computer 17%")).has_value(); }),
             failure("the batteries card didn't follow the battery down to 17 %"));

    // Keep-awake (a click on the small toggles card) takes an inhibit from the screen saver and
    // gives back the same one.
    std::optional<AtspiTree::Node> awake;
    QVERIFY2(waitFor([&] { return (awake = node(QStringLiteral("Keep Awake: off"))).has_value(); }),
             failure("no toggles card showed keep-awake off"));
    click(*awake);
    QVERIFY2(waitFor([&] { return screenSaverCalls().size() == 1; }),
             failure("keep-awake asked the screen saver for nothing"));
    QCOMPARE(screenSaverCalls(), QStringList{QStringLiteral("Inhibit")});
    QVERIFY2(waitFor([&] { return (awake = node(QStringLiteral("Keep Awake: on"))).has_value(); }),
             failure("keep-awake didn't show on"));
    click(*awake);
    QVERIFY2(waitFor([&] { return screenSaverCalls().size() == 2; }),
             failure("keep-awake didn't give its inhibit back"));
    QCOMPARE(screenSaverCalls().last(), QStringLiteral("UnInhibit"));
    QVERIFY2(waitFor([&] { return (awake = node(QStringLiteral("Keep Awake: off"))).has_value(); }),
             failure("keep-awake didn't show off again"));

    // Dark mode, in the toggles' details (through the card's menu), writes the desktop's colour
    // scheme and follows a change made elsewhere.
    const std::optional<QRect> card = m_tree->extents(*awake);
    QVERIFY(card);
    PointerInput::click(card->center(), 3);
    // "Show Details" is the menu's first row.
    QTest::qWait(1500);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    std::optional<AtspiTree::Node> dark;
    QVERIFY2(waitFor([&] { return (dark = node(QStringLiteral("Dark Mode"))).has_value(); }),
             failure("the toggles' details showed no dark-mode switch"));
    QVERIFY(!m_tree->isChecked(*dark));
    click(*dark);
    QVERIFY2(waitFor([&] { return colorScheme() == QStringLiteral("'prefer-dark'"); }),
             failure("dark mode didn't set the colour scheme"));
    QVERIFY2(waitFor([&] { return m_tree->isChecked(*dark); }), failure("dark mode didn't show on"));
    Screenshots::save(QStringLiteral("desk-toggles-details"), QRect(0, 0, 1280, 800));
    QProcess gsettings;
    gsettings.setProcessEnvironment(m_environment);
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.interface"),
                                                  QStringLiteral("color-scheme"), QStringLiteral("default")});
    QVERIFY(gsettings.waitForFinished(10000));
    QVERIFY2(waitFor([&] { return !m_tree->isChecked(*dark); }),
             failure("dark mode didn't follow the desktop back to light"));
    // The details close on Escape.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY2(waitFor([&] { return !node(QStringLiteral("Dark Mode")).has_value(); }),
             failure("the toggles' details didn't close"));

    // The system details show this machine's memory and disk as /proc and statvfs tell them.
    std::optional<AtspiTree::Node> system;
    QVERIFY2(waitFor([&] { return (system = node(QStringLiteral("Battery, CPU and memory"))).has_value(); }),
             failure("no system card"));
    click(*system);
    const QRegularExpression used(QStringLiteral("^(\\d+)% used$"));
    QList<int> figures;
    QVERIFY2(waitFor([&] {
                 figures.clear();
                 for (const AtspiTree::Node& n : m_tree->nodes(application)) {
                     const QRegularExpressionMatch match = used.match(n.name);
                     if (match.hasMatch())
                         figures.append(match.captured(1).toInt());
                 }
                 return figures.size() == 2 && nodeMatching(QRegularExpression(QStringLiteral("^\\d+%$")));
             }),
             failure("the system details showed no memory, disk or CPU figures"));
    Screenshots::save(QStringLiteral("desk-system-details"), QRect(0, 0, 1280, 800));
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    QVERIFY(meminfo.open(QIODevice::ReadOnly));
    double total = 0, available = 0;
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && fields.first() == "MemTotal:")
            total = fields.at(1).toDouble();
        if (fields.size() >= 2 && fields.first() == "MemAvailable:")
            available = fields.at(1).toDouble();
    }
    QVERIFY(total > 0);
    const int memory = qRound((total - available) / total * 100);
    QVERIFY2(qAbs(figures.at(0) - memory) <= 5,
             qPrintable(QStringLiteral("memory shows %1 % where /proc/meminfo says %2 %").arg(figures.at(0)).arg(memory)));
    const QStorageInfo home(m_pelorin->path(QStringLiteral("home")));
    const double usable = double(home.bytesTotal() - home.bytesFree() + home.bytesAvailable());
    const int disk = qRound(double(home.bytesTotal() - home.bytesFree()) / usable * 100);
    QVERIFY2(qAbs(figures.at(1) - disk) <= 1,
             qPrintable(QStringLiteral("the disk shows %1 % where statvfs says %2 %").arg(figures.at(1)).arg(disk)));
}

QTEST_MAIN(DeskStateEndToEndTest)
#include "DeskStateEndToEndTest.moc"
