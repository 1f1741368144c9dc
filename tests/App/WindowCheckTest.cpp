/*
 * Runs WindowCheck::frontWindow over hand-made window lists and compares the bounds it picks.
 * QTest calls the test once per row of the data function, and a row without a match expects an
 * empty optional rather than an empty rectangle. Lists are read from the front, so a row's order
 * is part of what it tests.
 */
#include "Pelorin/WindowCheck.h"

#include <QTest>

using Window = WindowCheck::Window;

class WindowCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void frontWindow_data();
    void frontWindow();
};

void WindowCheckTest::frontWindow_data()
{
    QTest::addColumn<QList<Window>>("windows");
    QTest::addColumn<std::optional<QRectF>>("expected");

    // Must equal the 42 passed in frontWindow(), or the rows that expect a window would find none.
    const qint32 pid = 42;
    const QRectF big(10, 20, 800, 600);
    const QRectF other(300, 300, 400, 400);
    QTest::newRow("empty list") << QList<Window>{} << std::optional<QRectF>();
    QTest::newRow("81 by 81 counts")
        << QList<Window>{{pid, 0, QRectF(0, 0, 81, 81)}} << std::optional(QRectF(0, 0, 81, 81));
    // Each window sits on the limit in one direction only, so both width and height must exceed
    // 80.
    QTest::newRow("80 wide does not")
        << QList<Window>{{pid, 0, QRectF(0, 0, 80, 200)}, {pid, 0, QRectF(0, 0, 200, 80)}}
        << std::optional<QRectF>();
    QTest::newRow("another layer is passed over, even in front")
        << QList<Window>{{pid, 3, big}, {pid, 0, other}} << std::optional(other);
    // The larger rectangle comes last and still loses: order decides, not size.
    QTest::newRow("other processes are passed over; the first fit wins")
        << QList<Window>{{7, 0, big}, {pid, 0, other}, {pid, 0, big}} << std::optional(other);
    QTest::newRow("entries missing a value are skipped") << QList<Window>{{std::nullopt, 0, big},
                                                                          {pid, std::nullopt, big},
                                                                          {pid, 0, std::nullopt},
                                                                          {pid, 0, other}}
                                                         << std::optional(other);
    QTest::newRow("no window of the process")
        << QList<Window>{{7, 0, big}} << std::optional<QRectF>();
}

void WindowCheckTest::frontWindow()
{
    QFETCH(QList<Window>, windows);
    QFETCH(std::optional<QRectF>, expected);
    QCOMPARE(WindowCheck::frontWindow(42, windows), expected);
}

QTEST_GUILESS_MAIN(WindowCheckTest)
#include "WindowCheckTest.moc"
