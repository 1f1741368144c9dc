#include "Pelorin/Core/Classifier.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/XCompositorWatch.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/UI/Dock/DockFit.h"
#include "Pelorin/UI/Dock/DockScroll.h"
#include "Pelorin/UI/Dock/DockView.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/ScrollSign.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QProcess>
#include <QQmlContext>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// How far a dock's window reaches past the screen edge.
constexpr double panelOverhang = 28;

const QStringList sectionNames{"section:modeControls", "section:modeApps",   "section:widgets",
                               "section:otherApps",    "section:stackTiles", "section:verdict"};

Mode makeMode(const QString& id, const QStringList& apps, const QList<WidgetItem>& widgets)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::amber;
    mode.apps = apps;
    mode.widgets = widgets;
    return mode;
}

QStringList apps(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("app%1").arg(i));
    return ids;
}

// Writing's three cards and a few apps; Social lists only apps that are not installed and has a
// large card; Fresh is a mode just made, with nothing.
QList<Mode> modes(int writingApps)
{
    return {makeMode(QStringLiteral("Writing"), apps(writingApps),
                     {{DockWidget::timer, WidgetSize::medium},
                      {DockWidget::wordCount, WidgetSize::small},
                      {DockWidget::note, WidgetSize::medium}}),
            makeMode(QStringLiteral("Social"), {QStringLiteral("chat.missing")},
                     {{DockWidget::nowPlaying, WidgetSize::large}}),
            makeMode(QStringLiteral("Fresh"), {}, {})};
}

// A full mode: `count` apps and six cards of the larger sizes.
QList<Mode> fullModes(int count)
{
    return {makeMode(QStringLiteral("Writing"), apps(count),
                     {{DockWidget::timer, WidgetSize::medium},
                      {DockWidget::note, WidgetSize::medium},
                      {DockWidget::calendar, WidgetSize::large},
                      {DockWidget::nowPlaying, WidgetSize::large},
                      {DockWidget::today, WidgetSize::medium},
                      {DockWidget::intention, WidgetSize::medium}})};
}

struct Rig : DockRig {
    explicit Rig(int writingApps) : DockRig(modes(writingApps), apps(writingApps)) {}
    Rig(const QList<Mode>& modes, int installed) : DockRig(modes, apps(installed)) {}
    DockEdge edge{Preferences::DockPosition::bottom};
};

// The dock of a rig along an edge `room` long, and a QML engine that draws its icons.
struct Scene {
    explicit Scene(Rig& rig, double room = 1280) : dock(withRoom(rig, room), rig.edge)
    {
        AppIconProvider::install(qml.engine(), rig.workspace);
    }
    static DockParts withRoom(Rig& rig, double room)
    {
        rig.edge.setRoom(room);
        return rig.parts();
    }

    DockViewModel dock;
    QmlViewRig qml;
};

} // namespace

// The dock bar in a real window of the session: its sections stand in order, each apart from
// the next and inside the bar, through mode switches that empty a section and fill it again; and
// the bar is as long as the fit worked out, so the icon size it chose fits the edge.
class DockSectionsX11Test : public QObject {
    Q_OBJECT

private:
    // Empty when the visible sections stand in their order along the bar, none over another,
    // all inside the bar, and each item of the mode apps and widgets inside its section;
    // otherwise what is wrong.
    static QString misplaced(QQuickItem* view)
    {
        QQuickItem* bar = QmlViewRig::find(view, QStringLiteral("bar"));
        if (!bar)
            return QStringLiteral("no bar");
        const bool vertical = view->property("vertical").toBool();
        const auto start = [&](const QRectF& r) { return vertical ? r.top() : r.left(); };
        const auto end = [&](const QRectF& r) { return vertical ? r.bottom() : r.right(); };
        const double barLength = vertical ? bar->height() : bar->width();
        QRectF previous;
        QString previousName;
        for (const QString& name : sectionNames) {
            QQuickItem* section = QmlViewRig::find(view, name);
            if (!section)
                return QStringLiteral("no ") + name;
            if (!section->isVisible())
                continue;
            const QRectF rect = section->mapRectToItem(bar, section->boundingRect());
            if (start(rect) < -0.5 || end(rect) > barLength + 0.5)
                return QStringLiteral("%1 at %2..%3 outside the bar of %4")
                    .arg(name)
                    .arg(start(rect))
                    .arg(end(rect))
                    .arg(barLength);
            if (!previousName.isEmpty() && start(rect) < end(previous) - 0.5)
                return QStringLiteral("%1 at %2 starts before %3 ends at %4")
                    .arg(name)
                    .arg(start(rect))
                    .arg(previousName)
                    .arg(end(previous));
            // Its items (app buttons, widget cards) inside it.
            for (QQuickItem* item : section->findChildren<QQuickItem*>()) {
                const QString itemName = item->objectName();
                if (!item->isVisible()
                    || !(itemName.startsWith(QLatin1String("app:"))
                         || itemName.startsWith(QLatin1String("widget:"))))
                    continue;
                const QRectF inner = item->mapRectToItem(bar, item->boundingRect());
                if (start(inner) < start(rect) - 0.5 || end(inner) > end(rect) + 0.5)
                    return QStringLiteral("%1 at %2..%3 outside %4 at %5..%6")
                        .arg(itemName)
                        .arg(start(inner))
                        .arg(end(inner))
                        .arg(name)
                        .arg(start(rect))
                        .arg(end(rect));
            }
            previous = rect;
            previousName = name;
        }
        return {};
    }

    // Mousepad in front, judged to fit Writing for certain: the chip shows it.
    static Classifier::Judgement mousepadFitsWriting()
    {
        Classifier::Verdict verdict;
        verdict.modeID = QStringLiteral("Writing");
        verdict.certainty = Classifier::Verdict::Certainty::certain;
        verdict.what = QStringLiteral("Mousepad");
        return {Classifier::Subject::app(QStringLiteral("mousepad"), QStringLiteral("Mousepad")),
                verdict};
    }

