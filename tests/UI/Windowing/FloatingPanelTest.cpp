#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Windowing/FloatingPanel.h"

#include "Support/FakePanelWindowing.h"
#include "Support/SteppedClock.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QtTest>

#include <memory>

using Edge = Preferences::DockPosition;
using Placement = FloatingPanel::Placement;
using Area = PanelWindowing::DrawnArea;

namespace QTest {
template <>
char* toString(const std::optional<Area>& area)
{
    if (!area)
        return qstrdup("none");
    const QRectF& r = area->rect;
    return qstrdup(qPrintable(QStringLiteral("(%1, %2, %3 × %4) rounded by %5")
                                  .arg(r.x())
                                  .arg(r.y())
                                  .arg(r.width())
                                  .arg(r.height())
                                  .arg(area->cornerRadius)));
}
} // namespace QTest

namespace {

std::optional<Area> drawn(const QRectF& rect, double cornerRadius)
{
    return Area{rect, cornerRadius};
}

// A panel hosting a plain item of a given implicit size, on a stepped clock and scripted
// windowing. The offscreen display is 800 × 800.
struct Panel {
    explicit Panel(Placement placement = Placement::dock, QSizeF size = {600, 160},
                   bool keyable = false)
    {
        panel = std::make_unique<FloatingPanel>(
            placement == Placement::dock ? 3 : 8, placement, keyable, false, edge,
            [this, size](DockEdge&) {
                auto* item = new QQuickItem;
                item->setImplicitWidth(size.width());
                item->setImplicitHeight(size.height());
                // As the views say how round their glass is.
                item->setProperty("glassRadius", 22.0);
                content = item;
                return item;
            },
            windowing, clock);
    }

    FakePanelWindowing::Panel recorded() const { return windowing.panel(panel.get()); }
    QVariantAnimation* animation(const char* name) const
    {
        return panel->findChild<QVariantAnimation*>(QLatin1String(name));
    }
    // The item that carries the content and slides when the dock tucks.
    QQuickItem* slider() const { return panel->contentItem()->childItems().value(0); }

    SteppedClock clock;
    FakePanelWindowing windowing;
    DockEdge edge{Edge::bottom};
    QPointer<QQuickItem> content;
    std::unique_ptr<FloatingPanel> panel;
};

// A hosted view that draws cards beside its glass and says where each lies, as the dock does.
class CardedItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QRectF barRect MEMBER barRect NOTIFY shapeChanged)
    Q_PROPERTY(QVariantList cardRects MEMBER cardRects NOTIFY shapeChanged)
    Q_PROPERTY(double cardRadius MEMBER cardRadius CONSTANT)
public:
    QRectF barRect;
    QVariantList cardRects;
    double cardRadius = 20;
Q_SIGNALS:
    void shapeChanged();
};

// Counts how often an animation starts.
int startsDuring(QVariantAnimation* animation, const std::function<void()>& action)
{
    int starts = 0;
    const auto connection = QObject::connect(animation, &QAbstractAnimation::stateChanged,
                                             [&starts](QAbstractAnimation::State state) {
                                                 starts += state == QAbstractAnimation::Running;
                                             });
    action();
    QObject::disconnect(connection);
    return starts;
}

} // namespace

class FloatingPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dockRestsOnItsEdgeAndFollowsItsContent();
    void tuckSlidesOnceAndTakesNoClicks();
    void aDockShowsItsGlassWhereItIsDrawn();
    void aCentredPanelShowsItsCardWhileItDrawsIt();
    void aDockShowsAndTakesClicksOnItsCards();
    void aDockWindowCoversWhatItsBarDraws();
    void onlyTheLatestEdgeMoveFinishes();
    void aDeletedPanelRunsNoPendingStep();
    void edgeJumpsWhenItCannotGlide_data();
    void edgeJumpsWhenItCannotGlide();
    void reduceMotionTucksAtOnceAndStopsTheShake();
    void withoutACompositorNothingSlidesOrFades();
    void escapeRunsOnCancel();
    void popInFadesOnlyAPanelNotShown();
    void onlyAKeyablePanelTakesFocus();
};

void FloatingPanelTest::initTestCase()
{
    QVERIFY(QGuiApplication::primaryScreen());
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
}

