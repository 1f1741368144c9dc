/*
 * Checks that a count sent over the real session bus becomes a badge label and goes again once its
 * sender has left. A separate gdbus process emits the update, LauncherEntryBadges supplies
 * AppBadges, and each labelsChanged appends a snapshot of the labels. Both objects exist before
 * gdbus starts, since D-Bus doesn't replay a signal to a late listener.
 */
#include "Pelorin/Core/AppBadges.h"
#include "Pelorin/Platform/Linux/LauncherEntryBadges.h"
#include "Support/ToolCheck.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using Labels = QHash<QString, QString>;

// An application on the session bus announces an unread count, as Chromium and Telegram do.
class AppBadgesSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aCountAnnouncedOnTheSessionBusShowsAsABadge();
};

void AppBadgesSessionTest::aCountAnnouncedOnTheSessionBusShowsAsABadge()
{
    PELORIN_REQUIRE(!(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
                      || !QDBusConnection::sessionBus().isConnected()),
                    "No session bus");
    PELORIN_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty(),
                    "gdbus is not installed");
    // The expected "1,234" has the grouping comma of US English, so the machine's own locale must
    // not decide it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    LauncherEntryBadges counts;
    AppBadges badges(counts);
    QList<Labels> seen;
    connect(&badges, &AppBadges::labelsChanged, this, [&] { seen.append(badges.labels()); });

    // gdbus sends one signal and leaves the bus: the badge shows, then goes with its sender.
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("emit"), QStringLiteral("--session"),
                 QStringLiteral("--object-path"),
                 QStringLiteral("/com/canonical/unity/launcherentry/1"), QStringLiteral("--signal"),
                 QStringLiteral("com.canonical.Unity.LauncherEntry.Update"),
                 QStringLiteral("application://chromium.desktop"),
                 QStringLiteral("{'count': <int64 1234>, 'count-visible': <true>}")});
    QVERIFY(gdbus.waitForFinished(10000));
    QCOMPARE(gdbus.exitCode(), 0);
    // The exit of gdbus doesn't mean its signal was handled here: this runs the event loop until
    // both changes are in, the label and then its removal.
    QTRY_COMPARE(seen.size(), 2);
    QCOMPARE(seen.first(), (Labels{{QStringLiteral("chromium"), QStringLiteral("1,234")}}));
    QCOMPARE(seen.last(), Labels{});
}

QTEST_GUILESS_MAIN(AppBadgesSessionTest)
#include "AppBadgesSessionTest.moc"