    // The dock view in a window 1280 wide, centred along the edge as the panel holds it.
    static QQuickItem* showCentred(QmlViewRig& qml, DockViewModel& dock)
    {
        QQuickItem* view = qml.show(QStringLiteral("DockView.qml"),
                                    {{QStringLiteral("dock"), QVariant::fromValue(&dock)}},
                                    QSize(1280, 300));
        const auto centre = [view] { view->setX(std::round((1280 - view->implicitWidth()) / 2)); };
        QObject::connect(view, &QQuickItem::implicitWidthChanged, view, centre);
        centre();
        return view;
    }

    // The dock view in a window that is the screen, standing on its edge as the panel holds it.
    static QQuickItem* showOnEdge(QmlViewRig& qml, DockViewModel& dock, QSize screen,
                                  bool vertical)
    {
        QQuickItem* view = qml.show(QStringLiteral("DockView.qml"),
                                    {{QStringLiteral("dock"), QVariant::fromValue(&dock)}}, screen);
        const auto stand = [view, screen, vertical] {
            if (vertical)
                view->setPosition(
                    {-panelOverhang, std::round((screen.height() - view->implicitHeight()) / 2)});
            else
                view->setPosition({std::round((screen.width() - view->implicitWidth()) / 2),
                                   screen.height() + panelOverhang - view->implicitHeight()});
        };
        QObject::connect(view, &QQuickItem::implicitWidthChanged, view, stand);
        QObject::connect(view, &QQuickItem::implicitHeightChanged, view, stand);
        stand();
        return view;
    }

