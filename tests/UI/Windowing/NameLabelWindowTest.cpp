// The name label's window over the dock's parts, on the offscreen platform: with a compositor
// the label rises and fades in and out, and the window goes once it has faded; without one the
// label stands at rest as soon as it is wanted and the window goes as soon as it is not.

#include "Pelorin/UI/Windowing/NameLabelWindow.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/NameLabel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

class NameLabelWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsAndHides_data()
    {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("compositor") << true;
        QTest::newRow("no compositor") << false;
    }

    void showsAndHides()
    {
        QFETCH(bool, compositing);
        DockRig rig;
        rig.platform.panelWindowing.setCompositing(compositing);
        DockEdge edge(Preferences::DockPosition::bottom);
        DockViewModel dock(rig.parts(), edge);
        NameLabelWindow window;
        window.setDock(&dock);
        window.setText(QStringLiteral("Mail"));
        NameLabel* label = window.label();
        QSignalSpy placings(&window, &NameLabelWindow::aboutToShow);
        // Placed before it shows, so that it never shows where it was before.
        connect(&window, &NameLabelWindow::aboutToShow, this,
                [&] { QVERIFY(!window.isVisible()); });

        window.setShown(true);
        QCOMPARE(placings.count(), 1);
        QVERIFY(window.isVisible());
        QCOMPARE(window.title(), QStringLiteral("Mail"));
        QCOMPARE(window.size(),
                 QSize(int(label->implicitWidth()), int(label->implicitHeight()) + window.rise()));
        if (compositing)
            QCOMPARE(label->opacity(), 0.0);
        QTRY_COMPARE(label->opacity(), 1.0);
        QCOMPARE(label->y(), 0.0);
        QCOMPARE(label->scale(), 1.0);

        // A longer text widens the window.
        const int narrow = window.width();
        window.setText(QStringLiteral("Mail and Calendar"));
        QVERIFY(window.width() > narrow);

        window.setShown(false);
        QCOMPARE(window.isVisible(), compositing);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(label->opacity(), 0.0);
        QCOMPARE(label->y(), double(window.rise()));
        QCOMPARE(placings.count(), 1);
    }
};

QTEST_MAIN(NameLabelWindowTest)
#include "NameLabelWindowTest.moc"
