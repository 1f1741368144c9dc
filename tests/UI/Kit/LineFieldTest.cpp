// The one-line text field's editing, as keys, the clipboard, an input method and the pointer
// drive it in a window of the offscreen platform.

#include "Pelorin/UI/Kit/LineField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// The field's parent: counts the keys the field let pass (modifier keys alone aside).
class Holder : public QQuickItem {
public:
    // Holds keys in the order they arrive. Qt Quick offers a key press to the parent item only
    // when the focused item leaves it unaccepted, so an entry here means that the field let that
    // key go.
    QList<int> passed;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QTest::keyClick with a modifier also sends a press of the modifier key itself. Without
        // this list a step such as "Shift+Right" would leave Key_Shift in `passed`, though the
        // field handled the arrow.
        static const QList<int> modifiers{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt,
                                          Qt::Key_Meta};
        if (!modifiers.contains(event->key()))
            passed.append(event->key());
    }
};

// A shown window with the field inside a Holder, and counters for the field's two signals. Each
// test run builds its own, so the counts start at zero.
struct Field {
    Field()
    {
        window.resize(300, 60);
        holder = new Holder;
        holder->setParentItem(window.contentItem());
        holder->setSize(window.size());
        // The field must be a child of the Holder, not of the window's content item, or the keys
        // it lets pass would not be counted.
        field = new LineField(holder);
        field->setSize(QSizeF(280, 28));
        field->setPixelSize(13);
        // Connected before a test sets any text. Rows that expect 0 edits after setText()
        // therefore also show that setting the text from code does not count as an edit.
        QObject::connect(field, &LineField::textEdited, [this] { ++edits; });
        QObject::connect(field, &LineField::accepted, [this] { ++accepted; });
        window.show();
        // A failing QVERIFY would by default only return from this constructor and let the test
        // run on, so a window that never appears ends the whole run instead.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
        // Key clicks are sent to the window, which hands them to the item with active focus.
        // Without this the field would get none of them.
        field->forceActiveFocus();
    }

    // Plays `steps`: "text:…" types (ASCII), "commit:…" commits through the input method, anything
    // else is a key sequence ("Shift+Left", "Ctrl+V").
    void play(const QStringList& steps)
    {
        for (const QString& step : steps) {
            if (step.startsWith(QLatin1String("text:"))) {
                // One click for each character, so "text:why not" makes seven edits. Characters
                // beyond ASCII go through "commit:" instead, as "é" does.
                for (const QChar c : step.mid(5))
                    QTest::keyClick(&window, c.toLatin1());
            } else if (step.startsWith(QLatin1String("commit:"))) {
                // Sent straight to the field, past the window and its focus handling. The whole
                // string arrives in one event, however long it is.
                QInputMethodEvent event;
                event.setCommitString(step.mid(7));
                QCoreApplication::sendEvent(field, &event);
            } else {
                // Only the first combination of the sequence is played, so a step holds one key
                // with its modifiers.
                const QKeyCombination key = QKeySequence::fromString(step)[0];
                QTest::keyClick(&window, key.key(), key.keyboardModifiers());
            }
        }
    }