void FloatingPanelTest::dockRestsOnItsEdgeAndFollowsItsContent()
{
    Panel p;
    p.panel->reposition();
    QCOMPARE(p.panel->contentSize(), QSizeF(600, 160));
    // As wide as the content, centred on the display, reaching 28 below its bottom.
    QCOMPARE(p.panel->geometry(), QRect(100, 668, 600, 160));
    QCOMPARE(p.panel->restingOrigin(), QPointF(100, 668));
    QCOMPARE(p.edge.room(), 800.0);
    QCOMPARE(p.panel->glassFrame(), QRectF(136, 732, 528, 60));
    // Clicks are taken on the glass only, in window coordinates.
    QCOMPARE(p.recorded().inputRegion, QRectF(36, 64, 528, 60));
    // Laid out in the display's whole width, of which the window shows the middle.
    QCOMPARE(p.content->position(), QPointF(100, 0));
    QCOMPARE(p.content->mapToScene(QPointF()), QPointF(0, 0));

    // A shorter dock: the window shrinks and stays on the edge; the glass follows. The window
    // follows once the view's bindings have settled.
    p.content->setImplicitHeight(120);
    QCoreApplication::processEvents();
    QCOMPARE(p.panel->geometry(), QRect(100, 708, 600, 120));
    QCOMPARE(p.recorded().inputRegion, QRectF(36, 64, 528, 20));
    // A narrower one narrows the window around it, still centred.
    p.content->setImplicitWidth(400);
    QCoreApplication::processEvents();
    QCOMPARE(p.panel->geometry(), QRect(200, 708, 400, 120));
    QCOMPARE(p.recorded().inputRegion, QRectF(36, 64, 328, 20));
    QCOMPARE(p.panel->glassFrame(), QRectF(236, 772, 328, 20));
    QCOMPARE(p.content->position(), QPointF(200, 0));

    // Sizes with an empty side are ignored.
    p.content->setImplicitWidth(0);
    QCOMPARE(p.panel->contentSize(), QSizeF(400, 120));

    // Hugging the screen edge places it again.
    p.panel->setHugsScreenEdge(true);
    QCOMPARE(p.panel->restingOrigin(), QPointF(200, 708));
}

void FloatingPanelTest::tuckSlidesOnceAndTakesNoClicks()
{
    Panel p;
    p.panel->reposition();
    p.panel->orderFrontRegardless();
    QVariantAnimation* tuck = p.animation("tuck");
    QVERIFY(tuck);

    const int starts = startsDuring(tuck, [&] {
        p.panel->setTucked(true, true);
        p.panel->setTucked(true, true);
    });
    QCOMPARE(starts, 1);
    QVERIFY(p.panel->isTucked());
    QCOMPARE(tuck->endValue().toPointF(), QPointF(0, 72));
    QCOMPARE(tuck->duration(), 200);
    QCOMPARE(p.recorded().inputRegion, QRectF());
    // The window stays at rest; only the content slides.
    QCOMPARE(p.panel->position(), QPoint(100, 668));

    // Shown again at once: the slide stops, the content is back and takes clicks.
    p.panel->setTucked(false, false);
    QCOMPARE(tuck->state(), QAbstractAnimation::Stopped);
    QCOMPARE(p.slider()->position(), QPointF(0, 0));
    QCOMPARE(p.slider()->opacity(), 1.0);
    QCOMPARE(p.recorded().inputRegion, QRectF(36, 64, 528, 60));

    // Tucked at once: slid out and hidden.
    p.panel->setTucked(true, false);
    QCOMPARE(p.slider()->position(), QPointF(0, 72));
    QCOMPARE(p.slider()->opacity(), 0.0);

    // During an edge move a tuck is ignored.
    p.panel->setTucked(false, false);
    p.panel->setDockEdge(Edge::left);
    QVERIFY(p.panel->movingEdge());
    p.panel->setTucked(true, true);
    QVERIFY(!p.panel->isTucked());
}

