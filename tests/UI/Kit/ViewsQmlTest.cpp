#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/ExtensionSetup.h"
#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/ModeContext.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Dock/AppButtonMenuModel.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Widgets/DesktopAppearance.h"
#include "Pelorin/UI/Widgets/DesktopWidgetsModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/VerdictChip.h"
#include "Pelorin/UI/Editor/ModeEditorModel.h"
#include "Pelorin/UI/Onboarding/OnboardingModel.h"
#include "Pelorin/UI/Settings/SettingsSelection.h"
#include "Pelorin/UI/Dock/Cards/SuggestionCardModel.h"

#include "Support/DockRig.h"
#include "Support/FakeAppDirectory.h"
#include "Support/FakeAppWindows.h"
#include "Support/FakeInputIdleTime.h"
#include "Support/FakeLaunchAtLogin.h"
#include "Support/FakeLocalListener.h"
#include "Support/FakeProcessInfo.h"
#include "Support/FakeRunningApps.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/FakeSystemDock.h"
#include "Support/QmlViewRig.h"
#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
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
    Q_PROPERTY(QObject* engine READ engine CONSTANT)
public:
    StubController(Preferences& preferences, DockReplacement& replacement, ModeEngine& engine)
        : m_preferences(preferences), m_replacement(replacement), m_engine(engine)
    {
    }
    QObject* preferences() const { return &m_preferences; }
    QObject* engine() const { return &m_engine; }
    QObject* dockReplacement() const { return &m_replacement; }
    Q_INVOKABLE void setReplacesDock(bool on) { m_replacement.set(on); }

private:
    Preferences& m_preferences;
    DockReplacement& m_replacement;
    ModeEngine& m_engine;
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
    LoginItem loginItem{platform.launchAtLogin};
    DockEdge edge{Preferences::DockPosition::bottom};
    SettingsSelection selection;
    StubController controller{preferences, replacement, engine};
};

} // namespace

class ViewsQmlTest : public QObject {
    Q_OBJECT

private:
    // Makes the view from its file with `properties` in a window of the offscreen platform, and
    // checks that it loaded and drew without a warning.
    QQuickItem* show(const QString& file, const QVariantMap& properties)
    {
        QQuickItem* item = m_qml->show(file, properties);
        m_qml->draw();
        return item;
    }

    double contrast(QQuickItem* item) { return m_qml->contrast(item); }

    // Whether a control with `contrast` looks clearly fainter than one with `enabledContrast`.
    static bool looksOff(double contrast, double enabledContrast)
    {
        return contrast < 0.7 * enabledContrast;
    }

