/*
 * Checks the shortcuts card at two levels: the static functions of ShortcutsFace get plain values,
 * and ShortcutsCard.qml is drawn in a view and clicked. Each drawn test builds its own Runner,
 * hands the ShortcutsRunner inside it to the card as "model", clicks, and then reads what the fake
 * tool runner or fake URL opener recorded. Pins reach the card through Defaults, so they have to
 * be stored before the ShortcutsRunner is made.
 */
#include "Pelorin/Core/Widgets/ShortcutsRunner.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Widgets/Everyday/ShortcutsFace.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Support/FakeToolRunner.h"
#include "Support/FakeUrlOpener.h"
#include "Support/QmlViewRig.h"
#include "Support/SteppedClock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced from the executable, or its types are not
// registered and the card's module can't be found.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// A runner over an empty temporary folder with the pins given, listed once.
struct Runner {
    // Loads nothing by itself: a test that depends on the folder's listing calls list()
    // afterwards.
    explicit Runner(const QStringList& pins)
    {
        // Stored before the runner is made, so the pins are there however early it reads them.
        // This is also why it is made here and not in an initializer.
        defaults.setValue(ShortcutsRunner::pinnedKey, QJsonArray::fromStringList(pins));
        made = std::make_unique<ShortcutsRunner>(folder.path(), defaults, tools, changes, opener,
                                                   clock);
    }
    // Loads the folder and blocks until the runner reports it. A failing QVERIFY returns from this
    // helper only, so the calling test goes on, though it is already marked as failed.
    void list()
    {
        QSignalSpy listed(&model(), &ShortcutsRunner::allChanged);
        model().load();
        // wait() counts only a signal that arrives while it runs, so this relies on load()
        // reporting from the event loop and not before it returns.
        QVERIFY(listed.wait(5000));
    }

    QTemporaryDir folder;
    Defaults defaults{QString()};
    FakeToolRunner tools;
    FolderChanges changes;
    FakeUrlOpener opener;
    SteppedClock clock;
    // Declared last and so destroyed first, while the objects given to its constructor still
    // exist.
    std::unique_ptr<ShortcutsRunner> made;
    ShortcutsRunner& model() { return *made; }
};

} // namespace

class ShortcutsCardQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The setting lasts for one test function or data row, so it is made here and not once in
    // initTestCase(). The pattern matches any text, so a single QML binding warning fails the
    // test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void faceTexts_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("pinned");
        QTest::addColumn<bool>("noScripts");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("no pins") << "medium" << QStringList{} << false
                                 << "Pin shortcuts to run them from here" << "Pin shortcuts"
                                 << QStringList{};
        // Having no scripts changes both texts: the help names the folder, and the setup action
        // asks for scripts instead of pins. Only the small size shortens that action to "Add
        // scripts".
        QTest::newRow("no scripts, large") << "large" << QStringList{} << true
                                           << "Scripts in ~/S are your shortcuts: click to open it"
                                           << "Add scripts to the Shortcuts folder" << QStringList{};
        QTest::newRow("no scripts, small") << "small" << QStringList{} << true
                                           << "Scripts in ~/S are your shortcuts: click to open it"
                                           << "Add scripts" << QStringList{};
        // A small card has room for one pin, so its help names what the click will run; the second
        // pin is left out.
        QTest::newRow("small runs the first pin")
            << "small" << QStringList{"Backup", "Deploy"} << false << "Run \u201CBackup\u201D"
            << "Pin shortcuts" << QStringList{"Backup"};
        QTest::newRow("medium shows two of three")
            << "medium" << QStringList{"a", "b", "c"} << false << "Shortcuts" << "Pin shortcuts"
            << QStringList{"a", "b"};
        // The limits are one pin when small, two when medium and four when large, taken from the
        // front in pin order. Here "e" is dropped.
        QTest::newRow("large shows four of five")
            << "large" << QStringList{"a", "b", "c", "d", "e"} << false << "Shortcuts"
            << "Pin shortcuts" << QStringList{"a", "b", "c", "d"};
    }

    void faceTexts()
    {
        QFETCH(QString, size);
        QFETCH(QStringList, pinned);
        QFETCH(bool, noScripts);
        QFETCH(QString, help);
        QFETCH(QString, setup);
        QFETCH(QStringList, shown);
        QCOMPARE(ShortcutsFace::help(size, pinned, noScripts, QStringLiteral("~/S")), help);
        QCOMPARE(ShortcutsFace::setupAction(size, noScripts), setup);
        QCOMPARE(ShortcutsFace::shown(size, pinned), shown);
    }

    void runStatesAndPins()
    {
        const QVariantMap finished{{"Ok", true}, {"Bad", false}, {"Both", true}};
        const QStringList running{"Busy", "Both"};
        QCOMPARE(ShortcutsFace::state("Busy", running, finished), QStringLiteral("running"));
        // "Both" is running and also has an earlier successful result; running wins, so a repeated
        // run doesn't show the old outcome.
        QCOMPARE(ShortcutsFace::state("Both", running, finished), QStringLiteral("running"));
        QCOMPARE(ShortcutsFace::state("Ok", running, finished), QStringLiteral("succeeded"));
        QCOMPARE(ShortcutsFace::state("Bad", running, finished), QStringLiteral("failed"));
        QCOMPARE(ShortcutsFace::state("Other", running, finished), QStringLiteral("idle"));

        const QStringList four{"a", "b", "c", "d"};
        // Four pins is the limit, but a name already among them is still accepted: "b" passes
        // where the new name "e" is refused. With three pins there is room for "e".
        QVERIFY(ShortcutsFace::canPin("b", four));
        QVERIFY(!ShortcutsFace::canPin("e", four));
        QVERIFY(ShortcutsFace::canPin("e", {"a", "b", "c"}));

        // An invalid QVariant is no list at all, which is different from an empty list: only the
        // latter means that there are no scripts.
        QVERIFY(!ShortcutsFace::noScripts(QVariant()));
        QVERIFY(ShortcutsFace::noScripts(QVariant(QStringList())));
        QVERIFY(!ShortcutsFace::noScripts(QVariant(QStringList{"a"})));
    }

    void searchFindsNamesInAnyCase_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("none") << "" << QStringList{"Backup Photos", "Deploy", "Résumé"};
        QTest::newRow("other case, middle") << "PHOTO" << QStringList{"Backup Photos"};
        QTest::newRow("accented") << "rÉs" << QStringList{"Résumé"};
        // The search text is not trimmed: "Deploy " with its blank is not contained in "Deploy",
        // so nothing is found.
        QTest::newRow("a blank counts") << "Deploy " << QStringList{};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }

    void searchFindsNamesInAnyCase()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        const QVariant all(QStringList{"Backup Photos", "Deploy", "Résumé"});
        QCOMPARE(ShortcutsFace::visible(all, search), found);
    }

    // The folder holds no file called Backup and list() is not called, so the recorded path comes
    // from the pinned name alone.
    void aSmallCardRunsItsFirstPinOnAClick()
    {
        Runner runner({"Backup", "Deploy"});
        WidgetContext context;
        context.setCardHeight(64);
        QmlViewRig rig;
        QQuickItem* card = rig.show(QStringLiteral("ShortcutsCard.qml"),
                                    {{"model", QVariant::fromValue<QObject*>(&runner.model())},
                                     {"item", QVariantMap{{"kind", "shortcuts"}, {"size", "small"}}},
                                     {"size", "small"},
                                     {"context", QVariant::fromValue(&context)}});
        QCOMPARE(QmlViewRig::find(card, QStringLiteral("smallName"))->property("text").toString(),
                 QStringLiteral("Backup"));
        rig.click(card);
        QCOMPARE(runner.tools.calls.size(), 1);
        QCOMPARE(runner.tools.calls[0].path, runner.folder.path() + "/Backup");
        // The item exists at the small size too, so the check reads "showing" on its parent
        // instead of expecting find() to return nothing.
        QCOMPARE(QmlViewRig::find(card, QStringLiteral("cardTile"))->parentItem()->property("showing").toBool(),
                 false);
    }

    void largerCardsShowTilesThatRunTheirScript_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("pins");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<bool>("tall");
        // With a card height of 80, a tall tile is 80 * 0.3 = 24 high and the other kind 80 * 0.2
        // = 16. Two tiles are tall, four are not; the count that matters is of tiles shown, not of
        // pins.
        QTest::newRow("medium, three pins") << "medium" << QStringList{"a", "b", "c"}
                                            << QStringList{"a", "b"} << true;
        QTest::newRow("large, two pins") << "large" << QStringList{"a", "b"} << QStringList{"a", "b"}
                                         << true;
        QTest::newRow("large, five pins") << "large" << QStringList{"a", "b", "c", "d", "e"}
                                          << QStringList{"a", "b", "c", "d"} << false;
    }

    void largerCardsShowTilesThatRunTheirScript()
    {
        QFETCH(QString, size);
        QFETCH(QStringList, pins);
        QFETCH(QStringList, tiles);
        QFETCH(bool, tall);

        Runner runner(pins);
        WidgetContext context;
        context.setCardHeight(80);
        QmlViewRig rig;
        QQuickItem* card = rig.show(QStringLiteral("ShortcutsCard.qml"),
                                    {{"model", QVariant::fromValue<QObject*>(&runner.model())},
                                     {"item", QVariantMap{{"kind", "shortcuts"}, {"size", size}}},
                                     {"size", size},
                                     {"context", QVariant::fromValue(&context)}});
        // Goes through the pins rather than the expected tiles, so a pin past the limit, such as
        // "c" on a medium card, is checked to have no tile.
        for (const QString& name : pins) {
            QQuickItem* tile = QmlViewRig::find(card, "tile:" + name);
            QCOMPARE(tile != nullptr, tiles.contains(name));
            if (tile)
                QCOMPARE(tile->height(), 80 * (tall ? 0.3 : 0.2));
        }
        // Clicking the last tile shown proves that a tile runs its own script: a card that always
        // ran the first pin would pass with the first tile.
        rig.click(QmlViewRig::find(card, "tile:" + tiles.last()));
        QCOMPARE(runner.tools.calls.size(), 1);
        QCOMPARE(runner.tools.calls[0].path, runner.folder.path() + u'/' + tiles.last());
    }

    void withNoScriptsAClickOpensTheFolder()
    {
        Runner runner({});
        // Needed because only a listing that came back empty counts as having no scripts; before
        // it, the card has no list to judge by.
        runner.list();
        WidgetContext context;
        context.setCardHeight(80);
        QmlViewRig rig;
        QQuickItem* card = rig.show(QStringLiteral("ShortcutsCard.qml"),
                                    {{"model", QVariant::fromValue<QObject*>(&runner.model())},
                                     {"item", QVariantMap{{"kind", "shortcuts"}, {"size", "medium"}}},
                                     {"size", "medium"},
                                     {"context", QVariant::fromValue(&context)}});
        QVERIFY(QmlViewRig::find(card, QStringLiteral("shortcutsSetup"))->isVisible());
        QCOMPARE(QmlViewRig::find(card, QStringLiteral("setupAction"))->property("text").toString(),
                 QStringLiteral("Add scripts to the Shortcuts folder"));
        rig.click(card);
        // Retries while events are processed, so the folder may be opened some time after the
        // click.
        QTRY_COMPARE(runner.opener.opened, QList<QUrl>{QUrl::fromLocalFile(runner.folder.path())});
    }
};

QTEST_MAIN(ShortcutsCardQmlTest)
#include "ShortcutsCardQmlTest.moc"
