/*
 * Checks how a version and a build number are joined into one text, with a question mark for
 * whichever is empty, and that the automatic-check setting of the shared instance signals real
 * changes.
 */
#include "Pelorin/Core/Updater.h"

#include <QSignalSpy>
#include <QTest>

class UpdaterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionText_data()
    {
        QTest::addColumn<QString>("shortVersion");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "1.2.0" << "42" << "1.2.0 (42)";
        QTest::newRow("no build") << "1.2.0" << "" << "1.2.0 (?)";
        QTest::newRow("neither") << "" << "" << "? (?)";
    }

    void versionText()
    {
        QFETCH(QString, shortVersion);
        QFETCH(QString, build);
        QFETCH(QString, text);
        QCOMPARE(Updater::versionText(shortVersion, build), text);
    }

    void automaticallyChecksNotifiesOnChange()
    {
        Updater& updater = Updater::shared();
        QCOMPARE(&updater, &Updater::shared());
        QSignalSpy changed(&updater, &Updater::automaticallyChecksChanged);
        const bool start = updater.automaticallyChecks();
        // Setting the value that is already there must not signal; the opposite value then signals
        // once. Starting from the value read keeps the test right whether the setting begins on or
        // off.
        updater.setAutomaticallyChecks(start);
        QCOMPARE(changed.count(), 0);
        updater.setAutomaticallyChecks(!start);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(updater.automaticallyChecks(), !start);
    }

};

QTEST_GUILESS_MAIN(UpdaterTest)
#include "UpdaterTest.moc"
