/*
 * Draws two QML views of the dock in a real window and reads the resulting items back by object
 * name. init() builds a new rig, dock model and QML engine before each test function, and show()
 * then adds the window, so a test has to call it before it clicks or grabs a frame. From there a
 * test changes the rig's clock, settings or windowing and checks what the bindings made of it.
 * cleanup() destroys the objects in reverse order, because the later ones read the earlier ones.
 */
#include "Pelorin/UI/DockEdge.h"
#include "Pelorin/UI/DockViewModel.h"
#include "Pelorin/UI/SoftShape.h"

#include "Support/DockRig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A plugin in a static library is linked in only if something refers to it; this macro makes that
// reference, and without it the engine would not find the module's types.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// The delay is in seconds: 10 shows up in the pill as "0:10". With a budget of zero the item hides
// its meter.
Mode makeMode(const QString& id, const QString& name, double delay = 0, double budget = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::blue;
    mode.entryDelay = delay;
    mode.dailyBudget = budget;
    return mode;
}

// The first mode is the current one at the start. Its name holds markup on purpose, to prove that
// the pill does not interpret it; the second has both a delay and a budget, so one rig covers the
// countdown and the meter.
struct Rig : DockRig {
    Rig() : DockRig({makeMode("write", "Writing <b>"), makeMode("build", "Building", 10, 600)}) {}
    DockEdge edge{Preferences::DockPosition::bottom};
};

} // namespace

// The mode pill and the dock background as drawn: which texts show in which colours, and that
// the glow's pictures are made once while only their opacity moves.
class DockLookQmlTest : public QObject {
    Q_OBJECT

private:
    // Returns an item that belongs to m_window, so the pointer is good until cleanup() or the next
    // show(), which replaces the window.
    QQuickItem* show(const QString& file, const QVariantMap& properties, QSize size = {})
    {
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Pelorin/UI/") + file));
        // The cast gives null both when creation failed and when the root is not a visual item, so
        // one check covers the two.
        auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        // A default QSize is invalid, which selects the item's own size with a floor of 100 each
        // way: an item of 240 by 30 would get a window of 240 by 100.
        m_window->resize(
            size.isValid() ? size
                           : QSize(qMax(100, int(item->width())), qMax(100, int(item->height()))));
        // Two parents with two jobs: the visual parent puts the item into the scene, the object
        // parent makes the window delete it.
        item->setParentItem(m_window->contentItem());
        item->setParent(m_window.get());
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("window not exposed");
        // The picture is thrown away; the call is there to get a first frame rendered before the
        // caller inspects the item.
        m_window->grabWindow();
        return item;
    }

    // Searches depth first through the visual children, which include the items a Repeater makes.
    // The root itself is not tested, and the first match wins.
    static QQuickItem* find(QQuickItem* root, const QString& name)
    {
        for (QQuickItem* item : root->childItems()) {
            if (item->objectName() == name)
                return item;
            if (QQuickItem* found = find(item, name))
                return found;
        }
        return nullptr;
    }
    template <typename T = QQuickItem>
    static T* child(QQuickItem* root, const QString& name)
    {
        auto* found = qobject_cast<T*>(find(root, name));
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    // isVisible() already takes hidden ancestors into account, but opacity() is the item's own
    // value, so a faded-out parent would go unnoticed here.
    static bool shows(QQuickItem* item) { return item->isVisible() && item->opacity() > 0; }

    // Declared in order of dependence, so that plain member destruction would also run from the
    // window back to the rig.
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<DockViewModel> m_dock;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Turns any warning, QML binding errors included, into a failure. Qt Test drops the
        // setting after each test function, hence init() and not initTestCase().
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_rig = std::make_unique<Rig>();
        m_dock = std::make_unique<DockViewModel>(m_rig->parts(), m_rig->edge);
        m_engine = std::make_unique<QQmlEngine>();
    }

    void cleanup()
    {
        // The window goes first and takes its items along while the engine and the dock their
        // bindings use still exist.
        m_window.reset();
        m_engine.reset();
        m_dock.reset();
        m_rig.reset();
    }

