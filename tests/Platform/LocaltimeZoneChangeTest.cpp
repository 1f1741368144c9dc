#include "Pelorin/Platform/Linux/LocaltimeZoneChange.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

class LocaltimeZoneChangeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Setting a zone replaces the link: told once; touching the folder otherwise tells nothing.
    void toldWhenTheLinkNamesAnotherZone()
    {
        qunsetenv("TZ");
        QTemporaryDir etc;
        QFile(etc.filePath("Berlin")).open(QIODevice::WriteOnly);
        QFile(etc.filePath("Tokyo")).open(QIODevice::WriteOnly);
        const QString localtime = etc.filePath("localtime");
        QVERIFY(QFile::link(etc.filePath("Berlin"), localtime));

        LocaltimeZoneChange zone(localtime);
        QSignalSpy spy(&zone, &TimeZoneChange::changed);
        QFile(etc.filePath("hostname")).open(QIODevice::WriteOnly);
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);

        // As timedatectl does: a new link put in place of the old one.
        QVERIFY(QFile::link(etc.filePath("Tokyo"), etc.filePath("localtime.new")));
        QVERIFY(std::rename(qPrintable(etc.filePath("localtime.new")), qPrintable(localtime)) == 0);
        QTRY_COMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(LocaltimeZoneChangeTest)
#include "LocaltimeZoneChangeTest.moc"
