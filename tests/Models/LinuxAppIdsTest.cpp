#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Models/Mode.h"
#include "Support/ToolCheck.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Every bundle identifier the models hand to the table.
QStringList bundleIDsInUse()
{
    QStringList bundleIDs(Mode::sharedApps().cbegin(), Mode::sharedApps().cend());
    for (const Mode& mode : Mode::templates())
        bundleIDs += mode.apps;
    bundleIDs.removeDuplicates();
    bundleIDs.removeIf([](const QString& id) { return LinuxAppIds::forBundleID(id).isEmpty(); });
    return bundleIDs;
}

} // namespace

class LinuxAppIdsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookupIsExact_data()
    {
        QTest::addColumn<QString>("bundleID");
        QTest::newRow("unknown") << "org.example.Nothing";
        QTest::newRow("other case") << "com.google.chrome";
        QTest::newRow("with a blank") << " com.google.Chrome";
        QTest::newRow("a Linux id is no bundle identifier") << "google-chrome";
        QTest::newRow("empty") << "";
    }

    void lookupIsExact()
    {
        QFETCH(QString, bundleID);
        QCOMPARE(LinuxAppIds::forBundleID(bundleID), QStringList());
        QCOMPARE(LinuxAppIds::expanded({bundleID}), QStringList{bundleID});
    }

    void idsAreDesktopFileIds()
    {
        // Names of desktop files without their suffix: no paths, no blanks; the parts of a
        // reverse-DNS id don't start with a digit.
        static const QRegularExpression desktopID(
            QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z_-][A-Za-z0-9_-]*)*$"));
        QStringList ids = LinuxAppIds::browserPrograms().values();
        const QStringList bundleIDs = bundleIDsInUse();
        for (const QString& bundleID : bundleIDs) {
            const QStringList linuxIDs = LinuxAppIds::forBundleID(bundleID);
            // Each once, and never another app's bundle identifier.
            QCOMPARE(QSet<QString>(linuxIDs.cbegin(), linuxIDs.cend()).size(), linuxIDs.size());
            for (const QString& id : linuxIDs)
                QVERIFY2(id == bundleID || !bundleIDs.contains(id), qPrintable(id));
            ids += linuxIDs;
        }
        // The coding agent's terminals, each once; its editors are terminals too.
        const QStringList& terminals = LinuxAppIds::terminals();
        QCOMPARE(QSet<QString>(terminals.cbegin(), terminals.cend()).size(), terminals.size());
        for (const QString& editor : LinuxAppIds::editors())
            QVERIFY2(terminals.contains(editor), qPrintable(editor));
        ids += terminals;
        QVERIFY(!ids.isEmpty());
        for (const QString& id : std::as_const(ids))
            QVERIFY2(desktopID.match(id).hasMatch(), qPrintable(id));
    }

    // A template whose apps have no Linux build would be empty on this desktop.
    void everyTemplateHasAppsOnLinux()
    {
        for (const Mode& mode : Mode::templates()) {
            const bool any = std::any_of(mode.apps.cbegin(), mode.apps.cend(), [](const auto& id) {
                return !LinuxAppIds::forBundleID(id).isEmpty();
            });
            QVERIFY2(any, qPrintable(mode.id));
        }
    }

    // A browser named by its program (before it shows a window) is the same app as its windows:
    // shared by every mode, never held back as an app of its own.
    void browserProgramsAreSharedApps()
    {
        for (auto it = LinuxAppIds::browserPrograms().cbegin();
             it != LinuxAppIds::browserPrograms().cend(); ++it) {
            QVERIFY2(QFileInfo(it.key()).isAbsolute(), qPrintable(it.key()));
            QCOMPARE(LinuxAppIds::forBrowserProgram(it.key()), it.value());
            QVERIFY2(Mode::sharedApps().contains(it.value()), qPrintable(it.value()));
        }
        QCOMPARE(LinuxAppIds::forBrowserProgram(QStringLiteral("/usr/bin/chromium")), QString());
        QCOMPARE(LinuxAppIds::forBrowserProgram(QStringLiteral("chrome")), QString());
    }

    // Checked against this machine: Debian's Chromium package, where it is installed.
    void debiansChromium()
    {
        const QString entry = QStringLiteral("/usr/share/applications/chromium.desktop");
        const QString program = QStringLiteral("/usr/lib/chromium/chromium");
        PELORIN_REQUIRE(QFileInfo::exists(entry) && QFileInfo::exists(program),
                        "Chromium is not installed");
        const QString id = QFileInfo(entry).completeBaseName();
        QCOMPARE(LinuxAppIds::forBrowserProgram(program), id);
        QVERIFY(LinuxAppIds::forBundleID(QStringLiteral("org.chromium.Chromium")).contains(id));
    }

    void expanded()
    {
        // Pages and Word share LibreOffice Writer: it follows Pages only. An id equal to a given
        // bundle id is never repeated.
        const QStringList given{"com.apple.iWork.Pages", "org.example.Unknown",
                                "com.microsoft.Word", "dev.zed.Zed", "com.google.Chrome"};
        QStringList expected{"com.apple.iWork.Pages"};
        expected += LinuxAppIds::forBundleID("com.apple.iWork.Pages");
        expected += QStringList{"org.example.Unknown", "com.microsoft.Word", "dev.zed.Zed",
                                "com.google.Chrome"};
        for (const QString& id : LinuxAppIds::forBundleID("com.google.Chrome")) {
            if (id != QLatin1String("com.google.Chrome"))
                expected.append(id);
        }
        QVERIFY(LinuxAppIds::forBundleID("dev.zed.Zed").contains("dev.zed.Zed"));
        QVERIFY(LinuxAppIds::forBundleID("com.microsoft.Word").contains("libreoffice-writer"));
        QVERIFY(LinuxAppIds::forBundleID("com.apple.iWork.Pages").contains("libreoffice-writer"));
        QCOMPARE(LinuxAppIds::expanded(given), expected);
        QCOMPARE(LinuxAppIds::expanded({}), QStringList());
    }
};

QTEST_GUILESS_MAIN(LinuxAppIdsTest)
#include "LinuxAppIdsTest.moc"
