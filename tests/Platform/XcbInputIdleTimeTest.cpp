// The X server's idle time, after pointer input made with xdotool (XTEST).

#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/XcbInputIdleTime.h"

#include <QProcess>
#include <QTest>

class XcbInputIdleTimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersSinceTheLastPointerMove()
    {
        const std::unique_ptr<XConnection> x = XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY(x);
        const XcbInputIdleTime idle(x.get());
        QVERIFY(idle.seconds().has_value());

        // Two moves, so the pointer moves whatever its place before.
        for (const char* place : {"10", "20"}) {
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::fromLatin1(place),
                           QString::fromLatin1(place)});
            QVERIFY(xdotool.waitForFinished(10000));
            QCOMPARE(xdotool.exitCode(), 0);
        }
        const std::optional<double> seconds = idle.seconds();
        QVERIFY(seconds.has_value());
        QVERIFY2(*seconds >= 0 && *seconds < 5, qPrintable(QString::number(*seconds)));
    }

    void noConnectionGivesNoAnswer()
    {
        const XcbInputIdleTime idle(nullptr);
        QCOMPARE(idle.seconds(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(XcbInputIdleTimeTest)
#include "XcbInputIdleTimeTest.moc"
