/*
 * Checks how a drag onto a dock app button becomes an action, one stage at a time. The first table
 * test turns MIME formats, URLs and app bytes into an ordered list of items, and the second turns
 * such a list into a plan: which app moves, to which side of the button, and which URLs open. The
 * later tests send drops through AppButtonDropTarget on a DockRig, then look at the mode's app
 * order and the fake directory's record of opened apps. Each run of those builds its own rig, so
 * no state passes between rows.
 */
#include "Pelorin/UI/Dock/DockDrop.h"
#include "Pelorin/UI/Dock/AppButtonDropTarget.h"

#include "Support/DockRig.h"

#include <QStandardPaths>
#include <QTest>

// QTest keeps table cells as QVariant, so both types must be known to the meta-type system.
// Declaring DockDrop also covers the QList<DockDrop> columns.
Q_DECLARE_METATYPE(DockDrop)
Q_DECLARE_METATYPE(DockDrop::Plan)

namespace {

Mode makeMode(const QString& id, const QStringList& apps)
{
    Mode mode;
    mode.id = id;
    mode.name = id.toUpper();
    mode.tint = Tint::blue;
    mode.apps = apps;
    return mode;
}

const QString uris = QStringLiteral("text/uri-list");
const QString text = QStringLiteral("text/plain");
const QUrl notes = QUrl::fromLocalFile(QStringLiteral("/home/u/notes.txt"));
const QUrl plan = QUrl::fromLocalFile(QStringLiteral("/home/u/plan.odt"));

// Decodes as UTF-8, so an id written "café" here equals the one read from the bytes "caf\xc3\xa9"
// in a drag.
DockDrop appItem(const char* id)
{
    return DockDrop::appItem(QString::fromUtf8(id));
}

} // namespace

