#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/AppButton.h"
#include "Pelorin/UI/Dock/AppButtonDropArea.h"
#include "Pelorin/UI/Dock/AppButtonMenu.h"
#include "Pelorin/UI/Dock/AppButtonMenuModel.h"
#include "Pelorin/UI/Dock/AppButtonModel.h"
#include "Pelorin/UI/Dock/DockDrop.h"
#include "Pelorin/UI/Kit/DockPressStyle.h"
#include "Pelorin/UI/Kit/PopupMenu.h"
#include "Pelorin/UI/Kit/AppIconPicture.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/TextLabel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMimeData>
#include <QQmlComponent>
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
    mode.apps = {QStringLiteral("mail"), QStringLiteral("notes")};
    return mode;
}

// One app button in a window of the offscreen platform, over the dock's parts, made by a view
// as the dock makes it.
struct Button {
    explicit Button(Preferences::DockPosition position, bool running)
        : rig({writing()}, {QStringLiteral("mail"), QStringLiteral("notes")},
              running ? QList<RunningApps::App>{makeRunningApp(20, QStringLiteral("mail"))}
                      : QList<RunningApps::App>{},
              {{QStringLiteral("mail"), QStringLiteral("<b>Mail</b>")}}),
          edge(position),
          dock(rig.parts(), edge)
    {
        AppIconProvider::install(view.engine(), rig.workspace);
        QQmlComponent component(&view.engine());
        component.setData("import Pelorin.UI\nAppButton {}", QUrl());
        button = qobject_cast<AppButton*>(component.createWithInitialProperties(
            {{QStringLiteral("dock"), QVariant::fromValue(&dock)},
             {QStringLiteral("bundleID"), QStringLiteral("mail")},
             {QStringLiteral("row"),
              QStringList{QStringLiteral("mail"), QStringLiteral("notes")}}}));
        if (!button)
            qFatal("%s", qPrintable(component.errorString()));
        item = view.show(button, QSize(200, 200));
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
    AppButton* button = nullptr;
    QQuickItem* item = nullptr;
    AppButtonModel* model = nullptr;
};

// The same point, give or take the rounding of a transform.
bool near(QPointF a, QPointF b)
{
    return (a - b).manhattanLength() < 0.01;
}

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

    // What the view sets while it builds the button stands at once: the running dot and the
    // badge of a button made for a running app with a badge show without fading in.
    void firstValuesStandAtOnce()
    {
        DockRig rig({writing()}, {QStringLiteral("mail")},
                    {makeRunningApp(20, QStringLiteral("mail"))});
        DockEdge edge(Preferences::DockPosition::bottom);
        DockViewModel dock(rig.parts(), edge);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import Pelorin.UI\nAppButton {}", QUrl());
        std::unique_ptr<QObject> made(component.createWithInitialProperties(
            {{QStringLiteral("dock"), QVariant::fromValue(&dock)},
             {QStringLiteral("bundleID"), QStringLiteral("mail")},
             {QStringLiteral("badge"), QStringLiteral("3")}}));
        auto* button = qobject_cast<AppButton*>(made.get());
        QVERIFY2(button, qPrintable(component.errorString()));
        auto* dot = button->findChild<QQuickItem*>(QStringLiteral("runningDot"));
        auto* badge = button->findChild<QQuickItem*>(QStringLiteral("badge"));
        QVERIFY(dot && badge);
        QCOMPARE(dot->opacity(), 1.0);
        QCOMPARE(dot->scale(), 1.0);
        QCOMPARE(badge->opacity(), 1.0);
        QCOMPARE(badge->scale(), 1.0);
        QVERIFY(badge->isVisible());
        // Later changes spring.
        button->setBadge(QString());
        QCOMPARE(badge->opacity(), 1.0);
        QTRY_VERIFY(!badge->isVisible());
    }

    // A magnified icon grows away from the screen edge: the middle of the button's side that
    // faces the edge stays where it was.
    void growsAwayFromTheEdge_data()
    {
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<QPointF>("origin"); // in fractions of the button's size
        QTest::newRow("bottom") << Preferences::DockPosition::bottom << QPointF(0.5, 1);
        QTest::newRow("left") << Preferences::DockPosition::left << QPointF(0, 0.5);
        QTest::newRow("right") << Preferences::DockPosition::right << QPointF(1, 0.5);
    }
    void growsAwayFromTheEdge()
    {
        QFETCH(Preferences::DockPosition, position);
        QFETCH(QPointF, origin);
        Button button(position, true);
        button.rig.preferences.setMagnify(true);
        auto* drawing = button.item->findChild<DockPressStyle*>();
        QVERIFY(drawing);
        const QPointF at(origin.x() * button.item->width(), origin.y() * button.item->height());
        button.model->hover(true);
        const double scale = button.model->scale();
        QVERIFY(scale > 1.2);
        QTRY_COMPARE(button.button->shownScale(), scale);
        QVERIFY(near(drawing->mapToItem(button.item, at), at));
        QVERIFY(near(drawing->mapToItem(button.item, QPointF(0, 0)), at * (1 - scale)));
        button.model->hover(false);
        QTRY_COMPARE(button.button->shownScale(), 1.0);
        QVERIFY(near(drawing->mapToItem(button.item, QPointF(0, 0)), QPointF(0, 0)));
    }