    // Switches to mode `id` and lets the dock show it as a user sees it: its apps section shows
    // the list or the empty text, the window draws that, and the arrivals and springs under way
    // come to rest before anything else happens.
    static void switchTo(Rig& rig, QmlViewRig& qml, QQuickItem* view, const QString& id)
    {
        rig.engine.requestSwitch(*rig.engine.modeWithID(id));
        rig.platform.clock.advance(1);
        QCOMPARE(rig.engine.current().id, id);
        const QStringList& apps = rig.engine.current().apps;
        const bool empty = std::none_of(apps.cbegin(), apps.cend(), [&](const QString& app) {
            return rig.platform.appDirectory.url(app).has_value();
        });
        QQuickItem* list = QmlViewRig::find(view, QStringLiteral("apps"));
        QQuickItem* emptyText = QmlViewRig::find(view, QStringLiteral("emptyText"));
        QVERIFY(list && emptyText);
        QTRY_VERIFY(list->isVisible() != empty && emptyText->isVisible() == empty);
        QSignalSpy drawn(qml.window(), &QQuickWindow::frameSwapped);
        qml.window()->requestUpdate();
        QTRY_VERIFY(drawn.count() > 0);
        QTest::qWait(1000);
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sectionsKeepTheirPlaces_data()
    {
        QTest::addColumn<QString>("empty");
        QTest::addColumn<bool>("tiles");
        QTest::newRow("mode with no installed app") << QStringLiteral("Social") << false;
        QTest::newRow("new empty mode") << QStringLiteral("Fresh") << false;
        QTest::newRow("whole dock") << QStringLiteral("Social") << true;
    }
    void sectionsKeepTheirPlaces()
    {
        QFETCH(QString, empty);
        QFETCH(bool, tiles);
        Rig rig(3);
        rig.dockReplacement.set(tiles);
        Scene scene(rig);
        auto& [dock, qml] = scene;
        QQuickItem* view = qml.show(QStringLiteral("DockView.qml"),
                                    {{QStringLiteral("dock"), QVariant::fromValue(&dock)}},
                                    QSize(1280, 300));
        QString wrong;
        QTRY_VERIFY2((wrong = misplaced(view)).isEmpty(), qPrintable(wrong));

        for (const QString& id : {empty, QStringLiteral("Writing"), empty, QStringLiteral("Writing")}) {
            switchTo(rig, qml, view, id);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2((wrong = misplaced(view)).isEmpty(), qPrintable(id + ": " + wrong));
        }
        QVERIFY(QmlViewRig::find(view, QStringLiteral("section:widgets"))->isVisible());
        QVERIFY(QmlViewRig::find(view, QStringLiteral("section:modeApps"))->isVisible());
    }

    // A bar that makes its cards after its window's first frame keeps each card's place at the
    // card's size until then, so the bar neither grows nor moves when the cards come.
    void cardsComeAfterTheFirstFrameInPlacesOfTheirSize()
    {
        Rig rig(3);
        Scene scene(rig);
        auto& [dock, qml] = scene;
        auto* view = new DockView;
        QQmlEngine::setContextForObject(view, qml.engine().rootContext());
        view->setCards(DockView::Cards::afterFirstFrame);
        view->setDock(&dock);

        const QStringList kinds{QStringLiteral("timer"), QStringLiteral("wordCount"),
                                QStringLiteral("note")};
        QList<QSizeF> places;
        for (const QString& kind : kinds) {
            QQuickItem* entrance = QmlViewRig::find(view, QStringLiteral("widget:") + kind);
            QVERIFY2(entrance, qPrintable(kind));
            QCOMPARE(entrance->childItems().size(), 1);
            QQuickItem* waiting = entrance->childItems().constFirst();
            QCOMPARE(waiting->objectName(), QStringLiteral("waitingCard"));
            QVERIFY(!waiting->size().isEmpty());
            places.append(waiting->size());
        }
        // Medium, small, medium: the small place is the card height square.
        QCOMPARE(places.at(1).width(), places.at(1).height());
        QVERIFY(places.at(0).width() > places.at(1).width());
        const double length = view->property("length").toDouble();

        qml.show(view, QSize(1280, 300));
        for (int index = 0; index < kinds.size(); ++index) {
            QQuickItem* entrance = QmlViewRig::find(view, QStringLiteral("widget:") + kinds.at(index));
            QTRY_VERIFY(entrance->childItems().size() == 1
                        && entrance->childItems().constFirst()->objectName()
                            != QLatin1String("waitingCard"));
            QCOMPARE(entrance->childItems().constFirst()->size(), places.at(index));
        }
        QCOMPARE(view->property("length").toDouble(), length);
        QString wrong;
        QTRY_VERIFY2((wrong = misplaced(view)).isEmpty(), qPrintable(wrong));
    }

    // While the pointer rests on the bar, what is under it stays put whatever comes or goes
    // before or after it, in its own section or another; once the pointer leaves, the bar is
    // centred again. A popover of the bar holds it the same way while the pointer is on it.
    void whatIsUnderThePointerStaysPut_data()
    {
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("popover");
        // Writing's apps; two leave room on the edge for a third to lengthen the bar.
        QTest::addColumn<int>("apps");
        QTest::newRow("tiles appear after the app")
            << QStringLiteral("app:app1") << QStringLiteral("tiles come") << false << 3;
        QTest::newRow("tiles go after the app")
            << QStringLiteral("app:app1") << QStringLiteral("tiles go") << false << 3;
        QTest::newRow("an app arrives before the tiles")
            << QStringLiteral("section:stackTiles") << QStringLiteral("app comes") << false << 2;
        QTest::newRow("an app goes before the tiles")
            << QStringLiteral("section:stackTiles") << QStringLiteral("app goes") << false << 3;
        QTest::newRow("an app goes before, in the same row")
            << QStringLiteral("app:app2") << QStringLiteral("app goes") << false << 3;
        QTest::newRow("the chip goes after a card")
            << QStringLiteral("widget:wordCount") << QStringLiteral("chip goes") << false << 3;
        QTest::newRow("the chip comes after a card")
            << QStringLiteral("widget:wordCount") << QStringLiteral("chip comes") << false << 3;
        QTest::newRow("the chip goes while a card's popover is open")
            << QStringLiteral("widget:wordCount") << QStringLiteral("chip goes") << true << 3;
        QTest::newRow("an app goes while a card's popover is open")
            << QStringLiteral("widget:wordCount") << QStringLiteral("app goes") << true << 3;
    }
    void whatIsUnderThePointerStaysPut()
    {
        QFETCH(QString, under);
        QFETCH(QString, change);
        QFETCH(bool, popover);
        QFETCH(int, apps);
        Rig rig(apps);
        rig.platform.appDirectory.add(QStringLiteral("app9"), QStringLiteral("app9"));
        rig.dockReplacement.set(change != QLatin1String("tiles come"));
        const Classifier::Judgement front = mousepadFitsWriting();
        if (change != QLatin1String("chip comes"))
            rig.classifier.setFront(front);
        Scene scene(rig);
        auto& [dock, qml] = scene;
        QQuickItem* view = showCentred(qml, dock);
        QQuickItem* bar = QmlViewRig::find(view, QStringLiteral("bar"));
        QVERIFY(bar);
        const auto settled = [&] {
            return std::abs(bar->width() - view->property("barWidth").toDouble()) < 0.5;
        };
        const auto barCentre = [bar] { return bar->mapToScene(QPointF(bar->width() / 2, 0)).x(); };
        QTRY_VERIFY(settled());
        QTRY_VERIFY(QmlViewRig::find(view, under) && QmlViewRig::find(view, under)->isVisible());
        QTest::qWait(1000); // the arrivals
        QQuickItem* item = QmlViewRig::find(view, under);
        // Onto the item from off the bar, wherever the pointer was left before.
        qml.moveTo(view, QPointF(10, 10));
        qml.moveTo(item, QPointF(item->width() / 2, item->height() / 2));
        // What is held is what the pointer is on: the item, or the item of the row it is in.
        const auto held = [view] { return view->property("heldSection").value<QQuickItem*>(); };
        QTRY_VERIFY(
            held() && (held() == item || held()->isAncestorOf(item) || item->isAncestorOf(held())));
        // Its neighbour after it in its row stays too, where there is one.
        QQuickItem* beside = nullptr;
        if (QQuickItem* row = held()->parentItem()) {
            const QList<QQuickItem*> items = row->childItems();
            const qsizetype at = items.indexOf(held());
            if (at >= 0 && at + 1 < items.size() && items.at(at + 1)->isVisible())
                beside = items.at(at + 1);
        }
        const auto left = [](QQuickItem* of) {
            return of ? std::round(of->mapToScene(QPointF()).x()) : 0.0;
        };
        const double before = left(item);
        const double besideBefore = left(beside);
        const double length = view->property("length").toDouble();
        if (popover) {
            // The card's details are open and the pointer went into them, off the bar.
            dock.popoverShown(true);
            qml.moveTo(view, QPointF(10, 10));
        }

        if (change == QLatin1String("tiles come"))
            rig.dockReplacement.set(true);
        else if (change == QLatin1String("tiles go"))
            rig.dockReplacement.set(false);
        else if (change == QLatin1String("app comes"))
            rig.engine.addApp(QStringLiteral("app9"), rig.engine.current());
        else if (change == QLatin1String("app goes"))
            rig.engine.removeApp(QStringLiteral("app0"), rig.engine.current());
        else if (change == QLatin1String("chip goes"))
            rig.classifier.setFront(std::nullopt);
        else
            rig.classifier.setFront(front);
        const bool grows =
            change.endsWith(QLatin1String("comes")) || change == QLatin1String("tiles come");
        QTRY_VERIFY(grows ? view->property("length").toDouble() > length + 20
                          : view->property("length").toDouble() < length - 20);
        QTRY_VERIFY(settled());
        QTest::qWait(800); // departures and springs
        QCOMPARE(left(item), before);
        QCOMPARE(left(beside), besideBefore);
        QVERIFY(std::abs(barCentre() - 640) > 10);

        if (popover) {
            // Still held until the popover goes.
            QTest::qWait(500);
            QCOMPARE(left(item), before);
            dock.popoverShown(false);
        } else {
            // Off the bar: it glides back to the middle.
            qml.moveTo(view, QPointF(10, 10));
        }
        QTRY_VERIFY(std::abs(barCentre() - 640) <= 1);
    }

    // Six cards that stand at their own sizes only while no chip shows: the chip coming and going
    // with the window in front flips none of them, and while the pointer rests on a card the
    // card stays where it is and the bar stays on its screen.
    void theChipsComingAndGoingFlipsNoCard()
    {
        QList<WidgetItem> cards;
        for (const DockWidget kind : {DockWidget::timer, DockWidget::note, DockWidget::calendar,
                                      DockWidget::nowPlaying, DockWidget::today,
                                      DockWidget::intention})
            cards.append({kind, WidgetSize::medium});
        Rig rig({makeMode(QStringLiteral("Writing"), apps(1), cards)}, 1);
        Scene scene(rig);
        auto& [dock, qml] = scene;
        const Classifier::Judgement front = mousepadFitsWriting();
        rig.classifier.setFront(front);
        QQuickItem* view = showCentred(qml, dock);
        QQuickItem* bar = QmlViewRig::find(view, QStringLiteral("bar"));
        QVERIFY(bar);
        const auto settled = [&] {
            return std::abs(bar->width() - view->property("barWidth").toDouble()) < 0.5;
        };
        QTRY_VERIFY(settled());
        QTRY_VERIFY(QmlViewRig::find(view, QStringLiteral("verdictChip")));
        QTest::qWait(1000); // the arrivals
        // The fixture stands where the chip decides: without it the cards would fit at their
        // own sizes, beside it they can't.
        DockFit bare = dock.content();
        bare.chip = 0;
        bare.chipRoom = 0;
        QVERIFY2(!bare.fitted(44, 1280).smallCards, qPrintable(QString::number(bare.length(22))));
        QVERIFY2(dock.smallCards(), qPrintable(QString::number(bare.length(22))));
        QSignalSpy faces(&dock, &DockViewModel::smallCardsChanged);

        QQuickItem* card = QmlViewRig::find(view, QStringLiteral("widget:intention"));
        QVERIFY(card);
        const auto left = [](QQuickItem* of) { return std::round(of->mapToScene(QPointF()).x()); };
        const auto barOnScreen = [&] {
            const QRectF rect = bar->mapRectToScene(bar->boundingRect());
            return rect.left() >= -0.5 && rect.right() <= 1280.5;
        };
        qml.moveTo(view, QPointF(10, 10));
        qml.moveTo(card, QPointF(card->width() / 2, card->height() / 2));
        QTRY_VERIFY(view->property("heldSection").value<QQuickItem*>());
        const double before = left(card);
        const double width = card->width();

        rig.classifier.setFront(std::nullopt);
        QTRY_VERIFY(!dock.showsVerdict());
        QTRY_VERIFY(settled());
        QTest::qWait(800); // departures and springs
        QCOMPARE(left(card), before);
        QCOMPARE(card->width(), width);
        QVERIFY(barOnScreen());

        // Off the bar, and the chip back: still no card flips.
        qml.moveTo(view, QPointF(10, 10));
        QTRY_VERIFY(settled());
        rig.classifier.setFront(front);
        QTRY_VERIFY(settled());
        QTest::qWait(800);
        QVERIFY(barOnScreen());
        QCOMPARE(faces.count(), 0);
        QCOMPARE(card->width(), width);
    }

    // However full the mode, the bar never leaves its screen: past half-size icons the cards go
    // small, and past that the sections after the mode controls scroll. The pill, the focus
    // button and every card stay on the screen, and the wheel brings every card into the bar.
    void nothingLeavesTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<int>("apps");
        QTest::addColumn<bool>("tiles");
        const auto bottom = Preferences::DockPosition::bottom;
        const auto left = Preferences::DockPosition::left;
        QTest::newRow("1280x800 bottom") << QSize(1280, 800) << bottom << 12 << false;
        QTest::newRow("1280x800 left") << QSize(1280, 800) << left << 12 << false;
        QTest::newRow("1024x768 bottom") << QSize(1024, 768) << bottom << 12 << false;
        QTest::newRow("1024x768 left") << QSize(1024, 768) << left << 12 << false;
        QTest::newRow("1024x768 bottom, 40 apps and the tiles")
            << QSize(1024, 768) << bottom << 40 << true;
        QTest::newRow("1024x768 left, 40 apps and the tiles")
            << QSize(1024, 768) << left << 40 << true;
    }
    void nothingLeavesTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(Preferences::DockPosition, position);
        QFETCH(int, apps);
        QFETCH(bool, tiles);
        Rig rig(fullModes(apps), apps);
        rig.dockReplacement.set(tiles);
        rig.edge.setPosition(position);
        const bool vertical = position != Preferences::DockPosition::bottom;
        Scene scene(rig, vertical ? screen.height() : screen.width());
        auto& [dock, qml] = scene;
        // The focus label and the verdict chip show.
        rig.focus.start(25 * 60);
        rig.classifier.setFront(mousepadFitsWriting());
        QQuickItem* view = showOnEdge(qml, dock, screen, vertical);
        QQuickItem* bar = QmlViewRig::find(view, QStringLiteral("bar"));
        QVERIFY(bar);
        QTRY_VERIFY(QmlViewRig::find(view, QStringLiteral("verdictChip"))
                    && QmlViewRig::find(view, QStringLiteral("timeLeft"))->isVisible());
        QTest::qWait(1000); // the arrivals and the springs
        QTRY_VERIFY(std::abs(view->property("length").toDouble()
                             - (vertical ? bar->height() : bar->width()))
                    < 0.5);

