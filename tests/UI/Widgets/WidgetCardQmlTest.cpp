#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/PopupMenu.h"
#include "Pelorin/UI/Widgets/CardShellModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

Mode withWidgets(const QList<WidgetItem>& widgets)
{
    Mode mode;
    mode.id = QStringLiteral("work");
    mode.name = QStringLiteral("Work");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::purple;
    mode.widgets = widgets;
    return mode;
}

// The whole dock view over the dock's parts, in a window of the offscreen platform.
struct Dock {
    Dock(Preferences::DockPosition position, const QList<WidgetItem>& widgets)
        : rig({withWidgets(widgets)}), edge(position), dock(rig.parts(), edge)
    {
        AppIconProvider::install(view.engine(), rig.workspace);
        item = view.show(QStringLiteral("DockView.qml"),
                         {{QStringLiteral("dock"), QVariant::fromValue(&dock)}}, QSize(1280, 800));
    }

    // The models of every card in the visual tree (views made by a repeater hang there only).
    static void collect(QQuickItem* root, QList<CardShellModel*>& models)
    {
        models += root->findChildren<CardShellModel*>(Qt::FindDirectChildrenOnly);
        for (QQuickItem* child : root->childItems())
            collect(child, models);
    }
    QList<CardShellModel*> models() const
    {
        QList<CardShellModel*> found;
        collect(item, found);
        return found;
    }

    // The shell of each card, in the order of the mode's widgets.
    QList<QQuickItem*> cards() const
    {
        const QList<CardShellModel*> found = models();
        QList<QQuickItem*> shells;
        for (const QString& kind : dock.widgets()) {
            for (CardShellModel* model : found) {
                if (model->kindName() == kind)
                    shells.append(qobject_cast<QQuickItem*>(model->parent()));
            }
        }
        return shells;
    }

    DockRig rig;
    DockEdge edge;
    DockViewModel dock;
    QmlViewRig view;
    QQuickItem* item = nullptr;
};

// A widget of every kind of the catalogue, all at `size`.
QList<WidgetItem> everyKind(WidgetSize size)
{
    QList<WidgetItem> all;
    for (const DockWidget& kind : DockWidget::allCases())
        all.append({kind, size});
    return all;
}

} // namespace