    // A left click follows the click table with the keys held, and a click that starts the app
    // bounces it once, back to rest; while held the icon shows pressed. A right press opens the
    // menu and clicks nothing.
    void clicksAndMenu()
    {
        Button button(Preferences::DockPosition::bottom, false);
        auto* look = button.item->findChild<DockPressStyle*>();
        QQuickWindow* window = button.view.window();
        const QPoint centre = button.item->mapToScene(QPointF(22, 22)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        QVERIFY(look->pressed());
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
        QVERIFY(!look->pressed());
        QCOMPARE(button.model->launches(), 1);
        QTRY_VERIFY(button.button->hop() > 0);
        QTRY_COMPARE(button.button->hop(), 0.0);
        // Ctrl shows the app in the file manager instead.
        QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, centre);
        QCOMPARE(button.model->launches(), 1);

        auto* menu = button.item->findChild<AppButtonMenu*>();
        QVERIFY(menu && !menu->isEnabled());
        QTest::mousePress(window, Qt::RightButton, {}, centre);
        QTRY_VERIFY(menu->model()->menu() && menu->model()->menu()->isVisible());
        QVERIFY(!look->pressed());
        menu->model()->menu()->close();
        QTest::mouseRelease(window, Qt::RightButton, {}, centre);
        QCOMPARE(button.model->launches(), 1);
    }

    // Assistive tools see a button named by its help text and described by its hint; pressing
    // it clicks, and the scroll gesture's two actions are offered.
    void accessibleButton()
    {
        Button button(Preferences::DockPosition::bottom, false);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button.item);
        QVERIFY(access);
        QCOMPARE(access->role(), QAccessible::Button);
        QCOMPARE(access->text(QAccessible::Name), button.model->helpText());
        QVERIFY(!access->text(QAccessible::Name).isEmpty());
        QCOMPARE(access->text(QAccessible::Description), button.model->accessibleHint());
        QAccessibleActionInterface* actions = access->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(),
                 (QStringList{QAccessibleActionInterface::pressAction(),
                              QAccessibleActionInterface::scrollUpAction(),
                              QAccessibleActionInterface::scrollDownAction()}));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(button.model->launches(), 1);
    }

    // Files dropped on the button open with its app, taken as a copy where the source allows; an
    // app of the dock dropped on it moves before or after it by the half of the icon it fell on,
    // also in the gap beside it; anything else is refused. While a drag it would take is over
    // it, the icon is nudged inward.
    void takesDrops_data()
    {
        QTest::addColumn<QString>("dragged"); // "files", "app" or "text"
        QTest::addColumn<Qt::DropActions>("actions");
        QTest::addColumn<double>("along"); // where it falls, in the button's coordinates
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<Qt::DropAction>("action");
        QTest::addColumn<QStringList>("apps");
        const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
        const QStringList rest{QStringLiteral("mail"), QStringLiteral("notes")};
        const QStringList moved{QStringLiteral("notes"), QStringLiteral("mail")};
        QTest::newRow("files, copy offered") << "files" << both << 22.0 << true << true
                                             << Qt::CopyAction << rest;
        QTest::newRow("files, move only") << "files" << Qt::DropActions(Qt::MoveAction) << 22.0
                                          << true << true << Qt::MoveAction << rest;
        QTest::newRow("plain text") << "text" << both << 22.0 << false << false
                                    << Qt::IgnoreAction << rest;
        QTest::newRow("an app, near half") << "app" << both << 20.0 << true << true
                                           << Qt::CopyAction << moved;
        QTest::newRow("an app, in the gap before") << "app" << both << -3.0 << true << true
                                                   << Qt::CopyAction << moved;
        // It stands there already: nothing moves, so nothing is taken.
        QTest::newRow("an app, far half") << "app" << both << 24.0 << true << false
                                          << Qt::IgnoreAction << rest;
    }
    void takesDrops()
    {
        QFETCH(QString, dragged);
        QFETCH(Qt::DropActions, actions);
        QFETCH(double, along);
        QFETCH(bool, offered);
        QFETCH(bool, taken);
        QFETCH(Qt::DropAction, action);
        QFETCH(QStringList, apps);
        Button button(Preferences::DockPosition::bottom, false);
        // Room beside it for the gap.
        button.item->setPosition({20, 20});
        auto* area = button.item->findChild<AppButtonDropArea*>(QStringLiteral("dropArea"));
        QVERIFY(area);
        QMimeData data;
        const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))};
        if (dragged == QLatin1String("files"))
            data.setUrls(files);
        else if (dragged == QLatin1String("app"))
            data.setData(DockDrop::appType, "notes");
        else
            data.setText(QStringLiteral("notes"));
        const QPoint at = button.item->mapToScene(QPointF(along, 22)).toPoint();

        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
        enter.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(button.view.window(), &enter);
        QCOMPARE(enter.isAccepted(), offered);
        QCOMPARE(area->dropTarget(), offered);
        QTRY_COMPARE(button.button->nudge(), offered ? 6.0 : 0.0);

        QDropEvent drop(at, actions, &data, Qt::LeftButton, {});
        drop.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(button.view.window(), &drop);
        QCOMPARE(drop.isAccepted(), taken);
        if (taken)
            QCOMPARE(drop.dropAction(), action);
        QVERIFY(!area->dropTarget());
        QCOMPARE(button.rig.engine.current().apps, apps);
        QCOMPARE(button.rig.platform.appDirectory.opened().size(),
                 dragged == QLatin1String("files") ? 1 : 0);
        QTRY_COMPARE(button.button->nudge(), 0.0);
    }
};

QTEST_MAIN(AppButtonQmlTest)
#include "AppButtonQmlTest.moc"
