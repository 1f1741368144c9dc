#include "Pelorin/Platform/ApplicationSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

class ApplicationSupportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void folderIsPrivateAndMadeOnDemand();
};

void ApplicationSupportTest::folderIsPrivateAndMadeOnDemand()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = base + QStringLiteral("/Pelorin");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther);

    QCOMPARE(ApplicationSupport::directory(), folder);
    QCOMPARE(ApplicationSupport::filePath(QStringLiteral("Modes.store")),
             folder + QStringLiteral("/Modes.store"));
    const auto perms = QFile::permissions(folder);
    QVERIFY(perms & QFile::WriteOwner);
    QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther)));

    QDir(folder).removeRecursively();
    QVERIFY(!ApplicationSupport::directory().isEmpty());
    QVERIFY(QDir(folder).exists());
}

QTEST_GUILESS_MAIN(ApplicationSupportTest)
#include "ApplicationSupportTest.moc"
