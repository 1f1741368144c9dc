#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/Gate.h"
#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/AppIconProvider.h"
#include "Pelorin/UI/DockEdge.h"
#include "Pelorin/UI/DockViewModel.h"
#include "Pelorin/UI/GateViewModel.h"
#include "Pelorin/UI/ModeEditorModel.h"
#include "Pelorin/UI/OnboardingModel.h"
#include "Pelorin/UI/SettingsSelection.h"

#include "Support/DockRig.h"
#include "Support/FakeAppDirectory.h"
#include "Support/FakeAppWindows.h"
#include "Support/FakeInputIdleTime.h"
#include "Support/FakeLaunchAtLogin.h"
#include "Support/FakeRunningApps.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/FakeSystemDock.h"
#include "Support/SteppedClock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// The view module is a static library: import its plugin so the engine registers its types.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// What the settings view reads of the application controller.
class StubController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* preferences READ preferences CONSTANT)
    Q_PROPERTY(QObject* dockReplacement READ dockReplacement CONSTANT)
public:
    StubController(Preferences& preferences, DockReplacement& replacement)
        : m_preferences(preferences), m_replacement(replacement)
    {
    }
    QObject* preferences() const { return &m_preferences; }
    QObject* dockReplacement() const { return &m_replacement; }
    Q_INVOKABLE void setReplacesDock(bool on) { m_replacement.set(on); }

private:
    Preferences& m_preferences;
    DockReplacement& m_replacement;
};

Mode makeMode(const QString& id, const QString& name, const QStringList& apps, double delay = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::coral;
    mode.apps = apps;
    mode.entryDelay = delay;
    return mode;
}

// Every model the views read, over doubles, with two saved modes and two installed apps.
struct Models : DockRig {
    Models()
        : DockRig({makeMode("write", "Writing <b>", {"term", "editor"}),
                   makeMode("build", "Building", {"editor"}, 10)},
                  {"term", "editor"}, {makeRunningApp(10, "editor")},
                  {{"term", "Terminal"}, {"editor", "Editor"}})
    {
    }

    SteppedClock& clock = platform.clock;
    Defaults& defaults = platform.defaults;
    FakeAppDirectory& directory = platform.appDirectory;
    DockReplacement& replacement = dockReplacement;
    Gate gate;
    LoginItem loginItem{platform.launchAtLogin};
    DockEdge edge{Preferences::DockPosition::bottom};
    SettingsSelection selection;
    StubController controller{preferences, replacement};
};

} // namespace

class ViewsQmlTest : public QObject {
    Q_OBJECT

private:
    // Makes the view from its file with `properties` in a window of the offscreen platform, and
    // checks that it loaded and drew without a warning.
    QQuickItem* show(const QString& file, const QVariantMap& properties)
    {
        const QUrl url(QStringLiteral("qrc:/Pelorin/UI/") + file);
        QQmlComponent component(m_engine.get(), url);
        if (!component.isReady())
            qFatal("%s", qPrintable(component.errorString()));
        QObject* object = component.createWithInitialProperties(properties);
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(qMax(100, int(item->implicitWidth())),
                         qMax(100, int(item->implicitHeight())));
        item->setParentItem(m_window->contentItem());
        item->setParent(m_window.get());
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("window not exposed");
        const QImage image = m_window->grabWindow();
        if (image.isNull())
            qFatal("nothing drawn");
        return item;
    }

    // The item of that name in the visual tree under `root` (delegates are not QObject
    // children of their views).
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

