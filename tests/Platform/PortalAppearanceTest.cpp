/*
 * Runs PortalAppearance against a fake settings portal on a private session bus and checks which
 * source decides between dark and light. A dark or light answer of the portal comes first, then
 * the desktop's own setting where one is passed in, and last the application palette. The fake
 * sits on the connection named "portal" and the object under test on "client", so calls and
 * signals cross the bus and arrive through the event loop; checks that depend on them have to
 * wait. The bus lasts for the whole run, while the fake is made anew for each test.
 */
#include "Pelorin/Platform/Linux/PortalAppearance.h"
#include "Pelorin/Platform/Linux/DesktopInterfaceSettings.h"
#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");

// Changes only the Window colour of the application's palette. Grey levels 30 and 240 lie far to
// either side of the middle, so which one counts as dark is never close.
void setPaletteDark(bool dark)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
    QGuiApplication::setPalette(palette);
}

} // namespace

// The settings interface of the desktop portal, as far as the colour scheme goes.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // As the tests use it, 0 is no preference, 1 dark and 2 light. It stays unsigned because the
    // reply carries it with its own D-Bus type.
    uint scheme = 0;
    bool hasReadOne = true; // portals before version 2 have only Read
    // Counts calls of both methods, refused ones included, so falling back from ReadOne to Read
    // shows as 2.
    int reads = 0;

public Q_SLOTS:
    // QtDBus fills in the trailing message parameter itself; callers send only the two strings.
    // The method needs it to answer with an error.
    QDBusVariant ReadOne(const QString& ns, const QString& name, const QDBusMessage& message)
    {
        ++reads;
        if (!hasReadOne) {
            // Turns off the automatic reply, so the empty value returned below isn't sent and the
            // error is the call's one answer.
            message.setDelayedReply(true);
            // Connecting under a name that is already open returns that connection and ignores the
            // address, which is why an empty one will do.
            QDBusConnection::connectToBus(QString(), QStringLiteral("portal"))
                .send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
            return {};
        }
        return value(ns, name);
    }

    // Answers with a variant inside a variant, one layer more than ReadOne, so a client that falls
    // back to it has to unwrap twice.
    QDBusVariant Read(const QString& ns, const QString& name)
    {
        ++reads;
        return QDBusVariant(QVariant::fromValue(value(ns, name)));
    }

Q_SIGNALS:
    // Exported with the object in init(), so emitting it on the fake sends it over the bus.
    void SettingChanged(const QString& ns, const QString& name, const QDBusVariant& value);

private:
    QDBusVariant value(const QString& ns, const QString& name) const
    {
        // Other settings give a string rather than a number, so a read of the wrong name can't
        // pass for a colour scheme.
        return QDBusVariant(ns == group && name == key ? QVariant(scheme) : QVariant(QStringLiteral("other")));
    }
};

class PortalAppearanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void readsThePortalAndFollowsItsChanges_data();
    void readsThePortalAndFollowsItsChanges();
    void noPreferenceFollowsThePalette();
    void withoutThePortalsAnswerFollowsTheDesktopsSetting();
    void withoutABusFollowsThePalette();

private:
    // A stand-in for the `gsettings` tool that lists the interface settings with `scheme` as the
    // colour scheme; the listing is written again by each call.
    QString interfaceTool(const QString& scheme);
    // dconf's change signal for the interface settings.
    void notifyInterfaceChange();

    QTemporaryDir m_dir;
    PrivateSessionBus m_bus;
    QString m_address;
    std::unique_ptr<FakePortal> m_portal;
};

void PortalAppearanceTest::initTestCase()
{
    PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
    m_address = m_bus.start();
    // A failure here makes Qt Test skip the test functions, which would have no bus to connect to.
    QVERIFY(!m_address.isEmpty());
}

void PortalAppearanceTest::init()
{
    // The palette belongs to the whole process and some tests leave it dark, so each test and each
    // data row starts from light again.
    setPaletteDark(false);
    m_portal = std::make_unique<FakePortal>();
    // The first call opens the connection; later ones find it by its name.
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("portal"));
    QVERIFY(bus.isConnected());
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal.get(),
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
}

