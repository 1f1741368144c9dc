/*
 * Drives a card's chrome model against a mode engine and a desktop place that only records
 * requests, and checks where an edit ends up. A fresh rig per test joins place, context and model
 * on mode w, which holds a large clock and a small weather card. Edits enter through the model's
 * calls, its menu rows or the popup window. In the dock they show in the engine's widget list, on
 * the desktop as strings in the place's list. The context's desktop, vertical and preview flags
 * decide the route, so a test sets them before the call it checks.
 */
#include "Pelorin/UI/Widgets/CardShellModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/Windowing/PopoverFocus.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Support/DockRig.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

Mode makeMode(const QString& id, const QList<WidgetItem>& widgets)
{
    Mode mode;
    mode.id = id;
    // The ampersand is deliberate test data: the menu's remove row must carry it unchanged. Other
    // ids become their own capitals, so b is named B.
    mode.name = id == QLatin1String("w") ? QStringLiteral("Writing & Notes") : id.toUpper();
    mode.symbol = QStringLiteral("star");
    mode.tint = Tint::teal;
    mode.widgets = widgets;
    return mode;
}

// A place over the rig's parts that records what its desktop cards ask of it.
class Place : public CardPlace {
public:
    explicit Place(const DockParts& parts) : m_parts(parts) {}
    const DockParts& parts() const override { return m_parts; }
    void resizeOnDesktop(DockWidget kind, WidgetSize size, const QString& modeID) override
    {
        // Edits are logged as words separated by blanks, such as "resize clock medium w", so one
        // list comparison checks the calls, their arguments and their order.
        edits.append(
            QStringLiteral("resize %1 %2 %3").arg(kind.rawValue(), size.rawValue(), modeID));
    }
    void removeFromDesktop(DockWidget kind, const QString& modeID) override
    {
        edits.append(QStringLiteral("remove %1 %2").arg(kind.rawValue(), modeID));
    }
    // Lifting and resting land in the same list as the edits, so an unexpected one would break the
    // comparisons too.
    void liftDesktop() override { edits.append(QStringLiteral("lift")); }
    void restDesktop() override { edits.append(QStringLiteral("rest")); }

    QStringList edits;

private:
    DockParts m_parts;
};

const WidgetItem clockLarge{DockWidget::clock, WidgetSize::large};
const WidgetItem weatherSmall{DockWidget::weather, WidgetSize::small};

struct Rig : DockRig {
    // The base builds the engine and the other parts first, and the member initialiser of the
    // place relies on that when it calls parts(). The context gets its place and mode before the
    // model gets the context.
    Rig() : DockRig({makeMode("w", {clockLarge, weatherSmall}), makeMode("b", {})})
    {
        context.setPlace(&place);
        context.setModeID(QStringLiteral("w"));
        context.setCardHeight(56);
        model.setContext(&context);
        model.setKind(QStringLiteral("clock"));
        model.setSize(QStringLiteral("large"));
    }

    // Dereferences the lookup unchecked, so the id must belong to a mode the engine still holds.
    QList<WidgetItem> widgets(const QString& id) const { return engine.modeWithID(id)->widgets; }

    // Declaration order matters: the model points to the context and the context to the place, and
    // members are destroyed in reverse, so neither pointer outlives its target.
    Place place{parts()};
    WidgetContext context;
    CardShellModel model;
};

// Flattens rows to their titles, with "-" for a separator, so one comparison covers order and
// dividers.
QStringList titles(const QList<CardShellModel::Row>& rows)
{
    QStringList list;
    for (const CardShellModel::Row& row : rows)
        list.append(row.kind == CardShellModel::Row::Kind::separator ? QStringLiteral("-")
                                                                     : row.title);
    return list;
}

} // namespace