// QTest pairs each slot with the slot of the same name plus "_data" and runs it once per row, so
// the two must be renamed together.
class DockDropTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and points QStandardPaths at test locations, away from the user's
    // own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void readsOnlyOpenableURLsAndOurOwnAppDrags_data()
    {
        // The cells of a row must be streamed in the order of these columns, and QFETCH below must
        // repeat their names and types.
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QByteArray>("appData");
        QTest::addColumn<QList<DockDrop>>("items");
        // Whether the drag is welcome while it is over the button (its data not yet read).
        QTest::addColumn<bool>("offered");

        const QUrl web(QStringLiteral("https://example.org/a"));
        QTest::newRow("nothing") << QStringList{} << QList<QUrl>{} << QByteArray()
                                 << QList<DockDrop>{} << false;
        // Text from elsewhere is not an app, whatever it says.
        QTest::newRow("plain text") << QStringList{text} << QList<QUrl>{} << QByteArray("term")
                                    << QList<DockDrop>{} << false;
        // The web address sits between the two files to show that URLs keep their order. The text
        // format beside them adds no item.
        QTest::newRow("files and a web address, in order")
            << QStringList{uris, text} << QList<QUrl>{notes, web, plan} << QByteArray()
            << QList<DockDrop>{DockDrop::fileItem(notes), DockDrop::fileItem(web),
                               DockDrop::fileItem(plan)}
            << true;
        // The URL format alone does not make a drag welcome: the URLs are looked at too, and here
        // none of the three can be opened.
        QTest::newRow("addresses that are not files or web pages")
            << QStringList{uris}
            << QList<QUrl>{QUrl(QStringLiteral("javascript:alert(1)")),
                           QUrl(QStringLiteral("smb://server/share")), QUrl()}
            << QByteArray() << QList<DockDrop>{} << false;
        QTest::newRow("an app button")
            << QStringList{DockDrop::appType, text} << QList<QUrl>{} << QByteArray("caf\xc3\xa9")
            << QList<DockDrop>{appItem("café")} << true;
        // Offered although it yields no item: offers() is not given the app bytes, so a blank id
        // shows only once items() reads them.
        QTest::newRow("an app button without an id")
            << QStringList{DockDrop::appType} << QList<QUrl>{} << QByteArray(" ")
            << QList<DockDrop>{} << true;
        QTest::newRow("the drag's order of formats")
            << QStringList{DockDrop::appType, uris} << QList<QUrl>{notes} << QByteArray("term")
            << QList<DockDrop>{appItem("term"), DockDrop::fileItem(notes)} << true;
    }

    void readsOnlyOpenableURLsAndOurOwnAppDrags()
    {
        QFETCH(QStringList, formats);
        QFETCH(QList<QUrl>, urls);
        QFETCH(QByteArray, appData);
        QFETCH(QList<DockDrop>, items);
        QFETCH(bool, offered);
        QCOMPARE(DockDrop::items(formats, urls, appData), items);
        QCOMPARE(DockDrop::offers(formats, urls, true), offered);
    }

    void walksTheItemsInOrder_data()
    {
        QTest::addColumn<QList<DockDrop>>("items");
        QTest::addColumn<bool>("inMode");
        QTest::addColumn<double>("along");
        QTest::addColumn<DockDrop::Plan>("plan");

        // Builds the expected plan for a moving app: its id, whether it lands after the button,
        // and the URLs to open.
        const auto move = [](const char* id, bool after, QList<QUrl> open = {}) {
            return DockDrop::Plan{QString::fromLatin1(id), after, open};
        };
        QTest::newRow("empty") << QList<DockDrop>{} << true << 30.0 << DockDrop::Plan{};
        // The button is 44 long, so its middle is at 22, and 22.5 is just past it.
        QTest::newRow("far half: after")
            << QList<DockDrop>{appItem("a")} << true << 22.5 << move("a", true);
        // Exactly on the middle still counts as before.
        QTest::newRow("near half: before")
            << QList<DockDrop>{appItem("a")} << true << 22.0 << move("a", false);
        QTest::newRow("on an app outside the mode")
            << QList<DockDrop>{appItem("a")} << false << 40.0 << DockDrop::Plan{};
        // Files open even when the button's app is outside the mode, and the plan then names no
        // app to move.
        QTest::newRow("two files, each opened")
            << QList<DockDrop>{DockDrop::fileItem(notes), DockDrop::fileItem(plan)} << false << 0.0
            << DockDrop::Plan{std::nullopt, false, {notes, plan}};
        // The first item decides: once a file leads, a later app is dropped, though the mode would
        // take it.
        QTest::newRow("a file first: the app is ignored")
            << QList<DockDrop>{DockDrop::fileItem(notes), appItem("a")} << true << 0.0
            << DockDrop::Plan{std::nullopt, false, {notes}};
        QTest::newRow("an app first: it moves and the file opens")
            << QList<DockDrop>{appItem("a"), DockDrop::fileItem(notes)} << true << 0.0
            << move("a", false, {notes});
        QTest::newRow("only the first app")
            << QList<DockDrop>{appItem("a"), appItem("b")} << true << 40.0 << move("a", true);
    }

    void walksTheItemsInOrder()
    {
        QFETCH(QList<DockDrop>, items);
        QFETCH(bool, inMode);
        QFETCH(double, along);
        QFETCH(DockDrop::Plan, plan);
        QCOMPARE(DockDrop::walk(items, inMode, along, 44), plan);
    }

    // A drop on the app "b" of the mode [a b c], 44 points wide, at `x` (or `y` in a side dock).
    void takesADropOnlyWhenSomethingMovedOrOpened_data()
    {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QByteArray>("appData");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("along");
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<int>("opened");
        QTest::addColumn<bool>("taken");

        const QStringList app{DockDrop::appType};
        // The order expected when nothing moves. The mode's fourth app, "missing", is left out
        // because the test appends it itself.
        const QStringList before{"a", "b", "c"};
        // 30 is past the middle of 22, so "a" leaves its place and lands behind "b", giving b, a,
        // c.
        QTest::newRow("a after b") << app << QList<QUrl>{} << QByteArray("a") << "b" << false
                                   << 30.0 << QStringList{"b", "a", "c"} << 0 << true;
        QTest::newRow("a side dock goes by y")
            << app << QList<QUrl>{} << QByteArray("a") << "b" << true << 30.0
            << QStringList{"b", "a", "c"} << 0 << true;
        QTest::newRow("c before b") << app << QList<QUrl>{} << QByteArray("c") << "b" << false
                                    << 10.0 << QStringList{"a", "c", "b"} << 0 << true;
        // 10 means before "b", where "a" already stands. The order stays the same, so the drop
        // reports that it was not taken.
        QTest::newRow("a where it is already") << app << QList<QUrl>{} << QByteArray("a") << "b"
                                               << false << 10.0 << before << 0 << false;
        QTest::newRow("b onto itself") << app << QList<QUrl>{} << QByteArray("b") << "b" << false
                                       << 30.0 << before << 0 << false;
        QTest::newRow("an app of no mode joins the mode there")
            << app << QList<QUrl>{} << QByteArray("web") << "b" << false << 30.0
            << QStringList{"a", "b", "web", "c"} << 0 << true;
        QTest::newRow("plain text is refused")
            << QStringList{text} << QList<QUrl>{} << QByteArray("anything at all") << "b" << false
            << 30.0 << before << 0 << false;
        QTest::newRow("a file opens") << QStringList{uris} << QList<QUrl>{notes} << QByteArray()
                                      << "b" << false << 0.0 << before << 1 << true;
        // "missing" is in the mode but not in the rig's second list, so the file cannot be opened
        // with it and the drop is not taken.
        QTest::newRow("an app with no entry opens nothing")
            << QStringList{uris} << QList<QUrl>{notes} << QByteArray() << "missing" << false << 0.0
            << before << 0 << false;
    }

    void takesADropOnlyWhenSomethingMovedOrOpened()
    {
        QFETCH(QStringList, formats);
        QFETCH(QList<QUrl>, urls);
        QFETCH(QByteArray, appData);
        QFETCH(QString, target);
        QFETCH(bool, vertical);
        QFETCH(double, along);
        QFETCH(QStringList, apps);
        QFETCH(int, opened);
        QFETCH(bool, taken);

        // The two lists differ on purpose: "missing" is only in the mode, and "web" only in the
        // second list.
        DockRig rig({makeMode("m", {"a", "b", "c", "missing"})}, {"a", "b", "c", "web"});
        AppButtonDropTarget drop(rig.parts(), target, true);
        // The cross coordinate is far out, so only the one along the dock can decide.
        const double x = vertical ? 500 : along;
        const double y = vertical ? along : 500;
        QCOMPARE(drop.drop(DockDrop::items(formats, urls, appData), vertical, 44, x, y), taken);
        QCOMPARE(rig.engine.current().apps, apps + QStringList{"missing"});
        QCOMPARE(rig.platform.appDirectory.opened().size(), opened);
        // A drag makes no undo offer (one would replace the offer of the last menu edit).
        QVERIFY(!rig.undo.offer());
        // The record is empty when nothing opened, so first() may be called only under this
        // condition.
        if (opened)
            QCOMPARE(rig.platform.appDirectory.opened().first(),
                     (FakeAppDirectory::Opened{target, urls}));
    }

    void anAppDroppedOnAnAppOutsideTheModeIsRefused()
    {
        DockRig rig({makeMode("m", {"a", "b"})}, {"a", "b", "web"});
        AppButtonDropTarget drop(rig.parts(), QStringLiteral("web"), false);
        // The refusal comes at both stages: accepts() turns the drag away by its formats, and
        // drop() changes nothing if it is released anyway.
        QVERIFY(!drop.accepts({DockDrop::appType}, {}));
        QVERIFY(!drop.drop({appItem("a")}, false, 44, 30, 0));
        QCOMPARE(rig.engine.current().apps, (QStringList{"a", "b"}));
        // Files still open with it.
        QVERIFY(drop.accepts({uris}, {notes}));
        // The file leads, so the app behind it is ignored and the drop still counts as taken for
        // the file it opened.
        QVERIFY(drop.drop({DockDrop::fileItem(notes), appItem("a")}, false, 44, 30, 0));
        QCOMPARE(rig.platform.appDirectory.opened().size(), 1);
    }
};

// Runs on a QCoreApplication without a GUI, so tests added here cannot create windows or Quick
// items.
QTEST_GUILESS_MAIN(DockDropTest)
#include "DockDropTest.moc"