void FloatingPanelTest::aDockShowsItsGlassWhereItIsDrawn()
{
    Panel p;
    QCOMPARE(p.panel->glassCornerRadius(), 22.0);
    p.panel->reposition();
    p.panel->orderFrontRegardless();
    // At rest: the glass, where it also takes clicks.
    const QRectF glass(36, 64, 528, 60);
    QCOMPARE(p.recorded().drawnArea, drawn(glass, 22));
    QCOMPARE(p.recorded().inputRegion, glass);

    // Sliding out, the glass is drawn where the content is now; slid out and hidden, nothing is.
    p.panel->setTucked(true, true);
    QVariantAnimation* tuck = p.animation("tuck");
    tuck->setCurrentTime(100);
    const double slid = p.slider()->y();
    QVERIFY(slid > 0 && slid < 72);
    QCOMPARE(p.recorded().drawnArea, drawn(glass.translated(0, slid), 22));
    tuck->setCurrentTime(tuck->duration());
    QCOMPARE(p.slider()->opacity(), 0.0);
    QCOMPARE(p.recorded().drawnArea, drawn(QRectF(), 22));
    p.panel->setTucked(false, false);
    QCOMPARE(p.recorded().drawnArea, drawn(glass, 22));

    // Moving to another edge the window covers the display, but shows only the glass on its way.
    const qsizetype before = p.recorded().drawnAreas.size();
    p.panel->setDockEdge(Edge::left);
    QCOMPARE(p.panel->geometry(), QRect(-28, -28, 856, 856));
    QCoreApplication::processEvents();
    QVERIFY(p.panel->movingEdge());
    // Where the content still is on screen, now laid out for the left edge.
    QCOMPARE(p.recorded().drawnArea,
             drawn(QRectF(100 + 36 + 28, 668 + 36 + 28, 600 - 72 - 28, 160 - 72), 22));
    p.clock.advance(0.8);
    QVERIFY(!p.panel->movingEdge());
    const QList<std::optional<Area>> during = p.recorded().drawnAreas.mid(before);
    QVERIFY(!during.isEmpty());
    for (const std::optional<Area>& area : during) {
        QVERIFY(area);
        QVERIFY2(area->rect.width() <= 600 && area->rect.height() <= 160,
                 "the window showed more than its content");
    }
    QCOMPARE(p.recorded().drawnArea->rect, *p.recorded().inputRegion);
}

// A view that says where its glass lies is shown and clicked there, and on each of its cards,
// which follow the view; tucked, nothing is.
void FloatingPanelTest::aDockShowsAndTakesClicksOnItsCards()
{
    SteppedClock clock;
    FakePanelWindowing windowing;
    DockEdge edge{Edge::bottom};
    QPointer<CardedItem> content;
    FloatingPanel panel(
        3, Placement::dock, false, false, edge,
        [&content](DockEdge&) {
            auto* item = new CardedItem;
            item->setImplicitWidth(600);
            item->setImplicitHeight(260);
            item->setProperty("glassRadius", 22.0);
            item->barRect = QRectF(36, 170, 528, 54);
            item->cardRects = {QRectF(200, 64, 200, 42)};
            content = item;
            return item;
        },
        windowing, clock);
    panel.reposition();
    panel.orderFrontRegardless();
    const auto recorded = [&] { return windowing.panel(&panel); };
    // The content stands at the bottom of a window as wide as itself, centred on the display.
    QCOMPARE(panel.geometry(), QRect(100, 568, 600, 260));
    QCOMPARE(panel.glassFrame(), QRectF(136, 738, 528, 54));
    QCOMPARE(recorded().drawnArea, drawn(QRectF(36, 170, 528, 54), 22));
    QCOMPARE(recorded().inputRegion, QRectF(36, 170, 528, 54));
    QCOMPARE(recorded().sideAreas, (QList<Area>{{QRectF(200, 64, 200, 42), 20}}));

    content->cardRects = {QRectF(150, 64, 140, 42), QRectF(300, 64, 150, 42)};
    Q_EMIT content->shapeChanged();
    QCOMPARE(recorded().sideAreas,
             (QList<Area>{{QRectF(150, 64, 140, 42), 20}, {QRectF(300, 64, 150, 42), 20}}));

    panel.setTucked(true, false);
    QCOMPARE(recorded().drawnArea, drawn(QRectF(), 22));
    QVERIFY(recorded().sideAreas.isEmpty());
    QCOMPARE(recorded().inputRegion, QRectF());
}