// The chrome's decisions: the measures at the layout size, the context menu, and the edits it
// makes in the dock (through the engine) and on the desktop (through the place).
class CardShellModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends standard paths to Qt's test locations for the whole run, so settings written by the
    // tests stay apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void measuresFollowTheLayoutSize()
    {
        Rig rig;
        QCOMPARE(rig.model.width(), 245.0);
        QCOMPARE(rig.model.padding(), 8.0);
        QCOMPARE(rig.model.height(), 56.0);
        // The spy starts after the rig is set up, so what it holds comes from the switch to
        // vertical.
        QSignalSpy changed(&rig.model, &CardShellModel::changed);
        rig.context.setVertical(true);
        QVERIFY(!changed.isEmpty());
        // A square tile on a vertical dock, while the menu still shows the stored size.
        QCOMPARE(rig.model.layoutSize(), WidgetSize::small);
        QCOMPARE(rig.model.width(), 56.0);
        QCOMPARE(rig.model.padding(), 7.0);
        // Row 1 is the Size submenu. Its children are copied out, because the list returned by
        // rows() is a temporary.
        const QList<CardShellModel::Row> sizes = rig.model.rows().at(1).children;
        QCOMPARE(titles(sizes), (QStringList{"Small", "Medium", "Large"}));
        QVERIFY(!sizes[0].checked && !sizes[1].checked && sizes[2].checked);
    }

    void menuInTheDock()
    {
        Rig rig;
        const QList<CardShellModel::Row> rows = rig.model.rows();
        QCOMPARE(titles(rows),
                 (QStringList{"Show Details", "Size", "-", "Remove from Writing & Notes",
                              "Widget Gallery…"}));
        QSignalSpy details(&rig.model, &CardShellModel::detailsRequested);
        rows[0].action();
        QCOMPARE(details.size(), 1);
        rows[4].action();
        QCOMPARE(rig.settingsShown, QStringList{"widgets"});
        // Settings asked for by the context open on another page than the gallery row, and the
        // record appends, so the last entry is the one to compare.
        rig.context.openSettings();
        QCOMPARE(rig.settingsShown.last(), QStringLiteral("accounts"));
    }

    void resizeChangesTheModeThroughTheEngine()
    {
        Rig rig;
        rig.model.rows().at(1).children.at(0).action(); // Small
        QCOMPARE(rig.widgets("w"),
                 (QList<WidgetItem>{{DockWidget::clock, WidgetSize::small}, weatherSmall}));
        // Mode w is also the current one, so the engine's current copy has to show the new size as
        // well.
        QCOMPARE(rig.engine.current().widgets.first().size, WidgetSize::small);
        QVERIFY(rig.place.edits.isEmpty());
    }

    // The menu window: the size picker marks the stored size, and a size chosen from it with the
    // keys is given to the widget once the event loop turns; the menu goes once it closes.
    void menuWindowPicksASize()
    {
        Rig rig;
        rig.model.popupMenu(QPoint(10, 10));
        PopupMenu* menu = rig.model.menu();
        QVERIFY(menu && menu->isVisible());
        const PopupMenuRow picker = menu->rows().at(1);
        QCOMPARE(picker.kind, PopupMenuRow::Kind::submenu);
        QStringList checked;
        for (const PopupMenuRow& size : picker.children) {
            if (size.checked)
                checked.append(size.title);
        }
        QCOMPARE(checked, QStringList{"Large"});

        // The first Down reaches row 0 and the second reaches row 1, Size, where Right opens the
        // submenu with its first entry already highlighted.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Right);
        QVERIFY(menu->submenu());
        QCOMPARE(menu->submenu()->highlighted(), 0);
        // Choosing an entry may delete the menu or just hide it; the guarded pointer turns null in
        // the first case, so the check below accepts both.
        const QPointer<PopupMenu> closed(menu);
        QTest::keyClick(menu->submenu(), Qt::Key_Return);
        QVERIFY(!closed || !closed->isVisible());
        QTRY_COMPARE(rig.widgets("w"),
                     (QList<WidgetItem>{{DockWidget::clock, WidgetSize::small}, weatherSmall}));
        QTRY_VERIFY(!rig.model.menu());
    }

    void removeChangesTheModeThroughTheEngine()
    {
        Rig rig;
        QSignalSpy edited(&rig.engine, &ModeEngine::modesChanged);
        rig.model.remove();
        QCOMPARE(rig.widgets("w"), QList<WidgetItem>{weatherSmall});
        // A kind the mode no longer holds: resizing changes nothing, removing stores it as is.
        edited.clear();
        // The spy has just been emptied, so the count of 0 below speaks for this resize alone and
        // not for the earlier removal.
        rig.model.resize(QStringLiteral("medium"));
        QCOMPARE(rig.widgets("w"), QList<WidgetItem>{weatherSmall});
        QCOMPARE(edited.size(), 0);
        bool hookRan = false;
        // The list is the same before and after the second removal, so it can't show that an edit
        // took place; the engine's edit hook can.
        rig.engine.onEdit = [&hookRan] { hookRan = true; };
        rig.model.remove();
        QVERIFY(hookRan);
        QCOMPARE(rig.widgets("w"), QList<WidgetItem>{weatherSmall});
    }

    void desktopEditsGoToThePlace()
    {
        Rig rig;
        // Set before the rows are built, because the title and action of row 3 depend on it.
        rig.context.setOnDesktop(true);
        const QList<CardShellModel::Row> rows = rig.model.rows();
        QCOMPARE(rows[3].title, QStringLiteral("Remove from Desktop"));
        rig.model.resize(QStringLiteral("medium"));
        rows[3].action();
        QCOMPARE(rig.place.edits, (QStringList{"resize clock medium w", "remove clock w"}));
        // The dock's list stays as it was.
        QCOMPARE(rig.widgets("w"), (QList<WidgetItem>{clockLarge, weatherSmall}));
    }

    void previewLeadsNowhere()
    {
        Rig rig;
        rig.context.setIsPreview(true);
        // A preview card has to swallow these three requests, and the popup further down, without
        // reaching the rig's records.
        rig.context.openGallery();
        rig.context.openSettings();
        rig.context.askAccessibility();
        QVERIFY(rig.settingsShown.isEmpty());
        QCOMPARE(rig.accessibilityAsked, 0);
        rig.model.popupMenu(QPoint(10, 10));
        QVERIFY(!rig.model.menu());
    }

    // An app opened from a card is one installed under any of its Linux names; with none, the
    // card is told so it can say it.
    void openAppFindsAnInstalledOne()
    {
        Rig rig;
        // The app directory starts without a match, so the call reports failure and opens nothing.
        // Once one Linux equivalent is added, the same identifier resolves to that name.
        QVERIFY(!rig.context.openApp(QStringLiteral("com.apple.ActivityMonitor")));
        QVERIFY(rig.opened.isEmpty());
        rig.platform.appDirectory.add(QStringLiteral("xfce4-taskmanager"),
                                      QStringLiteral("Task Manager"));
        QVERIFY(rig.context.openApp(QStringLiteral("com.apple.ActivityMonitor")));
        QCOMPARE(rig.opened, QStringList{QStringLiteral("xfce4-taskmanager")});
    }

    void contextReadsThePlace()
    {
        Rig rig;
        QCOMPARE(rig.context.modeName(), QStringLiteral("Writing & Notes"));
        QCOMPARE(rig.context.modeColor(), Tint(Tint::teal).color());
        QVERIFY(rig.context.model(QStringLiteral("timer")));
        // A clock is a valid kind but has no model to hand out, so it gives the same empty result
        // as an unknown kind.
        QVERIFY(!rig.context.model(QStringLiteral("clock")));
        QVERIFY(!rig.context.model(QStringLiteral("nothing")));
        // Changes only the context's id; the engine still holds w and b, so the lookup for the
        // name finds no mode and yields an empty string.
        rig.context.setModeID(QStringLiteral("gone"));
        QCOMPARE(rig.context.modeName(), QString());
        rig.model.remove(); // a mode that is gone is not brought back
        QVERIFY(!rig.engine.modeWithID(QStringLiteral("gone")));
    }
};

QTEST_MAIN(CardShellModelTest)
#include "CardShellModelTest.moc"
