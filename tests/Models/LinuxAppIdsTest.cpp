#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Models/Mode.h"

#include <QRegularExpression>
#include <QTest>

class LinuxAppIdsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void forBundleID_data()
    {
        QTest::addColumn<QString>("bundleID");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("Chrome") << "com.google.Chrome" << QStringList {"google-chrome", "com.google.Chrome"};
        QTest::newRow("Firefox") << "org.mozilla.firefox"
                                 << QStringList {"firefox-esr", "firefox", "org.mozilla.firefox"};
        QTest::newRow("Chromium") << "org.chromium.Chromium" << QStringList {"chromium", "org.chromium.Chromium"};
        QTest::newRow("file manager") << "com.apple.finder"
            << QStringList {"org.gnome.Nautilus", "nemo", "thunar", "pcmanfm", "caja", "org.kde.dolphin"};
        QTest::newRow("VS Code") << "com.microsoft.VSCode" << QStringList {"code", "com.visualstudio.code"};
        QTest::newRow("Zed keeps its id") << "dev.zed.Zed" << QStringList {"dev.zed.Zed"};
        QTest::newRow("no Linux build") << "com.apple.Safari" << QStringList();
        QTest::newRow("unknown") << "org.example.Nothing" << QStringList();
        QTest::newRow("case-sensitive") << "com.google.chrome" << QStringList();
        QTest::newRow("empty") << "" << QStringList();
    }

    void forBundleID()
    {
        QFETCH(QString, bundleID);
        QTEST(LinuxAppIds::forBundleID(bundleID), "ids");
    }

    void terminalHasGnomeTerminalAndXterm()
    {
        const QStringList ids = LinuxAppIds::forBundleID(QStringLiteral("com.apple.Terminal"));
        QCOMPARE(ids.first(), QStringLiteral("org.gnome.Terminal"));
        QVERIFY(ids.contains(QStringLiteral("debian-xterm")));
    }

    void expanded()
    {
        // Pages and Word share LibreOffice Writer: it follows Pages only. An id equal to a given
        // bundle id is never repeated.
        const QStringList given {"com.apple.iWork.Pages", "org.example.Unknown", "com.microsoft.Word",
                                 "dev.zed.Zed", "com.google.Chrome"};
        const QStringList expected {"com.apple.iWork.Pages", "libreoffice-writer",
                                    "org.libreoffice.LibreOffice.writer", "org.example.Unknown",
                                    "com.microsoft.Word", "dev.zed.Zed", "com.google.Chrome",
                                    "google-chrome"};
        QCOMPARE(LinuxAppIds::expanded(given), expected);
        QCOMPARE(LinuxAppIds::expanded({}), QStringList());
    }

    void idsAreDesktopFileIds()
    {
        // Ids as names of desktop files without their suffix: no paths, no blanks.
        static const QRegularExpression desktopID(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"));
        QStringList bundleIDs(Mode::sharedApps().cbegin(), Mode::sharedApps().cend());
        for (const Mode& mode : Mode::templates())
            bundleIDs += mode.apps;
        for (const QString& bundleID : bundleIDs) {
            for (const QString& id : LinuxAppIds::forBundleID(bundleID))
                QVERIFY2(desktopID.match(id).hasMatch(), qPrintable(id));
        }
    }
};

QTEST_GUILESS_MAIN(LinuxAppIdsTest)
#include "LinuxAppIdsTest.moc"
