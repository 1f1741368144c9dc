#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Dock/DockAppList.h"
#include "Pelorin/UI/Dock/DockFit.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"

#include <cmath>
#include <limits>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

Mode makeMode(const QString& id, const QStringList& apps = {}, double entryDelay = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = id.toUpper();
    mode.symbol = QStringLiteral("star");
    mode.tint = Tint::blue;
    mode.apps = apps;
    mode.entryDelay = entryDelay;
    return mode;
}

// A dock model over an engine with saved modes and a workspace whose installed and running apps
// the test sets.
struct Rig : DockRig {
    explicit Rig(const QList<Mode>& modes, const QStringList& installed,
                 const QList<RunningApps::App>& running = {})
        : DockRig(modes, installed, running), model(std::make_unique<DockViewModel>(parts(), edge))
    {
    }

    QStringList appIDs() const { return model->apps()->ids(); }
    // The row of a button list as its views see it, role by role.
    static QVariantMap row(const DockAppList& list, int index)
    {
        QVariantMap map;
        const auto roles = list.roleNames();
        for (auto it = roles.begin(); it != roles.end(); ++it)
            map.insert(QString::fromLatin1(it.value()), list.data(list.index(index), it.key()));
        return map;
    }
    QVariantMap app(int index) const { return row(*model->apps(), index); }
    QVariantMap mode(int index) const { return model->modes().at(index).toMap(); }

    FakeRunningApps& apps = platform.runningApps;
    SteppedClock& clock = platform.clock;
    FakeScreenSource& screens = platform.screens;
    DockEdge edge{Preferences::DockPosition::bottom};
    std::unique_ptr<DockViewModel> model;
};

} // namespace

Q_DECLARE_METATYPE(DockFit)

class DockViewModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsOnlyInstalledAppsInModeOrder()
    {
        Rig rig({makeMode("a", {"term", "gone", "editor", "files"})}, {"files", "editor", "term"});
        QCOMPARE(rig.appIDs(), (QStringList{"term", "editor", "files"}));
        QCOMPARE(rig.app(0).value("icon").toString(), QStringLiteral("image://appicon/term"));
        QVERIFY(rig.model->emptyText().isEmpty());

        // A switch shows the new mode's apps.
        rig.engine.replaceModes({makeMode("b", {"files", "term"})});
        QCOMPARE(rig.appIDs(), (QStringList{"files", "term"}));
    }

    void marksRunningApps()
    {
        Rig rig({makeMode("a", {"term", "editor"})}, {"term", "editor"},
                {makeRunningApp(10, "editor")});
        QSignalSpy apps(rig.model->apps(), &DockAppList::dataChanged);
        QCOMPARE(rig.app(0).value("running").toBool(), false);
        QCOMPARE(rig.app(1).value("running").toBool(), true);

        rig.apps.launch(makeRunningApp(11, "term"));
        QVERIFY(apps.count() > 0);
        QCOMPARE(rig.app(0).value("running").toBool(), true);
        rig.apps.end(10);
        QCOMPARE(rig.app(1).value("running").toBool(), false);
    }

    void emptyText_data()
    {
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("side") << QStringList{"gone"} << Preferences::DockPosition::left
                              << "No apps";
        QTest::newRow("none installed") << QStringList{"gone"} << Preferences::DockPosition::bottom
                                        << "No A apps installed";
        QTest::newRow("none listed") << QStringList{} << Preferences::DockPosition::bottom
                                     << "No apps in A yet";
    }
    void emptyText()
    {
        QFETCH(QStringList, apps);
        QFETCH(Preferences::DockPosition, position);
        QFETCH(QString, text);
        Rig rig({makeMode("a", apps)}, {});
        rig.edge.setPosition(position);
        QCOMPARE(rig.model->apps()->count(), 0);
        QCOMPARE(rig.model->emptyText(), text);
    }

    // The empty bar names the mode: a switch between two modes without installed apps, or a
    // rename, says so to the view although the list stays empty.
    void emptyTextFollowsTheMode()
    {
        Rig rig({makeMode("a", {"gone"}), makeMode("b", {"gone"})}, {});
        QSignalSpy changed(rig.model.get(), &DockViewModel::emptyTextChanged);
        QCOMPARE(rig.model->emptyText(), QStringLiteral("No A apps installed"));
        rig.model->switchTo("b");
        QCOMPARE(rig.model->emptyText(), QStringLiteral("No B apps installed"));
        QCOMPARE(changed.count(), 1);
    }

    void pendingSwitchCountsDown()
    {
        Rig rig({makeMode("a"), makeMode("b", {}, 10)}, {});
        QCOMPARE(rig.mode(0).value("isCurrent").toBool(), true);
        QVERIFY(rig.model->pendingLabel().isEmpty());

        const int othersScheduled = rig.clock.scheduledCount();
        rig.model->switchTo("b");
        QCOMPARE(rig.mode(1).value("isPending").toBool(), true);
        QCOMPARE(rig.mode(1).value("isCurrent").toBool(), false);
        QCOMPARE(rig.model->pendingLabel(), QStringLiteral("B 0:10"));

        QSignalSpy label(rig.model.get(), &DockViewModel::pendingLabelChanged);
        rig.clock.advance(1);
        QCOMPARE(rig.model->pendingLabel(), QStringLiteral("B 0:09"));
        rig.clock.advance(3.5);
        QCOMPARE(rig.model->pendingLabel(), QStringLiteral("B 0:06"));
        QCOMPARE(label.count(), 4);

        // Pressing the waiting mode again cuts 3 s.
        rig.model->switchTo("b");
        QCOMPARE(rig.model->pendingLabel(), QStringLiteral("B 0:03"));

        // The commit ends the countdown and its ticking.
        rig.clock.advance(3);
        QCOMPARE(rig.engine.current().id, QStringLiteral("b"));
        QCOMPARE(rig.mode(1).value("isCurrent").toBool(), true);
        QCOMPARE(rig.mode(1).value("isPending").toBool(), false);
        QVERIFY(rig.model->pendingLabel().isEmpty());
        QCOMPARE(rig.clock.scheduledCount(), othersScheduled);
    }

    void cancellingStopsTheCountdown()
    {
        Rig rig({makeMode("a"), makeMode("b", {}, 10)}, {});
        const int othersScheduled = rig.clock.scheduledCount();
        rig.model->switchTo("b");
        rig.model->switchTo("a"); // the current mode cancels the wait
        QVERIFY(!rig.engine.pending());
        QVERIFY(rig.model->pendingLabel().isEmpty());
        QCOMPARE(rig.mode(1).value("isPending").toBool(), false);
        QCOMPARE(rig.clock.scheduledCount(), othersScheduled);
        rig.model->switchTo("no such mode");
        QCOMPARE(rig.engine.current().id, QStringLiteral("a"));
    }

    void openingAnAppCallsBack()
    {
        Rig rig({makeMode("a", {"term"})}, {"term"});
        rig.model->open("term");
        QCOMPARE(rig.opened, QStringList{"term"});
    }

    // Each switch keeps the mask up for 0.45 s from the latest one and sweeps the ripple once;
    // an edit of the current mode is no switch, and with less motion there is no ripple.
    void switchingFollowsTheLatestSwitch()
    {
        Rig rig({makeMode("a"), makeMode("b"), makeMode("c")}, {});
        QSignalSpy switching(rig.model.get(), &DockViewModel::switchingChanged);
        QVERIFY(!rig.model->switching());

        rig.model->switchTo("b");
        QVERIFY(rig.model->switching());
        QCOMPARE(rig.model->ripple(), 1);
        rig.clock.advance(0.3);
        rig.model->switchTo("c");
        QCOMPARE(rig.model->ripple(), 2);
        rig.clock.advance(0.3); // 0.6 s after the first switch
        QVERIFY(rig.model->switching());
        rig.clock.advance(0.16);
        QVERIFY(!rig.model->switching());
        QCOMPARE(switching.count(), 2);

        rig.engine.addApp(QStringLiteral("term"), rig.engine.current());
        QVERIFY(!rig.model->switching());
        QCOMPARE(rig.model->ripple(), 2);

        rig.screens.setReduceMotion(true);
        rig.model->switchTo("a");
        QVERIFY(rig.model->switching());
        QCOMPARE(rig.model->ripple(), 2);
        rig.clock.advance(0.45);
        QVERIFY(!rig.model->switching());
    }

    void motionAndLook()
    {
        Rig rig({makeMode("a")}, {});
        DockViewModel& dock = *rig.model;
        QVERIFY(dock.magnifies());
        QVERIFY(dock.showsName());
        QSignalSpy magnifies(&dock, &DockViewModel::magnifiesChanged);
        rig.screens.setReduceMotion(true);
        QVERIFY(!dock.magnifies());
        QVERIFY(dock.showsName());
        QVERIFY(dock.reduceMotion());
        QCOMPARE(magnifies.count(), 1);
        rig.screens.setReduceMotion(false);
        rig.edge.setPosition(Preferences::DockPosition::left);
        QVERIFY(dock.magnifies());
        QVERIFY(!dock.showsName());
        rig.preferences.setMagnify(false);
        QVERIFY(!dock.magnifies());

        // Dark by the appearance's contrast, or by the system's style when that is automatic.
        QVERIFY(!dock.dark());
        QSignalSpy dark(&dock, &DockViewModel::darkChanged);
        rig.platform.systemAppearance.setDark(true);
        QCOMPARE(dock.dark(),
                 rig.preferences.appearance().contrast == DockAppearance::Contrast::automatic);
        DockAppearance look = rig.preferences.appearance();
        look.contrast = DockAppearance::Contrast::light;
        rig.preferences.setAppearance(look);
        QVERIFY(!dock.dark());
        look.contrast = DockAppearance::Contrast::dark;
        rig.preferences.setAppearance(look);
        QVERIFY(dock.dark());
        QVERIFY(dark.count() > 0);

        // The glow shows only while its setting is on.
        // The wall clock alone, so the glow's own 5-s looks don't move the level on the way.
        rig.clock.shiftWall(600);
        rig.focusGlow.update();
        QVERIFY(rig.focusGlow.level() > 0);
        QCOMPARE(dock.glow(), 0.0);
        QSignalSpy glow(&dock, &DockViewModel::glowChanged);
        rig.preferences.setFocusGlow(true);
        QCOMPARE(dock.glow(), rig.focusGlow.level());
        rig.clock.shiftWall(600);
        rig.focusGlow.update();
        QCOMPARE(dock.glow(), rig.focusGlow.level());
        QCOMPARE(glow.count(), 2);
        QVERIFY(!dock.clickToHide());
        rig.preferences.setClickToHide(true);
        QVERIFY(dock.clickToHide());
    }

    void fit_data()
    {
        // The mode controls measure 200 and there are 5 app buttons: the bar is 24 of margin,
        // 200, a divider with its spacing (11), 5 icons with 4 spacings, and 10 between the two
        // sections: 285 + 5 × the icon size, 505 at full size. The edge keeps 36 at both ends.
        QTest::addColumn<DockFit>("content");
        QTest::addColumn<int>("base");
        QTest::addColumn<double>("room");
        QTest::addColumn<int>("expected");
        DockFit apps;
        apps.controls = 200;
        apps.apps = 5;
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("exactly the room") << apps << 44 << 505.0 + 72 << 44;
        QTest::newRow("one point short") << apps << 44 << 504.0 + 72 << 43;
        QTest::newRow("the largest size that fits") << apps << 44 << 480.0 + 72 << 39;
        QTest::newRow("never below half") << apps << 44 << 300.0 << 22;
        QTest::newRow("half of an odd size") << apps << 35 << 300.0 << 18;
        QTest::newRow("room unknown") << apps << 44 << inf << 44;
        QTest::newRow("no room past the margins") << apps << 56 << 72.0 << 56;
        QTest::newRow("large dock with room") << apps << 56 << 1000.0 << 56;

        // Widget cards stop shrinking at their least width (150 for a medium card), so the
        // size that fits falls fast once they are that narrow.
        DockFit cards = apps;
        cards.cards = {WidgetSize::medium, WidgetSize::medium, WidgetSize::small};
        // At 44: cards 150 + 150 + 51 (the card height) with 20 of spacing, after a divider
        // (11) and 10 between sections: 505 + 392.
        QTest::newRow("cards at full size") << cards << 44 << 897.0 + 72 << 44;
        QTest::newRow("cards at their least width") << cards << 44 << 896.0 + 72 << 43;
        DockFit islands = cards;
        islands.islands = true;
        // No bar margin and no dividers, 20 of padding per section and 8 between: 897 − 24 −
        // 22 + 60 − 4.
        QTest::newRow("islands") << islands << 44 << 907.0 + 72 << 44;
        QTest::newRow("islands, one short") << islands << 44 << 906.0 + 72 << 43;
    }
    void fit()
    {
        QFETCH(DockFit, content);
        QFETCH(int, base);
        QFETCH(double, room);
        QFETCH(int, expected);
        const int size = content.iconSize(base, room);
        QCOMPARE(size, expected);
        if (std::isfinite(room) && room > 72 && size > (base + 1) / 2)
            QVERIFY(content.length(size) <= room - 72);
        if (std::isfinite(room) && size < base)
            QVERIFY(content.length(size + 1) > room - 72);
    }

    // Past half size the cards give way: all go small, and the icons take the largest size that
    // fits again. Nothing else gives way here; a bar still too long scrolls in the view.
    void cardsGoSmallPastTheFloor_data()
    {
        // As above: 285 + 5 × the icon size for the controls and the apps; the cards medium,
        // medium, small with a divider (11) and 10 between sections: 370 at 22 with their own
        // sizes, 21 + 20 + 3 × (the icon size + 7) small.
        // The chip's room (kept whether it shows or not) is one section more: its length, a
        // divider (11) and 10 between.
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("chipRoom");
        QTest::addColumn<double>("room");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("small");
        QTest::newRow("own sizes fit at half size") << false << 0.0 << 765.0 + 72 << 22 << false;
        QTest::newRow("one short: small cards, icons grow back")
            << false << 0.0 << 764.0 + 72 << 44 << true;
        QTest::newRow("small cards, the size that fits")
            << false << 0.0 << 528.0 + 72 << 22 << true;
        QTest::newRow("small cards too long: half size") << false << 0.0 << 400.0 << 22 << true;
        QTest::newRow("room unknown")
            << false << 0.0 << std::numeric_limits<double>::infinity() << 44 << false;
        // A side dock's cards are small already.
        QTest::newRow("side dock") << true << 0.0 << 400.0 << 22 << false;
        QTest::newRow("own sizes fit beside the chip's room")
            << false << 100.0 << 765.0 + 121 + 72 << 42 << false;
        // The chip doesn't show, so the icons take what it leaves; the cards keep its room.
        QTest::newRow("one short of the chip's room: small cards, icons at full size")
            << false << 100.0 << 764.0 + 121 + 72 << 44 << true;
    }
    void cardsGoSmallPastTheFloor()
    {
        QFETCH(bool, vertical);
        QFETCH(double, chipRoom);
        QFETCH(double, room);
        QFETCH(int, size);
        QFETCH(bool, small);
        DockFit content;
        content.controls = 200;
        content.apps = 5;
        content.vertical = vertical;
        content.chipRoom = chipRoom;
        content.cards = {WidgetSize::medium, WidgetSize::medium, WidgetSize::small};
        const DockFit::Fitted fitted = content.fitted(44, room);
        QCOMPARE(fitted.iconSize, size);
        QCOMPARE(fitted.smallCards, small);
        content.smallCards = fitted.smallCards;
        if (std::isfinite(room) && size > 22)
            QVERIFY(content.length(size) <= room - 72);
        if (std::isfinite(room) && size < 44 && small)
            QVERIFY(content.length(size + 1) > room - 72);
    }

    // The icons fit the edge from what the bar holds, in one step: a new item or another room
    // gives a new size at once, and nothing else changes it.
    void fitsTheIconsToTheEdge()
    {
        QStringList ids;
        for (int i = 0; i < 10; ++i)
            ids.append(QStringLiteral("app%1").arg(i));
        Rig rig({makeMode("a", ids)}, ids);
        DockViewModel& dock = *rig.model;
        QSignalSpy size(&dock, &DockViewModel::iconSizeChanged);
        // 24 + 200 + 11 + 10 icons and 9 spacings + 10: 335 + 10 × the icon size.
        dock.measureFixed(200, 0, 0);
        QCOMPARE(dock.iconSize(), 44); // not placed yet: full size
        QCOMPARE(size.count(), 0);

        rig.edge.setRoom(700);
        QCOMPARE(dock.iconSize(), 29);
        QCOMPARE(dock.fit(), 29.0 / 44);
        QCOMPARE(dock.sectionStyle().dividerLength, 0.75 * 29);
        QCOMPARE(size.count(), 1);
        // The same measures again are no change.
        dock.measureFixed(200, 0, 0);
        rig.edge.setRoom(700);
        QCOMPARE(size.count(), 1);

        // The stack tiles' section: 31 + 2 icons more.
        rig.edge.setRoom(800);
        QCOMPARE(dock.iconSize(), 39);
        rig.dockReplacement.set(true);
        QCOMPARE(dock.iconSize(), 30);
        rig.dockReplacement.set(false);
        QCOMPARE(dock.iconSize(), 39);

        rig.edge.setRoom(400); // too long even at half size
        QCOMPARE(dock.iconSize(), 22);
        rig.edge.setRoom(1400);
        QCOMPARE(dock.iconSize(), 44);
        rig.preferences.setDockSize(Preferences::DockSize::large);
        // 335 + 560 = 895 fits 1328.
        QCOMPARE(dock.iconSize(), 56);
        rig.edge.setRoom(800); // 728 = 335 + 10 × 39.3
        QCOMPARE(dock.iconSize(), 39);
        QCOMPARE(dock.fit(), 39.0 / 56);
    }

    // The chip comes and goes with the window in front. The cards' faces are chosen with its
    // room kept, so its coming and going never flips them; and while the pointer rests on the
    // bar nothing grows, though it still shrinks to fit, until the pointer leaves.
    void theChipNeitherFlipsTheCardsNorGrowsAHeldBar()
    {
        Rig rig({makeMode("a", {"term", "editor"})}, {"term", "editor"});
        DockViewModel& dock = *rig.model;
        Mode withWidgets = rig.engine.current();
        withWidgets.widgets = {*WidgetItem::fromStoredText("timer:medium"),
                               *WidgetItem::fromStoredText("calendar:medium"),
                               *WidgetItem::fromStoredText("note:medium")};
        rig.engine.update(withWidgets);
        dock.measureFixed(200, 0, 180);
        // Room for the cards at their own sizes at half-size icons without the chip, but not
        // beside the chip at its longest.
        DockFit bare = dock.content();
        bare.chip = 0;
        bare.smallCards = false;
        const double room = bare.length(22) + 2 * DockViewModel::outerMargin + 10;
        rig.edge.setRoom(room);
        QVERIFY(!dock.showsVerdict());
        QVERIFY(dock.smallCards());
        QSignalSpy faces(&dock, &DockViewModel::smallCardsChanged);
        const auto judge = [&](bool front) {
            if (front)
                rig.classifier.setFront(Classifier::Judgement{
                    Classifier::Subject::app("editor", "Editor"), std::nullopt});
            else
                rig.classifier.setFront(std::nullopt);
        };
        for (const bool front : {true, false, true, false}) {
            judge(front);
            QCOMPARE(dock.showsVerdict(), front);
            QVERIFY(dock.smallCards());
        }
        QCOMPARE(faces.count(), 0);

        // Held: more room grows nothing; less still shrinks the icons.
        dock.setFitHeld(true);
        const int heldSize = dock.iconSize();
        rig.edge.setRoom(4000);
        QCOMPARE(dock.iconSize(), heldSize);
        QVERIFY(dock.smallCards());
        rig.edge.setRoom(400);
        QCOMPARE(dock.iconSize(), 22);
        QVERIFY(dock.smallCards());
        rig.edge.setRoom(4000);
        QCOMPARE(dock.iconSize(), 22);
        // Let go: all grows at once.
        dock.setFitHeld(false);
        QCOMPARE(dock.iconSize(), 44);
        QVERIFY(!dock.smallCards());
        QCOMPARE(faces.count(), 1);
    }

    // Which sections show: other running apps and the stack tiles only while Pelorin is the whole
    // dock, widgets while the mode has any, the chip while something is judged.
    void sectionRules()
    {
        Rig rig({makeMode("a", {"term", "editor"})}, {"term", "editor"},
                {makeRunningApp(10, "editor"), makeRunningApp(11, "mail"),
                 makeRunningApp(12, "player")});
        DockViewModel& dock = *rig.model;
        QCOMPARE(dock.otherRunningApps(), (QStringList{"mail", "player"}));
        QVERIFY(!dock.showsOtherApps());
        QCOMPARE(dock.otherApps()->count(), 0);
        QVERIFY(!dock.showsStackTiles());
        QVERIFY(!dock.showsWidgets());
        QVERIFY(!dock.showsVerdict());

        QSignalSpy others(&dock, &DockViewModel::otherAppsChanged);
        rig.dockReplacement.set(true);
        QVERIFY(dock.showsOtherApps());
        QVERIFY(dock.showsStackTiles());
        QCOMPARE(dock.otherApps()->ids(), (QStringList{"mail", "player"}));
        QCOMPARE(others.count(), 1);

        // With nothing else running the stack tiles still show.
        rig.apps.end(11);
        rig.apps.end(12);
        QVERIFY(!dock.showsOtherApps());
        QVERIFY(dock.showsStackTiles());

        Mode withWidgets = rig.engine.current();
        withWidgets.widgets = {*WidgetItem::fromStoredText("timer:medium"),
                               *WidgetItem::fromStoredText("calendar")};
        rig.engine.update(withWidgets);
        QVERIFY(dock.showsWidgets());
        QCOMPARE(dock.widgets(), (QStringList{"timer", "calendar"}));

        rig.classifier.setFront(
            Classifier::Judgement{Classifier::Subject::app("mail", "Mail"), std::nullopt});
        QVERIFY(dock.showsVerdict());
        rig.dockReplacement.set(false);
        QVERIFY(!dock.showsStackTiles());
        QVERIFY(dock.minimizedItems().isEmpty());
    }

    // Mode apps carry their badge and, the first nine, their shortcut; other apps only badges.
    void buttonFields()
    {
        QStringList ids;
        for (int i = 0; i < 10; ++i)
            ids.append(QStringLiteral("app%1").arg(i));
        Rig rig({makeMode("a", ids)}, ids, {makeRunningApp(10, "mail")});
        rig.preferences.setAppModifiers(int(Qt::ControlModifier | Qt::ShiftModifier));
        rig.dockReplacement.set(true);
        QVERIFY(!rig.app(0).value("shortcut").toString().isEmpty());
        QVERIFY(!rig.app(8).value("shortcut").toString().isEmpty());
        QVERIFY(rig.app(9).value("shortcut").toString().isEmpty());
        const QVariantMap other = Rig::row(*rig.model->otherApps(), 0);
        QCOMPARE(other.value("bundleID").toString(), QStringLiteral("mail"));
        QVERIFY(other.value("shortcut").toString().isEmpty());
        QCOMPARE(other.value("key").toString(), QStringLiteral("mail"));
        QCOMPARE(rig.app(0).value("key").toString(), QStringLiteral("a/app0"));
    }

    void chipKey_data()
    {
        using Verdict = Classifier::Verdict;
        QTest::addColumn<std::optional<Verdict>>("verdict");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("afterSwitch"); // once "b" is the current mode
        QTest::newRow("being judged") << std::optional<Verdict>() << "classifying"
                                      << "classifying";
        QTest::newRow("certain, current mode") << std::optional(
            Verdict{"a", Verdict::Certainty::certain, "Notes", Verdict::Source::rule})
                                               << "a|true|true|Notes"
                                               << "a|true|false|Notes";
        QTest::newRow("likely, another mode") << std::optional(
            Verdict{"b", Verdict::Certainty::likely, "A game", Verdict::Source::model})
                                              << "b|false|false|A game"
                                              << "b|false|true|A game";
        QTest::newRow("no mode") << std::optional(
            Verdict{std::nullopt, Verdict::Certainty::certain, "News", Verdict::Source::you})
                                 << "-|true|false|News"
                                 << "-|true|false|News";
    }
    void chipKey()
    {
        QFETCH(std::optional<Classifier::Verdict>, verdict);
        QFETCH(QString, key);
        QFETCH(QString, afterSwitch);
        Rig rig({makeMode("a"), makeMode("b")}, {});
        QSignalSpy changed(rig.model.get(), &DockViewModel::verdictChanged);
        rig.classifier.setFront(
            Classifier::Judgement{Classifier::Subject::app("mail", "Mail"), verdict});
        QCOMPARE(rig.model->chipKey(), key);
        rig.model->switchTo("b");
        QCOMPARE(rig.model->chipKey(), afterSwitch);
        QCOMPARE(changed.count(), 2);
    }

    void cardHeight_data()
    {
        QTest::addColumn<int>("iconSize");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<int>("height");
        QTest::newRow("side, tall asked") << 44 << true << true << 48;
        QTest::newRow("bottom, tall") << 44 << false << true << 68;
        QTest::newRow("bottom, tall, rounded") << 36 << false << true << 56;
        QTest::newRow("bottom, short") << 44 << false << false << 51;
    }
    void cardHeight()
    {
        QFETCH(int, iconSize);
        QFETCH(bool, vertical);
        QFETCH(bool, tall);
        QFETCH(int, height);
        QCOMPARE(DockViewModel::cardHeight(iconSize, vertical, tall), height);
    }

    // The changes the dock animates move with their own springs.
    void springFollowsTheChange()
    {
        Rig rig({makeMode("a", {"term"}), makeMode("b")}, {"term"});
        DockViewModel& dock = *rig.model;
        rig.model->switchTo("b");
        QCOMPARE(dock.springResponse(), 0.45);
        QCOMPARE(dock.springDamping(), 0.8);
        rig.apps.launch(makeRunningApp(11, "term"));
        QCOMPARE(dock.springResponse(), 0.35);
        QCOMPARE(dock.springDamping(), 1.0);
        rig.platform.badgeCounts.setCounts({{"term", 3}});
        QCOMPARE(dock.springResponse(), 0.25);
    }

    void marginsAndSizeFollowEdgeAndSetting()
    {
        Rig rig({makeMode("a")}, {});
        auto margins = [&] {
            return QList<int>{rig.model->marginTop(), rig.model->marginBottom(),
                              rig.model->marginLeft(), rig.model->marginRight()};
        };
        QCOMPARE(margins(), (QList<int>{64, 36, 36, 36}));
        QVERIFY(!rig.model->vertical());
        rig.edge.setPosition(Preferences::DockPosition::left);
        QCOMPARE(margins(), (QList<int>{36, 36, 36, 64}));
        QVERIFY(rig.model->vertical());
        rig.edge.setPosition(Preferences::DockPosition::right);
        QCOMPARE(margins(), (QList<int>{36, 36, 64, 36}));

        QCOMPARE(rig.model->iconSize(), 44);
        QSignalSpy size(rig.model.get(), &DockViewModel::iconSizeChanged);
        rig.preferences.setDockSize(Preferences::DockSize::small);
        QCOMPARE(rig.model->iconSize(), 36);
        rig.preferences.setDockSize(Preferences::DockSize::large);
        QCOMPARE(rig.model->iconSize(), 56);
        QCOMPARE(size.count(), 2);
    }
};

QTEST_MAIN(DockViewModelTest)
#include "DockViewModelTest.moc"
