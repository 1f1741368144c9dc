#include "Pelorin/UI/Settings/WidgetsPageModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/Widgets/GalleryPlace.h"
#include "Pelorin/UI/Settings/SettingsSelection.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

Mode makeMode(const QString& id, const QList<WidgetItem>& widgets = {})
{
    Mode mode;
    mode.id = id;
    mode.name = id.toUpper();
    mode.symbol = QStringLiteral("star");
    mode.tint = Tint::teal;
    mode.widgets = widgets;
    return mode;
}

// The page's model over the parts of a dock rig, reached like the page reaches the controller.
struct Rig : DockRig {
    explicit Rig(const QList<Mode>& modes) : DockRig(modes)
    {
        controller.setProperty("galleryPlace", QVariant::fromValue<QObject*>(&place));
        controller.setProperty("settingsSelection", QVariant::fromValue<QObject*>(&selection));
        model = std::make_unique<WidgetsPageModel>();
        model->setController(&controller);
    }

    QList<WidgetItem> docked(const QString& id) const { return engine.modeWithID(id)->widgets; }
    QList<WidgetItem> pinned(const QString& id) { return widgets.desktop().items().value(id); }
    QString shownSize(const QString& kind) const
    {
        return model->states().value(kind).toMap().value(QStringLiteral("size")).toString();
    }

    GalleryPlace place{parts()};
    SettingsSelection selection;
    QObject controller;
    std::unique_ptr<WidgetsPageModel> model;
};

const WidgetItem clockLarge{DockWidget::clock, WidgetSize::large};
const WidgetItem weatherSmall{DockWidget::weather, WidgetSize::small};

} // namespace

class WidgetsPageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("kinds");

        const QStringList allSections{"Focus", "Time & Calendar", "Everyday", "Fun",
                                      "Media", "Building",        "Business", "System"};
        QStringList allKinds;
        for (DockWidget::Category category : DockWidget::allCategories())
            for (DockWidget kind : DockWidget::kinds(category))
                allKinds.append(kind.rawValue());

        QTest::newRow("empty") << QString() << allSections << allKinds;
        // Every description holds a blank, and blanks are not trimmed.
        QTest::newRow("one blank") << " " << allSections << allKinds;
        QTest::newRow("description, upper case")
            << "CPU" << QStringList{"System"} << QStringList{"system"};
        QTest::newRow("description, lower case")
            << "cpu" << QStringList{"System"} << QStringList{"system"};
        QTest::newRow("title") << "ticker" << QStringList{"Business"} << QStringList{"ticker"};
        // Names first: the clock's description speaks of the sky.
        QTest::newRow("name before description")
            << "Sky" << QStringList{"Time & Calendar"} << QStringList{"sky", "clock"};
        QTest::newRow("blank kept at the end") << "ticker " << QStringList() << QStringList();
        QTest::newRow("nothing passes") << "zzqx" << QStringList() << QStringList();
    }

    // The sections shown, in category order, with the kinds that pass in catalogue order; names
    // that hold the search first.
    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, kinds);

        Rig rig({makeMode("w")});
        rig.model->setSearch(search);
        QStringList shownSections;
        QStringList shownKinds;
        for (const QVariant& section : rig.model->sections()) {
            shownSections.append(section.toMap().value("title").toString());
            for (const QVariant& kind : section.toMap().value("kinds").toList())
                shownKinds.append(kind.toMap().value("kind").toString());
        }
        QCOMPARE(shownSections, sections);
        QCOMPARE(shownKinds, kinds);
    }

    // The mode edited: the chosen one when it exists, else the current one; choosing never
    // switches the current mode.
    void editedMode()
    {
        Rig rig({makeMode("w"), makeMode("b")});
        QCOMPARE(rig.engine.current().id, QStringLiteral("w"));
        QCOMPARE(rig.model->modeID(), QStringLiteral("w"));
        QCOMPARE(rig.model->modeIndex(), 0);

        QSignalSpy changed(rig.model.get(), &WidgetsPageModel::changed);
        rig.model->chooseMode(QStringLiteral("b"));
        QCOMPARE(rig.selection.widgetsMode(), QStringLiteral("b"));
        QCOMPARE(rig.model->modeID(), QStringLiteral("b"));
        QCOMPARE(rig.model->modeName(), QStringLiteral("B"));
        QCOMPARE(rig.model->modeIndex(), 1);
        QCOMPARE(rig.engine.current().id, QStringLiteral("w"));
        QVERIFY(changed.count() > 0);

        // A chosen mode that is gone: the current one, the stored id untouched.
        rig.selection.setWidgetsMode(QStringLiteral("gone"));
        QCOMPARE(rig.model->modeID(), QStringLiteral("w"));
        QCOMPARE(rig.selection.widgetsMode(), QStringLiteral("gone"));
    }

    // "Dock" follows the mode as stored when it is pressed: it removes every item of a docked
    // kind, appends a missing one at the end, and never docks a kind twice however stale the
    // button.
    void dock()
    {
        Rig rig({makeMode("w", {clockLarge, weatherSmall}), makeMode("b")});
        QSignalSpy saved(&rig.engine, &ModeEngine::modesChanged);

        rig.model->toggleDock(QStringLiteral("clock"));
        QCOMPARE(rig.docked("w"), QList<WidgetItem>{weatherSmall});
        rig.model->toggleDock(QStringLiteral("clock"));
        QCOMPARE(rig.docked("w"),
                 (QList<WidgetItem>{weatherSmall, {DockWidget::clock, WidgetSize::medium}}));

        // The same kind docked from elsewhere meanwhile: pressing the stale "+" takes it out
        // again rather than docking it twice.
        rig.model->toggleDock(QStringLiteral("timer"));
        QCOMPARE(rig.docked("w").count(), 3);
        rig.model->toggleDock(QStringLiteral("timer"));
        QCOMPARE(rig.docked("w").count(), 2);

        // A mode holding a kind twice loses both.
        Mode twice = *rig.engine.modeWithID("b");
        twice.widgets = {weatherSmall, clockLarge, weatherSmall};
        rig.engine.update(twice);
        rig.model->chooseMode(QStringLiteral("b"));
        rig.model->toggleDock(QStringLiteral("weather"));
        QCOMPARE(rig.docked("b"), QList<WidgetItem>{clockLarge});
        QCOMPARE(rig.docked("w").count(), 2);

        // An unknown kind writes nothing.
        const qsizetype writes = saved.count();
        rig.model->toggleDock(QStringLiteral("nonsense"));
        QCOMPARE(saved.count(), writes);
    }

    // "Desktop" adds at the item's size and removes by the list as it is now.
    void desktop()
    {
        Rig rig({makeMode("w"), makeMode("b")});
        rig.model->setSize(QStringLiteral("sky"), QStringLiteral("small"));
        rig.model->toggleDesktop(QStringLiteral("sky"));
        QCOMPARE(rig.pinned("w"), (QList<WidgetItem>{{DockWidget::sky, WidgetSize::small}}));
        QVERIFY(rig.model->states().value("sky").toMap().value("onDesktop").toBool());
        QVERIFY(!rig.model->states().value("sky").toMap().value("docked").toBool());
        QVERIFY(rig.pinned("b").isEmpty());

        rig.model->toggleDesktop(QStringLiteral("sky"));
        QVERIFY(rig.pinned("w").isEmpty());
        QVERIFY(!rig.model->states().value("sky").toMap().value("onDesktop").toBool());
    }

    // One size applies to a kind wherever the mode shows it; a kind placed nowhere keeps the
    // size picked here, whichever mode the page shows.
    void sizes()
    {
        Rig rig({makeMode("w", {clockLarge}), makeMode("b")});
        rig.widgets.desktop().add({DockWidget::clock, WidgetSize::small}, QStringLiteral("w"));
        QCOMPARE(rig.shownSize("clock"), QStringLiteral("large"));

        rig.model->setSize(QStringLiteral("clock"), QStringLiteral("medium"));
        QCOMPARE(rig.docked("w"), (QList<WidgetItem>{{DockWidget::clock, WidgetSize::medium}}));
        QCOMPARE(rig.pinned("w"), (QList<WidgetItem>{{DockWidget::clock, WidgetSize::medium}}));

        // Only on the desktop: its size there.
        rig.widgets.desktop().add({DockWidget::sky, WidgetSize::large}, QStringLiteral("w"));
        QCOMPARE(rig.shownSize("sky"), QStringLiteral("large"));

        QCOMPARE(rig.shownSize("ticker"), QStringLiteral("medium"));
        QSignalSpy changed(rig.model.get(), &WidgetsPageModel::changed);
        rig.model->setSize(QStringLiteral("ticker"), QStringLiteral("large"));
        QVERIFY(changed.count() > 0);
        QCOMPARE(rig.shownSize("ticker"), QStringLiteral("large"));
        rig.model->chooseMode(QStringLiteral("b"));
        QCOMPARE(rig.shownSize("ticker"), QStringLiteral("large"));
        rig.model->toggleDock(QStringLiteral("ticker"));
        QCOMPARE(rig.docked("b"), (QList<WidgetItem>{{DockWidget::ticker, WidgetSize::large}}));

        // A new page forgets the sizes picked.
        rig.model = std::make_unique<WidgetsPageModel>();
        rig.model->setController(&rig.controller);
        QCOMPARE(rig.shownSize("sky"), QStringLiteral("medium"));
    }

    // An edit that leaves the mode as it is saves nothing.
    void unchangedEditWritesNothing()
    {
        Rig rig({makeMode("w", {clockLarge})});
        QSignalSpy saved(&rig.engine, &ModeEngine::modesChanged);
        rig.model->setSize(QStringLiteral("clock"), QStringLiteral("large"));
        rig.model->setSize(QStringLiteral("weather"), QStringLiteral("small"));
        QCOMPARE(saved.count(), 0);
    }

    void previewCardHeight_data()
    {
        QTest::addColumn<Preferences::DockSize>("size");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<int>("height");
        QTest::newRow("small") << Preferences::DockSize::small << false << 43;
        QTest::newRow("medium") << Preferences::DockSize::medium << false << 51;
        QTest::newRow("large") << Preferences::DockSize::large << false << 63;
        QTest::newRow("small tall") << Preferences::DockSize::small << true << 56;
        QTest::newRow("medium tall") << Preferences::DockSize::medium << true << 68;
        QTest::newRow("large tall") << Preferences::DockSize::large << true << 87;
    }

    void previewCardHeight()
    {
        QFETCH(Preferences::DockSize, size);
        QFETCH(bool, tall);
        QFETCH(int, height);
        QCOMPARE(WidgetsPageModel::previewCardHeight(size, tall), height);
    }

    // Every widget model runs while the page is shown, and only then.
    void galleryOpenWhileShown()
    {
        Rig rig({makeMode("w")});
        QVERIFY(!rig.widgets.isGalleryOpen());
        rig.model->setShown(true);
        QVERIFY(rig.widgets.isGalleryOpen());
        rig.model->setShown(false);
        QVERIFY(!rig.widgets.isGalleryOpen());
        rig.model->setShown(true);
        rig.model.reset();
        QVERIFY(!rig.widgets.isGalleryOpen());
    }

    void helpTexts()
    {
        QCOMPARE(WidgetsPageModel::dockHelp("Writing", false),
                 QStringLiteral("Add to Writing's dock"));
        QCOMPARE(WidgetsPageModel::dockHelp("Writing", true),
                 QStringLiteral("Remove from Writing's dock"));
        QCOMPARE(WidgetsPageModel::desktopHelp("Writing", false),
                 QStringLiteral("Show on the desktop in Writing"));
        QCOMPARE(WidgetsPageModel::desktopHelp("Writing", true),
                 QStringLiteral("Remove from Writing's desktop"));
    }
};

QTEST_MAIN(WidgetsPageModelTest)
#include "WidgetsPageModelTest.moc"
