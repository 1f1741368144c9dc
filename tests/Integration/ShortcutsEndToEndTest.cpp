// The shortcuts widget as the user meets it: the real program in the headless session, its mode's
// dock holding a shortcuts card, and the user's folder of scripts empty at the start. The card
// says where scripts go; a script written into the folder while the program runs reaches the card
// without a restart; pinned from the details, its tile runs it (the script writes a file the test
// reads); a script that fails shows its failure on the tile. What the card shows is read through
// the accessibility bus, as assistive tools hear it.

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/PrivateSessionBus.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SeededModes.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString modeID = QStringLiteral("scripts");
const QString application = QStringLiteral("Pelorin");
const QString busName = QStringLiteral("shortcuts-e2e");

} // namespace

class ShortcutsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void scriptsOfTheFolderRunFromTheCard();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const;
    std::optional<AtspiTree::Node> node(const QString& name);
    void click(const AtspiTree::Node& node, int button = 1);
    void writeScript(const QString& name, const QByteArray& body);
    // Opens the card's details through its menu and pins `name` there, then closes them.
    void pin(const AtspiTree::Node& card, const QString& name);

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<AtspiTree> m_tree;
    QString m_folder;
};

void ShortcutsEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "dbus-daemon"}))
        return;
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")),
             "the accessibility bus (at-spi2-core) is missing: run scripts/setup");
}

void ShortcutsEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
    m_bus.reset();
}

QByteArray ShortcutsEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what, m_tree.get(), application);
}

std::optional<AtspiTree::Node> ShortcutsEndToEndTest::node(const QString& name)
{
    return m_tree->named(application, name);
}

void ShortcutsEndToEndTest::click(const AtspiTree::Node& node, int button)
{
    const std::optional<QRect> box = m_tree->extents(node);
    QVERIFY2(box && box->isValid(),
             failure(QStringLiteral("“%1” has no place on the screen").arg(node.name)));
    PointerInput::click(box->center(), button);
}

void ShortcutsEndToEndTest::writeScript(const QString& name, const QByteArray& body)
{
    // Written under another name and moved in whole, as an editor saves.
    const QString draft = m_pelorin->path(name + QStringLiteral(".draft"));
    QFile file(draft);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(body);
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::rename(draft, m_folder + u'/' + name));
}

void ShortcutsEndToEndTest::pin(const AtspiTree::Node& card, const QString& name)
{
    const std::optional<QRect> box = m_tree->extents(card);
    QVERIFY2(box && box->isValid(), failure("the card has no place on the screen"));
    QVERIFY2(m_pelorin->chooseShowDetails(box->center(), appDeadline),
             failure("the card's menu didn't open"));
    std::optional<AtspiTree::Node> pinButton;
    QVERIFY2(waitFor([&] { return (pinButton = node(QStringLiteral("Pin ") + name)).has_value(); }),
             failure(QStringLiteral("the details listed no “%1”").arg(name)));
    Screenshots::save(QStringLiteral("shortcuts-details"), QRect(0, 0, 1280, 800));
    click(*pinButton);
    QVERIFY2(waitFor([&] { return node(QStringLiteral("Unpin ") + name).has_value(); }),
             failure(QStringLiteral("“%1” didn't show as pinned").arg(name)));
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY2(waitFor([&] { return !node(QStringLiteral("Unpin ") + name).has_value(); }),
             failure("the details didn't close"));
}

void ShortcutsEndToEndTest::scriptsOfTheFolderRunFromTheCard()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());

    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Scripts");
    mode.symbol = QStringLiteral("star");
    mode.widgets = {{DockWidget::shortcuts, WidgetSize::medium}};
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), modeID}}));
    m_folder = m_pelorin->applicationSupport(QStringLiteral("Shortcuts"));
    QVERIFY(QDir().mkpath(m_folder));

    // The program on a bus of the test's own, its accessibility on.
    QProcessEnvironment environment = m_pelorin->environment();
    m_bus = std::make_unique<PrivateSessionBus>();
    const QString address = m_bus->start(environment);
    QVERIFY2(!address.isEmpty(), "the test's session bus didn't start");
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QVERIFY2(!AtspiTree::busAddress(QDBusConnection::connectToBus(address, busName)).isEmpty(),
             "the accessibility bus didn't come up");
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    m_tree = std::make_unique<AtspiTree>(QDBusConnection::connectToBus(address, busName));
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");

    // An empty folder: the card says where scripts go.
    QVERIFY2(waitFor([&] { return node(QStringLiteral("Add scripts to the Shortcuts folder")).has_value(); }),
             failure("the card didn't say where scripts go"));
    Screenshots::save(QStringLiteral("shortcuts-setup"), QRect(0, 0, 1280, 800));

    // A script written while the program runs reaches the card.
    const QString marker = m_pelorin->path(QStringLiteral("hello-ran"));
    writeScript(QStringLiteral("Say Hello"),
                "#!/bin/sh\necho \"$#\" > '" + marker.toUtf8() + "'\n");
    QVERIFY2(waitFor([&] { return node(QStringLiteral("Pin shortcuts")).has_value(); }),
             failure("the new script didn't reach the card"));

    pin(*node(QStringLiteral("Pin shortcuts")), QStringLiteral("Say Hello"));
    if (QTest::currentTestFailed())
        return;
    std::optional<AtspiTree::Node> tile;
    QVERIFY2(waitFor([&] { return (tile = node(QStringLiteral("Run Say Hello"))).has_value(); }),
             failure("the pinned script has no tile"));
    Screenshots::save(QStringLiteral("shortcuts-card"), QRect(0, 0, 1280, 800));

    // Its tile runs it, without arguments.
    click(*tile);
    QVERIFY2(waitFor([&] { return QFile::exists(marker); }), failure("the script didn't run"));
    QFile ran(marker);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    QCOMPARE(ran.readAll().trimmed(), QByteArray("0"));
    QVERIFY2(waitFor([&] { return node(QStringLiteral("Say Hello: idle")).has_value(); }),
             failure("the tile didn't come back to rest after its run"));

    // A script that fails shows its failure for a moment.
    writeScript(QStringLiteral("Broken"), "#!/bin/sh\nexit 3\n");
    QVERIFY2(waitFor([&] { return node(QStringLiteral("Run Say Hello")).has_value(); }),
             failure("the card lost its tile"));
    pin(*node(QStringLiteral("Run Say Hello")), QStringLiteral("Broken"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitFor([&] { return (tile = node(QStringLiteral("Run Broken"))).has_value(); }),
             failure("the second pin has no tile"));
    click(*tile);
    QVERIFY2(waitFor([&] { return node(QStringLiteral("Broken: failed")).has_value(); }),
             failure("the failed run showed no failure"));
    Screenshots::save(QStringLiteral("shortcuts-failed"), QRect(0, 0, 1280, 800));
    QVERIFY2(waitFor([&] { return node(QStringLiteral("Broken: idle")).has_value(); }),
             failure("the failure mark didn't go"));
}

QTEST_MAIN(ShortcutsEndToEndTest)
#include "ShortcutsEndToEndTest.moc"