    void pillItems()
    {
        QQuickItem* pill = show("ModePill.qml", {{"dock", QVariant::fromValue(m_dock.get())}});
        auto* write = child(pill, "mode:write");
        auto* build = child(pill, "mode:build");
        // The current item: its name verbatim, white on its tint.
        auto* name = child(write, "modeText");
        QCOMPARE(name->property("text").toString(), QStringLiteral("Writing <b>"));
        // The text property would hold "<b>" even if the view rendered it as bold; the plain
        // format proves that the characters themselves are drawn.
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(name->property("color").value<QColor>(), QColor(Qt::white));
        QVERIFY(!shows(child(build, "modeText")));
        QCOMPARE(write->height(), 30.0);

        // A budgeted mode carries its meter; untouched, it shows no bar and no lock.
        QVERIFY(!find(write, "budgetMeter")->isVisible());
        QVERIFY(child(build, "budgetMeter")->isVisible());
        QVERIFY(!shows(child(build, "meterBar")));
        QVERIFY(!shows(child(build, "lock")));

        // Clicked: the switch waits, with its countdown on the item, white on the tint.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          build->mapToScene(QPointF(build->width() / 2, 15)).toPoint());
        auto* waiting = child(build, "modeText");
        QVERIFY(shows(waiting));
        QCOMPARE(waiting->property("text").toString(), QStringLiteral("Building 0:10"));
        QCOMPARE(waiting->property("color").value<QColor>(), QColor(Qt::white));
        // Stepping the rig's clock by one second replaces real waiting, and the text is compared
        // at once, so the label has to follow within this call.
        m_rig->platform.clock.advance(1);
        QCOMPARE(waiting->property("text").toString(), QStringLiteral("Building 0:09"));
    }

    void sideDockPillIsSquares()
    {
        m_rig->edge.setPosition(Preferences::DockPosition::left);
        QQuickItem* pill = show("ModePill.qml", {{"dock", QVariant::fromValue(m_dock.get())}});
        for (const QString& id : {QStringLiteral("write"), QStringLiteral("build")}) {
            auto* item = child(pill, "mode:" + id);
            QCOMPARE(item->size(), QSizeF(30, 30));
            QVERIFY(!shows(child(item, "modeText")));
        }
        QVERIFY(pill->height() > pill->width());
    }

    void glowPicturesAreMadeOnce()
    {
        m_rig->preferences.setFocusGlow(true);
        QQuickItem* background = show(
            "DockBackground.qml", {{"dock", QVariant::fromValue(m_dock.get())}}, QSize(400, 200));
        // In the window of 400 by 200 this leaves 60 free on the left, right and top and 80 below,
        // room for a glow outside the shape.
        background->setPosition(QPointF(60, 60));
        background->setSize(QSizeF(280, 60));
        auto* outer = child<SoftShape>(background, "outerGlow");
        m_window->grabWindow();
        QCOMPARE(outer->pictures(), 0); // no glow yet: nothing drawn, nothing held
        QVERIFY(!outer->holdsPicture());

        m_rig->platform.clock.shiftWall(10 * 60);
        m_rig->focusGlow.update();
        QTRY_VERIFY(outer->isVisible());
        // The opacity rises in real time, not with the rig's clock, so the test polls. Passing 0.2
        // is enough to know that the next frame has something to draw.
        QTRY_VERIFY_WITH_TIMEOUT(outer->opacity() > 0.2, 3000);
        m_window->grabWindow();
        const int pictures = outer->pictures();
        QCOMPARE(pictures, 1);
        QVERIFY(outer->holdsPicture());
        // While it builds, frames only change its opacity.
        for (int frame = 0; frame < 5; ++frame) {
            // Five rounds of 50 ms, each with a forced frame: a picture remade on an opacity
            // change would raise the count.
            QTest::qWait(50);
            m_window->grabWindow();
        }
        QCOMPARE(outer->pictures(), pictures);

        // Without a compositor nothing outside the shape can show: no halo.
        m_rig->platform.panelWindowing.setCompositing(false);
        QVERIFY(!outer->isVisible() || !outer->parentItem()->isVisible());
        // and the hidden halo lets its picture go.
        m_window->grabWindow();
        // The item gives its picture up when a frame is rendered, so this check has to follow a
        // grab.
        QVERIFY(!outer->holdsPicture());
        // An alpha of 255 is fully opaque: without compositing nothing behind the panel can shine
        // through.
        QCOMPARE(child(background, "glass")->property("color").value<QColor>().alpha(), 255);
    }
};

// Supplies main() with the application object and runs the private slots. The moc include after it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DockLookQmlTest)
#include "DockLookQmlTest.moc"
