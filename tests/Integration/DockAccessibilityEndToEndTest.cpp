// The dock's bar as assistive tools meet it: the real program in the headless session with its
// accessibility on and one mode of two installed apps. Walking the accessibility tree from the
// application down, through the dock's window, reaches each app's button by the app's name, as
// a push button lying where the dock's window is.

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/SeededModes.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QDBusConnection>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 30000; // ms; the program's start on a slow machine
const QString application = QStringLiteral("Pelorin");

} // namespace

class DockAccessibilityEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void theBarsButtonsAreInTheTree();

private:
    QByteArray failure(const QString& what) const;

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
};

void DockAccessibilityEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "dbus-daemon"}))
        return;
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")),
             "the accessibility bus (at-spi2-core) is missing: run scripts/setup");
}

void DockAccessibilityEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
}

QByteArray DockAccessibilityEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what, m_tree.get(), application);
}

void DockAccessibilityEndToEndTest::theBarsButtonsAreInTheTree()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    const QStringList names{QStringLiteral("Writer"), QStringLiteral("Jotter")};
    Mode mode;
    mode.id = QStringLiteral("e2e-writing");
    mode.name = QStringLiteral("Writing");
    mode.symbol = QStringLiteral("pencil");
    for (const QString& name : names) {
        const QString id = QStringLiteral("pelorin-e2e-") + name.toLower();
        QVERIFY(m_pelorin->installApp(id, name, QStringLiteral("PelorinE2e") + name,
                                      QStringLiteral("/bin/true")));
        mode.apps.append(id);
    }
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), mode.id}}));

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The accessibility bus runs before the program starts: the program finds it and no other.
    m_tree = std::make_unique<AtspiTree>(QDBusConnection::sessionBus());
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(
        m_pelorin->waitWhileRunning([&] { return m_pelorin->dock().has_value(); }, appDeadline),
        failure("no dock came up"));

    for (const QString& name : names) {
        std::optional<AtspiTree::Node> button;
        QVERIFY2(m_pelorin->waitWhileRunning(
                     [&] { return (button = m_tree->named(application, name)).has_value(); },
                     appDeadline),
                 failure(QStringLiteral("no node named %1 in the tree").arg(name)));
        QCOMPARE(button->role, QStringLiteral("push button"));
        const std::optional<QRect> extents = m_tree->extents(*button);
        QVERIFY(extents && !extents->isEmpty());
        const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
        QVERIFY2(dock && dock->geometry.contains(*extents),
                 failure(QStringLiteral("the %1 button lies at %2,%3 %4x%5, off the dock")
                             .arg(name)
                             .arg(extents->x())
                             .arg(extents->y())
                             .arg(extents->width())
                             .arg(extents->height())));
    }
}

QTEST_MAIN(DockAccessibilityEndToEndTest)
#include "DockAccessibilityEndToEndTest.moc"