// The dock's widget section: one card per widget of the current mode at the size it is laid
// out at, each kind with a face, and the cards following the mode as it changes.
class WidgetCardQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void cardSizes_data()
    {
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<QList<QSizeF>>("sizes");
        // Medium dock: icons 44; a bottom dock with tall widgets has cards 68 high, a side dock
        // 48 wide squares.
        QTest::newRow("bottom") << Preferences::DockPosition::bottom
                                << QList<QSizeF>{{68, 68}, {170, 68}, {265.2, 68}};
        QTest::newRow("left") << Preferences::DockPosition::left
                              << QList<QSizeF>{{48, 48}, {48, 48}, {48, 48}};
    }
    void cardSizes()
    {
        QFETCH(Preferences::DockPosition, position);
        QFETCH(QList<QSizeF>, sizes);
        Dock dock(position,
                  {{DockWidget::timer, WidgetSize::small},
                   {DockWidget::clock, WidgetSize::medium},
                   {DockWidget::weather, WidgetSize::large}});
        const QList<QQuickItem*> cards = dock.cards();
        QCOMPARE(cards.size(), 3);
        for (qsizetype i = 0; i < cards.size(); ++i)
            QCOMPARE(cards[i]->size(), sizes[i]);
    }

    // Every kind of the catalogue gets a card of its own, shown by its own view.
    void everyKindHasACard()
    {
        Dock dock(Preferences::DockPosition::bottom, everyKind(WidgetSize::medium));
        const QList<CardShellModel*> models = dock.models();
        QCOMPARE(models.size(), 30);
        QSet<QString> kinds;
        for (const CardShellModel* model : models)
            kinds.insert(model->kindName());
        QCOMPARE(kinds.size(), 30);

        for (const DockWidget& kind : DockWidget::allCases()) {
            QQuickItem* loader =
                QmlViewRig::find(dock.item, QStringLiteral("card:") + kind.rawValue());
            QVERIFY2(loader, qPrintable(kind.rawValue()));
            const auto* card = loader->property("item").value<QObject*>();
            QVERIFY2(card, qPrintable(kind.rawValue()));
        }
    }

    // Each card names its details popover by file, so the popover's view is loaded only when
    // the details open: every kind's popover loads from its name, whole, bound to its card, with
    // every property and signal the card hands it.
    void everyKindsDetailsLoadWhenOpened()
    {
        Dock dock(Preferences::DockPosition::bottom, everyKind(WidgetSize::medium));
        const QList<CardShellModel*> models = dock.models();
        QCOMPARE(models.size(), 30);
        for (CardShellModel* model : models) {
            const QString kind = model->kindName();
            QObject* shell = model->parent();
            auto* details = shell->property("details").value<QQmlComponent*>();
            QVERIFY2(details, qPrintable(kind));
            // Nothing of it is made before the details open.
            QVERIFY2(!shell->property("detailsWindow").value<QObject*>(), qPrintable(kind));
            // At the width the details window lays it out at.
            std::unique_ptr<QObject> content(details->createWithInitialProperties(
                {{QStringLiteral("width"), 262}}, details->creationContext()));
            QVERIFY2(content, qPrintable(kind + QLatin1Char(' ') + details->errorString()));
            const auto* popover = content->property("item").value<QQuickItem*>();
            QVERIFY2(popover, qPrintable(kind));
            QVERIFY2(QString::fromLatin1(popover->metaObject()->className())
                         .startsWith(content->property("popover").toString()),
                     qPrintable(kind));
        }
    }

    // The click as an action does what a click does: the timer's starts the timer and leaves the
    // details closed.
    void thePressActionClicks()
    {
        Dock dock(
            Preferences::DockPosition::bottom,
            {{DockWidget::timer, WidgetSize::medium}, {DockWidget::clock, WidgetSize::medium}});
        const QList<QQuickItem*> cards = dock.cards();
        QCOMPARE(cards.size(), 2);
        QAccessibleInterface* timer = QAccessible::queryAccessibleInterface(cards[0]);
        QCOMPARE(timer->text(QAccessible::Name), QStringLiteral("Focus timer. Click to start"));
        timer->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(timer->text(QAccessible::Name), QStringLiteral("Focus timer. Click to pause"));
        QVERIFY(!cards[0]->property("showing").toBool());
        // Back as it was: the timer keeps its state for the next dock.
        timer->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(timer->text(QAccessible::Name), QStringLiteral("Focus timer. Click to start"));
    }

    // A card whose click does something else offers its details through a button at its corner
    // while the pointer rests on it; clicked, it opens the details and leaves the card's own
    // action alone. A card whose click opens the details has no such button.
    void theDetailsButtonOpensTheDetails()
    {
        Dock dock(
            Preferences::DockPosition::bottom,
            {{DockWidget::timer, WidgetSize::medium}, {DockWidget::clock, WidgetSize::medium}});
        const QList<QQuickItem*> cards = dock.cards();
        QCOMPARE(cards.size(), 2);
        QVERIFY(!QmlViewRig::find(cards[0], QStringLiteral("detailsButton")));
        dock.view.moveTo(cards[1], QPointF(cards[1]->width() / 2, cards[1]->height() / 2));
        QVERIFY(!QmlViewRig::find(cards[1], QStringLiteral("detailsButton")));

        dock.view.moveTo(cards[0], QPointF(cards[0]->width() / 2, cards[0]->height() / 2));
        QQuickItem* button = nullptr;
        QTRY_VERIFY((button = QmlViewRig::find(cards[0], QStringLiteral("detailsButton")))
                    && button->isVisible() && button->opacity() > 0.99);
        dock.view.click(button);
        QTRY_VERIFY(cards[0]->property("showing").toBool());
        QCOMPARE(QAccessible::queryAccessibleInterface(cards[0])->text(QAccessible::Name),
                 QStringLiteral("Focus timer. Click to start"));
    }

    // With a card focused, the Menu key and Shift+F10 open its context menu at the card; a
    // preview in the gallery takes neither, nor offers assistive tools any action.
    void menuKeysOpenTheMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << false << true;
        QTest::newRow("Shift+F10")
            << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << true;
        QTest::newRow("F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << false << false;
        QTest::newRow("Ctrl+Shift+F10")
            << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
            << false << false;
        QTest::newRow("Menu on a preview")
            << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << true << false;
    }
    void menuKeysOpenTheMenu()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, preview);
        QFETCH(bool, opens);
        Dock dock(Preferences::DockPosition::bottom, {{DockWidget::timer, WidgetSize::medium}});
        QQuickItem* card = dock.cards().value(0);
        QVERIFY(card);
        CardShellModel* model = dock.models().value(0);
        model->context()->setIsPreview(preview);
        QCOMPARE(card->activeFocusOnTab(), !preview);
        dock.view.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(dock.view.window()));
        card->forceActiveFocus();
        QVERIFY(card->hasActiveFocus());
        QTest::keyClick(dock.view.window(), Qt::Key(key), modifiers);
        const bool shown = model->menu() && model->menu()->isVisible();
        // At the card.
        const QRect area(card->mapToGlobal(QPointF(0, 0)).toPoint(), card->size().toSize());
        const bool atCard = shown && model->menu()->geometry().intersects(area);
        if (model->menu())
            model->menu()->dismiss();
        QCOMPARE(shown, opens);
        QCOMPARE(atCard, opens);
        QCOMPARE(
            QAccessible::queryAccessibleInterface(card)->actionInterface()->actionNames().isEmpty(),
            preview);
    }

    void cardsFollowTheMode()
    {
        Dock dock(Preferences::DockPosition::bottom, {{DockWidget::timer, WidgetSize::small}});
        Mode mode = dock.rig.engine.current();
        mode.widgets = {{DockWidget::timer, WidgetSize::large},
                        {DockWidget::note, WidgetSize::small}};
        dock.rig.engine.update(mode);
        QTRY_COMPARE(dock.models().size(), 2);
        QCOMPARE(dock.cards().at(0)->width(), 265.2);
        QCOMPARE(dock.cards().at(1)->width(), 68.0);
        mode.widgets.clear();
        dock.rig.engine.update(mode);
        QTRY_COMPARE(dock.models().size(), 0);
    }

    // Every card answers assistive tools as one button in the dock's window, named by its
    // tooltip, whose actions are the click, "Show Details" and the context menu: the details open
    // whatever the click does, and so does the menu.
    void everyCardOffersItsDetailsAndMenu()
    {
        Dock dock(Preferences::DockPosition::bottom, everyKind(WidgetSize::medium));
        const QList<CardShellModel*> models = dock.models();
        QCOMPARE(models.size(), 30);
        const QStringList actions{QAccessibleActionInterface::pressAction(),
                                  QStringLiteral("Show Details"),
                                  QAccessibleActionInterface::showMenuAction()};
        for (CardShellModel* model : models) {
            const QString kind = model->kindName();
            auto* shell = qobject_cast<QQuickItem*>(model->parent());
            QAccessibleInterface* card = QAccessible::queryAccessibleInterface(shell);
            QVERIFY2(card, qPrintable(kind));
            QCOMPARE(card->role(), QAccessible::Button);
            QCOMPARE(card->text(QAccessible::Name), shell->property("help").toString());
            QVERIFY2(!card->state().invisible, qPrintable(kind));
            // Found from the window down, and the window up from it.
            QAccessibleInterface* above = card->parent();
            QVERIFY2(above && above->indexOfChild(card) >= 0, qPrintable(kind));
            while (above && above->role() != QAccessible::Window)
                above = above->parent();
            QVERIFY2(above && above->object() == dock.view.window(), qPrintable(kind));
            // The face's own buttons are the card's children, and have it as their parent.
            for (int i = 0; i < card->childCount(); ++i)
                QCOMPARE(card->child(i)->parent(), card);

            QAccessibleActionInterface* acting = card->actionInterface();
            QVERIFY2(acting, qPrintable(kind));
            QCOMPARE(acting->actionNames(), actions);
            acting->doAction(QStringLiteral("Show Details"));
            QVERIFY2(shell->property("showing").toBool(), qPrintable(kind));
            shell->setProperty("showing", false);

            acting->doAction(QAccessibleActionInterface::showMenuAction());
            const bool shown = model->menu() && model->menu()->isVisible();
            if (model->menu())
                model->menu()->dismiss();
            QVERIFY2(shown, qPrintable(kind));
        }
    }
};

QTEST_MAIN(WidgetCardQmlTest)
#include "WidgetCardQmlTest.moc"
