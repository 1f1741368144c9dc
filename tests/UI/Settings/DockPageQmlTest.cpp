/*
 * Loads the dock settings page and its stage as real QML items and checks both directions: clicks
 * that reach the models, and model changes that reach the items. A stub controller gives the QML
 * the parts of a DockRig and carries out its operations without asking, while sound cues are only
 * recorded. Before each test init() makes new models and a new view rig; show() then loads a file
 * with the controller set, and the test finds items by name.
 */
#include "Pelorin/Core/Sounds.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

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
    explicit StubController(DockRig& rig) : m_rig(rig) {}
    QObject* preferences() const { return &m_rig.preferences; }
    QObject* engine() const { return &m_rig.engine; }
    QObject* workspace() const { return &m_rig.workspace; }
    QObject* dockReplacement() const { return &m_rig.dockReplacement; }
    QObject* windowPreviews() const { return &m_rig.windowPreviews; }
    Q_INVOKABLE void setReplacesDock(bool on) { m_rig.dockReplacement.set(on); }
    Q_INVOKABLE void setWindowPreviews(bool on) { m_rig.windowPreviews.set(on); }
    Q_INVOKABLE void previewSound(int cue) { cues.append(cue); }

    // The cues in the order received; nothing is played, so a test can compare the list.
    QList<int> cues;

private:
    DockRig& m_rig;
};

// The id serves as the name too. The widgets are default-made, since the tests here depend on how
// many there are, not on what they hold.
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

// DockRig is a base and not a member, so it is complete before the controller takes its reference.
// "gone" is in the mode's apps but not among the installed ones, which leaves two apps to show.
struct Models : DockRig {
    Models()
        : DockRig({makeMode("Writing", {"term", "gone", "editor"}, 2), makeMode("Rest", {}, 0)},
                  {"term", "editor"})
    {
    }
    StubController controller{*this};
};

} // namespace

class DockPageQmlTest : public QObject {
    Q_OBJECT

    QQuickItem* show(const QString& file)
    {
        // The controller is wrapped as a plain QObject pointer, so the QML reaches it through its
        // properties and invokable methods without knowing the stub's type.
        QQuickItem* item = m_qml->make(
            file, {{"controller", QVariant::fromValue<QObject*>(&m_models->controller)}});
        item->setWidth(660);
        return m_qml->show(item, QSize(700, 900));
    }

    // Declared before the view rig, so it is destroyed after it even if cleanup() has not run.
    std::unique_ptr<Models> m_models;
    std::unique_ptr<QmlViewRig> m_qml;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Turns any warning, such as a failed QML binding, into a test failure. It stands before
        // the view is made, so warnings during loading count too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_models = std::make_unique<Models>();
        m_qml = std::make_unique<QmlViewRig>();
    }

    void cleanup()
    {
        // The view goes first: its items are bound to the controller and the models, which have to
        // exist until it is gone.
        m_qml.reset();
        m_models.reset();
    }

    // The stage's miniature: a named capsule, the installed apps and one widget tile at the
    // bottom; a circle without name or tile on a side.
    void stageFollowsTheEdge()
    {
        QQuickItem* stage = show("DockStage.qml");
        QCOMPARE(stage->height(), 230.0);
        QQuickItem* pill = m_qml->child(stage, "stagePill");
        QQuickItem* tile = m_qml->child(stage, "stageWidgetTile");
        QVERIFY(m_qml->child(stage, "stagePillName")->isVisible());
        QVERIFY(tile->isVisible());
        QCOMPARE(m_qml->child(stage, "stageApps")->property("count").toInt(), 2);
        QVERIFY(pill->width() > pill->height());

        m_models->preferences.setDockPosition(Preferences::DockPosition::left);
        // Polls until the two sides agree, so a size that settles over several frames passes as
        // well.
        QTRY_COMPARE(pill->width(), pill->height());
        QVERIFY(!m_qml->child(stage, "stagePillName")->isVisible());
        QVERIFY(!tile->isVisible());
        QQuickItem* dock = m_qml->child(stage, "stageDock");
        QTRY_COMPARE(dock->x(), 12.0);

        // "Rest", the second mode, has no apps, so the count falls from 2 to 0.
        m_models->engine.requestSwitch(m_models->engine.modes().at(1));
        QCOMPARE(m_qml->child(stage, "stageApps")->property("count").toInt(), 0);
    }

    // The page's controls write into the models and show their values.
    void pageControlsWriteThrough()
    {
        QQuickItem* page = show("DockPage.qml");
        m_qml->click(m_qml->child(page, "segment:Left"));
        QCOMPARE(m_models->preferences.dockPosition(), Preferences::DockPosition::left);
        // The row is found first and the switch inside it, because the rows share the name
        // "toggleSwitch"; a search from the page could find another row's.
        m_qml->click(m_qml->child(m_qml->child(page, "sounds"), "toggleSwitch"));
        QVERIFY(m_models->preferences.sounds());
        // One entry shows that switching on asked for a single preview, of cue 0.
        QCOMPARE(m_models->controller.cues, QList<int>({0}));
        // The way back: the preference is set past the page, and the switch has to follow through
        // its binding.
        m_models->preferences.setAutoHide(true);
        QVERIFY(m_qml->child(m_qml->child(page, "autoHide"), "toggleSwitch")
                    ->property("checked")
                    .toBool());
    }
};

QTEST_MAIN(DockPageQmlTest)
#include "DockPageQmlTest.moc"
