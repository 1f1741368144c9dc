/*
 * Checks the model behind the app picker: which installed apps it lists for a search text, which
 * of them it marks as members of the mode "work", and how a toggle rewrites that mode's app list.
 * The rig ties a picker to an engine, a workspace and an app directory; the tests compare the
 * picker's rows, reduced to ids, with the modes the engine holds or has saved.
 */
#include "Pelorin/UI/Editor/AppPickerModel.h"

#include "Support/ModeEditorRig.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// "work" lists "gimp" twice and "retired", which is not installed. The directory entries are
// deliberately out of name order, so the sorting is tested too.
struct Rig : ModeEditorRig {
    Rig()
        : ModeEditorRig({make("work", "Work", {"gimp", "retired", "gimp"}), make("play", "Play")},
                        {{"zed", "Zed Editor"},
                         {"gimp", "GIMP"},
                         {"safari", "Safari"},
                         {"org.gnome.Terminal", "Terminal Emulator"}}),
          picker(*engine, *workspace, "work")
    {
    }
    QStringList listed() const
    {
        QStringList ids;
        for (const QVariant& app : picker.apps())
            ids.append(app.toMap().value("bundleID").toString());
        return ids;
    }
    // Ids come in the order of the picker's list, by name, and not in the order of the mode:
    // "gimp", "zed" here for a saved "zed", "gimp".
    QStringList members() const
    {
        QStringList ids;
        for (const QVariant& app : picker.apps()) {
            if (app.toMap().value("member").toBool())
                ids.append(app.toMap().value("bundleID").toString());
        }
        return ids;
    }
    AppPickerModel picker;
};

} // namespace

class AppPickerModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("empty: all by name")
            << "" << QStringList{"gimp", "safari", "org.gnome.Terminal", "zed"};
        QTest::newRow("any case") << "SAF" << QStringList{"safari"};
        QTest::newRow("anywhere in the name") << "ari" << QStringList{"safari"};
        // The search text is not trimmed. One blank matches the two names that contain one,
        // "Terminal Emulator" and "Zed Editor"; three in a row match none.
        QTest::newRow("one blank") << " " << QStringList{"org.gnome.Terminal", "zed"};
        QTest::newRow("blanks are not empty") << "   " << QStringList{};
        QTest::newRow("ids are not searched") << "org.gnome" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, search);
        Rig rig;
        rig.picker.setSearch(search);
        QTEST(rig.listed(), "listed");
    }

    // A click takes every copy out, the next appends it at the end; an app that is not installed
    // is not listed and stays in the mode.
    void clicksToggleMembership()
    {
        Rig rig;
        QCOMPARE(rig.members(), QStringList{"gimp"});
        rig.picker.toggle("gimp");
        // One click removed both copies of "gimp".
        QCOMPARE(rig.saved().first().apps, QStringList{"retired"});
        QVERIFY(rig.members().isEmpty());
        rig.picker.toggle("zed");
        rig.picker.toggle("gimp");
        QCOMPARE(rig.saved().first().apps, (QStringList{"retired", "zed", "gimp"}));
        QCOMPARE(rig.members(), (QStringList{"gimp", "zed"}));
        QCOMPARE(rig.picker.color(), Tint(Tint::blue).color());
    }

    void aDeletedModeMarksNothingAndTakesNoClick()
    {
        Rig rig;
        rig.engine->deleteMode(rig.mode(0));
        QVERIFY(rig.members().isEmpty());
        // Comparing the whole list also proves that the click did not land in the remaining mode.
        const QList<Mode> before = rig.engine->modes();
        rig.picker.toggle("zed");
        QCOMPARE(rig.engine->modes(), before);
    }

    void theListComesOnceTheEntriesAreRead()
    {
        Rig rig;
        rig.directory.setReady(false);
        rig.directory.add("new", "New App");
        rig.directory.setReady(true); // read again: the list now holds it
        // The picker was built before the app was added, so it has to refresh its list when the
        // directory becomes ready again.
        QVERIFY(rig.listed().contains("new"));
    }
};

QTEST_MAIN(AppPickerModelTest)
#include "AppPickerModelTest.moc"