// Undoes init(): the object leaves the bus before it is destroyed, and the name is given up so
// that the next init() can claim it.
void PortalAppearanceTest::cleanup()
{
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("portal"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    m_portal.reset();
}

void PortalAppearanceTest::cleanupTestCase()
{
    // Both connections are closed while the daemon is still running, and only then is it stopped.
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    m_bus.stop();
}

void PortalAppearanceTest::readsThePortalAndFollowsItsChanges_data()
{
    QTest::addColumn<bool>("hasReadOne");
    QTest::newRow("ReadOne") << true;
    QTest::newRow("older portal, Read only") << false;
}

void PortalAppearanceTest::readsThePortalAndFollowsItsChanges()
{
    QFETCH(bool, hasReadOne);
    m_portal->hasReadOne = hasReadOne;
    m_portal->scheme = 1;
    PortalAppearance appearance(QDBusConnection::connectToBus(m_address, QStringLiteral("client")),
                                nullptr);
    // The spy misses nothing by coming after the constructor, since the portal's answer needs the
    // event loop, which first runs in the wait below.
    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    QVERIFY(!appearance.isDark()); // the palette, until the portal answers
    QTRY_VERIFY(appearance.isDark());
    QCOMPARE(changed.count(), 1);
    // With ReadOne refused, that call and the Read after it make 2.
    QCOMPARE(m_portal->reads, hasReadOne ? 1 : 2);

    // Another setting changing is no concern; the scheme changing is.
    Q_EMIT m_portal->SettingChanged(group, QStringLiteral("accent-color"), QDBusVariant(QVariant(2u)));
    // Signals from one connection arrive in order, so once this change has been seen the accent
    // colour's has been delivered too. A count of 2 below then shows that it caused nothing.
    Q_EMIT m_portal->SettingChanged(group, key, QDBusVariant(QVariant(2u)));
    QTRY_VERIFY(!appearance.isDark());
    QCOMPARE(changed.count(), 2);

    // The portal's answer outranks the palette.
    setPaletteDark(true);
    QVERIFY(!appearance.isDark());
    QCOMPARE(changed.count(), 2);
}

void PortalAppearanceTest::noPreferenceFollowsThePalette()
{
    m_portal->scheme = 0;
    PortalAppearance appearance(QDBusConnection::connectToBus(m_address, QStringLiteral("client")),
                                nullptr);
    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    // The count rises when the call reaches the fake, so the reply may still be on its way when
    // the wait ends.
    QTRY_COMPARE(m_portal->reads, 1);
    setPaletteDark(true);
    QTRY_VERIFY(appearance.isDark());

    Q_EMIT m_portal->SettingChanged(group, key, QDBusVariant(QVariant(2u)));
    QTRY_VERIFY(!appearance.isDark());
    Q_EMIT m_portal->SettingChanged(group, key, QDBusVariant(QVariant(0u)));
    QTRY_VERIFY(appearance.isDark());
    // Three changes: the palette turning dark, the portal saying light, and the portal withdrawing
    // its preference, which brings the dark palette back.
    QCOMPARE(changed.count(), 3);
}

// Returns the path of the tool, or an empty string if either file can't be written.
QString PortalAppearanceTest::interfaceTool(const QString& scheme)
{
    const QString tool = m_dir.filePath(QStringLiteral("gsettings"));
    const QString listing = m_dir.filePath(QStringLiteral("listing"));
    // Opening for writing only cuts the old listing off, and the file is flushed and closed on
    // return, before the tool can be run.
    QFile output(listing);
    if (!output.open(QIODevice::WriteOnly))
        return {};
    output.write(
        QStringLiteral("org.gnome.desktop.interface color-scheme '%1'\n").arg(scheme).toUtf8());
    QFile script(tool);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // The script ignores its arguments and prints the listing as it is at that moment, so
    // rewriting the listing changes what the next run says.
    script.write(QStringLiteral("#!/bin/sh\nexec cat '%1'\n").arg(listing).toUtf8());
    // Closing writes out the buffered text, and Linux refuses to run a file that is still open for
    // writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return tool;
}

void PortalAppearanceTest::notifyInterfaceChange()
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/ca/desrt/dconf/Writer/user"),
                                                     QStringLiteral("ca.desrt.dconf.Writer"),
                                                     QStringLiteral("Notify"));
    // A path prefix, the names changed below it, and a tag: together the first two name
    // /org/gnome/desktop/interface/color-scheme.
    signal << QStringLiteral("/org/gnome/desktop/interface/")
           << QStringList{QStringLiteral("color-scheme")} << QStringLiteral("tag");
    QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("portal")).send(signal));
}

void PortalAppearanceTest::withoutThePortalsAnswerFollowsTheDesktopsSetting()
{
    // A portal with no preference (or none at all): the desktop's own setting decides, and the
    // palette's lightness no longer does.
    QVERIFY(m_dir.isValid());
    m_portal->scheme = 0;
    const QString tool = interfaceTool(QStringLiteral("prefer-dark"));
    QVERIFY(!tool.isEmpty());
    const QDBusConnection client =
        QDBusConnection::connectToBus(m_address, QStringLiteral("client"));
    // Declared before the appearance that is given its address, so it is destroyed after it.
    DesktopInterfaceSettings desktop(client, tool);
    PortalAppearance appearance(client, &desktop);
    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    QTRY_VERIFY(appearance.isDark());
    QTRY_COMPARE(m_portal->reads, 1);
    setPaletteDark(false);
    QVERIFY(appearance.isDark());

    // "default" counts as light here and does not hand the choice back to the palette, as the dark
    // palette below shows.
    interfaceTool(QStringLiteral("default"));
    notifyInterfaceChange();
    QTRY_VERIFY(!appearance.isDark());
    setPaletteDark(true);
    QVERIFY(!appearance.isDark());

    // A dark or light answer of the portal outranks the setting.
    Q_EMIT m_portal->SettingChanged(group, key, QDBusVariant(QVariant(1u)));
    QTRY_VERIFY(appearance.isDark());
    // The setting turns dark while the portal already says dark, so nothing changes. It also means
    // that the light answer below has to win against a dark setting.
    interfaceTool(QStringLiteral("prefer-dark"));
    notifyInterfaceChange();
    Q_EMIT m_portal->SettingChanged(group, key, QDBusVariant(QVariant(2u)));
    QTRY_VERIFY(!appearance.isDark());
    // Dark from the setting, light from "default", dark from the portal and light from the portal
    // make four.
    QCOMPARE(changed.count(), 4);
}

void PortalAppearanceTest::withoutABusFollowsThePalette()
{
    setPaletteDark(true);
    // No connection was opened under this name, so the object gets one that isn't connected.
    PortalAppearance appearance(QDBusConnection(QStringLiteral("nowhere")), nullptr);
    QVERIFY(appearance.isDark());
    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    setPaletteDark(false);
    QVERIFY(!appearance.isDark());
    // Palette changes are told within setPalette(), so nothing has to be waited for.
    QCOMPARE(changed.count(), 1);
}

// The palette belongs to QGuiApplication, so this test can't use the main function without a GUI.
QTEST_MAIN(PortalAppearanceTest)
#include "PortalAppearanceTest.moc"
