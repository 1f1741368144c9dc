/*
 * Checks how the desktop's colour scheme and animation setting are parsed from gsettings output
 * and kept up to date. A shell script takes the tool's place and prints a listing file, so a test
 * changes the desktop's state by rewriting that file. It then sends a dconf Notify signal over a
 * private bus, and the settings object, connected to the same bus under another name, should run
 * the script again. The script also logs its runs, which shows whether unrelated signals caused a
 * read.
 */
#include "Pelorin/Platform/Linux/DesktopInterfaceSettings.h"
#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Values = DesktopInterfaceSettings::Values;
// Lets Values travel in a QVariant, which the data columns and QFETCH of the parse test need.
Q_DECLARE_METATYPE(DesktopInterfaceSettings::Values)

namespace {

// As `gsettings list-recursively org.gnome.desktop.interface` prints them (a few of the keys).
QByteArray listing(const QString& scheme, const QString& animations)
{
    // The values go in as given, quotes included, so a row can also pass something that isn't a
    // string, such as uint32 1.
    return QStringLiteral("org.gnome.desktop.interface clock-format '24h'\n"
                          "org.gnome.desktop.interface color-scheme %1\n"
                          "org.gnome.desktop.interface enable-animations %2\n"
                          "org.gnome.desktop.interface font-name 'Cantarell 11'\n")
        .arg(scheme, animations)
        .toUtf8();
}

} // namespace

class DesktopInterfaceSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
        m_address = m_bus.start();
        QVERIFY(!m_address.isEmpty());
        QVERIFY(m_dir.isValid());
        // A stand-in for the tool: prints the listing the test wrote, and counts its runs.
        m_tool = m_dir.filePath(QStringLiteral("gsettings"));
        m_output = m_dir.filePath(QStringLiteral("listing"));
        QFile script(m_tool);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Both %1 become the listing's path, so the runs are logged beside it. The argument check
        // comes first: a call with other arguments exits with 2 and is neither logged nor
        // answered.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "[ \"$1 $2\" = 'list-recursively org.gnome.desktop.interface' ] || exit 2\n"
                                    "echo run >> '%1.runs'\n"
                                    "exec cat '%1'\n")
                         .arg(m_output)
                         .toUtf8());
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void cleanupTestCase()
    {
        // Qt keeps named connections until they are dropped by name, so both go before their bus
        // stops.
        QDBusConnection::disconnectFromBus(QStringLiteral("dconf"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        m_bus.stop();
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<Values>("expected");
        QTest::newRow("dark, animations off")
            << listing(QStringLiteral("'prefer-dark'"), QStringLiteral("false"))
            << Values{QStringLiteral("prefer-dark"), false};
        QTest::newRow("default, animations on")
            << listing(QStringLiteral("'default'"), QStringLiteral("true"))
            << Values{QStringLiteral("default"), true};
        // An older desktop: the schema without a colour scheme.
        QTest::newRow("no colour scheme key")
            << QByteArray("org.gnome.desktop.interface enable-animations true\n")
            << Values{std::nullopt, true};
        // A number where a string belongs and a string where a boolean belongs: both must count as
        // unknown, not be converted.
        QTest::newRow("values of another type")
            << listing(QStringLiteral("uint32 1"), QStringLiteral("'yes'")) << Values{};
        // The key's name fits but its schema doesn't, so matching on the key alone would fail
        // here.
        QTest::newRow("another schema's keys")
            << QByteArray("org.gnome.desktop.wm.preferences color-scheme 'prefer-dark'\n")
            << Values{};
        QTest::newRow("nothing") << QByteArray() << Values{};
    }

    void parse()
    {
        QFETCH(QByteArray, output);
        QFETCH(Values, expected);
        QCOMPARE(DesktopInterfaceSettings::parse(output), expected);
    }

    // Read once at the start, and again only when dconf tells of a change at or above the
    // schema's folder.
    void readsAndFollowsDconfChanges()
    {
        // The listing has to be in place before the object exists, since its first read needs no
        // signal.
        write(listing(QStringLiteral("'default'"), QStringLiteral("true")));
        DesktopInterfaceSettings settings(
            QDBusConnection::connectToBus(m_address, QStringLiteral("client")), m_tool);
        QSignalSpy changed(&settings, &DesktopInterfaceSettings::changed);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(settings.values(), (Values{QStringLiteral("default"), true}));

        write(listing(QStringLiteral("'prefer-dark'"), QStringLiteral("false")));
        notify(QStringLiteral("/org/gnome/desktop/wm/preferences/theme"), {});
        // Begins like the schema's folder but is a sibling, so a comparison without the closing
        // slash would wrongly match it.
        notify(QStringLiteral("/org/gnome/desktop/interface-other/"), {QStringLiteral("key")});
        notify(QStringLiteral("/org/gnome/desktop/interface/"), {QStringLiteral("color-scheme")});
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(settings.values(), (Values{QStringLiteral("prefer-dark"), false}));

        // A reset of a folder above it.
        write(listing(QStringLiteral("'default'"), QStringLiteral("true")));
        // This prefix is shorter than the schema's folder, so a check only for paths inside the
        // folder would miss it.
        notify(QStringLiteral("/org/gnome/"), {QString()});
        QTRY_COMPARE(changed.count(), 3);
        QCOMPARE(settings.values(), (Values{QStringLiteral("default"), true}));
        // Only the changes that touch the folder were read again.
        QTest::qWait(100);
        // One run at the start, one for the interface folder and one for the reset make 3; the two
        // unrelated signals would have added more. The log is never cleared, so another test that
        // ran this script would change the count.
        QCOMPARE(runs(), 3);
    }

    void withoutTheToolNothingIsKnown()
    {
        // Connecting again under the name "client" gives back the connection already open under
        // it.
        DesktopInterfaceSettings settings(
            QDBusConnection::connectToBus(m_address, QStringLiteral("client")),
            m_dir.filePath(QStringLiteral("missing")));
        QSignalSpy changed(&settings, &DesktopInterfaceSettings::changed);
        notify(QStringLiteral("/org/gnome/desktop/interface/"), {QStringLiteral("color-scheme")});
        // Nothing is expected to happen, so there is no condition to wait for, only a fixed time.
        QTest::qWait(200);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(settings.values(), Values{});
    }

private:
    // Opening for writing empties the old listing, and the file is closed on return, so the text
    // is complete before a signal is sent.
    void write(const QByteArray& output)
    {
        QFile file(m_output);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(output);
    }

    // The script appends one line per run, so the newlines are the runs; without a log there were
    // none.
    int runs() const
    {
        QFile file(m_output + QStringLiteral(".runs"));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    // The changed keys are the prefix joined with each entry of the list. Sending over one named
    // connection keeps the signals in order, so once a later one has had its effect, the earlier
    // ones have been delivered too.
    void notify(const QString& prefix, const QStringList& changes)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/ca/desrt/dconf/Writer/user"),
                                                         QStringLiteral("ca.desrt.dconf.Writer"),
                                                         QStringLiteral("Notify"));
        signal << prefix << changes << QStringLiteral("tag");
        QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("dconf")).send(signal));
    }

    PrivateSessionBus m_bus;
    QString m_address;
    QTemporaryDir m_dir;
    QString m_tool;
    QString m_output;
};

QTEST_GUILESS_MAIN(DesktopInterfaceSettingsTest)
#include "DesktopInterfaceSettingsTest.moc"