        const QRectF inside(QPointF(), screen);
        const auto onScreen = [&](const QString& name) {
            QQuickItem* item = QmlViewRig::find(view, name);
            if (!item)
                return QStringLiteral("no ") + name;
            const QRectF rect = item->mapRectToScene(item->boundingRect());
            if (!inside.contains(rect))
                return QStringLiteral("%1 at %2,%3 %4x%5 off the %6x%7 screen")
                    .arg(name)
                    .arg(rect.x())
                    .arg(rect.y())
                    .arg(rect.width())
                    .arg(rect.height())
                    .arg(screen.width())
                    .arg(screen.height());
            return QString();
        };
        // For people who look at it: the screen as the dock leaves it.
        const auto save = [&](const QString& suffix) {
            const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
            if (!folder.isEmpty())
                qml.draw().save(folder + QStringLiteral("/dock-fit-")
                                + QString::fromUtf8(QTest::currentDataTag())
                                      .replace(QLatin1Char(' '), QLatin1Char('-'))
                                      .remove(QLatin1Char(','))
                                + suffix + QStringLiteral(".png"));
        };
        save(QString());
        QString wrong;
        for (const QString& name :
             {QStringLiteral("bar"), QStringLiteral("modePill"), QStringLiteral("focusButton")})
            QVERIFY2((wrong = onScreen(name)).isEmpty(), qPrintable(wrong));
        // Across the bar, the app icons stand in its middle as the mode pill does; their running
        // dots stand past them, on the screen edge's side.
        const auto middleAcross = [&](const QQuickItem* item) {
            const QRectF rect = item->mapRectToScene(item->boundingRect());
            return vertical ? rect.center().x() : rect.center().y();
        };
        QQuickItem* icon = QmlViewRig::find(QmlViewRig::find(view, QStringLiteral("app:app0")),
                                            QStringLiteral("iconSlot"));
        QQuickItem* pill = QmlViewRig::find(view, QStringLiteral("modePill"));
        QVERIFY(icon && pill);
        QVERIFY2(
            std::abs(middleAcross(icon) - middleAcross(pill)) <= 1,
            qPrintable(QStringLiteral("the first icon's middle is at %1 across, the pill's at %2")
                           .arg(middleAcross(icon))
                           .arg(middleAcross(pill))));

