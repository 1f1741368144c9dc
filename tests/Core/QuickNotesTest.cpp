#include "Pelorin/Core/Widgets/QuickNotes.h"
#include "Support/SteppedClock.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Notes over a file of a temporary folder, on the stepped clock.
struct Rig {
    QTemporaryDir dir;
    SteppedClock clock;
    QString path = dir.filePath(QStringLiteral("Pelorin/Notes.json"));

    std::unique_ptr<QuickNotes> open() { return std::make_unique<QuickNotes>(clock, path); }
    // Opened, once the file's notes have arrived.
    std::unique_ptr<QuickNotes> read()
    {
        auto notes = open();
        if (!QTest::qWaitFor([&] { return notes->loaded(); }))
            QTest::qFail("The notes never arrived", __FILE__, __LINE__);
        return notes;
    }
    void write(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QJsonObject saved() { return QJsonDocument::fromJson(readAll(path)).object(); }
    QStringList asides()
    {
        return QDir(QFileInfo(path).absolutePath())
            .entryList({QStringLiteral("Notes.json.unreadable-*")}, QDir::Files);
    }
};

} // namespace

class QuickNotesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A burst of edits is written once, a second after the last; the file holds every mode's
    // note as typed, blanks included, and an emptied note goes.
    void burstOfEditsWritesOnce()
    {
        Rig rig;
        auto notes = rig.read();
        QSignalSpy changed(notes.get(), &QuickNotes::notesChanged);
        notes->set(QStringLiteral("   "), QStringLiteral("writing"));
        notes->set(QStringLiteral("B"), QStringLiteral("mail"));
        rig.clock.advance(0.5);
        notes->set(QStringLiteral("Bu"), QStringLiteral("mail"));
        notes->set(QStringLiteral("Bu"), QStringLiteral("mail")); // the same text still tells
        QCOMPARE(changed.count(), 4);
        rig.clock.advance(0.9);
        notes->flush();
        QVERIFY(!QFileInfo::exists(rig.path));
        rig.clock.advance(0.1);
        notes->flush();
        QCOMPARE(rig.saved(), QJsonObject({{"writing", "   "}, {"mail", "Bu"}}));

        notes->set(QString(), QStringLiteral("writing"));
        notes->set(QString(), QStringLiteral("mail"));
        QCOMPARE(notes->note(QStringLiteral("mail")), QString());
        rig.clock.advance(1);
        notes->flush();
        QCOMPARE(readAll(rig.path), QByteArray("{}"));
    }

    // Notes come back in the next run, those of modes long gone included; an edit made just
    // before quitting is not lost.
    void notesSurviveARelaunch()
    {
        Rig rig;
        rig.write(R"({"gone":"old","work":"Ship it\n\n  today "})");
        {
            auto notes = rig.read();
            QVERIFY(!notes->unreadable());
            QCOMPARE(notes->note(QStringLiteral("work")), QStringLiteral("Ship it\n\n  today "));
            notes->set(QStringLiteral("Call Ada"), QStringLiteral("home"));
        } // quits within the second
        auto again = rig.read();
        QCOMPARE(again->notes().size(), 3);
        QCOMPARE(again->note(QStringLiteral("gone")), QStringLiteral("old"));
        QCOMPARE(again->note(QStringLiteral("home")), QStringLiteral("Call Ada"));
    }

    // The notes of every mode together never grow past what is read back: filled to the brim
    // with text of each kind (escaped in the file or not, one to four bytes a letter), the edit
    // that would pass it is refused and changes nothing, a shorter one is still taken, an emptied
    // note makes room, and everything written is read back at the next start.
    void notesStayWithinWhatIsReadBack_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::newRow("plain") << QStringLiteral("a");
        QTest::newRow("quote, escaped") << QStringLiteral("\"");
        QTest::newRow("control, escaped") << QString(QChar(0x01));
        QTest::newRow("two bytes") << QStringLiteral("é");
        QTest::newRow("three bytes") << QStringLiteral("中");
        QTest::newRow("a surrogate pair") << QStringLiteral("😀");
    }
    void notesStayWithinWhatIsReadBack()
    {
        QFETCH(QString, letter);
        Rig rig;
        const QString note = letter.repeated(64 * 1024 / letter.size());
        const auto mode = [](int n) { return QStringLiteral("mode-%1").arg(n); };
        int kept = 0;
        {
            auto notes = rig.read();
            while (kept < 1000 && notes->set(note, mode(kept)))
                ++kept;
            QVERIFY(kept > 0 && kept < 1000);
            QVERIFY(!notes->notes().contains(mode(kept)));
            QVERIFY(notes->set(letter, mode(kept)));
            // A note grown past the room left is refused and stays as it was.
            QVERIFY(!notes->set(note, mode(kept)));
            QCOMPARE(notes->note(mode(kept)), letter);
            QVERIFY(notes->set(QString(), mode(0)));
            QVERIFY(notes->set(note, mode(kept)));
        }
        QFile file(rig.path);
        QVERIFY(file.size() <= QuickNotes::largestFile);
        auto again = rig.read();
        QVERIFY(!again->unreadable());
        QCOMPARE(again->notes().size(), kept);
        QCOMPARE(again->note(mode(kept)), note);
        QVERIFY(!again->set(note, mode(0)));
    }

    // A file that is not an object of strings starts the notes empty, and is set aside, never
    // written over, at the first edit.
    void unreadableFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("an array") << QByteArray(R"(["a"])");
        QTest::newRow("a number value") << QByteArray(R"({"work":"a","mail":3})");
        QTest::newRow("not json") << QByteArray("{\"work\":");
        // Not read at all: reading and holding it would cost the dock more than a note is worth.
        QTest::newRow("past the largest file")
            << "{\"work\":\"" + QByteArray(QuickNotes::largestFile, 'a') + "\"}";
    }
    void unreadableFileIsSetAside()
    {
        QFETCH(QByteArray, content);
        Rig rig;
        rig.write(content);
        auto notes = rig.read();
        QVERIFY(notes->notes().isEmpty());
        QVERIFY(notes->unreadable());
        notes->flush();
        QCOMPARE(readAll(rig.path), content); // nothing written without an edit
        notes->set(QStringLiteral("New"), QStringLiteral("work"));
        rig.clock.advance(1);
        notes->flush();
        QCOMPARE(rig.saved(), QJsonObject({{"work", "New"}}));
        const QStringList asides = rig.asides();
        QCOMPARE(asides.size(), 1);
        QCOMPARE(readAll(QFileInfo(rig.path).absolutePath() + '/' + asides.first()), content);
    }

    // The file is read off the main thread: the constructor leaves the notes empty and unread,
    // and they arrive with a change told. Until then no note grows; an edit made stands for its
    // mode's note while the file's other notes are kept, and nothing is written before they have
    // arrived: a write due earlier is made on their arrival, and notes gone first wait for them.
    void editsBeforeTheReadKeepTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QByteArray>("written");
        const QByteArray two(R"({"gone":"old","work":"Ship it"})");
        QTest::newRow("written after the read")
            << two << "after" << QByteArray(R"({"gone":"old"})");
        QTest::newRow("due before the read") << two << "before" << QByteArray(R"({"gone":"old"})");
        QTest::newRow("gone before the read") << two << "gone" << QByteArray(R"({"gone":"old"})");
        QTest::newRow("no file, gone before the read")
            << QByteArray() << "gone" << QByteArray("{}");
        // Set aside as it was, never written over.
        QTest::newRow("unreadable, gone before the read")
            << QByteArray(R"(["a"])") << "gone" << QByteArray("{}");
    }
    void editsBeforeTheReadKeepTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, when);
        QFETCH(QByteArray, written);
        Rig rig;
        if (!content.isEmpty())
            rig.write(content);
        auto notes = rig.open();
        QSignalSpy changed(notes.get(), &QuickNotes::notesChanged);
        QVERIFY(!notes->loaded());
        QVERIFY(notes->notes().isEmpty());
        QVERIFY(!notes->set(QStringLiteral("New"), QStringLiteral("mail")));
        QVERIFY(notes->set(QString(), QStringLiteral("work")));
        if (when == QLatin1String("before")) {
            rig.clock.advance(QuickNotes::saveDelay);
            notes->flush();
            QCOMPARE(readAll(rig.path), content);
        }
        if (when == QLatin1String("gone")) {
            notes.reset();
        } else {
            QTRY_VERIFY(notes->loaded());
            QCOMPARE(changed.count(), 2);
            QCOMPARE(notes->note(QStringLiteral("work")), QString());
            QCOMPARE(notes->notes().size(), content.isEmpty() ? 0 : 1);
            QVERIFY(notes->takes(QStringLiteral("New"), QStringLiteral("mail")));
            rig.clock.advance(QuickNotes::saveDelay);
            notes->flush();
        }
        QCOMPARE(readAll(rig.path), written);
        const QStringList asides = rig.asides();
        QCOMPARE(asides.size(), content.startsWith('[') ? 1 : 0);
        if (!asides.isEmpty())
            QCOMPARE(readAll(QFileInfo(rig.path).absolutePath() + '/' + asides.first()), content);
    }
};

QTEST_GUILESS_MAIN(QuickNotesTest)
#include "QuickNotesTest.moc"
