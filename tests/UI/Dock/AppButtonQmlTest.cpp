#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/AppButtonModel.h"
#include "Pelorin/UI/Kit/AppIconPicture.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/TextLabel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

Mode writing()
{
    Mode mode;
    mode.id = QStringLiteral("writing");
    mode.name = QStringLiteral("Writing");
    mode.symbol = QStringLiteral("pencil");
    mode.apps = {QStringLiteral("mail")};
    return mode;
}

// One app button in a window of the offscreen platform, over the dock's parts.
struct Button {
    explicit Button(Preferences::DockPosition position, bool running)
        : rig({writing()}, {QStringLiteral("mail")},
              running ? QList<RunningApps::App>{makeRunningApp(20, QStringLiteral("mail"))}
                      : QList<RunningApps::App>{},
              {{QStringLiteral("mail"), QStringLiteral("<b>Mail</b>")}}),
          edge(position),
          dock(rig.parts(), edge)
    {
        AppIconProvider::install(view.engine(), rig.workspace);
        item = view.show(QStringLiteral("AppButton.qml"),
                         {{QStringLiteral("dock"), QVariant::fromValue(&dock)},
                          {QStringLiteral("bundleID"), QStringLiteral("mail")},
                          {QStringLiteral("row"), QStringList{QStringLiteral("mail")}}},
                         QSize(200, 200));
        model = item->findChild<AppButtonModel*>(QStringLiteral("appButtonModel"));
    }

    QQuickItem* child(const char* name) const
    {
        return item->findChild<QQuickItem*>(QLatin1String(name));
    }

    // The window beside the dock that shows `text`, or none.
    QQuickWindow* shownWindow(const QString& text) const
    {
        for (QQuickWindow* w : item->findChildren<QQuickWindow*>()) {
            if (w->isVisible() && w->title() == text)
                return w;
        }
        return nullptr;
    }

    DockRig rig;
    DockEdge edge;
    DockViewModel dock;
    QmlViewRig view;
    QQuickItem* item = nullptr;
    AppButtonModel* model = nullptr;
};

} // namespace

class AppButtonQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void dotFacesTheEdge_data()
    {
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<QPointF>("dot"); // the dot's centre, from the icon's top-left corner
        QTest::newRow("bottom: below") << Preferences::DockPosition::bottom << QPointF(22, 49);
        QTest::newRow("left: to its left") << Preferences::DockPosition::left << QPointF(-5, 22);
        QTest::newRow("right: to its right") << Preferences::DockPosition::right << QPointF(49, 22);
    }

    // The dot sits 3 points from the icon on the side of the screen edge, and keeps its room
    // while hidden.
    void dotFacesTheEdge()
    {
        QFETCH(Preferences::DockPosition, position);
        QFETCH(QPointF, dot);
        Button running(position, true);
        Button stopped(position, false);
        QQuickItem* icon = running.child("iconSlot");
        QQuickItem* runningDot = running.child("runningDot");
        const QPointF centre = runningDot->mapToItem(icon, QPointF(2, 2));
        QCOMPARE(centre, dot);
        QTRY_COMPARE(runningDot->opacity(), 1.0);
        QTRY_COMPARE(stopped.child("runningDot")->opacity(), 0.0);
        QCOMPARE(stopped.item->size(), running.item->size());
        QCOMPARE(stopped.child("iconSlot")->position(), icon->position());
    }

    void iconPictureSteps_data()
    {
        QTest::addColumn<double>("side");
        QTest::addColumn<int>("picture");
        QTest::newRow("none") << 0.0 << 0;
        QTest::newRow("small, exact") << 16.0 << 16;
        QTest::newRow("small, between") << 17.2 << 20;
        QTest::newRow("at rest, exact") << 48.0 << 48;
        QTest::newRow("a hair over: same") << 48.004 << 48;
        QTest::newRow("magnified") << 49.0 << 56;
        QTest::newRow("large") << 90.5 << 96;
    }
    // A picture serves every size within its step, never more than a quarter larger.
    void iconPictureSteps()
    {
        QFETCH(double, side);
        QFETCH(int, picture);
        QCOMPARE(AppIconPicture::pictureSide(side), picture);
        if (side > 0)
            QVERIFY(picture >= side - 0.01 && picture <= side * 1.25);
    }

    // While the dock magnifies, frames only scale the picture: one is made per step of size, and
    // one kept is reused when the size comes back.
    void iconPicturesPerStep()
    {
        Button button(Preferences::DockPosition::bottom, true);
        auto* icon = button.item->findChild<AppIconPicture*>(QStringLiteral("iconPicture"));
        QVERIFY(icon);
        button.view.draw();
        const int atRest = icon->pictures();
        QCOMPARE(atRest, 1);
        const QSizeF rest = icon->size();
        for (double side : {49.0, 50.5, 53.0, 56.0}) {
            icon->setSize(QSizeF(side, side));
            button.view.draw();
        }
        QCOMPARE(icon->pictures(), atRest + 1);
        icon->setSize(rest);
        button.view.draw();
        QCOMPARE(icon->pictures(), atRest + 1);
    }

    // The name label is a window of its own with the name as plain text, shown 0.09 s after
    // the pointer came and gone when it left.
    void nameLabelWindow()
    {
        Button button(Preferences::DockPosition::bottom, true);
        button.rig.preferences.setMagnify(true);
        button.model->hover(true);
        QVERIFY(!button.shownWindow(QStringLiteral("<b>Mail</b>")));
        button.rig.platform.clock.advance(0.09);
        QQuickWindow* label = button.shownWindow(QStringLiteral("<b>Mail</b>"));
        QVERIFY(label);
        // Drawn as it stands: a text label draws plain text only.
        auto* text = label->findChild<TextLabel*>(QStringLiteral("nameText"));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("<b>Mail</b>"));
        // Above the button.
        QVERIFY(label->y() + label->height() <= button.item->mapToGlobal(QPointF()).y());
        // Without a compositor it shows only its capsule, and it takes no clicks.
        const FakePanelWindowing::Panel panel = button.rig.platform.panelWindowing.panel(label);
        QVERIFY(panel.drawnArea);
        QCOMPARE(panel.drawnArea->rect.size(), text->parentItem()->size());
        QCOMPARE(panel.drawnArea->cornerRadius, text->parentItem()->property("radius").toReal());
        QCOMPARE(panel.inputRegion, std::optional<QRectF>(QRectF()));

        button.model->hover(false);
        QTRY_VERIFY(!button.shownWindow(QStringLiteral("<b>Mail</b>")));
    }

    // Where no name label shows, the tooltip comes after its delay and stays until the pointer
    // leaves.
    void toolTipStaysUp()
    {
        Button button(Preferences::DockPosition::left, true);
        QVERIFY(!button.model->toolTip().isEmpty());
        button.model->hover(true);
        // Shown once its delay has run out, not hidden again in the same turn.
        QTRY_VERIFY(button.shownWindow(button.model->toolTip()));
        button.model->hover(false);
        QTRY_VERIFY(!button.shownWindow(button.model->toolTip()));
    }
};

QTEST_MAIN(AppButtonQmlTest)
#include "AppButtonQmlTest.moc"