// The window takes in what the bar draws beyond the content at once, and keeps its length while
// it shows: it fits the content again once the dock has tucked away.
void FloatingPanelTest::aDockWindowCoversWhatItsBarDraws()
{
    SteppedClock clock;
    FakePanelWindowing windowing;
    DockEdge edge{Edge::bottom};
    QPointer<CardedItem> content;
    FloatingPanel panel(
        3, Placement::dock, false, false, edge,
        [&content](DockEdge&) {
            auto* item = new CardedItem;
            item->setImplicitWidth(600);
            item->setImplicitHeight(160);
            item->barRect = QRectF(36, 64, 528, 60);
            content = item;
            return item;
        },
        windowing, clock);
    panel.reposition();
    panel.orderFrontRegardless();
    QCOMPARE(panel.geometry(), QRect(100, 668, 600, 160));
    // Both change in one pass of the view's bindings, in no set order.
    const auto change = [&](double width, QRectF bar) {
        content->setImplicitWidth(width);
        content->barRect = bar;
        Q_EMIT content->shapeChanged();
        QCoreApplication::processEvents();
    };

    // Two icons fewer: the content is 200 shorter at once, but the bar springs from where it was,
    // centred on the content. The window keeps its place; clicks are taken on the bar.
    change(400, QRectF(-64, 64, 528, 60));
    QCOMPARE(panel.geometry(), QRect(100, 668, 600, 160));
    QCOMPARE(windowing.panel(&panel).inputRegion, QRectF(36, 64, 528, 60));
    // Settled, and still shown: the window stays as it is.
    change(400, QRectF(36, 64, 328, 60));
    QCOMPARE(panel.geometry(), QRect(100, 668, 600, 160));
    QCOMPARE(windowing.panel(&panel).inputRegion, QRectF(136, 64, 328, 60));
    QCOMPARE(panel.glassFrame(), QRectF(236, 732, 328, 60));

    // A chip comes while the pointer holds the bar's start in place: the bar grows away from it,
    // past the window's end, and the window grows with it.
    change(500, QRectF(136, 64, 428, 60));
    QCOMPARE(panel.geometry(), QRect(100, 668, 614, 160));
    // The pointer leaves and the bar glides back to the middle: the window keeps its length.
    change(500, QRectF(36, 64, 428, 60));
    QCOMPARE(panel.geometry(), QRect(100, 668, 614, 160));

    // Tucked away out of sight, it fits the content again, and shows so.
    panel.setTucked(true, false);
    QCoreApplication::processEvents();
    QCOMPARE(panel.geometry(), QRect(150, 668, 500, 160));
    panel.setTucked(false, false);
    QCOMPARE(panel.geometry(), QRect(150, 668, 500, 160));
    QCOMPARE(windowing.panel(&panel).inputRegion, QRectF(36, 64, 428, 60));
    QCOMPARE(panel.glassFrame(), QRectF(186, 732, 428, 60));
}

void FloatingPanelTest::aCentredPanelShowsItsCardWhileItDrawsIt()
{
    Panel gate(Placement::center, {400, 300}, true);
    gate.panel->setGlassCornerRadius(26);
    gate.panel->reposition();
    // Fading in from nothing: nothing is drawn until the fade starts showing it.
    gate.panel->popIn();
    QCOMPARE(gate.recorded().drawnArea, drawn(QRectF(), 26));
    QVariantAnimation* popIn = gate.animation("popIn");
    popIn->setCurrentTime(popIn->duration() / 2);
    // The card: the content within its margin of 36.
    const std::optional<Area> card = drawn(QRectF(36, 36, 328, 228), 26);
    QCOMPARE(gate.recorded().drawnArea, card);
    popIn->setCurrentTime(popIn->duration());
    QCOMPARE(gate.recorded().drawnArea, card);

    // The view hides its card while it holds nothing back.
    gate.content->setVisible(false);
    QCOMPARE(gate.recorded().drawnArea, drawn(QRectF(), 26));
    gate.content->setVisible(true);
    QCOMPARE(gate.recorded().drawnArea, card);
}