        auto* scroll = qobject_cast<DockScroll*>(QmlViewRig::find(view, QStringLiteral("scroll")));
        QVERIFY(scroll);
        // Six medium and large cards can't stand at their own sizes beside twelve apps on a
        // bottom edge of these screens; a side dock's cards are small anyway.
        QCOMPARE(dock.smallCards(), !vertical);
        if (apps > 12)
            QVERIFY(scroll->overflows());
        // What the bar shows of the scrolling sections, on the screen.
        const auto shown = [&] {
            const QRectF cut = scroll->mapRectToScene(scroll->boundingRect());
            return vertical ? QRectF(0, cut.top(), screen.width(), cut.height())
                            : QRectF(cut.left(), 0, cut.width(), screen.height());
        };
        QVERIFY(inside.contains(shown()));
        // Nothing is drawn past the end of the row's cut, across the bar: what scrolled out of
        // the bar is clipped whole, the cards' paths included.
        const auto nothingPastTheEnd = [&] {
            const QImage drawn = qml.draw();
            const qreal ratio = drawn.width() / qreal(screen.width());
            const QRectF barRect = bar->mapRectToScene(bar->boundingRect());
            const QRectF cut = shown();
            const QRgb empty = drawn.pixel(vertical ? drawn.width() - 1 : 0, 0);
            const QRectF past = vertical
                ? QRectF(barRect.left(), cut.bottom() + 1, barRect.width(),
                         screen.height() - cut.bottom() - 1)
                : QRectF(cut.right() + 1, barRect.top(), screen.width() - cut.right() - 1,
                         barRect.height());
            const QRect pixels = QRectF(past.topLeft() * ratio, past.size() * ratio)
                                     .toAlignedRect()
                                     .intersected(drawn.rect());
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                for (int x = pixels.left(); x <= pixels.right(); ++x) {
                    if (drawn.pixel(x, y) != empty)
                        return QStringLiteral("drawn at %1,%2 past the row's end: #%3")
                            .arg(x)
                            .arg(y)
                            .arg(drawn.pixel(x, y), 8, 16, QLatin1Char('0'));
                }
            }
            return QString();
        };
        QVERIFY2((wrong = nothingPastTheEnd()).isEmpty(), qPrintable(wrong));
        const QList<WidgetItem> widgets = rig.engine.current().widgets;
        for (const WidgetItem& widget : widgets) {
            const QString name = QStringLiteral("widget:") + widget.kind.rawValue();
            QQuickItem* card = QmlViewRig::find(view, name);
            QVERIFY2(card, qPrintable(name));
            // Scrolled by the wheel over the bar until the card shows whole.
            for (int step = 0;
                 step < 100 && !shown().contains(card->mapRectToScene(card->boundingRect()));
                 ++step) {
                const QPointF at =
                    scroll->mapToScene(QPointF(scroll->width() / 2, scroll->height() / 2));
                QWheelEvent wheel(at, qml.window()->mapToGlobal(at.toPoint()), QPoint(),
                                  QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                  false);
                QCoreApplication::sendEvent(qml.window(), &wheel);
            }
            QVERIFY2(shown().contains(card->mapRectToScene(card->boundingRect())),
                     qPrintable(name));
            QVERIFY2((wrong = onScreen(name)).isEmpty(), qPrintable(wrong));
        }
        for (const QString& name :
             {QStringLiteral("bar"), QStringLiteral("modePill"), QStringLiteral("focusButton")})
            QVERIFY2((wrong = onScreen(name)).isEmpty(), qPrintable(wrong));
        save(QStringLiteral("-scrolled"));
        QVERIFY2((wrong = nothingPastTheEnd()).isEmpty(), qPrintable(wrong));
    }

    // A row too long for its bar says so where it is cut: the row fades out before a button with
    // the count of what lies past it, and nothing of the row shows under the button or past it,
    // also where a compositor lets the desktop show through the bar; assistive tools read and
    // press the button too; a click on it brings the first hidden card into the bar, and pressing
    // on reaches the last.
    void theCutEndShowsWhatLiesPast_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<bool>("desktopThrough");
        QTest::newRow("1024x768 bottom")
            << QSize(1024, 768) << Preferences::DockPosition::bottom << false;
        QTest::newRow("1280x800 left") << QSize(1280, 800) << Preferences::DockPosition::left << false;
        QTest::newRow("1024x768 bottom composited")
            << QSize(1024, 768) << Preferences::DockPosition::bottom << true;
        QTest::newRow("1024x768 left composited")
            << QSize(1024, 768) << Preferences::DockPosition::left << true;
    }
    void theCutEndShowsWhatLiesPast()
    {
        QFETCH(QSize, screen);
        QFETCH(Preferences::DockPosition, position);
        QFETCH(bool, desktopThrough);
        // Where the desktop shows through, a compositor blends the dock's window, which has an
        // alpha channel and no colour of its own, over it.
        QProcess compositor;
        std::unique_ptr<XConnection> x;
        std::unique_ptr<XCompositorWatch> watch;
        const auto stopCompositor = qScopeGuard([&compositor] {
            QQuickWindow::setDefaultAlphaBuffer(false);
            if (compositor.state() != QProcess::NotRunning) {
                compositor.terminate();
                compositor.waitForFinished(5000);
            }
        });
        if (desktopThrough) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QFAIL("xcompmgr is missing; scripts/setup installs it");
            x = XConnection::open(QByteArray(), SystemClock::shared());
            QVERIFY(x);
            watch = std::make_unique<XCompositorWatch>(x.get());
            compositor.start(QStringLiteral("xcompmgr"), {QStringLiteral("-c")});
            QVERIFY(compositor.waitForStarted());
            QTRY_VERIFY(watch->isActive());
            QQuickWindow::setDefaultAlphaBuffer(true);
        }
        // Twelve apps and seven cards.
        QList<Mode> full = fullModes(12);
        full.first().widgets.append({DockWidget::wordCount, WidgetSize::small});
        Rig rig(full, 12);
        rig.edge.setPosition(position);
        const bool vertical = position != Preferences::DockPosition::bottom;
        Scene scene(rig, vertical ? screen.height() : screen.width());
        auto& [dock, qml] = scene;
        // The focus label and the verdict chip show.
        rig.focus.start(25 * 60);
        rig.classifier.setFront(mousepadFitsWriting());
        QQuickItem* view = showOnEdge(qml, dock, screen, vertical);
        if (desktopThrough)
            qml.window()->setColor(Qt::transparent);
        auto* scroll = qobject_cast<DockScroll*>(QmlViewRig::find(view, QStringLiteral("scroll")));
        QQuickItem* endSign = QmlViewRig::find(view, QStringLiteral("scrollEnd"));
        QQuickItem* startSign = QmlViewRig::find(view, QStringLiteral("scrollStart"));
        QQuickItem* scrollRow = QmlViewRig::find(view, QStringLiteral("scrollRow"));
        QQuickItem* bar = QmlViewRig::find(view, QStringLiteral("bar"));
        QVERIFY(scroll && endSign && startSign && scrollRow && bar);
        QTRY_VERIFY(QmlViewRig::find(view, QStringLiteral("widget:wordCount")));
        QTest::qWait(1000); // the arrivals and the springs
        QTRY_VERIFY(scroll->overflows());
        const auto save = [&](const QString& suffix) {
            const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
            if (!folder.isEmpty())
                qml.draw().save(folder + QStringLiteral("/dock-overflow-")
                                + QString::fromUtf8(QTest::currentDataTag())
                                      .replace(QLatin1Char(' '), QLatin1Char('-'))
                                + suffix + QStringLiteral(".png"));
        };
        save(QString());

        // The sign stands at the cut end, inside the screen, and only there.
        QVERIFY(endSign->isVisible());
        QVERIFY(!startSign->isVisible());
        const QRectF cut = scroll->mapRectToScene(scroll->boundingRect());
        const QRectF signRect = endSign->mapRectToScene(endSign->boundingRect());
        QVERIFY(QRectF(QPointF(), screen).contains(signRect));
        QCOMPARE(vertical ? signRect.bottom() : signRect.right(),
                 vertical ? cut.bottom() : cut.right());
        // Its button is drawn: the picture there changes without it.
        auto* sign = qobject_cast<ScrollSign*>(endSign);
        QVERIFY(sign);
        const QRectF buttonRect = endSign->mapRectToScene(sign->buttonRect());
        const auto pixels = [&](const QImage& image) {
            const qreal ratio = image.width() / qreal(screen.width());
            return image.copy(
                QRectF(buttonRect.topLeft() * ratio, buttonRect.size() * ratio).toAlignedRect());
        };
        const QImage withSign = pixels(qml.draw());
        endSign->setVisible(false);
        const QImage without = pixels(qml.draw());
        endSign->setVisible(true);
        int changed = 0;
        for (int y = 0; y < withSign.height(); ++y)
            for (int x = 0; x < withSign.width(); ++x)
                changed += withSign.pixel(x, y) != without.pixel(x, y);
        QVERIFY2(changed > withSign.width() * withSign.height() / 4,
                 qPrintable(QString::number(changed)));

        // From where the sign begins to the bar's end, the picture (on the screen, where the
        // desktop shows through) is the bar's own: the same as with the row gone.
        const QRectF barRect = bar->mapRectToScene(bar->boundingRect());
        const QRect past = (vertical ? QRectF(QPointF(barRect.left(), signRect.top()),
                                              barRect.bottomRight())
                                     : QRectF(QPointF(signRect.left(), barRect.top()),
                                              barRect.bottomRight()))
                               .toAlignedRect();
        const auto shot = [&]() -> QImage {
            QSignalSpy drawn(qml.window(), &QQuickWindow::frameSwapped);
            qml.window()->requestUpdate();
            [&] { QTRY_VERIFY(drawn.count() > 0); }();
            QTest::qWait(300); // the compositor's next frame
            if (!desktopThrough) {
                const QImage image = qml.draw();
                const qreal ratio = image.width() / qreal(screen.width());
                return image.copy(QRectF(QRectF(past).topLeft() * ratio,
                                         QRectF(past).size() * ratio)
                                      .toAlignedRect());
            }
            const QPoint at = qml.window()->mapToGlobal(past.topLeft());
            return qml.window()
                ->screen()
                ->grabWindow(0, at.x(), at.y(), past.width(), past.height())
                .toImage();
        };
        if (desktopThrough)
            QVERIFY(qml.window()->screen()->geometry().contains(
                QRect(qml.window()->mapToGlobal(past.topLeft()), past.size())));
        const QImage withRow = shot();
        scrollRow->setOpacity(0);
        const QImage barAlone = shot();
        scrollRow->setOpacity(1);
        QCOMPARE(withRow.size(), barAlone.size());
        int showing = 0;
        QPoint first;
        for (int y = 0; y < withRow.height(); ++y)
            for (int x = 0; x < withRow.width(); ++x) {
                const QRgb a = withRow.pixel(x, y);
                const QRgb b = barAlone.pixel(x, y);
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))})
                    > 6) {
                    if (showing++ == 0)
                        first = {x, y};
                }
            }
        if (showing > 0) {
            const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
            if (!folder.isEmpty()) {
                withRow.save(folder + QStringLiteral("/dock-cut-end-with-row.png"));
                barAlone.save(folder + QStringLiteral("/dock-cut-end-bar-alone.png"));
            }
        }
        QVERIFY2(showing == 0,
                 qPrintable(QStringLiteral("%1 pixels of the row show past the sign, first at "
                                           "%2,%3: %4 over the bar's %5")
                                .arg(showing)
                                .arg(first.x() + past.x())
                                .arg(first.y() + past.y())
                                .arg(QColor(withRow.pixel(first)).name(),
                                     QColor(barAlone.pixel(first)).name())));

        // What lies past the end in the picture: the cards and the chip not wholly in sight
        // beside the sign.
        const QList<WidgetItem> widgets = rig.engine.current().widgets;
        QList<QQuickItem*> row;
        for (const WidgetItem& widget : widgets)
            row.append(QmlViewRig::find(view, QStringLiteral("widget:") + widget.kind.rawValue()));
        row.append(QmlViewRig::find(view, QStringLiteral("verdictChip")));
        QVERIFY(!row.contains(nullptr));
        const auto inSight = [&](QQuickItem* item) {
            const QRectF rect = item->mapRectToScene(item->boundingRect());
            QRectF now = scroll->mapRectToScene(scroll->boundingRect());
            for (QQuickItem* sign : {startSign, endSign}) {
                if (!sign->isVisible())
                    continue;
                const QRectF covered = sign->mapRectToScene(sign->boundingRect());
                if (sign == startSign && vertical)
                    now.setTop(covered.bottom());
                else if (sign == startSign)
                    now.setLeft(covered.right());
                else if (vertical)
                    now.setBottom(covered.top());
                else
                    now.setRight(covered.left());
            }
            return vertical ? rect.top() >= now.top() - 0.5 && rect.bottom() <= now.bottom() + 0.5
                            : rect.left() >= now.left() - 0.5 && rect.right() <= now.right() + 0.5;
        };
        const auto pastTheEnd = [&] {
            const QRectF now = scroll->mapRectToScene(scroll->boundingRect());
            return std::count_if(row.cbegin(), row.cend(), [&](QQuickItem* item) {
                const QRectF rect = item->mapRectToScene(item->boundingRect());
                return (vertical ? rect.bottom() : rect.right())
                    > (vertical ? now.bottom() : now.right()) + 0.5;
            });
        };
        const int hidden = int(pastTheEnd());
        QVERIFY(hidden > 0);

        // Assistive tools find a button named for what lies past the end.
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(endSign);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name),
                 hidden == 1 ? QStringLiteral("1 more item")
                             : QStringLiteral("%1 more items").arg(hidden));
        QVERIFY(button->actionInterface()
                && button->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::pressAction()));

        // The first card (or the chip) out of sight, then a click on the sign: it comes in.
        const auto firstHidden = std::find_if_not(row.cbegin(), row.cend(), inSight);
        QVERIFY(firstHidden != row.cend());
        const double before = scroll->offset();
        const QPoint at = endSign->mapToScene(sign->buttonRect().center()).toPoint();
        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(scroll->offset() > before);
        QVERIFY(startSign->isVisible());
        QVERIFY2(inSight(*firstHidden), qPrintable((*firstHidden)->objectName()));
        QVERIFY(pastTheEnd() < hidden);
        QVERIFY(QAccessible::queryAccessibleInterface(startSign)
                    ->text(QAccessible::Name)
                    .contains(QLatin1String("earlier")));
        save(QStringLiteral("-paged"));

        // Pressed on through assistive tools, the row reaches its end, and every card and the
        // chip came into sight on the way.
        QSet<QQuickItem*> seen;
        for (int page = 0; page < 20; ++page) {
            for (QQuickItem* item : std::as_const(row)) {
                if (inSight(item))
                    seen.insert(item);
            }
            if (!endSign->isVisible())
                break;
            QAccessible::queryAccessibleInterface(endSign)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        }
        QVERIFY(!endSign->isVisible());
        QCOMPARE(seen.size(), row.size());
        save(QStringLiteral("-end"));
    }

    // A bar over its edge by less than the verdict chip can give: the chip's words are cut short
    // with an ellipsis where the bar ends, and the row does not scroll.
    void theChipGivesWayBeforeTheRowScrolls()
    {
        Rig rig(fullModes(12), 12);
        Scene scene(rig, 1024);
        auto& [dock, qml] = scene;
        rig.focus.start(25 * 60);
        rig.classifier.setFront(mousepadFitsWriting());
        QQuickItem* view = showOnEdge(qml, dock, QSize(1024, 768), false);
        auto* scroll = qobject_cast<DockScroll*>(QmlViewRig::find(view, QStringLiteral("scroll")));
        QVERIFY(scroll);
        QTRY_VERIFY(QmlViewRig::find(view, QStringLiteral("verdictChip")));
        QTest::qWait(1000); // the arrivals and the springs
        // The whole bar at the smallest icons, the chip at its own length; then an edge 30 short.
        const double whole = dock.content().length(dock.iconSize());
        rig.edge.setRoom(whole + 2 * DockViewModel::outerMargin - 30);
        QTest::qWait(1000);
        QQuickItem* chip = QmlViewRig::find(view, QStringLiteral("verdictChip"));
        QQuickItem* what = QmlViewRig::find(view, QStringLiteral("verdictWhat"));
        QQuickItem* words = QmlViewRig::find(view, QStringLiteral("verdictText"));
        QVERIFY(chip && what && words);
        QTRY_VERIFY(!scroll->overflows());
        QVERIFY(!QmlViewRig::find(view, QStringLiteral("scrollEnd"))->isVisible());
        QVERIFY2(what->width() < what->implicitWidth(),
                 qPrintable(
                     QStringLiteral("%1 of %2").arg(what->width()).arg(what->implicitWidth())));
        QCOMPARE(words->width(), words->implicitWidth());
        const QRectF bar = scroll->mapRectToScene(scroll->boundingRect());
        QVERIFY(chip->mapRectToScene(chip->boundingRect()).right() <= bar.right() + 0.5);
        const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            qml.draw().save(folder + QStringLiteral("/dock-chip-gives-way.png"));
    }

    // A drop anywhere along the row of app icons lands on one of them: each button takes drops
    // half way into the gaps beside it, and no two take the same place.
    void dropsBetweenIconsLandOnOne()
    {
        Rig rig(3);
        Scene scene(rig);
        auto& [dock, qml] = scene;
        QQuickItem* view = qml.show(QStringLiteral("DockView.qml"),
                                    {{QStringLiteral("dock"), QVariant::fromValue(&dock)}},
                                    QSize(1280, 300));
        QTRY_VERIFY(QmlViewRig::find(view, QStringLiteral("app:app2")));
        QTest::qWait(1000); // the arrivals
        QList<QRectF> areas;
        for (const QString& id : apps(3)) {
            QQuickItem* button = QmlViewRig::find(view, QStringLiteral("app:") + id);
            QQuickItem* area = QmlViewRig::find(button, QStringLiteral("dropArea"));
            QVERIFY(area);
            areas.append(area->mapRectToScene(area->boundingRect()));
            QVERIFY(areas.last().contains(button->mapRectToScene(button->boundingRect())));
        }
        for (int i = 1; i < areas.size(); ++i)
            QVERIFY2(std::abs(areas[i].left() - areas[i - 1].right()) < 0.5,
                     qPrintable(QStringLiteral("%1 then %2").arg(areas[i - 1].right()).arg(areas[i].left())));
    }

    void barIsAsLongAsTheFitWorkedOut_data()
    {
        QTest::addColumn<int>("apps");
        QTest::addColumn<bool>("tiles");
        QTest::addColumn<bool>("islands");
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<double>("room");
        QTest::newRow("room to spare") << 3 << false << false << Preferences::DockPosition::bottom << 1920.0;
        QTest::newRow("14 apps, cards and tiles on 1280")
            << 14 << true << false << Preferences::DockPosition::bottom << 1280.0;
        QTest::newRow("islands") << 14 << true << true << Preferences::DockPosition::bottom << 1280.0;
        QTest::newRow("side dock") << 14 << true << false << Preferences::DockPosition::left << 800.0;
    }
    void barIsAsLongAsTheFitWorkedOut()
    {
        QFETCH(int, apps);
        QFETCH(bool, tiles);
        QFETCH(bool, islands);
        QFETCH(Preferences::DockPosition, position);
        QFETCH(double, room);
        Rig rig(apps);
        rig.dockReplacement.set(tiles);
        DockAppearance appearance = rig.preferences.appearance();
        appearance.islands = islands;
        rig.preferences.setAppearance(appearance);
        rig.edge.setPosition(position);
        Scene scene(rig, room);
        auto& [dock, qml] = scene;
        QQuickItem* view = qml.show(QStringLiteral("DockView.qml"),
                                    {{QStringLiteral("dock"), QVariant::fromValue(&dock)}},
                                    QSize(1920, 1000));
        // As long as the fit worked out, or, where even that is too long, as the edge allows.
        const auto expected = [&] {
            return std::min(dock.content().length(dock.iconSize()), dock.barRoom());
        };
        QTRY_VERIFY(std::abs(view->property("length").toDouble() - expected()) < 1);
        QVERIFY(dock.iconSize() < 44 || room == 1920.0);
        QVERIFY(view->property("length").toDouble() <= room - 72);
    }
};

QTEST_MAIN(DockSectionsX11Test)
#include "DockSectionsX11Test.moc"
