#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Widgets/CardShellModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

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
        QList<WidgetItem> all;
        for (const DockWidget& kind : DockWidget::allCases())
            all.append({kind, WidgetSize::medium});
        Dock dock(Preferences::DockPosition::bottom, all);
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
        QList<WidgetItem> all;
        for (const DockWidget& kind : DockWidget::allCases())
            all.append({kind, WidgetSize::medium});
        Dock dock(Preferences::DockPosition::bottom, all);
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
};

QTEST_MAIN(WidgetCardQmlTest)
#include "WidgetCardQmlTest.moc"
