#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Widgets/CardShellModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

Mode withWidgets(const QList<WidgetItem>& widgets)
{
    Mode mode;
    mode.id = QStringLiteral("work");
    mode.name = QStringLiteral("Work");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::teal;
    mode.widgets = widgets;
    return mode;
}

QList<WidgetItem> everySize(DockWidget kind)
{
    return {{kind, WidgetSize::small}, {kind, WidgetSize::medium}, {kind, WidgetSize::large}};
}

void collect(QQuickItem* root, QList<CardShellModel*>& models)
{
    models += root->findChildren<CardShellModel*>(Qt::FindDirectChildrenOnly);
    for (QQuickItem* child : root->childItems())
        collect(child, models);
}

// The dock view with the widgets of one mode, in a window of the offscreen platform.
struct Dock {
    explicit Dock(const QList<WidgetItem>& widgets)
        : rig({withWidgets(widgets)}), edge(Preferences::DockPosition::bottom),
          dock(rig.parts(), edge)
    {
        AppIconProvider::install(view.engine(), rig.workspace);
        item = view.show(QStringLiteral("DockView.qml"),
                         {{QStringLiteral("dock"), QVariant::fromValue(&dock)}}, QSize(1280, 800));
    }

    // The shells of the cards, in the order of the mode's widgets.
    QList<QQuickItem*> cards() const
    {
        QList<CardShellModel*> models;
        collect(item, models);
        QList<QQuickItem*> shells;
        for (CardShellModel* model : models)
            shells.append(qobject_cast<QQuickItem*>(model->parent()));
        std::sort(shells.begin(), shells.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).x() < b->mapToScene(QPointF()).x();
        });
        return shells;
    }

    // A text of the face, by object name, or an empty text when the face has no such item
    // shown.
    static QString text(QQuickItem* card, const QString& name)
    {
        QQuickItem* found = QmlViewRig::find(card, name);
        return found && found->isVisible() ? found->property("text").toString() : QString();
    }

    DockRig rig;
    DockEdge edge;
    DockViewModel dock;
    QmlViewRig view;
    QQuickItem* item = nullptr;
};

} // namespace

// The faces of the timer, clock and note cards in their three sizes, over the hub's real
// models, without a warning from any of them.
class LocalCardsQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // Idle: 25 minutes on every face; the click starts it and the faces count down.
    void timerCountsDown()
    {
        Dock dock(everySize(DockWidget::timer));
        const QList<QQuickItem*> cards = dock.cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(Dock::text(cards[0], QStringLiteral("timerMinutes")), QStringLiteral("25"));
        QCOMPARE(Dock::text(cards[1], QStringLiteral("timerCountdown")), QStringLiteral("25:00"));
        QVERIFY(QmlViewRig::find(cards[2], QStringLiteral("skipButton"))->isVisible());
        QVERIFY(!QmlViewRig::find(cards[1], QStringLiteral("skipButton"))->isVisible());
        QCOMPARE(cards[1]->property("help").toString(), QStringLiteral("Focus timer. Click to start"));

        dock.view.click(cards[0]);
        PomodoroTimer& timer = dock.rig.widgets.timer();
        QVERIFY(timer.isRunning());
        dock.rig.platform.clock.advance(90);
        // The faces read the time once a second.
        QTRY_COMPARE(Dock::text(cards[1], QStringLiteral("timerCountdown")),
                     QStringLiteral("23:30"));
        QCOMPARE(Dock::text(cards[0], QStringLiteral("timerMinutes")), QStringLiteral("24"));
        QCOMPARE(cards[1]->property("help").toString(), QStringLiteral("Focus timer. Click to pause"));

        // The large card's skip goes to the break.
        dock.view.click(QmlViewRig::find(cards[2], QStringLiteral("skipButton")));
        QCOMPARE(timer.phase(), PomodoroTimer::Phase::shortBreak);
        QTRY_VERIFY(Dock::text(cards[2], QStringLiteral("eyebrowText")).startsWith(QStringLiteral("BREAK")));
    }

    void clockShowsTheTime()
    {
        Dock dock(everySize(DockWidget::clock));
        const QList<QQuickItem*> cards = dock.cards();
        QCOMPARE(cards.size(), 3);
        QVERIFY(QmlViewRig::find(cards[0], QStringLiteral("clockDial"))->isVisible());
        QVERIFY(!Dock::text(cards[1], QStringLiteral("clockTime")).isEmpty());
        QVERIFY(!Dock::text(cards[2], QStringLiteral("clockTime")).isEmpty());
        QVERIFY(!cards[1]->property("help").toString().isEmpty());
    }

    // Each face shows its mode's note, trimmed, or the placeholder of its size.
    void noteShowsTheModesNote()
    {
        Dock dock(everySize(DockWidget::note));
        const QList<QQuickItem*> cards = dock.cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(Dock::text(cards[0], QStringLiteral("noteText")), QStringLiteral("Jot…"));
        QCOMPARE(Dock::text(cards[1], QStringLiteral("noteText")),
                 QStringLiteral("Click to jot something down…"));
        QCOMPARE(cards[1]->property("help").toString(), QStringLiteral("Work note"));

        dock.rig.widgets.notes().set(QStringLiteral("\n  Call Ada  \n"), QStringLiteral("work"));
        QCOMPARE(Dock::text(cards[0], QStringLiteral("noteText")), QStringLiteral("Call Ada"));
        QCOMPARE(Dock::text(cards[2], QStringLiteral("noteText")), QStringLiteral("Call Ada"));
        dock.rig.widgets.notes().set(QString(), QStringLiteral("work"));
        dock.rig.widgets.notes().flush();
    }
};

QTEST_MAIN(LocalCardsQmlTest)
#include "LocalCardsQmlTest.moc"