    template <typename T>
    T* child(QQuickItem* root, const QString& name)
    {
        auto* found = qobject_cast<T*>(find(root, name));
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

    // How far apart the lightest and darkest grey drawn over `item` are (0 to 1): a disabled
    // control shows much less of it than the same control enabled.
    double contrast(QQuickItem* item)
    {
        const QImage image = m_window->grabWindow();
        const qreal ratio = image.devicePixelRatio();
        const QRect area = QRectF(item->mapRectToScene(item->boundingRect()).topLeft() * ratio,
                                  item->size() * ratio)
                               .toAlignedRect()
                               .intersected(image.rect());
        int lightest = 0;
        int darkest = 255;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                lightest = qMax(lightest, grey);
                darkest = qMin(darkest, grey);
            }
        }
        return (lightest - darkest) / 255.0;
    }

    // Whether a control with `contrast` looks clearly fainter than one with `enabledContrast`.
    static bool looksOff(double contrast, double enabledContrast)
    {
        return contrast < 0.7 * enabledContrast;
    }

    void click(QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    // A view model that lives until the window is gone, as its owner keeps it.
    template <typename T>
    T& keep(T* model)
    {
        m_viewModels.emplace_back(model);
        return *model;
    }

    std::unique_ptr<Models> m_models;
    std::vector<std::unique_ptr<QObject>> m_viewModels;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_models = std::make_unique<Models>();
        m_engine = std::make_unique<QQmlEngine>();
        AppIconProvider::install(*m_engine, m_models->workspace);
    }

    void cleanup()
    {
        m_window.reset();
        m_viewModels.clear();
        m_engine.reset();
        m_models.reset();
    }

    void dockView_data()
    {
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::newRow("bottom") << Preferences::DockPosition::bottom;
        QTest::newRow("left") << Preferences::DockPosition::left;
    }
    void dockView()
    {
        QFETCH(Preferences::DockPosition, position);
        Models& models = *m_models;
        models.edge.setPosition(position);
        auto& dock = keep(new DockViewModel(models.parts(), models.edge));
        const QStringList& opened = models.opened;
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});

        auto* bar = child<QQuickItem>(view, "bar");
        QVERIFY(bar->width() > 0 && bar->height() > 0);
        const bool vertical = position != Preferences::DockPosition::bottom;
        QCOMPARE(bar->height() > bar->width(), vertical);
        QCOMPARE(view->implicitHeight(), bar->height() + (vertical ? 72 : 100));

        click(child<QQuickItem>(view, "app:editor"));
        QCOMPARE(opened, QStringList{"editor"});
        click(child<QQuickItem>(view, "mode:build"));
        QVERIFY(models.engine.pending());

        // The first section has no divider before it, the others one each; the islands look
        // has none.
        const auto divider = [&](const QString& section) {
            return child<QQuickItem>(child<QQuickItem>(view, section), "divider")->isVisible();
        };
        QVERIFY(!divider("section:modeControls"));
        QVERIFY(divider("section:modeApps"));
        DockAppearance look = models.preferences.appearance();
        look.islands = true;
        models.preferences.setAppearance(look);
        QVERIFY(!divider("section:modeApps"));
        look.islands = false;
        models.preferences.setAppearance(look);

        // Sections show by the dock's rules; empty places take no room.
        const auto shown = [&](const QString& section) {
            return child<QQuickItem>(view, section)->property("shown").toBool();
        };
        QVERIFY(!shown("section:otherApps") && !shown("section:stackTiles"));
        QVERIFY(!shown("section:verdict") && !shown("section:widgets"));
        models.directory.add("mail", "Mail");
        models.platform.runningApps.launch(makeRunningApp(20, "mail"));
        models.replacement.set(true);
        QVERIFY(shown("section:otherApps") && shown("section:stackTiles"));
        QTRY_VERIFY(child<QQuickItem>(view, "section:otherApps")->isVisible());
        QVERIFY(find(view, "app:mail"));
        QTRY_VERIFY(child<QQuickItem>(view, "section:stackTiles")->isVisible());
        QVERIFY(find(view, "downloadsTile") && find(view, "trashTile"));
        models.classifier.setFront(
            Classifier::Judgement{Classifier::Subject::app("mail", "Mail"), std::nullopt});
        QVERIFY(shown("section:verdict"));
        QCOMPARE(child<QQuickItem>(view, "verdictChip")->property("key").toString(),
                 QStringLiteral("classifying"));
    }

    // A mode switch replaces the mode's buttons (also one both modes hold), clips the sinking
    // ones for 0.45 s and sweeps the ripple once; then the dock is at rest.
    void dockViewSwitch()
    {
        Models& models = *m_models;
        auto& dock = keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        QQuickItem* before = child<QQuickItem>(view, "app:editor");
        auto* mask = child<QQuickItem>(view, "switchMask");
        auto* ripple = child<QQuickItem>(view, "ripple");
        QVERIFY(!mask->clip());
        QVERIFY(!ripple->isVisible());

        models.engine.requestSwitch(*models.engine.modeWithID(QStringLiteral("build")));
        models.clock.advance(10);
        QCOMPARE(models.engine.current().id, QStringLiteral("build"));
        QVERIFY(mask->clip());
        QVERIFY(ripple->isVisible());
        QTRY_VERIFY(!find(view, "app:term"));
        QQuickItem* after = find(view, "app:editor");
        QVERIFY(after && after != before);
        QTRY_COMPARE(after->parentItem()->parentItem()->opacity(), 1.0);
        models.clock.advance(0.45);
        QVERIFY(!mask->clip());
        QTRY_VERIFY(!ripple->isVisible());
    }

    // The bar shrinks its icons to fit a short screen edge and grows them back on a longer one.
    void dockViewFitsTheEdge()
    {
        Models& models = *m_models;
        auto& dock = keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        const double full = view->property("length").toDouble();
        models.edge.setRoom(full * 0.95 + 72);
        QTRY_VERIFY(dock.iconSize() < 44);
        QTRY_VERIFY(view->property("length").toDouble() <= full * 0.95);
        QVERIFY(dock.iconSize() > 30);
        models.edge.setRoom(2000);
        QCOMPARE(dock.iconSize(), 44);
    }

    void gateView()
    {
        Models& models = *m_models;
        models.preferences.setStrictness(Preferences::Strictness::strict);
        auto& gate = keep(new GateViewModel(models.gate, models.engine, models.preferences,
                                            models.budget, models.clock));
        int stays = 0;
        int switches = 0;
        gate.onStay = [&] { ++stays; };
        gate.onSwitch = [&] { ++switches; };
        Gate::Blocked blocked;
        blocked.kind = Gate::Blocked::Kind::site;
        blocked.host = QStringLiteral("example.org");
        blocked.name = QStringLiteral("example.org");
        blocked.owner = models.engine.modes().at(1);
        blocked.note = QStringLiteral("<i>note</i>");
        models.gate.setBlocked(blocked);
        QQuickItem* view = show("GateView.qml", {{"gate", QVariant::fromValue(&gate)}});

        QCOMPARE(child<QQuickItem>(view, "ownerLine")->property("text").toString(),
                 QStringLiteral("belongs to Building · <i>note</i>"));
        auto* reason = child<QQuickItem>(view, "reason");
        QVERIFY(reason->isVisible());
        auto* switchButton = child<QQuickItem>(view, "switch");
        QVERIFY(!switchButton->isEnabled());
        const double disabledContrast = contrast(switchButton);
        // Typing goes to the reason field; Return there asks for the switch even while the
        // button is off (the controller refuses), and is not Stay.
        QVERIFY(reason->hasActiveFocus());
        for (const char key : {'d', 'o', 'c', 's'})
            QTest::keyClick(m_window.get(), key);
        QCOMPARE(models.gate.reason(), QStringLiteral("docs"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(switches, 1);
        QCOMPARE(stays, 0);
        models.gate.setReason(QStringLiteral("a good reason"));
        QCOMPARE(reason->property("text").toString(), QStringLiteral("a good reason"));
        QVERIFY(switchButton->isEnabled());
        // The button looked off while it was: its label faded, not only its background.
        QVERIFY2(looksOff(disabledContrast, contrast(switchButton)),
                 qPrintable(QStringLiteral("disabled %1, enabled %2")
                                .arg(disabledContrast)
                                .arg(contrast(switchButton))));
        click(child<QQuickItem>(view, "stay"));
        QCOMPARE(stays, 1);

        // No reason asked for: the field goes and Return is Stay.
        models.preferences.setStrictness(Preferences::Strictness::gentle);
        QVERIFY(!reason->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(stays, 2);
        QCOMPARE(switches, 1);

        models.gate.setBlocked(std::nullopt);
        QVERIFY(!view->isVisible());
    }

    void settingsView()
    {
        Models& models = *m_models;
        QQuickItem* view = show("SettingsView.qml",
                                {{"selection", QVariant::fromValue(&models.selection)},
                                 {"controller", QVariant::fromValue<QObject*>(&models.controller)}});
        auto* title = child<QQuickItem>(view, "pageTitle");
        QCOMPARE(title->property("text").toString(), QStringLiteral("General"));

        click(child<QQuickItem>(view, "pane:dock"));
        QCOMPARE(models.selection.pane(), QStringLiteral("dock"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Dock"));
        auto* replace = child<QQuickItem>(view, "replaceDock");
        QVERIFY(replace->isEnabled()); // with or without another dock to hide
        QCOMPARE(replace->property("checked").toBool(), false);
        // Beside the auto-hide switch, also off, it looks alike; once its row is disabled (as
        // while the page has no controller), it looks disabled.
        const double autoHideContrast = contrast(child<QQuickItem>(view, "autoHide"));
        QVERIFY(!looksOff(contrast(replace), autoHideContrast));
        replace->parentItem()->setEnabled(false);
        QVERIFY(looksOff(contrast(replace), autoHideContrast));
        replace->parentItem()->setEnabled(true);

        models.preferences.setAutoHide(true);
        QCOMPARE(child<QQuickItem>(view, "autoHide")->property("checked").toBool(), true);

        models.selection.setPane("accounts");
        QCOMPARE(title->property("text").toString(), QStringLiteral("Timer & Accounts"));
    }

    void onboardingView()
    {
        Models& models = *m_models;
        // The installed apps are still being read as the window opens.
        models.directory.add(Mode::writing().apps.first(), QStringLiteral("Writer"));
        models.directory.setReady(false);
        auto& onboarding =
            keep(new OnboardingModel(models.engine, models.workspace, models.loginItem,
                                     models.defaults, models.preferences));
        QQuickItem* view = show("OnboardingView.qml",
                                {{"onboarding", QVariant::fromValue(&onboarding)}});
        auto* forward = child<QQuickItem>(view, "forward");
        click(forward);
        QCOMPARE(onboarding.step(), QStringLiteral("modes"));
        // The icons drawn on the writing card.
        const auto shownIcons = [&] {
            int count = 0;
            QList<QQuickItem*> items{child<QQuickItem>(view, "template:writing")};
            while (!items.isEmpty()) {
                QQuickItem* item = items.takeLast();
                items += item->childItems();
                if (item->inherits("QQuickImage") && item->isVisible()
                    && item->property("status").toInt() == 1 /* Image.Ready */)
                    ++count;
            }
            return count;
        };
        QCOMPARE(shownIcons(), 0);
        models.directory.setReady(true);
        QTRY_COMPARE(shownIcons(), 1);

        // Nothing picked: Continue is off, and looks it.
        const double enabledContrast = contrast(forward);
        const QStringList starters = onboarding.picked();
        for (const QString& id : starters)
            onboarding.toggle(id);
        QVERIFY(!forward->isEnabled());
        QVERIFY(looksOff(contrast(forward), enabledContrast));
        for (const QString& id : starters)
            onboarding.toggle(id);
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get())); // the cards laid out anew

        click(child<QQuickItem>(view, "template:writing"));
        QVERIFY(!onboarding.picked().contains("writing"));
        click(forward);
        QCOMPARE(onboarding.step(), QStringLiteral("done"));
        QVERIFY(child<QQuickItem>(view, "openAtLogin")->isVisible());
    }

    void modeEditorView()
    {
        Models& models = *m_models;
        auto& editor = keep(new ModeEditorModel(models.engine, models.workspace));
        QQuickItem* view = show("ModeEditorView.qml", {{"editor", QVariant::fromValue(&editor)}});
        QCOMPARE(child<QQuickItem>(view, "modes")->property("count").toInt(), 2);
    }

    void desktopWidgetsView() { show("DesktopWidgetsView.qml", {}); }
};

QTEST_MAIN(ViewsQmlTest)
#include "ViewsQmlTest.moc"
