#include "Pelorin/Core/Widgets/QuickNotes.h"
#include "Pelorin/UI/Widgets/Core/NoteFace.h"

#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The note a user reported hanging the dock: "word " three million times, 15 MB.
QString hugeNote()
{
    return QStringLiteral("word ").repeated(3'000'000);
}

const QString tooLong = QStringLiteral("This note is too long to edit here. It is kept as it is.");

// A face on the notes of a fresh store, showing mode `modeID`, whose note is `note` when given.
struct Rig {
    explicit Rig(const QString& modeID = QStringLiteral("work"), const QString& note = {})
        : notes(clock, dir.filePath(QStringLiteral("Notes.json")))
    {
        QTRY_VERIFY(notes.loaded());
        if (!note.isNull())
            notes.set(note, modeID);
        face.setNotes(&notes);
        face.setModeID(modeID);
    }

    QTemporaryDir dir;
    SteppedClock clock;
    QuickNotes notes;
    NoteFace face;
};

} // namespace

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
        Rig rig(QStringLiteral("work"), note);
        NoteFace& face = rig.face;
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
        QTRY_VERIFY(notes.loaded());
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

    // The editor takes a note up to 64 KiB of UTF-8 and 2,000 lines; a longer one opens with
    // the notice in place of the editor and takes no edit.
    void editorBounds_data()
    {
        const int bytes = int(NoteFace::editableBytes);
        const int lines = NoteFace::editableLines;
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("editable");
        QTest::newRow("short") << "Buy milk\nCall Ada" << true;
        QTest::newRow("at the byte bound") << QString(bytes, u'a') << true;
        QTest::newRow("a byte past") << QString(bytes + 1, u'a') << false;
        // Letters of two bytes: half as many reach the bound.
        QTest::newRow("two-byte letters at the bound") << QString(bytes / 2, u'é') << true;
        QTest::newRow("two-byte letters, a byte past") << QString(bytes / 2, u'é') + u'a' << false;
        QTest::newRow("four-byte letters, a byte past")
            << QStringLiteral("😀").repeated(bytes / 4) + u'a' << false;
        QTest::newRow("at the line bound") << QString(lines - 1, u'\n') << true;
        QTest::newRow("a line past") << QString(lines, u'\n') << false;
        QTest::newRow("CR LF lines at the bound") << QStringLiteral("a\r\n").repeated(lines - 1)
                                                  << true;
        QTest::newRow("CR lines, a line past") << QString(lines, u'\r') << false;
        QTest::newRow("paragraph separators, a line past")
            << QString(lines, QChar::ParagraphSeparator) << false;
        // As a notes file written elsewhere may hold; one past the file's bound is never read.
        QTest::newRow("a megabyte") << QStringLiteral("word ").repeated(200'000) << false;
    }
    void editorBounds()
    {
        QFETCH(QString, note);
        QFETCH(bool, editable);
        Rig rig(QStringLiteral("work"), note);
        NoteFace& face = rig.face;
        QCOMPARE(face.editable(), editable);
        QCOMPARE(face.open(), editable ? note : QString());
        QCOMPARE(face.notice(), editable ? QString() : tooLong);
        if (!editable) {
            // What an editor left empty would send never stands for the note.
            QVERIFY(!face.edit(QStringLiteral("typed")));
            QVERIFY(!face.edit(QString()));
            QVERIFY(rig.notes.note(QStringLiteral("work")) == note);
        }
    }

    // A note too long for the editor stays whole on disk while the other notes are edited and
    // written; a notes file too large to read at all is not read: the popover says so once the
    // read is over, and the file is moved aside whole, not written over, once another note is
    // written.
    void tooLongNoteStaysWholeOnDisk_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("read");
        QTest::newRow("past the editor's bound") << QStringLiteral("word ").repeated(200'000)
                                                 << true;
        QTest::newRow("past the notes file's bound") << hugeNote() << false;
    }
    void tooLongNoteStaysWholeOnDisk()
    {
        QFETCH(QString, note);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Notes.json"));
        const QByteArray stored = QJsonDocument(QJsonObject{{"work", note}}).toJson();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(stored);
        }
        SteppedClock clock;
        QuickNotes notes(clock, path);
        NoteFace work;
        work.setNotes(&notes);
        work.setModeID(QStringLiteral("work"));
        // The file is read off the main thread: the face tells when its note arrives.
        QVERIFY(!work.loaded());
        QVERIFY(work.empty());
        QSignalSpy arrived(&work, &NoteFace::changed);
        QTRY_VERIFY(work.loaded());
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(work.editable(), !read);
        QCOMPARE(work.notice().startsWith(tooLong), read);
        QCOMPARE(work.notice().startsWith(QStringLiteral("The saved notes couldn't be opened")),
                 !read);
        if (read)
            QVERIFY(!work.edit(QString()));
        NoteFace mail;
        mail.setNotes(&notes);
        mail.setModeID(QStringLiteral("mail"));
        QVERIFY(mail.edit(QStringLiteral("Reply to Ada")));
        clock.advance(QuickNotes::saveDelay);
        notes.flush();
        const auto contents = [](const QString& name) {
            QFile file(name);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QJsonObject saved = QJsonDocument::fromJson(contents(path)).object();
        QCOMPARE(saved.value(QStringLiteral("mail")).toString(), QStringLiteral("Reply to Ada"));
        const QStringList asides =
            QDir(dir.path()).entryList({QStringLiteral("Notes.json.unreadable-*")}, QDir::Files);
        if (read) {
            QVERIFY(saved.value(QStringLiteral("work")).toString() == note);
            QVERIFY(asides.isEmpty());
        } else {
            QCOMPARE(saved.size(), 1);
            QCOMPARE(asides.size(), 1);
            QVERIFY(contents(dir.filePath(asides.first())) == stored);
        }
    }

    // Once the notes of every mode fill their file, an edit or a paste that would grow this
    // mode's note is refused with its own notice, and one that shortens it is kept.
    void fullNotesRefuseGrowing()
    {
        Rig rig;
        const QString full = QStringLiteral("a").repeated(NoteFace::editableBytes);
        int others = 0;
        while (others < 1000 && rig.notes.set(full, QStringLiteral("other-%1").arg(others)))
            ++others;
        QVERIFY(others < 1000);
        QString room;
        while (rig.notes.takes(room + QStringLiteral("b"), QStringLiteral("work")))
            room += QStringLiteral("b");
        QVERIFY(rig.face.edit(room));
        QVERIFY(!rig.face.edit(room + QStringLiteral("c")));
        QVERIFY(rig.face.notice().startsWith(
            QStringLiteral("The notes of all modes together hold up to 4 MB")));
        QCOMPARE(rig.face.note(), room);
        QVERIFY(!rig.face.mayInsert(u"c", 0, 0));
        QVERIFY(rig.face.mayInsert(u"c", 0, 1));
        QVERIFY(rig.face.edit(room.chopped(1)));
        QCOMPARE(rig.face.notice(), QString());
    }

    // The editor breaks lines anywhere once a word passes 1,000 letters (breaking a long word
    // at words takes time growing with the square of its length), and already as a paste that
    // brings one is let through.
    void longWordsWrapAnywhere()
    {
        Rig rig;
        NoteFace& face = rig.face;
        const QString word(NoteFace::longestWord, u'a');
        QVERIFY(face.edit(word + u' ' + word));
        QVERIFY(!face.wrapsAnywhere());
        QVERIFY(face.mayInsert(QStringLiteral("b"), 0, 0));
        QVERIFY(face.wrapsAnywhere());
        QVERIFY(face.edit(u'b' + word + u' ' + word));
        QVERIFY(face.wrapsAnywhere());
        QVERIFY(face.edit(QStringLiteral("b\n") + word));
        QVERIFY(!face.wrapsAnywhere());
    }

    // An insertion (a paste or typing) that would take the note past a bound is refused: the
    // note stays as it was and the notice tells why, until an edit is kept.
    void insertionPastTheBound_data()
    {
        const int bytes = int(NoteFace::editableBytes);
        const int lines = NoteFace::editableLines;
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<bool>("kept");
        QTest::newRow("under") << "Buy " << "milk" << 4 << 4 << true;
        QTest::newRow("up to the byte bound") << QString(bytes - 1, u'a') << "b" << 0 << 0 << true;
        QTest::newRow("a byte past") << QString(bytes - 1, u'a') << "bc" << 0 << 0 << false;
        QTest::newRow("over a selection, at the bound")
            << QString(bytes, u'a') << QString(10, u'b') << 100 << 110 << true;
        QTest::newRow("up to the line bound") << QString(lines - 2, u'\n') << "\n" << 0 << 0 << true;
        QTest::newRow("a line past") << QString(lines - 2, u'\n') << "x\ny\n" << 5 << 5 << false;
        QTest::newRow("huge paste into no note") << "" << hugeNote() << 0 << 0 << false;
    }
    void insertionPastTheBound()
    {
        QFETCH(QString, note);
        QFETCH(QString, inserted);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(bool, kept);
        Rig rig(QStringLiteral("work"), note);
        NoteFace& face = rig.face;
        QVERIFY(face.editable());

        // Asked before a paste, then as the editor's edit.
        QCOMPARE(face.mayInsert(inserted, selectionStart, selectionEnd), kept);
        QCOMPARE(face.notice().isEmpty(), kept);
        const QString edited = QString(note).replace(selectionStart, selectionEnd - selectionStart,
                                                     inserted);
        QCOMPARE(face.edit(edited), kept);
        QVERIFY(rig.notes.note(QStringLiteral("work")) == (kept ? edited : note));
        if (!kept) {
            QVERIFY(face.notice().startsWith(QStringLiteral("A note here holds up to 64 KB")));
            // The next edit kept clears the notice, as does the popover opening again.
            QVERIFY(face.edit(QStringLiteral("Short")));
            QCOMPARE(face.notice(), QString());
            QVERIFY(!face.mayInsert(hugeNote(), 0, 0));
            QVERIFY(!face.notice().isEmpty());
            QCOMPARE(face.open(), QStringLiteral("Short"));
            QCOMPARE(face.notice(), QString());
        }
    }
};

QTEST_GUILESS_MAIN(NoteFaceTest)
#include "NoteFaceTest.moc"
