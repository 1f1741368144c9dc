/*
 * Checks how the session's desktop is told from its name, and how its switch for desktop icons is
 * read and set by running a command-line tool. FakeToolRunner takes the place of real processes: a
 * test puts the tool's output in its outputs, keyed by path, and then inspects the recorded calls.
 * Answers arrive through callbacks, so the tests run the event loop until they come.
 */
#include "Pelorin/Platform/Linux/SessionDesktopIcons.h"

#include "Support/FakeToolRunner.h"

#include <QTest>

using Desktop = SessionDesktopIcons::Desktop;

// Lets the enum be stored in a QVariant, as the columns of a data table are.
Q_DECLARE_METATYPE(SessionDesktopIcons::Desktop)

class SessionDesktopIconsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The name may be a list separated by colons, as XDG_CURRENT_DESKTOP is. In
    // "ubuntu:GNOME:MATE" the first two parts match no supported desktop, so the third decides.
    void desktopOfTheSession_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<Desktop>("desktop");
        QTest::newRow("Xfce") << "XFCE" << Desktop::xfce;
        QTest::newRow("MATE") << "MATE" << Desktop::mate;
        QTest::newRow("Cinnamon") << "X-Cinnamon" << Desktop::cinnamon;
        QTest::newRow("the first that has one") << "ubuntu:GNOME:MATE" << Desktop::mate;
        QTest::newRow("GNOME") << "GNOME" << Desktop::other;
        QTest::newRow("none named") << "" << Desktop::other;
    }

    void desktopOfTheSession()
    {
        QFETCH(QString, current);
        QFETCH(Desktop, desktop);
        QCOMPARE(SessionDesktopIcons::desktopOf(current), desktop);
    }

    // Each desktop's own tool, with an argument list: what it reads and what hiding and
    // showing write.
    void readsAndSetsTheDesktopsSwitch_data()
    {
        QTest::addColumn<Desktop>("desktop");
        QTest::addColumn<QString>("tool");
        // What the tool prints while the icons are hidden.
        QTest::addColumn<QString>("hiddenOutput");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("hide");
        QTest::addColumn<QStringList>("show");
        const QStringList xfce{"-c", "xfce4-desktop", "-p", "/desktop-icons/style"};
        // Xfce keeps a number, where 0 hides the icons and 2 shows them. xfconf-query needs
        // --create and --type to set a property that doesn't exist yet.
        QTest::newRow("Xfce") << Desktop::xfce << "/usr/bin/xfconf-query"
                              << "0\n"
                              << xfce
                              << xfce + QStringList{"--create", "--type", "int", "--set", "0"}
                              << xfce + QStringList{"--create", "--type", "int", "--set", "2"};
        // The key says whether icons are shown, the opposite of what the class reports: "false"
        // reads as hidden, and hiding writes "false".
        QTest::newRow("MATE") << Desktop::mate << "/usr/bin/gsettings"
                              << "false\n"
                              << QStringList{"get", "org.mate.background", "show-desktop-icons"}
                              << QStringList{"set", "org.mate.background", "show-desktop-icons",
                                             "false"}
                              << QStringList{"set", "org.mate.background", "show-desktop-icons",
                                             "true"};
        QTest::newRow("Cinnamon") << Desktop::cinnamon << "/usr/bin/gsettings"
                                  << "false\n"
                                  << QStringList{"get", "org.nemo.desktop", "show-desktop-icons"}
                                  << QStringList{"set", "org.nemo.desktop", "show-desktop-icons",
                                                 "false"}
                                  << QStringList{"set", "org.nemo.desktop", "show-desktop-icons",
                                                 "true"};
    }

    void readsAndSetsTheDesktopsSwitch()
    {
        QFETCH(Desktop, desktop);
        QFETCH(QString, tool);
        QFETCH(QString, hiddenOutput);
        QFETCH(QStringList, read);
        QFETCH(QStringList, hide);
        QFETCH(QStringList, show);
        FakeToolRunner tools;
        SessionDesktopIcons icons(tools, desktop, tool);
        QVERIFY(icons.unavailableReason().isEmpty());

        // The outer optional tells whether the callback has run, the inner one is its answer,
        // empty when the switch can't be read.
        std::optional<std::optional<bool>> answer;
        const auto readNow = [&] {
            // Without this the previous answer would end the wait at once.
            answer.reset();
            icons.read(this, [&](std::optional<bool> hidden) { answer = hidden; });
            QTRY_VERIFY(answer.has_value());
        };
        // The output ends in a newline, as a real tool's does, and must be understood all the
        // same.
        tools.outputs.insert(tool, hiddenOutput);
        readNow();
        QCOMPARE(*answer, std::optional<bool>(true));
        QCOMPARE(tools.calls.last().path, tool);
        // The arguments are compared as a list, so their order and their division count too.
        QCOMPARE(tools.calls.last().arguments, read);
        // The call has to carry a time limit, so that a tool that hangs can't hold up the answer
        // for good.
        QVERIFY(tools.calls.last().timeout.has_value());

        tools.outputs.insert(tool, desktop == Desktop::xfce ? "2\n" : "true\n");
        readNow();
        QCOMPARE(*answer, std::optional<bool>(false));

        std::optional<bool> done;
        icons.setHidden(true, this, [&](bool ok) { done = ok; });
        QTRY_VERIFY(done.has_value());
        QVERIFY(*done);
        QCOMPARE(tools.calls.last().arguments, hide);
        // Cleared so that the next wait is for the second call's answer.
        done.reset();
        icons.setHidden(false, this, [&](bool ok) { done = ok; });
        QTRY_VERIFY(done.has_value());
        QCOMPARE(tools.calls.last().arguments, show);

        // The tool failed: the switch can't be read (Xfce: an unset style is its default).
        tools.outputs.remove(tool);
        readNow();
        QCOMPARE(*answer, desktop == Desktop::xfce ? std::optional<bool>(false) : std::nullopt);
        done.reset();
        icons.setHidden(true, this, [&](bool ok) { done = ok; });
        QTRY_VERIFY(done.has_value());
        // Xfce's default helps only with reading; a failed write is reported as failed on all
        // three desktops.
        QVERIFY(!*done);
    }

    // Elsewhere, or without the desktop's tool, nothing is run and the reason says why.
    void unavailableSaysWhy()
    {
        FakeToolRunner tools;
        // An empty path means that no tool was found. Here the desktop itself is unsupported, so
        // the reason names those that are.
        SessionDesktopIcons other(tools, Desktop::other, QString());
        QVERIFY(other.unavailableReason().contains(QStringLiteral("Xfce, MATE and Cinnamon")));
        // This desktop is supported, so the reason names the tool it lacks.
        SessionDesktopIcons missing(tools, Desktop::mate, QString());
        QVERIFY(missing.unavailableReason().contains(QStringLiteral("gsettings")));
        std::optional<std::optional<bool>> answer;
        other.read(this, [&](std::optional<bool> hidden) { answer = hidden; });
        QTRY_VERIFY(answer.has_value());
        // The callback must still run, with an empty answer, so that a caller isn't left waiting.
        QCOMPARE(*answer, std::nullopt);
        QVERIFY(tools.calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SessionDesktopIconsTest)
#include "SessionDesktopIconsTest.moc"