void FloatingPanelTest::onlyTheLatestEdgeMoveFinishes()
{
    Panel p;
    p.panel->reposition();
    p.panel->orderFrontRegardless();

    p.panel->setDockEdge(Edge::left);
    QVERIFY(p.panel->movingEdge());
    // The panel covers the display, grown by 28, and takes no clicks while the content glides.
    QCOMPARE(p.panel->geometry(), QRect(-28, -28, 856, 856));
    QCOMPARE(p.recorded().inputRegion, QRectF());
    // The glide starts on the next turn of the main loop.
    QCOMPARE(p.edge.position(), Edge::bottom);
    QCoreApplication::processEvents();
    QCOMPARE(p.edge.position(), Edge::left);
    QVERIFY(p.edge.springs());

    p.clock.advance(0.5);
    p.panel->setDockEdge(Edge::right);
    QCoreApplication::processEvents();
    QCOMPARE(p.edge.position(), Edge::right);

    // The first move's time is up, but it was overtaken.
    p.clock.advance(0.4);
    QVERIFY(p.panel->movingEdge());
    QVERIFY(p.edge.springs());

    p.clock.advance(0.4);
    QVERIFY(!p.panel->movingEdge());
    QVERIFY(!p.edge.springs());
    QCOMPARE(p.panel->dockEdge(), Edge::right);
    // Back to its size at the new edge: the content's, centred along the edge.
    QCOMPARE(p.panel->geometry(), QRect(800 + 28 - 600, 320, 600, 160));
    QVERIFY(p.recorded().inputRegion && !p.recorded().inputRegion->isEmpty());
}

void FloatingPanelTest::aDeletedPanelRunsNoPendingStep()
{
    // Closed and dropped by its owner mid-move: neither the glide's start on the next turn nor
    // the move's end may reach it.
    Panel p;
    p.panel->reposition();
    p.panel->orderFrontRegardless();
    p.panel->setDockEdge(Edge::left);
    QVERIFY(p.panel->movingEdge());
    p.panel->close();
    p.panel.reset();
    QCoreApplication::processEvents();
    p.clock.advance(1);
    QCOMPARE(p.edge.position(), Edge::bottom);
    QVERIFY(!p.edge.springs());
}

void FloatingPanelTest::edgeJumpsWhenItCannotGlide_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("tucked");
    QTest::addColumn<QSizeF>("content");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<bool>("compositing");

    QTest::newRow("hidden") << false << false << QSizeF(600, 160) << false << true;
    QTest::newRow("tucked") << true << true << QSizeF(600, 160) << false << true;
    QTest::newRow("before the first size") << true << false << QSizeF(0, 0) << false << true;
    QTest::newRow("reduce motion") << true << false << QSizeF(600, 160) << true << true;
    QTest::newRow("no compositor") << true << false << QSizeF(600, 160) << false << false;
}

void FloatingPanelTest::edgeJumpsWhenItCannotGlide()
{
    QFETCH(bool, shown);
    QFETCH(bool, tucked);
    QFETCH(QSizeF, content);
    QFETCH(bool, reduceMotion);
    QFETCH(bool, compositing);

    Panel p(Placement::dock, content);
    p.panel->reduceMotion = [reduceMotion] { return reduceMotion; };
    p.windowing.compositing = compositing;
    p.panel->reposition();
    if (shown)
        p.panel->orderFrontRegardless();
    p.panel->setTucked(tucked, false);

    QSignalSpy springs(&p.edge, &DockEdge::springsChanged);
    p.panel->setDockEdge(Edge::left);
    QVERIFY(!p.panel->movingEdge());
    QCOMPARE(p.edge.position(), Edge::left);
    QCOMPARE(springs.count(), 0);
    QCOMPARE(p.panel->isTucked(), tucked);
    if (!content.isEmpty()) {
        QCOMPARE(p.panel->restingOrigin(), QPointF(-28, 320));
        // The window never covers the display.
        QCOMPARE(p.panel->geometry().size(), QSize(600, 160));
    }
}

