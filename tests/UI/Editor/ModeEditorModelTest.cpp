/*
 * Checks the list side of the mode editor: which mode is selected, and what adding, deleting and
 * reordering do to the engine, the saved list and the selection. A Rig is built from a given list
 * and answers the model's confirm callback itself, so no dialog opens. Deleting crosses the event
 * loop: askToDelete() raises a flag, the question comes later, and a test has to wait for the flag
 * to fall before it looks at the result.
 */
#include "Pelorin/UI/Editor/ModeEditorModel.h"

#include "Support/ModeEditorRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Reduces modes to their ids in order, so one comparison covers both membership and order.
QStringList ids(const QList<Mode>& modes)
{
    QStringList result;
    for (const Mode& mode : modes)
        result.append(mode.id);
    return result;
}

struct Rig : ModeEditorRig {
    explicit Rig(const QList<Mode>& modes) : ModeEditorRig(modes), editor(*engine, *workspace)
    {
        // Each question adds two entries to asked, title then message. The answer is read when the
        // question is put, so a test may set it after construction. The callback holds this, so
        // the rig has to stay where it was built.
        editor.confirm = [this](const QString& title, const QString& message) {
            asked.append(title);
            asked.append(message);
            return answer;
        };
    }
    ModeEditorModel editor;
    QStringList asked;
    bool answer = true;
};

QList<Mode> three()
{
    return {ModeEditorRig::make("a", "Alpha"), ModeEditorRig::make("b", "Beta"),
            ModeEditorRig::make("c", "Gamma")};
}

} // namespace

class ModeEditorModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void opensOnTheCurrentModeAndKeepsAChosenOne()
    {
        Rig rig(three());
        rig.engine->requestSwitch(rig.mode(1));
        // A new model selects nothing. appear() fills an empty selection with the engine's current
        // mode, b, and leaves a chosen one alone: the second call keeps c although b is still
        // current.
        QVERIFY(rig.editor.selection().isEmpty());
        rig.editor.appear();
        QCOMPARE(rig.editor.selection(), QStringLiteral("b"));
        rig.editor.setSelection("c");
        rig.editor.appear();
        QCOMPARE(rig.editor.selection(), QStringLiteral("c"));
    }

    // The row replaces an empty name with a placeholder, but the question uses the raw name: an
    // empty one gives "Delete ?", and three blanks leave four spaces before the question mark.
    void rowTitlesAndTheDeleteTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("deleteTitle");
        QTest::newRow("named") << "Deep work"
                               << "Deep work"
                               << "Delete Deep work?";
        QTest::newRow("empty") << ""
                               << "Untitled Mode"
                               << "Delete ?";
        QTest::newRow("blanks stay") << "   "
                                     << "   "
                                     << "Delete    ?";
    }

    void rowTitlesAndTheDeleteTitle()
    {
        QFETCH(QString, name);
        Rig rig({ModeEditorRig::make("a", name), ModeEditorRig::make("b", "Beta")});
        QTEST(rig.editor.modes().first().toMap().value("title").toString(), "title");
        // With nothing selected there is no name to ask about, so the wording is general.
        QCOMPARE(rig.editor.deleteTitle(), QStringLiteral("Delete mode?"));
        rig.editor.setSelection("a");
        QTEST(rig.editor.deleteTitle(), "deleteTitle");
    }

    void addingSelectsTheNewLastMode()
    {
        Rig rig(three());
        rig.editor.setSelection("a");
        rig.editor.addMode();
        QCOMPARE(rig.engine->modes().size(), 4);
        const Mode added = rig.engine->modes().last();
        QCOMPARE(added.name, QStringLiteral("New Mode"));
        // The new mode's id isn't known in advance, so it is taken from the end of the engine's
        // list.
        QCOMPARE(rig.editor.selection(), added.id);
        QVERIFY(rig.editor.hasSelectedMode());
        QCOMPARE(ids(rig.saved()), ids(rig.engine->modes()));
    }

    // The selection always goes to the top row afterwards, not to a neighbour.
    void deletingAsksAndSelectsTheFirstMode_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("current");
        QTest::newRow("second of three") << "b" << true << QStringList{"a", "c"} << "a";
        // Deleting the current mode makes the first one left, b, current. In the row above, a is
        // current and stays so.
        QTest::newRow("the current one") << "a" << true << QStringList{"b", "c"} << "b";
        QTest::newRow("cancelled") << "b" << false << QStringList{"a", "b", "c"} << "a";
    }

    void deletingAsksAndSelectsTheFirstMode()
    {
        QFETCH(QString, selected);
        QFETCH(QStringList, left);
        Rig rig(three());
        QFETCH(bool, answer);
        rig.answer = answer;
        rig.editor.setSelection(selected);
        QVERIFY(rig.editor.canDelete());

        // Built before the deletion, while the id can still be looked up; afterwards there would
        // be no mode to dereference.
        const QString title = "Delete " + rig.engine->modeWithID(selected)->name + "?";
        rig.editor.askToDelete();
        QVERIFY(rig.editor.confirmingDelete());
        QVERIFY(rig.asked.isEmpty()); // not inside the click that asked
        // Runs the event loop until the question has been answered. The flag falls for either
        // answer, so the cancelled row gets past this as well.
        QTRY_VERIFY(!rig.editor.confirmingDelete());
        QCOMPARE(rig.asked,
                 (QStringList{title,
                              "Its apps stay installed. They just won't belong "
                              "to this mode any more."}));
        QCOMPARE(ids(rig.engine->modes()), left);
        QCOMPARE(ids(rig.saved()), left);
        QTEST(rig.engine->current().id, "current");
        // A cancelled question leaves the selection where it was.
        QCOMPARE(rig.editor.selection(), rig.answer ? left.first() : selected);
    }

    void theOnlyModeCannotBeDeleted()
    {
        Rig rig({ModeEditorRig::make("a", "Alpha")});
        rig.editor.setSelection("a");
        QVERIFY(rig.editor.hasSelectedMode());
        QVERIFY(!rig.editor.canDelete());
        // With a single mode the request is dropped at once: no flag is raised, so no question is
        // pending.
        rig.editor.askToDelete();
        QVERIFY(!rig.editor.confirmingDelete());
        // Asked anyway (the engine refuses): the mode stays and the selection is the top row.
        rig.editor.deleteSelected();
        QCOMPARE(ids(rig.engine->modes()), QStringList{"a"});
    }

    void draggingTheTopRowBelowTheLastMovesItToTheEnd()
    {
        Rig rig(three());
        rig.editor.setSelection("a");
        const int edits = rig.edits;
        // The target is a gap counted before the row is lifted. Gaps 0 and 1 both touch row 0 and
        // change nothing, while 3 lies behind the last of three rows.
        rig.editor.moveMode(0, 1); // where it stands
        QCOMPARE(rig.edits, edits);
        rig.editor.moveMode(0, 3);
        QCOMPARE(ids(rig.engine->modes()), (QStringList{"b", "c", "a"}));
        QCOMPARE(ids(rig.saved()), (QStringList{"b", "c", "a"}));
        // The selection is an id, not a row number, so it follows a from row 0 to row 2.
        QCOMPARE(rig.editor.selection(), QStringLiteral("a"));
        rig.editor.moveMode(2, 0);
        QCOMPARE(ids(rig.engine->modes()), (QStringList{"a", "b", "c"}));
    }

    void aSelectionReplacedElsewhereShowsNoForm()
    {
        Rig rig(three());
        rig.editor.setSelection("b");
        // Created after setSelection(), so it records only what the replacement causes.
        QSignalSpy changed(&rig.editor, &ModeEditorModel::selectedModeChanged);
        rig.engine->replaceModes({ModeEditorRig::make("x", "X"), ModeEditorRig::make("y", "Y")});
        QVERIFY(!changed.isEmpty());
        QCOMPARE(rig.editor.selection(), QStringLiteral("b"));
        QVERIFY(!rig.editor.hasSelectedMode());
        // Two modes are left, so this isn't the rule about the only mode: the selected id no
        // longer belongs to one.
        QVERIFY(!rig.editor.canDelete());
    }

    void theGalleryOpensForTheMode()
    {
        Rig rig(three());
        QString opened;
        rig.editor.onOpenGallery = [&](const QString& id) { opened = id; };
        // Nothing is selected here, so the id handed to the callback has to come from the
        // argument.
        rig.editor.openGallery("c");
        QCOMPARE(opened, QStringLiteral("c"));
    }
};

QTEST_MAIN(ModeEditorModelTest)
#include "ModeEditorModelTest.moc"
