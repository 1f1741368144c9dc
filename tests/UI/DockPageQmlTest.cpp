/*
 * Puts the dock settings page and its miniature stage into a window over real models and checks
 * both directions of the link. Changes made to the models have to reach the drawn items, and mouse
 * clicks on the page have to reach the models. Between them stands a stub controller that hands
 * out the rig's objects and forwards the setters, while sound previews end up in a list. As the
 * views get the controller at creation, init() has to build the models before a test calls show().
 */
#include "Pelorin/Core/Sounds.h"
#include "Pelorin/UI/AppIconProvider.h"

#include "Support/DockRig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The view module is a static library: import its plugin so the engine registers its types.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// What the dock page and its stage read of the application controller.
class StubController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* preferences READ preferences CONSTANT)
    Q_PROPERTY(QObject* engine READ engine CONSTANT)
    Q_PROPERTY(QObject* workspace READ workspace CONSTANT)
    Q_PROPERTY(QObject* dockReplacement READ dockReplacement CONSTANT)
    Q_PROPERTY(QObject* windowPreviews READ windowPreviews CONSTANT)
public:
    // Keeps a reference, so the rig has to outlive the stub; Models ensures this by holding the
    // stub as a member.
    explicit StubController(DockRig& rig) : m_rig(rig) {}
    // The pointers stay the same for the stub's whole life, which is why the properties can be
    // CONSTANT: the views learn of changes from the signals of the objects behind them.
    QObject* preferences() const { return &m_rig.preferences; }
    QObject* engine() const { return &m_rig.engine; }
    QObject* workspace() const { return &m_rig.workspace; }
    QObject* dockReplacement() const { return &m_rig.dockReplacement; }
    QObject* windowPreviews() const { return &m_rig.windowPreviews; }
    Q_INVOKABLE void setReplacesDock(bool on) { m_rig.dockReplacement.set(on); }
    Q_INVOKABLE void setWindowPreviews(bool on) { m_rig.windowPreviews.set(on); }
    // Records the cue in place of playing it, so that a test can check which previews were asked
    // for and how often.
    Q_INVOKABLE void previewSound(int cue) { cues.append(cue); }

    QList<int> cues;

private:
    DockRig& m_rig;
};

// The id doubles as the name, and widgets is the number of default widget items to append.
Mode makeMode(const QString& id, const QStringList& apps, int widgets)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::coral;
    mode.apps = apps;
    for (int i = 0; i < widgets; ++i)
        mode.widgets.append(WidgetItem{});
    return mode;
}

// "gone" is listed by the first mode but not installed, so two of its three apps can appear.
// "Rest" has neither apps nor widgets and serves as the empty case.
struct Models : DockRig {
    Models()
        : DockRig({makeMode("Writing", {"term", "gone", "editor"}, 2), makeMode("Rest", {}, 0)},
                  {"term", "editor"})
    {
    }
    // The base class is fully built before this member, so the stub may safely be given *this
    // here.
    StubController controller{*this};
};

} // namespace

class DockPageQmlTest : public QObject {
    Q_OBJECT

    QQuickItem* show(const QString& file)
    {
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Pelorin/UI/") + file));
        // A qrc URL loads synchronously, so a component that is not ready at this point has failed
        // and will not become ready later.
        if (!component.isReady())
            qFatal("%s", qPrintable(component.errorString()));
        // Passed as a plain QObject pointer: the view reaches the stub through its meta-object, by
        // property and invokable names. The value is set before creation completes, so the first
        // bindings can already use it.
        auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"controller", QVariant::fromValue<QObject*>(&m_models->controller)}}));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(700, 900);
        item->setParentItem(m_window->contentItem());
        item->setParent(m_window.get());
        // Fixes the width alone; the height stays the item's own, which lets a test check the
        // stage's 230.
        item->setWidth(660);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("window not exposed");
        return item;
    }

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

    // Calls can be nested to narrow a search: the page holds several items named "toggleSwitch",
    // so a test first finds the row and then the switch inside it.
    static QQuickItem* child(QQuickItem* root, const QString& name)
    {
        QQuickItem* found = find(root, name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

    // Maps the item's centre to scene coordinates, which are also the window's. The item has to
    // lie within the 700 by 900 window, or the click does not hit it.
    void click(QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    std::unique_ptr<Models> m_models;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_models = std::make_unique<Models>();
        m_engine = std::make_unique<QQmlEngine>();
    }

    void cleanup()
    {
        // Items before engine before models: the bindings still point at the stub inside m_models
        // while the window is torn down.
        m_window.reset();
        m_engine.reset();
        m_models.reset();
    }

    // The stage's miniature: a named capsule, the installed apps and one widget tile at the
    // bottom; a circle without name or tile on a side.
    void stageFollowsTheEdge()
    {
        QQuickItem* stage = show("DockStage.qml");
        QCOMPARE(stage->height(), 230.0);
        QQuickItem* pill = child(stage, "stagePill");
        QQuickItem* tile = child(stage, "stageWidgetTile");
        QVERIFY(child(stage, "stagePillName")->isVisible());
        QVERIFY(tile->isVisible());
        // Three apps are listed by the mode, but "gone" is not installed, which leaves 2.
        QCOMPARE(child(stage, "stageApps")->property("count").toInt(), 2);
        QVERIFY(pill->width() > pill->height());

        m_models->preferences.setDockPosition(Preferences::DockPosition::left);
        // Polled because the new shape need not be there at once; equal sides are what makes the
        // capsule a circle.
        QTRY_COMPARE(pill->width(), pill->height());
        QVERIFY(!child(stage, "stagePillName")->isVisible());
        QVERIFY(!tile->isVisible());
        QQuickItem* dock = child(stage, "stageDock");
        QTRY_COMPARE(dock->x(), 12.0);

        m_models->engine.requestSwitch(m_models->engine.modes().at(1));
        // Compared without polling, so the switch to "Rest" and the update of the app list both
        // have to happen inside the request.
        QCOMPARE(child(stage, "stageApps")->property("count").toInt(), 0);
    }

    // The page's controls write into the models and show their values.
    void pageControlsWriteThrough()
    {
        QQuickItem* page = show("DockPage.qml");
        click(child(page, "segment:Left"));
        QCOMPARE(m_models->preferences.dockPosition(), Preferences::DockPosition::left);
        click(child(child(page, "sounds"), "toggleSwitch"));
        // A click flips the switch, so this also relies on sounds being off at the start.
        QVERIFY(m_models->preferences.sounds());
        // Exactly one entry: turning sounds on plays a single preview, with cue 0.
        QCOMPARE(m_models->controller.cues, QList<int>({0}));
        // The other direction: the setting changes in the model and the switch on the page has to
        // follow.
        m_models->preferences.setAutoHide(true);
        QVERIFY(child(child(page, "autoHide"), "toggleSwitch")->property("checked").toBool());
    }
};

QTEST_MAIN(DockPageQmlTest)
#include "DockPageQmlTest.moc"