void FloatingPanelTest::reduceMotionTucksAtOnceAndStopsTheShake()
{
    Panel dock;
    dock.panel->reduceMotion = [] { return true; };
    dock.panel->reposition();
    dock.panel->orderFrontRegardless();
    QCOMPARE(startsDuring(dock.animation("tuck"), [&] { dock.panel->setTucked(true, true); }), 0);
    QCOMPARE(dock.slider()->position(), QPointF(0, 72));
    QCOMPARE(dock.slider()->opacity(), 0.0);

    Panel gate(Placement::center, {400, 300}, true);
    gate.panel->reduceMotion = [] { return true; };
    gate.panel->reposition();
    gate.panel->orderFrontRegardless();
    const int x = gate.panel->x();
    QCOMPARE(startsDuring(gate.animation("shake"), [&] { gate.panel->shake(); }), 0);
    QCOMPARE(gate.panel->x(), x);
    // The pop-in still fades.
    gate.panel->hide();
    QCOMPARE(startsDuring(gate.animation("popIn"), [&] { gate.panel->popIn(); }), 1);
}

void FloatingPanelTest::withoutACompositorNothingSlidesOrFades()
{
    // What the window shows cannot follow the content frame by frame: it would flicker black.
    Panel dock;
    dock.windowing.compositing = false;
    dock.panel->reposition();
    dock.panel->orderFrontRegardless();
    QCOMPARE(startsDuring(dock.animation("tuck"), [&] { dock.panel->setTucked(true, true); }), 0);
    QCOMPARE(dock.slider()->opacity(), 0.0);
    QCOMPARE(dock.recorded().drawnArea->rect, QRectF());
    QCOMPARE(startsDuring(dock.animation("tuck"), [&] { dock.panel->setTucked(false, true); }), 0);
    QCOMPARE(dock.recorded().drawnArea->rect, QRectF(36, 64, 528, 60));

    // The gate rises into place, drawn in full from the start.
    Panel gate(Placement::center, {400, 300}, true);
    gate.windowing.compositing = false;
    gate.panel->reposition();
    QCOMPARE(startsDuring(gate.animation("popIn"), [&] { gate.panel->popIn(); }), 1);
    QCOMPARE(gate.slider()->opacity(), 1.0);
    QCOMPARE(gate.recorded().drawnArea->rect, QRectF(36, 36, 328, 228));
    gate.animation("popIn")->setCurrentTime(100);
    QCOMPARE(gate.slider()->opacity(), 1.0);
}

void FloatingPanelTest::escapeRunsOnCancel()
{
    Panel p(Placement::center, {400, 300}, true);
    p.panel->reposition();
    p.panel->orderFrontRegardless();
    // Without a callback, Escape does nothing.
    QTest::keyClick(p.panel.get(), Qt::Key_Escape);

    int cancels = 0;
    p.panel->onCancel = [&cancels] { ++cancels; };
    QTest::keyClick(p.panel.get(), Qt::Key_Escape);
    QTest::keyClick(p.panel.get(), Qt::Key_Return);
    QCOMPARE(cancels, 1);
}

void FloatingPanelTest::popInFadesOnlyAPanelNotShown()
{
    Panel p(Placement::center, {400, 300}, true);
    p.panel->reposition();
    // 800 / 8 = 100 above the middle.
    QCOMPARE(p.panel->restingOrigin(), QPointF(200, 150));
    QVariantAnimation* popIn = p.animation("popIn");
    QVERIFY(popIn);

    QCOMPARE(startsDuring(popIn, [&] { p.panel->popIn(); }), 1);
    QVERIFY(p.panel->isVisible());
    // It rises from 14 below its place.
    QVERIFY(p.panel->y() > 150 && p.panel->y() <= 150 + 14);

    QCOMPARE(startsDuring(popIn, [&] { p.panel->popIn(); }), 0);
    QCOMPARE(p.windowing.fronts.count(p.panel.get()), 1);
}

void FloatingPanelTest::onlyAKeyablePanelTakesFocus()
{
    Panel gate(Placement::center, {400, 300}, true);
    Panel dock;
    QVERIFY(!gate.panel->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(dock.panel->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QCOMPARE(gate.recorded().level, 8);
    QVERIFY(gate.recorded().keyable);
    QVERIFY(!dock.recorded().keyable);
    // A centred panel takes clicks over its whole window.
    gate.panel->reposition();
    QVERIFY(!gate.recorded().inputRegion);
}

QTEST_MAIN(FloatingPanelTest)
#include "FloatingPanelTest.moc"