    QQuickWindow window;
    Holder* holder;
    LineField* field;
    int edits = 0;
    int accepted = 0;
};

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row.
class LineFieldTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editing_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("edits");

        QTest::newRow("typing") << ""
                                << "" << QStringList{"text:why not"} << "why not" << 7 << "" << 7;
        QTest::newRow("backspace")
            << "docs"
            << "" << QStringList{"Backspace", "Backspace"} << "do" << 2 << "" << 2;
        QTest::newRow("delete before the end")
            << "docs"
            << "" << QStringList{"Home", "Delete"} << "ocs" << 0 << "" << 1;
        QTest::newRow("backspace at the start")
            << "docs"
            << "" << QStringList{"Home", "Backspace"} << "docs" << 0 << "" << 0;
        QTest::newRow("shift and arrows select")
            << "good reason"
            << "" << QStringList{"Home", "Shift+Right", "Shift+Right"} << "good reason" << 2 << "go"
            << 0;
        // Four Shift+Right select "good". The "b" replaces it in one edit, then "a" and "d"
        // follow: three edits, with the cursor at 3.
        QTest::newRow("typing replaces the selection")
            << "good reason"
            << "" << QStringList{"Home",        "Shift+Right", "Shift+Right",
                                 "Shift+Right", "Shift+Right", "text:bad"}
            << "bad reason" << 3 << "" << 3;
        QTest::newRow("shift+end selects to the end")
            << "good reason"
            << "" << QStringList{"Home", "Right", "Shift+End"} << "good reason" << 11
            << "ood reason" << 0;
        // Left goes to the selection's start, 0, and not one step back from the end. Otherwise the
        // "x" would land between "b" and "c".
        QTest::newRow("an arrow ends the selection at its side")
            << "abc"
            << "" << QStringList{"Ctrl+A", "Left", "text:x"} << "xabc" << 1 << "" << 1;
        QTest::newRow("select all and type")
            << "old"
            << "" << QStringList{"Ctrl+A", "text:n"} << "n" << 1 << "" << 1;
        // The line break turns into a space. Left puts the cursor at 1, the three characters "x y"
        // go in as one edit, and the cursor ends at 4.
        QTest::newRow("paste at the cursor on one line")
            << "ab"
            << "x\ny" << QStringList{"Left", "Ctrl+V"} << "ax yb" << 4 << "" << 1;
        QTest::newRow("paste over the selection")
            << "ab"
            << "z" << QStringList{"Ctrl+A", "Ctrl+V"} << "z" << 1 << "" << 1;
        // The clipboard starts empty, so the pasted "m" can only come from the cut. The cut and
        // the paste count as one edit each.
        QTest::newRow("cut and paste back")
            << "move me"
            << "" << QStringList{"Home", "Shift+Right", "Ctrl+X", "End", "Ctrl+V"} << "ove mem" << 7
            << "" << 2;
        // Copying is no edit. End drops the selection first, so the paste appends instead of
        // replacing.
        QTest::newRow("copy leaves the text")
            << "keep"
            << "" << QStringList{"Ctrl+A", "Ctrl+C", "End", "Ctrl+V"} << "keepkeep" << 8 << "" << 1;
        QTest::newRow("input method commit")
            << "caf"
            << "" << QStringList{"commit:é"} << "café" << 4 << "" << 1;
        QTest::newRow("return is not text")
            << "done"
            << "" << QStringList{"Return", "Enter"} << "done" << 4 << "" << 0;
    }
    void editing()
    {
        QFETCH(QString, start);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, selected);
        QFETCH(int, edits);

        // Set for every row, even to an empty string, because the clipboard outlives a row and
        // would still hold what an earlier cut or copy put there.
        QGuiApplication::clipboard()->setText(clipboard);
        Field f;
        f.field->setText(start);
        // The steps count from the end of the text, where setText() must leave the cursor: two
        // Backspaces on "docs" give "do" only from there.
        QCOMPARE(f.field->cursorPosition(), int(start.size()));
        f.play(steps);
        QCOMPARE(f.field->text(), text);
        QCOMPARE(f.field->cursorPosition(), cursor);
        QCOMPARE(f.field->selectedText(), selected);
        QCOMPARE(f.edits, edits);
        // Nothing the field handles reaches its parent.
        QCOMPARE(f.holder->passed, QList<int>{});
    }

    // Return and Enter are the field's answer and go no further; Escape and Tab pass on.
    void returnIsTakenEscapePasses()
    {
        Field f;
        f.play({"Return", "Enter", "Escape", "Tab"});
        QCOMPARE(f.accepted, 2);
        QCOMPARE(f.holder->passed, (QList<int>{Qt::Key_Escape, Qt::Key_Tab}));
    }

    // Dragging the pointer across the text selects it; a double click selects a word.
    void selectsWithThePointer()
    {
        Field f;
        f.field->setText(QStringLiteral("one two three"));
        f.field->setCursorPosition(0);
        // The field is 280 wide, so the two points lie near its left and right ends. The press has
        // to map to position 0 and the release to the end of the text.
        const QPoint start = f.field->mapToScene(QPointF(9, 14)).toPoint();
        const QPoint end = f.field->mapToScene(QPointF(270, 14)).toPoint();
        QTest::mousePress(&f.window, Qt::LeftButton, {}, start);
        QTest::mouseMove(&f.window, end);
        QTest::mouseRelease(&f.window, Qt::LeftButton, {}, end);
        QCOMPARE(f.field->selectedText(), QStringLiteral("one two three"));

        // A point inside "two": just after its "t".
        f.field->setCursorPosition(5);
        // The cursor's rectangle gives a point inside the word whatever the font's metrics are.
        // Position 5 in "one two three" lies between "t" and "w".
        const QPointF over = f.field->inputMethodQuery(Qt::ImCursorRectangle).toRectF().center();
        QTest::mouseDClick(&f.window, Qt::LeftButton, {}, f.field->mapToScene(over).toPoint());
        QCOMPARE(f.field->selectedText(), QStringLiteral("two"));
        QVERIFY(f.field->hasActiveFocus());
    }
};

QTEST_MAIN(LineFieldTest)
#include "LineFieldTest.moc"
