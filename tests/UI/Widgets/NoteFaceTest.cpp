#include "Pelorin/Core/Widgets/QuickNotes.h"
#include "Pelorin/UI/Widgets/Core/NoteFace.h"

#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// What the note card shows of its mode's note, by size, and what the popover's editor writes.
class NoteFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shown_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("lines");
        QTest::newRow("none, small") << "" << true << "Jot…" << true << 3;
        QTest::newRow("none, medium") << "" << false << "Click to jot something down…" << true << 2;
        QTest::newRow("blanks only") << " \n\t " << false << "Click to jot something down…" << true
                                     << 2;
        QTest::newRow("a note, small") << "Buy milk" << true << "Buy milk" << true << 3;
        QTest::newRow("a note, medium") << "Buy milk" << false << "Buy milk" << false << 2;
        QTest::newRow("blank lines around")
            << "\n\n  Ship it\n\nthen rest  \n" << false << "Ship it\n\nthen rest" << false << 2;
    }
    void shown()
    {
        QFETCH(QString, note);
        QFETCH(bool, small);
        QFETCH(QString, text);
        QFETCH(bool, italic);
        QFETCH(int, lines);
        QTemporaryDir dir;
        SteppedClock clock;
        QuickNotes notes(clock, dir.filePath(QStringLiteral("Notes.json")));
        notes.set(note, QStringLiteral("work"));
        NoteFace face;
        face.setNotes(&notes);
        face.setModeID(QStringLiteral("work"));
        face.setModeName(QStringLiteral("Work"));
        face.setSmall(small);
        QCOMPARE(face.text(), text);
        QCOMPARE(face.italic(), italic);
        QCOMPARE(face.maximumLines(), lines);
        QCOMPARE(face.note(), note);
    }

    // Each mode's card shows its own note; the editor writes the card's mode's note, and the
    // title reads the mode's name then " note".
    void followsItsMode()
    {
        QTemporaryDir dir;
        SteppedClock clock;
        QuickNotes notes(clock, dir.filePath(QStringLiteral("Notes.json")));
        notes.set(QStringLiteral("Draft"), QStringLiteral("writing"));
        NoteFace face;
        face.setNotes(&notes);
        face.setModeID(QStringLiteral("mail"));
        QSignalSpy changed(&face, &NoteFace::changed);
        face.edit(QStringLiteral("Reply to Ada"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(notes.note(QStringLiteral("mail")), QStringLiteral("Reply to Ada"));
        QCOMPARE(notes.note(QStringLiteral("writing")), QStringLiteral("Draft"));
        face.setModeID(QStringLiteral("writing"));
        QCOMPARE(face.text(), QStringLiteral("Draft"));
        QCOMPARE(face.title(), QStringLiteral(" note"));
        face.setModeName(QStringLiteral("Writing"));
        QCOMPARE(face.title(), QStringLiteral("Writing note"));
    }
};

QTEST_GUILESS_MAIN(NoteFaceTest)
#include "NoteFaceTest.moc"