    std::unique_ptr<Models> m_models;
    std::unique_ptr<QmlViewRig> m_qml;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Every warning fails, but Qt's own: its animation clock complains when the last QML
        // animation left stops while only pauses ran (Qt 6.4), after whichever test ran before.
        QTest::failOnWarning(QRegularExpression(
            QStringLiteral("^(?!QUnifiedTimer::stopAnimationDriver: driver is not running$).*")));
        m_models = std::make_unique<Models>();
        m_qml = std::make_unique<QmlViewRig>();
        AppIconProvider::install(m_qml->engine(), m_models->workspace);
    }

    void cleanup()
    {
        m_qml.reset();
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
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        const QStringList& opened = models.opened;
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});

        auto* bar = m_qml->child(view, "bar");
        QVERIFY(bar->width() > 0 && bar->height() > 0);
        const bool vertical = position != Preferences::DockPosition::bottom;
        QCOMPARE(bar->height() > bar->width(), vertical);
        QCOMPARE(view->implicitHeight(), bar->height() + (vertical ? 72 : 100));

        m_qml->click(m_qml->child(view, "app:editor"));
        QCOMPARE(opened, QStringList{"editor"});
        m_qml->click(m_qml->child(view, "mode:build"));
        QVERIFY(models.engine.pending());

        // The first section has no divider before it, the others one each; the islands look
        // has none.
        const auto divider = [&](const QString& section) {
            return m_qml->child(m_qml->child(view, section), "divider")->isVisible();
        };
        QVERIFY(!divider("section:modeControls"));
        QVERIFY(divider("section:modeApps"));
        // The bar draws one background behind all sections; in the islands look each section
        // draws its own, over the whole section, and the bar none.
        auto* apps = m_qml->child(view, "section:modeApps");
        const auto centre = [](QQuickItem* item) {
            return item->mapRectToScene(item->boundingRect()).center();
        };
        const auto drawsBackground = [&](QQuickItem* glass, QQuickItem* over) {
            return glass && glass->isVisible() && centre(glass) == centre(over);
        };
        QVERIFY(!m_qml->find(apps, "glass"));
        QVERIFY(drawsBackground(m_qml->find(bar, "glass"), bar));
        DockAppearance look = models.preferences.appearance();
        look.islands = true;
        models.preferences.setAppearance(look);
        QVERIFY(!divider("section:modeApps"));
        QVERIFY(drawsBackground(m_qml->find(apps, "glass"), apps));
        look.islands = false;
        models.preferences.setAppearance(look);
        QVERIFY(!m_qml->find(apps, "glass"));
        QVERIFY(drawsBackground(m_qml->find(bar, "glass"), bar));

        // Sections show by the dock's rules; empty places take no room.
        const auto shown = [&](const QString& section) {
            return m_qml->child(view, section)->property("shown").toBool();
        };
        QVERIFY(!shown("section:otherApps") && !shown("section:stackTiles"));
        QVERIFY(!shown("section:verdict") && !shown("section:widgets"));
        models.directory.add("mail", "Mail");
        models.platform.runningApps.launch(makeRunningApp(20, "mail"));
        models.replacement.set(true);
        QVERIFY(shown("section:otherApps") && shown("section:stackTiles"));
        QTRY_VERIFY(m_qml->child(view, "section:otherApps")->isVisible());
        QVERIFY(m_qml->find(view, "app:mail"));
        QTRY_VERIFY(m_qml->child(view, "section:stackTiles")->isVisible());
        QVERIFY(m_qml->find(view, "downloadsTile") && m_qml->find(view, "trashTile"));
        models.classifier.setFront(
            Classifier::Judgement{Classifier::Subject::app("mail", "Mail"), std::nullopt});
        QVERIFY(shown("section:verdict"));
        QCOMPARE(m_qml->child(view, "verdictChip")->property("key").toString(),
                 QStringLiteral("classifying"));
    }

    // An edit from the dock brings the undo card beside the bar, on the side facing the middle
    // of the screen; it stays while the pointer rests on it, and "Undo" takes the edit back.
    void dockUndoCard_data()
    {
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::newRow("bottom") << Preferences::DockPosition::bottom;
        QTest::newRow("left") << Preferences::DockPosition::left;
        QTest::newRow("right") << Preferences::DockPosition::right;
    }
    void dockUndoCard()
    {
        QFETCH(Preferences::DockPosition, position);
        Models& models = *m_models;
        models.edge.setPosition(position);
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        auto* bar = m_qml->child(view, "bar");
        const QSizeF alone(view->implicitWidth(), view->implicitHeight());
        QVERIFY(view->property("cardRects").toList().isEmpty());

        AppButtonMenuModel menu(models.parts(), QStringLiteral("editor"), true);
        const auto rows = menu.rows();
        const auto remove = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
            return row.title.startsWith(QStringLiteral("Remove from"));
        });
        QVERIFY(remove != rows.end());
        remove->action();
        QCOMPARE(models.engine.current().apps, QStringList{"term"});
        QVERIFY(models.undo.offer());

        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = m_qml->find(view, "card:undo")) && card->opacity() > 0);
        QTRY_COMPARE(view->property("cardRects").toList().size(), 1);
        const QSize grown(int(view->implicitWidth()) + 1, int(view->implicitHeight()) + 1);
        m_qml->window()->resize(grown);
        QTRY_COMPARE(m_qml->window()->contentItem()->size(), QSizeF(grown));
        QCOMPARE(m_qml->child(card, "undoText")->property("text").toString(),
                 QStringLiteral("Removed Editor from Writing <b>"));
        // The card stands 12 from the bar toward the middle of the screen, centred on it.
        const QRectF barRect = bar->mapRectToScene(bar->boundingRect());
        const QRectF cardRect = view->property("cardRects").toList().first().toRectF();
        switch (position) {
        case Preferences::DockPosition::bottom:
            QCOMPARE(cardRect.bottom() + 12, barRect.top());
            QCOMPARE(cardRect.center().x(), barRect.center().x());
            QCOMPARE(view->implicitHeight(), alone.height() + cardRect.height() + 12);
            break;
        case Preferences::DockPosition::left:
            QCOMPARE(cardRect.left(), barRect.right() + 12);
            QCOMPARE(cardRect.center().y(), barRect.center().y());
            break;
        case Preferences::DockPosition::right:
            QCOMPARE(cardRect.right() + 12, barRect.left());
            QCOMPARE(cardRect.center().y(), barRect.center().y());
            break;
        }

        // Resting on the card holds it past its 6 s; leaving gives it 6 s more.
        QTRY_COMPARE(card->opacity(), 1.0);
        QTest::mouseMove(m_qml->window(), cardRect.center().toPoint());
        QTRY_VERIFY(models.undo.isHovered());
        models.clock.advance(20);
        QVERIFY(models.undo.offer());
        QTest::mouseMove(m_qml->window(), QPoint(1, 1));
        QTRY_VERIFY(!models.undo.isHovered());
        models.clock.advance(5.9);
        QVERIFY(models.undo.offer());

        m_qml->click(m_qml->child(card, "undoButton"));
        QCOMPARE(models.engine.current().apps, (QStringList{"term", "editor"}));
        QCOMPARE(models.undo.offer(), std::nullopt);
        QTRY_VERIFY(!m_qml->find(view, "card:undo"));
        QTRY_COMPARE(QSizeF(view->implicitWidth(), view->implicitHeight()), alone);
        QVERIFY(view->property("cardRects").toList().isEmpty());
    }

    // The focus button starts a session from its menu and counts it down; the chip shows the
    // judgement of the front subject.
    void dockFocusAndVerdict()
    {
        Models& models = *m_models;
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        auto* focus = m_qml->child(view, "focusButton");
        QCOMPARE(focus->height(), 30.0);
        QVERIFY(!m_qml->child(view, "timeLeft")->isVisible());
        models.focus.start(1500);
        QCOMPARE(m_qml->child(view, "timeLeft")->property("text").toString(),
                 QStringLiteral("25:00"));
        models.clock.advance(1);
        QCOMPARE(m_qml->child(view, "timeLeft")->property("text").toString(),
                 QStringLiteral("24:59"));

        models.classifier.setFront(Classifier::Judgement{
            Classifier::Subject::site(QStringLiteral("news.test")), std::nullopt});
        auto* chip = qobject_cast<VerdictChip*>(m_qml->child(view, "verdictChip"));
        QVERIFY(chip);
        QTRY_VERIFY(chip->isVisible());
        QVERIFY(m_qml->child(view, "classifyingText")->isVisible());
        // The spinner turns while the model judges, and stops with the verdict.
        QVERIFY(chip->isSpinning());
        models.classifier.setFront(Classifier::Judgement{
            Classifier::Subject::site(QStringLiteral("news.test")),
            Classifier::Verdict{QStringLiteral("write"), Classifier::Verdict::Certainty::certain,
                                QStringLiteral("<i>API</i> docs"),
                                Classifier::Verdict::Source::model}});
        QCOMPARE(m_qml->child(view, "verdictText")->property("text").toString(),
                 QStringLiteral("Fits Writing <b>"));
        // What the page shows is plain text, markup and all.
        QCOMPARE(m_qml->child(view, "verdictWhat")->property("text").toString(),
                 QStringLiteral("· <i>API</i> docs"));
        QVERIFY(!chip->isSpinning());
        QVERIFY(chip->width() <= 260);
    }

    // The help texts of the mode pill's items and of the focus button, drawn in C++, show once
    // the pointer rests on them.
    void dockControlToolTips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mode") << QStringLiteral("mode:build");
        QTest::newRow("focus") << QStringLiteral("focusButton");
    }

    void dockControlToolTips()
    {
        QFETCH(QString, name);
        Models& models = *m_models;
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        const auto shownTip = []() -> QWindow* {
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (window->objectName() == QLatin1String("toolTip") && window->property("shown").toBool())
                    return window;
            }
            return nullptr;
        };
        QQuickItem* item = m_qml->child(view, name);
        m_qml->moveTo(item, QPointF(item->width() / 2, item->height() / 2));
        QTRY_VERIFY(shownTip());
        QVERIFY(!shownTip()->property("text").toString().isEmpty());
        m_qml->moveTo(view, QPointF(1, 1));
        QTRY_VERIFY(!shownTip());
    }

    // A new verdict fades the chip out and in again where a compositor blends the dock; without
    // one the chip stands at full strength at once. Either way it ends shown and at rest.
    void verdictChipFade_data()
    {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("compositor") << true;
        QTest::newRow("none") << false;
    }
    void verdictChipFade()
    {
        QFETCH(bool, compositing);
        Models& models = *m_models;
        models.platform.panelWindowing.setCompositing(compositing);
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        const auto subject = Classifier::Subject::site(QStringLiteral("news.test"));
        models.classifier.setFront(Classifier::Judgement{subject, std::nullopt});
        auto* chip = qobject_cast<VerdictChip*>(m_qml->child(view, "verdictChip"));
        QVERIFY(chip);
        QTRY_VERIFY(chip->isVisible() && !chip->isFading());

        models.classifier.setFront(Classifier::Judgement{
            subject, Classifier::Verdict{QStringLiteral("write"),
                                         Classifier::Verdict::Certainty::certain,
                                         QStringLiteral("docs"), Classifier::Verdict::Source::rule}});
        QCOMPARE(chip->isFading(), compositing);
        QTRY_VERIFY(!chip->isFading());
        QCOMPARE(chip->opacity(), 1.0);
    }

    // A mode switch replaces the mode's buttons (also one both modes hold), clips the sinking
    // ones for 0.45 s and sweeps the ripple once; then the dock is at rest.
    void dockViewSwitch()
    {
        Models& models = *m_models;
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        QQuickItem* before = m_qml->child(view, "app:editor");
        auto* mask = m_qml->child(view, "switchMask");
        auto* ripple = m_qml->child(view, "ripple");
        QVERIFY(!mask->clip());
        QVERIFY(!ripple->isVisible());

        models.engine.requestSwitch(*models.engine.modeWithID(QStringLiteral("build")));
        models.clock.advance(10);
        QCOMPARE(models.engine.current().id, QStringLiteral("build"));
        QVERIFY(mask->clip());
        QVERIFY(ripple->isVisible());
        QTRY_VERIFY(!m_qml->find(view, "app:term"));
        QQuickItem* after = m_qml->find(view, "app:editor");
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
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        const double full = view->property("length").toDouble();
        models.edge.setRoom(full * 0.95 + 72);
        QTRY_VERIFY(dock.iconSize() < 44);
        QTRY_VERIFY(view->property("length").toDouble() <= full * 0.95);
        QVERIFY(dock.iconSize() > 30);
        models.edge.setRoom(2000);
        QCOMPARE(dock.iconSize(), 44);
    }

    // The context card: a 300-wide column whose note stops after two lines, the first five
    // remembered apps' icons overlapping, the summary on one line; "Restore" brings the things
    // back and "Not now" only takes the card away.
    void contextCard()
    {
        Models& models = *m_models;
        Mode writing = makeMode("write", "Writing <b>", {});
        writing.tint = Tint::teal;
        ModeContext::Offer offer;
        offer.id = QUuid::createUuid();
        offer.mode = writing;
        offer.snapshot.savedAt = models.clock.now().addSecs(-3600);
        offer.snapshot.note = QStringLiteral("A note long enough to wrap past the second line of "
                                             "the card, on and on, well beyond what two lines of "
                                             "the column hold at this size of type");
        offer.snapshot.apps = {"term", "editor", "term", "editor", "term", "editor", "term"};
        offer.snapshot.pages = {{QUrl("https://docs.test/"), QStringLiteral("Docs")}};
        offer.missingApps = {"term"};
        models.context.setOffer(offer);

        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("ContextCard.qml", {{"dock", QVariant::fromValue(&dock)}});
        QCOMPARE(m_qml->child(view, "texts")->width(), 300.0);
        QCOMPARE(m_qml->child(view, "heading")->property("text").toString(),
                 QStringLiteral("Where you left Writing <b> · 1 hour ago"));
        auto* note = m_qml->child(view, "note");
        QVERIFY(note->isVisible());
        QCOMPARE(note->property("lineCount").toInt(), 2);
        QVERIFY(note->property("truncated").toBool());
        QCOMPARE(m_qml->child(view, "summary")->property("text").toString(),
                 QStringLiteral("Terminal · 1 page"));
        auto* icons = m_qml->child(view, "icons");
        QCOMPARE(icons->width(), 5 * 20.0 - 4 * 6);

        // Hovering holds the card past its 20 seconds.
        m_qml->moveTo(view, QPointF(5, 5));
        QTRY_VERIFY(models.context.isHovered());

        m_qml->click(m_qml->child(view, "notNow"));
        QVERIFY(!models.context.offer());
        QVERIFY(models.platform.appDirectory.launched().isEmpty());

        offer.id = QUuid::createUuid();
        models.context.setOffer(offer);
        m_qml->click(m_qml->child(view, "restore"));
        QVERIFY(!models.context.offer());
        QCOMPARE(models.platform.appDirectory.launched(), QStringList{"term"});
        QCOMPARE(models.platform.urlOpener.opened, QList<QUrl>{QUrl("https://docs.test/")});
    }

    // The card shows the suggestion made now, coloured after the suggested mode; its buttons
    // accept and dismiss it, and nothing else on it does anything.
    void suggestionCard_data()
    {
        QTest::addColumn<QString>("bundleID");
        QTest::addColumn<bool>("showsIcon");
        QTest::newRow("an installed app") << "editor" << true;
        QTest::newRow("an app that isn't installed") << "nothere" << false;
        QTest::newRow("a site") << QString() << false;
    }
    void suggestionCard()
    {
        QFETCH(QString, bundleID);
        QFETCH(bool, showsIcon);
        Models& models = *m_models;
        Mode calls;
        calls.id = QStringLiteral("calls");
        calls.name = QStringLiteral("Calls <b>");
        calls.symbol = QStringLiteral("video");
        calls.tint = Tint::green;
        QVERIFY(models.engine.current().tint != calls.tint);
        ModeSuggestions& suggestions = models.suggestions;
        QStringList switched;
        suggestions.current = [&] { return std::optional(models.engine.current()); };
        suggestions.isQuiet = [] { return false; };
        const QString reason = QStringLiteral("a reason long enough to be cut at the end of its "
                                              "line, well beyond what fits");
        suggestions.front = [&]() -> std::optional<ModeSuggestions::Front> {
            if (bundleID.isEmpty())
                return ModeSuggestions::Front{reason, reason, std::nullopt, calls};
            return ModeSuggestions::Front{bundleID, reason, bundleID, calls};
        };
        suggestions.onSwitch = [&](const Mode& mode) { switched.append(mode.id); };
        suggestions.update(); // a fresh start: shown at once
        QVERIFY(suggestions.suggestion());

        auto& card = m_qml->keep(new SuggestionCardModel(suggestions, models.workspace));
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view =
            show("SuggestionCard.qml",
                 {{"card", QVariant::fromValue(&card)}, {"dock", QVariant::fromValue(&dock)}});

        auto* reasonLine = m_qml->child(view, "reason");
        auto* question = m_qml->child(view, "question");
        QCOMPARE(reasonLine->property("text").toString(), "You opened " + reason + ".");
        QCOMPARE(question->property("text").toString(), QStringLiteral("Switch to Calls <b>?"));
        QVERIFY(reasonLine->y() < question->y());
        QCOMPARE(reasonLine->width(), 240.0);
        QVERIFY(reasonLine->property("truncated").toBool());

        QCOMPARE(m_qml->child(view, "appIcon")->isVisible(), showsIcon);
        auto* calendar = m_qml->child(view, "calendarIcon");
        QCOMPARE(calendar->isVisible(), !showsIcon);
        const QColor tint = calls.tint.color();
        QCOMPARE(calendar->property("color").value<QColor>(),
                 QColor::fromRgbF(tint.redF(), tint.greenF(), tint.blueF(), 0.15f));
        // The badge overhangs the icon's lower right corner by 4 across and 3 down.
        auto* badge = m_qml->child(view, "badge");
        QCOMPARE(badge->property("color").value<QColor>(), tint);
        QCOMPARE(badge->x() + badge->width(), 34.0 + 4);
        QCOMPARE(badge->y() + badge->height(), 34.0 + 3);
        QCOMPARE(card.switchTop(), ColorMix::mix(tint, Qt::white, 0.12));

        // Hovering holds the card past its 15 seconds.
        m_qml->moveTo(view, QPointF(5, 5));
        QTRY_VERIFY(suggestions.isHovered());
        models.clock.advance(30);
        QVERIFY(suggestions.suggestion());

        m_qml->click(m_qml->child(view, "iconBlock"));
        m_qml->click(reasonLine);
        QVERIFY(suggestions.suggestion());
        QVERIFY(switched.isEmpty());
        m_qml->click(m_qml->child(view, "switch"));
        QCOMPARE(switched, QStringList{QStringLiteral("calls")});
        QVERIFY(!suggestions.suggestion());
        QVERIFY(!card.isShown());
        QVERIFY(!suggestions.isHovered());

        // "Not now" takes a new suggestion away without a switch.
        Q_EMIT models.platform.systemWake.woke();
        calls.id = QStringLiteral("calls2");
        suggestions.update();
        QCOMPARE(card.question(), QStringLiteral("Switch to Calls <b>?"));
        m_qml->click(m_qml->child(view, "notNow"));
        QVERIFY(!suggestions.suggestion());
        QCOMPARE(switched.size(), 1);
    }

    // Leaving a mode after 2 minutes brings the recap card beside the bar, naming the intention
    // finished in the stretch; it hides itself 9 s later unless the pointer rests on it, and a
    // click anywhere on it closes it.
    void dockRecapCard()
    {
        Models& models = *m_models;
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        QTest::mouseMove(m_qml->window(), QPoint(1, 1)); // away from where the card comes
        const Mode writing = models.engine.modes().at(0);
        const Mode building = models.engine.modes().at(1);
        models.clock.advance(150);
        models.recap.modeChanged(
            building,
            {{QStringLiteral("Outline the talk"), writing.name, models.clock.now(), writing.id}});

        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = m_qml->find(view, "card:recap")) && card->opacity() > 0);
        QCOMPARE(m_qml->child(card, "recapTitle")->property("text").toString(),
                 QStringLiteral("2 min in Writing <b>"));
        QCOMPARE(m_qml->child(card, "recapIntentionText")->property("text").toString(),
                 QStringLiteral("Outline the talk"));
        QCOMPARE(m_qml->child(card, "closeMark")->opacity(), 0.0);
        models.clock.advance(9);
        QVERIFY(!models.recap.card());
        QTRY_VERIFY(!m_qml->find(view, "card:recap"));

        models.clock.advance(130);
        models.recap.modeChanged(writing, {});
        QTRY_VERIFY((card = m_qml->find(view, "card:recap")) && card->opacity() > 0);
        QTRY_COMPARE(card->opacity(), 1.0);
        QVERIFY(!m_qml->find(card, "recapIntentionText")->isVisible());
        const QSize grown(int(view->implicitWidth()) + 1, int(view->implicitHeight()) + 1);
        m_qml->window()->resize(grown);
        QTRY_COMPARE(m_qml->window()->contentItem()->size(), QSizeF(grown));
        const QRectF cardRect = view->property("cardRects").toList().first().toRectF();
        QTest::mouseMove(m_qml->window(), cardRect.center().toPoint());
        QTRY_VERIFY(models.recap.isHovered());
        QTRY_COMPARE(m_qml->child(card, "closeMark")->opacity(), 1.0);
        models.clock.advance(20);
        QVERIFY(models.recap.card());
        // Arrived: the card stands at its full size.
        auto* clickArea = m_qml->child(card, "recapClick");
        QTRY_COMPARE(clickArea->mapRectToScene(clickArea->boundingRect()), cardRect);
        // A click on the padding beside the badge counts too.
        QTest::mouseClick(m_qml->window(), Qt::LeftButton, {},
                          QPointF(cardRect.left() + 5, cardRect.center().y()).toPoint());
        QVERIFY(!models.recap.card());
        QTRY_VERIFY(!m_qml->find(view, "card:recap"));
    }

    // In the dock, the context offer stands in the card slot and "Not now" takes it away.
    void dockContextCard()
    {
        Models& models = *m_models;
        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        QVERIFY(!m_qml->find(view, "card:context"));
        ModeContext::Offer offer;
        offer.id = QUuid::createUuid();
        offer.mode = makeMode("write", "Writing", {});
        offer.missingApps = {"term"};
        models.context.setOffer(offer);

        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = m_qml->find(view, "card:context")) && card->opacity() > 0);
        QCOMPARE(m_qml->child(card, "summary")->property("text").toString(),
                 QStringLiteral("Terminal"));
        m_qml->click(m_qml->child(card, "notNow"));
        QVERIFY(!models.context.offer());
        QTRY_VERIFY(!m_qml->find(view, "card:context"));
    }

    // In the dock, the suggestion stands in the card slot and its "Switch" switches.
    void dockSuggestionCard()
    {
        Models& models = *m_models;
        Mode calls;
        calls.id = QStringLiteral("calls");
        calls.name = QStringLiteral("Calls");
        calls.tint = Tint::green;
        ModeSuggestions& suggestions = models.suggestions;
        QStringList switched;
        suggestions.current = [&] { return std::optional(models.engine.current()); };
        suggestions.isQuiet = [] { return false; };
        suggestions.front = [&]() -> std::optional<ModeSuggestions::Front> {
            return ModeSuggestions::Front{QStringLiteral("example.com"),
                                          QStringLiteral("example.com"), std::nullopt, calls};
        };
        suggestions.onSwitch = [&](const Mode& mode) { switched.append(mode.id); };

        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        QVERIFY(!m_qml->find(view, "card:suggestion"));
        suggestions.update(); // a fresh start: shown at once
        QVERIFY(suggestions.suggestion());

        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = m_qml->find(view, "card:suggestion")) && card->opacity() > 0);
        QCOMPARE(m_qml->child(card, "question")->property("text").toString(),
                 QStringLiteral("Switch to Calls?"));
        QTRY_COMPARE(card->opacity(), 1.0);
        m_qml->click(m_qml->child(card, "switch"));
        QCOMPARE(switched, QStringList{QStringLiteral("calls")});
        QTRY_VERIFY(!m_qml->find(view, "card:suggestion"));
    }

    // A finished turn of the coding agent brings the ping card: the newest session with its
    // project and title, how many more wait; it stays while hovered, and "Open" brings the running
    // terminal to the front.
    void dockPingCard()
    {
        Models& models = *m_models;
        const QString terminal = QStringLiteral("org.gnome.Terminal");
        models.directory.add(terminal, QStringLiteral("Terminal"));
        models.platform.runningApps.launch(makeRunningApp(40, terminal));
        models.platform.runningApps.bringToFront(makeRunningApp(10, QStringLiteral("editor")));
        const auto finish = [&](const QString& session, const QString& cwd, const QString& title) {
            QFile log(models.agentLogs.filePath(QStringLiteral("p/") + session
                                                + QStringLiteral(".jsonl")));
            QDir().mkpath(QFileInfo(log).absolutePath());
            QVERIFY(log.open(QIODevice::WriteOnly));
            const QString at = models.clock.now().toUTC().toString(Qt::ISODateWithMs);
            log.write(QStringLiteral(R"({"type":"custom-title","customTitle":"%1"})"
                                     "\n"
                                     R"({"type":"assistant","timestamp":"%2","cwd":"%3",)"
                                     R"("message":{"stop_reason":"end_turn"}})"
                                     "\n")
                          .arg(title, at, cwd)
                          .toUtf8());
            log.flush();
            log.setFileTime(models.clock.now(), QFileDevice::FileModificationTime);
        };

        auto& dock = m_qml->keep(new DockViewModel(models.parts(), models.edge));
        QQuickItem* view = show("DockView.qml", {{"dock", QVariant::fromValue(&dock)}});
        models.clock.advance(1);
        finish(QStringLiteral("older"), QStringLiteral("/src/site"), QStringLiteral("Fix links"));
        finish(QStringLiteral("newer"), QStringLiteral("/src/pelorin"),
               QStringLiteral("A very long title that goes on and on about the dock, its cards and "
                              "the pings that wait on them"));
        models.clock.advance(2);
        QTRY_COMPARE(models.agentPings.pings().size(), 2);

        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = m_qml->find(view, "card:ping")) && card->opacity() > 0);
        QTRY_VERIFY(!view->property("cardRects").toList().isEmpty());
        const QSize grown(int(view->implicitWidth()) + 1, int(view->implicitHeight()) + 1);
        m_qml->window()->resize(grown);
        QTRY_COMPARE(m_qml->window()->contentItem()->size(), QSizeF(grown));
        QCOMPARE(m_qml->child(card, "project")->property("text").toString(),
                 QStringLiteral(" · pelorin"));
        auto* subtitle = m_qml->child(card, "subtitle");
        QVERIFY(subtitle->property("text").toString().endsWith(QStringLiteral(" · +1 more")));
        // The long title is cut at the end of its line; the column stays 260 wide.
        QVERIFY(subtitle->property("truncated").toBool());
        QCOMPARE(subtitle->width(), 260.0);

        QTRY_COMPARE(card->opacity(), 1.0);
        const QRectF cardRect = card->mapRectToScene(card->boundingRect());
        QTest::mouseMove(m_qml->window(), cardRect.center().toPoint());
        QTRY_VERIFY(models.agentPings.isHovered());
        models.clock.advance(40);
        QCOMPARE(models.agentPings.pings().size(), 2);

        models.platform.runningApps.clearRequests();
        m_qml->click(m_qml->child(card, "open"));
        QVERIFY(models.agentPings.pings().isEmpty());
        QVERIFY(!models.agentPings.isHovered());
        QCOMPARE(models.platform.runningApps.requests(),
                 QList<FakeRunningApps::Request>({{QStringLiteral("activate"), 40}}));
        QTRY_VERIFY(!m_qml->find(view, "card:ping"));
    }

    void settingsView()
    {
        Models& models = *m_models;
        QQuickItem* view =
            show("SettingsView.qml",
                 {{"selection", QVariant::fromValue(&models.selection)},
                  {"controller", QVariant::fromValue<QObject*>(&models.controller)}});
        // Each pane gets a fresh page, title and all.
        const auto title = [&] {
            return m_qml->child(view, "pageTitle")->property("text").toString();
        };
        QCOMPARE(title(), QStringLiteral("General"));

        m_qml->click(m_qml->child(view, "pane:dock"));
        QCOMPARE(models.selection.pane(), QStringLiteral("dock"));
        QCOMPARE(title(), QStringLiteral("Dock"));
        QTRY_VERIFY(m_qml->child(view, "page:dock")->property("settled").toBool());
        auto* replace = m_qml->child(m_qml->child(view, "replaceDock"), "toggleSwitch");
        auto* autoHideRow = m_qml->child(view, "autoHide");
        auto* autoHide = m_qml->child(autoHideRow, "toggleSwitch");
        QVERIFY(replace->isEnabled()); // with or without another dock to hide
        QCOMPARE(replace->property("checked").toBool(), false);
        // Once a row is disabled (as while the page has no controller), its switch looks
        // disabled. (The rows further down lie below the window.)
        const double enabledContrast = contrast(autoHide);
        autoHideRow->setProperty("enabled", false);
        QVERIFY(looksOff(contrast(autoHide), enabledContrast));
        autoHideRow->setProperty("enabled", true);

        models.preferences.setAutoHide(true);
        QCOMPARE(autoHide->property("checked").toBool(), true);

        models.selection.setPane("accounts");
        QCOMPARE(title(), QStringLiteral("Timer & Accounts"));

        // The modes page's way to the widgets page.
        models.selection.setPane("modes");
        auto* modes = m_qml->child(view, "page:modes")->property("page").value<QQuickItem*>();
        QVERIFY(modes);
        QVERIFY(QMetaObject::invokeMethod(modes, "openWidgets"));
        QCOMPARE(models.selection.pane(), QStringLiteral("widgets"));
        QCOMPARE(title(), QStringLiteral("Widgets"));

        // No pane shows General, with its row highlighted.
        models.selection.select(std::nullopt);
        QCOMPARE(title(), QStringLiteral("General"));
        auto* highlight = m_qml->child(view, "sidebarHighlight");
        QCOMPARE(highlight->property("target").value<QQuickItem*>(),
                 m_qml->child(view, "pane:general"));

        // The accent is the current mode's colour, and follows a switch without a new page.
        QQuickItem* page = m_qml->child(view, "page:general");
        QCOMPARE(view->property("accent").value<QColor>(), models.engine.current().tint.color());
        Mode other = models.engine.current();
        other.tint = Tint::green;
        other.name = QStringLiteral("Renamed");
        models.engine.update(other);
        QCOMPARE(view->property("accent").value<QColor>(), Tint(Tint::green).color());
        QCOMPARE(m_qml->child(view, "page:general"), page);
        QCOMPARE(m_qml->child(view, "modeChipName")->property("text").toString(), other.name);

        // The desktop turning dark redraws the window dark in place, and light again.
        const auto canvas = [&] {
            const QImage image = m_qml->draw();
            return QColor(image.pixel(image.width() / 2, image.height() - 10));
        };
        QVERIFY(canvas().lightness() > 200);
        DesktopAppearance::instance().setDark(true);
        QVERIFY(canvas().lightness() < 60);
        if (!qEnvironmentVariableIsEmpty("PELORIN_SCREENSHOT_DIR"))
            m_qml->draw().save(qEnvironmentVariable("PELORIN_SCREENSHOT_DIR")
                               + QStringLiteral("/settings-dark.png"));
        DesktopAppearance::instance().setDark(false);
        QVERIFY(canvas().lightness() > 200);
    }

    // Opened on a pane further down (as the tray's and the command line's ways in do), the
    // sidebar highlights that pane's row alone.
    void settingsOpenOnAPaneHighlightsItsRow()
    {
        Models& models = *m_models;
        models.selection.setPane("about");
        QQuickItem* view =
            show("SettingsView.qml",
                 {{"selection", QVariant::fromValue(&models.selection)},
                  {"controller", QVariant::fromValue<QObject*>(&models.controller)}});
        QQuickItem* highlight = m_qml->child(view, "sidebarHighlight");
        QQuickItem* row = m_qml->child(view, "pane:about");
        QTRY_COMPARE(highlight->mapToScene(QPointF()).y(), row->mapToScene(QPointF()).y());
        QTest::qWait(100);
        QCOMPARE(highlight->mapToScene(QPointF()).y(), row->mapToScene(QPointF()).y());
        models.selection.select(std::nullopt);
    }

    void onboardingView()
    {
        Models& models = *m_models;
        // The installed apps are still being read as the window opens.
        models.directory.add(Mode::writing().apps.first(), QStringLiteral("Writer"));
        models.directory.setReady(false);
        // That first app is a browser the extension can be set up in.
        auto& bridge = m_qml->keep(new BrowserBridge(models.platform.bridgeListener,
                                                     models.platform.processInfo,
                                                     models.platform.urlOpener, models.clock));
        auto& setup = m_qml->keep(new ExtensionSetup(models.workspace, models.directory,
                                                     models.platform.toolRunner, QString(),
                                                     QString(), QString()));
        auto& onboarding =
            m_qml->keep(new OnboardingModel(models.engine, models.workspace, models.loginItem,
                                            bridge, setup, models.defaults, models.preferences));
        QQuickItem* view =
            show("OnboardingView.qml", {{"onboarding", QVariant::fromValue(&onboarding)}});
        auto* forward = m_qml->child(view, "forward");
        m_qml->click(forward);
        QCOMPARE(onboarding.step(), QStringLiteral("modes"));
        // The icons drawn on the writing card.
        const auto shownIcons = [&] {
            int count = 0;
            QList<QQuickItem*> items{m_qml->child(view, "template:writing")};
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
        QVERIFY(QQuickTest::qWaitForPolish(m_qml->window())); // the cards laid out anew

        // Each step takes clicks once it has slid into place.
        QTRY_VERIFY(m_qml->child(view, "template:writing")->isEnabled());
        m_qml->click(m_qml->child(view, "template:writing"));
        QVERIFY(!onboarding.picked().contains("writing"));
        m_qml->click(forward);
        QCOMPARE(onboarding.step(), QStringLiteral("browser"));

        // The browser step waits for the extension, names the browser and starts it.
        QTRY_VERIFY(m_qml->child(view, "waiting")->isVisible());
        // Its spinner is drawn across its whole size, not as a speck in the middle.
        auto* spinner = qobject_cast<QQuickItem*>(
            m_qml->child(view, "busy")->property("contentItem").value<QObject*>());
        QVERIFY(spinner && spinner->width() >= 16);
        QVERIFY(!m_qml->child(view, "connected")->isVisible());
        QCOMPARE(forward->property("text").toString(), QStringLiteral("Skip"));
        auto* open = m_qml->child(view, "setupStep1");
        QCOMPARE(open->property("text").toString(), QStringLiteral("Copy Address and Open Writer"));
        QTRY_VERIFY(open->isEnabled());
        m_qml->click(open);
        QCOMPARE(models.directory.launched(), QStringList{Mode::writing().apps.first()});
        models.platform.processInfo.add(100, 1, QStringLiteral("/usr/lib/chromium/chromium"));
        models.platform.processInfo.add(200, 100, QStringLiteral("/usr/bin/pelorin-bridge"));
        const QPointer<FakeLocalConnection> host = models.platform.bridgeListener.connectPeer(
            LocalConnection::Peer{200, models.platform.processInfo.uid});
        host->receive(R"({"type":"hello","pids":[100]})"
                      "\n");
        QVERIFY(m_qml->child(view, "connected")->isVisible());
        QVERIFY(!m_qml->child(view, "waiting")->isVisible());
        QCOMPARE(forward->property("text").toString(), QStringLiteral("Continue"));

        m_qml->click(forward);
        QCOMPARE(onboarding.step(), QStringLiteral("done"));
        QTRY_VERIFY(m_qml->child(view, "openAtLogin")->isVisible());
        QTRY_VERIFY(!m_qml->child(view, "browser")->isVisible());
    }

    // The window opens on the current mode's form; its controls write to the engine, the app
    // picker comes and goes, and a form for another mode starts afresh.
    void modeEditorView()
    {
        Models& models = *m_models;
        auto& editor = m_qml->keep(new ModeEditorModel(models.engine, models.workspace));
        editor.confirm = [](const QString&, const QString&) { return true; };
        QQuickItem* view = show("ModeEditorView.qml", {{"editor", QVariant::fromValue(&editor)}});
        QCOMPARE(m_qml->child(view, "modes")->property("count").toInt(), 2);
        QVERIFY(m_qml->child(view, "pickAMode")->isVisible());
        editor.appear();
        QCOMPARE(editor.selection(), QStringLiteral("write"));
        QVERIFY(QQuickTest::qWaitForPolish(m_qml->window()));
        QVERIFY(!m_qml->child(view, "pickAMode")->isVisible());
        QCOMPARE(m_qml->child(view, "title")->property("text").toString(),
                 QStringLiteral("Writing <b>"));
        QVERIFY(m_qml->child(view, "appRow:term")->isVisible());

        m_qml->click(m_qml->child(view, "tint:teal"));
        QCOMPARE(models.engine.modeWithID("write")->tint, Tint(Tint::teal));
        m_qml->click(m_qml->child(view, "symbol"));
        // The popover lies over the window, outside the view's own items.
        QQuickItem* const overlay = m_qml->window()->contentItem();
        QTRY_VERIFY(m_qml->find(overlay, "symbol:briefcase")
                    && m_qml->find(overlay, "symbol:briefcase")->isVisible());
        m_qml->click(m_qml->child(overlay, "symbol:briefcase"));
        QCOMPARE(models.engine.modeWithID("write")->symbol, QStringLiteral("briefcase"));
        QCOMPARE(m_qml->child(overlay, "symbol:briefcase")->property("marked").toBool(), true);
        QTest::keyClick(m_qml->window(), Qt::Key_Escape);
        QTRY_VERIFY(!m_qml->find(overlay, "symbol:briefcase")
                    || !m_qml->find(overlay, "symbol:briefcase")->isVisible());
        // Scrolling the form closes it too: it would float over the rows.
        m_qml->click(m_qml->child(view, "symbol"));
        QTRY_VERIFY(m_qml->find(overlay, "symbol:briefcase")
                    && m_qml->find(overlay, "symbol:briefcase")->isVisible());
        auto* form = qobject_cast<QQuickItem*>(
            m_qml->child(view, "detailScroll")->property("contentItem").value<QObject*>());
        QVERIFY(form);
        form->setProperty("contentY", 40);
        QTRY_VERIFY(!m_qml->find(overlay, "symbol:briefcase")
                    || !m_qml->find(overlay, "symbol:briefcase")->isVisible());
        form->setProperty("contentY", 0);

        auto* addSite = m_qml->child(view, "addSite");
        QVERIFY(!addSite->isEnabled());
        auto* field = m_qml->child(view, "newSite");
        field->forceActiveFocus();
        for (const char c : QByteArrayLiteral("https://Docs.example.com/x"))
            QTest::keyClick(m_qml->window(), c);
        QVERIFY(addSite->isEnabled());
        QTest::keyClick(m_qml->window(), Qt::Key_Return);
        QCOMPARE(models.engine.modeWithID("write")->sites.last(),
                 QStringLiteral("docs.example.com"));
        QCOMPARE(field->property("text").toString(), QString());

        m_qml->click(m_qml->child(view, "addApps"));
        QTRY_VERIFY(m_qml->find(overlay, "appPicker") != nullptr);
        QQuickItem* picker = m_qml->find(overlay, "appPicker");
        QTRY_VERIFY(picker->isVisible());
        for (const char c : QByteArrayLiteral("Edit"))
            QTest::keyClick(m_qml->window(), c);
        QTRY_VERIFY(m_qml->find(picker, "app:term") == nullptr);
        QTest::keyClick(m_qml->window(), Qt::Key_Return);
        QTRY_VERIFY(m_qml->find(overlay, "appPicker") == nullptr);

        m_qml->click(m_qml->child(view, "addMode"));
        QCOMPARE(models.engine.modes().size(), 3);
        QTRY_COMPARE(m_qml->child(view, "title")->property("text").toString(),
                     QStringLiteral("New Mode"));
        QCOMPARE(m_qml->child(view, "newSite")->property("text").toString(), QString());
        m_qml->click(m_qml->child(view, "deleteMode"));
        QTRY_COMPARE(models.engine.modes().size(), 2);
        QCOMPARE(editor.selection(), QStringLiteral("write"));
    }

    // The current mode's desktop widgets stand in the chosen corner, each card's place reaches
    // the panel, and a drag moves the stack within the panel.
    void desktopWidgetsView()
    {
        DesktopWidgets& store = m_models->widgets.desktop();
        const QString id = m_models->engine.current().id;
        store.add({DockWidget::clock, WidgetSize::medium}, id);
        store.add({DockWidget::timer, WidgetSize::small}, id);
        store.add({DockWidget::sky, WidgetSize::large}, QStringLiteral("another"));
        auto& desktop = m_qml->keep(new DesktopWidgetsModel(m_models->parts()));
        QQuickItem* view =
            show(QStringLiteral("DesktopWidgetsView.qml"),
                 {{QStringLiteral("desktop"), QVariant::fromValue<QObject*>(&desktop)}});
        m_qml->window()->resize(800, 600);
        view->setSize(QSizeF(800, 600));
        const auto areas = [view] {
            QList<QRectF> rects;
            for (const QVariant& area : view->property("cardAreas").toList())
                rects.append(area.toRectF());
            return rects;
        };
        // Top right: a medium card (240) over a small one, both flush right, 24 inside.
        QTRY_COMPARE(areas(), (QList<QRectF>{{536, 24, 240, 96}, {680, 134, 96, 96}}));

        // Dragged 100 left and 300 down; a move within 6 points is no drag.
        QTest::mousePress(m_qml->window(), Qt::LeftButton, {}, QPoint(600, 60));
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(m_qml->window(), QPoint(600 - 10 * step, 60 + 30 * step));
        QTest::mouseRelease(m_qml->window(), Qt::LeftButton, {}, QPoint(500, 360));
        QTRY_COMPARE(store.offset(), QSizeF(-100, 300));
        QTRY_COMPARE(areas().value(0), QRectF(436, 324, 240, 96));
        QTest::mousePress(m_qml->window(), Qt::LeftButton, {}, QPoint(500, 360));
        QTest::mouseMove(m_qml->window(), QPoint(503, 362));
        QTest::mouseRelease(m_qml->window(), Qt::LeftButton, {}, QPoint(503, 362));
        QCOMPARE(store.offset(), QSizeF(-100, 300));

        // A change of another card or of another mode's list keeps each card's view, and so its
        // open details or running animation; a removed card fades out before it goes.
        const auto slot = [view, id](const char* kind) {
            return QmlViewRig::find(view, QStringLiteral("desktopCard:%1/%2").arg(id, kind));
        };
        const QPointer<QQuickItem> clock = slot("clock");
        QPointer<QQuickItem> timer = slot("timer");
        QVERIFY(clock && timer);
        store.resize(DockWidget::timer, WidgetSize::medium, id);
        store.add({DockWidget::note, WidgetSize::small}, QStringLiteral("another"));
        store.add({DockWidget::note, WidgetSize::small}, id);
        QCOMPARE(slot("clock"), clock.data());
        QCOMPARE(slot("timer"), timer.data());
        QTRY_VERIFY(slot("note") && slot("note")->opacity() == 1);
        QSignalSpy fading(timer.data(), &QQuickItem::opacityChanged);
        store.remove(DockWidget::timer, id);
        QVERIFY(timer);
        QTRY_VERIFY(!timer);
        QVERIFY(fading.count() > 2);
        QTRY_COMPARE(areas(), (QList<QRectF>{{436, 324, 240, 96}, {580, 434, 96, 96}}));
        store.remove(DockWidget::note, id);

        // The other corner: the offset goes back to zero, the cards flush left.
        store.setCorner(DesktopWidgets::Corner::topLeft);
        QTRY_COMPARE(areas(), (QList<QRectF>{{24, 24, 240, 96}}));

        // A mode without desktop widgets shows none.
        store.remove(DockWidget::clock, id);
        QTRY_VERIFY(areas().isEmpty());
    }
};

QTEST_MAIN(ViewsQmlTest)
#include "ViewsQmlTest.moc"
