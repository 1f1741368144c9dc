/*
 * Checks that ApplicationSupport::directory() hands out a folder that only its owner can read or
 * enter, whatever permissions it finds there, and makes the folder anew when it is gone. Each row
 * prepares the folder with other permissions, asks for it, and then deletes it to ask again.
 */
#include "Pelorin/Platform/ApplicationSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

class ApplicationSupportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Must come before any path is asked for: test mode moves the data location away from the
    // user's own, and the test deletes its folder recursively.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void folderIsPrivateAndMadeOnDemand_data();
    void folderIsPrivateAndMadeOnDemand();
};

void ApplicationSupportTest::folderIsPrivateAndMadeOnDemand_data()
{
    QTest::addColumn<QFile::Permissions>("found");
    constexpr auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QTest::newRow("open to others")
        << QFile::Permissions(owner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther);
    // The owner's missing right has to be added, not just the rights of others removed.
    QTest::newRow("not writable") << QFile::Permissions(QFile::ReadOwner | QFile::ExeOwner);
    QTest::newRow("already private") << QFile::Permissions(owner);
}

void ApplicationSupportTest::folderIsPrivateAndMadeOnDemand()
{
    QFETCH(QFile::Permissions, found);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = base + QStringLiteral("/Pelorin");
    // Starting without the folder keeps one row's permissions and files out of the next.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, found);

    QCOMPARE(ApplicationSupport::directory(), folder);
    QCOMPARE(ApplicationSupport::filePath(QStringLiteral("Modes.store")),
             folder + QStringLiteral("/Modes.store"));
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Read only after directory() has run, since that call is what corrects them.
    const QFile::Permissions perms = QFile::permissions(folder);
    QCOMPARE(perms & owner, owner);
    QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther)));

    QDir(folder).removeRecursively();
    QVERIFY(!ApplicationSupport::directory().isEmpty());
    QVERIFY(QDir(folder).exists());
}

QTEST_GUILESS_MAIN(ApplicationSupportTest)
#include "ApplicationSupportTest.moc"
