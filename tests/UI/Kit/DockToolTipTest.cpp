// A dock item's tool tip, made from C++ on a target in a window of the offscreen platform: it
// shows after the pointer has rested, beside the target toward the inside of the screen and
// within it, and hides as soon as the pointer leaves.

#include "Pelorin/UI/Kit/DockToolTip.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Windowing/NameLabelWindow.h"

#include "Support/DockRig.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

class DockToolTipTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsBesideTheTarget_data()
    {
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<QPoint>("targetAt");
        QTest::addColumn<bool>("dark");
        QTest::newRow("bottom") << Preferences::DockPosition::bottom << QPoint(300, 500) << false;
        QTest::newRow("bottom, at the screen's left edge")
            << Preferences::DockPosition::bottom << QPoint(0, 500) << true;
        QTest::newRow("left") << Preferences::DockPosition::left << QPoint(0, 300) << false;
        QTest::newRow("right") << Preferences::DockPosition::right << QPoint(740, 300) << true;
        QTest::newRow("right, at the screen's top")
            << Preferences::DockPosition::right << QPoint(740, -20) << false;
    }

    void showsBesideTheTarget()
    {
        QFETCH(Preferences::DockPosition, position);
        QFETCH(QPoint, targetAt);
        QFETCH(bool, dark);
        DockRig rig;
        rig.platform.systemAppearance.setDark(dark);
        DockEdge edge(position);
        DockViewModel dock(rig.parts(), edge);
        QCOMPARE(dock.dark(), dark);
        QQuickWindow panel;
        panel.setGeometry(QRect(targetAt, QSize(60, 60)));
        auto* target = new QQuickItem(panel.contentItem());
        target->setSize(QSizeF(40, 40));
        target->setPosition(QPointF(10, 10));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        auto* tip = new DockToolTip(target);
        QCOMPARE(tip->target(), target);
        tip->setDock(&dock);
        tip->setText(QStringLiteral("Click to close"));
        tip->setHovering(true);
        QVERIFY(!tip->tipWindow());
        QTRY_VERIFY(tip->tipWindow() && tip->tipWindow()->isVisible());
        NameLabelWindow* window = tip->tipWindow();
        QCOMPARE(window->title(), QStringLiteral("Click to close"));
        QCOMPARE(window->objectName(), QStringLiteral("toolTip"));
        QCOMPARE(window->dark(), dark);

        const QRect shownBy(target->mapToGlobal(QPointF()).toPoint(), QSize(40, 40));
        const QRect screen = panel.screen()->geometry();
        const QRect at = window->geometry();
        QVERIFY(screen.contains(at.topLeft()));
        switch (position) {
        case Preferences::DockPosition::bottom:
            QCOMPARE(at.bottom() + 1 + 8, shownBy.top());
            QCOMPARE(at.left(), std::max(screen.left(), shownBy.center().x() + 1 - at.width() / 2));
            break;
        case Preferences::DockPosition::left:
            QCOMPARE(at.left(), shownBy.right() + 1 + 8);
            break;
        case Preferences::DockPosition::right:
            QCOMPARE(at.right() + 1 + 8, shownBy.left());
            QCOMPARE(at.top(), std::max(screen.top(), shownBy.center().y() + 1 - at.height() / 2));
            break;
        }

        // Gone as soon as the pointer leaves; the same window comes back after the next rest.
        tip->setHovering(false);
        QVERIFY(!window->shown());
        QTRY_VERIFY(!window->isVisible());
        tip->setHovering(true);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(tip->tipWindow(), window);
        // An empty text is no tip.
        tip->setText(QString());
        QVERIFY(!window->shown());
    }

    // A menu that opens takes the pointer and the leave never comes: the tip goes as the menu
    // shows and stays away until the pointer comes onto the target again.
    void goesWhenAMenuOpens()
    {
        DockRig rig;
        DockEdge edge(Preferences::DockPosition::bottom);
        DockViewModel dock(rig.parts(), edge);
        QQuickWindow panel;
        panel.setGeometry(QRect(600, 700, 60, 60));
        auto* target = new QQuickItem(panel.contentItem());
        target->setSize(QSizeF(40, 40));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* tip = new DockToolTip(target);
        tip->setDock(&dock);
        tip->setText(QStringLiteral("Focus"));
        tip->setHovering(true);
        QTRY_VERIFY(tip->tipWindow() && tip->tipWindow()->isVisible());
        NameLabelWindow* window = tip->tipWindow();

        QWindow menu;
        menu.setFlags(Qt::Popup);
        menu.setGeometry(QRect(100, 100, 80, 120));
        menu.show();
        QVERIFY(!window->shown());
        QTRY_VERIFY(!window->isVisible());
        QTest::qWait(DockToolTip::restMilliseconds + 200);
        QVERIFY(!window->isVisible());
        menu.hide();

        tip->setHovering(false);
        tip->setHovering(true);
        QTRY_VERIFY(window->isVisible());
    }
};

QTEST_MAIN(DockToolTipTest)
#include "DockToolTipTest.moc"
