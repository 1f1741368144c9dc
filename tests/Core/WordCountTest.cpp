/*
 * Drives WordCount through two test doubles, one for the text that has the focus and one for the
 * running apps, so that each step happens when a test asks for it. The counting functions and
 * readingOf need no instance and are checked against tables. The other tests build a fresh Rig,
 * move the focus or the front app, then call settle() before they look at the reading. That call
 * matters because the fake holds reads until it is told to answer, and the counting ends later on
 * a worker. Checks made without settle() show what has to happen at once.
 */
#include "Pelorin/Core/Widgets/WordCount.h"

#include "Support/FakeFocusedText.h"
#include "Support/FakeRunningApps.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

using Content = FocusedText::Content;

namespace {

constexpr qint32 writerPid = 40;
constexpr qint32 otherPid = 41;
constexpr qint32 selfPid = 1;

} // namespace

// The counting rules, and when the word count reads, keeps and drops what the user is writing.
class WordCountTest : public QObject {
    Q_OBJECT

    // An active word count over the doubles, with the writer's app at the front.
    struct Rig {
        // Members are built in the order they are declared and destroyed in reverse. Both doubles
        // stand before count, whose constructor takes them, so they exist before it and outlive
        // it.
        FakeFocusedText text;
        FakeRunningApps apps;
        WordCount count{text, apps};
        // Collects what onRead hands over, repeats included: the same text read twice gives two
        // entries here but a single readingChanged.
        QList<WordCount::Reading> told;

        Rig()
        {
            apps.setCurrentProcess(selfPid);
            apps.launch(makeRunningApp(writerPid, QStringLiteral("mousepad"), QStringLiteral("Mousepad")));
            apps.launch(
                makeRunningApp(otherPid, QStringLiteral("viewer"), QStringLiteral("Viewer")));
            apps.launch(makeRunningApp(selfPid, QStringLiteral("pelorin"), QStringLiteral("Pelorin")));
            // The writer's app is launched first so that first() picks it.
            apps.bringToFront(apps.runningApplications().first());
            count.onRead = [this](const WordCount::Reading& reading) { told.append(reading); };
        }

        // Answers the reads under way, and those they lead to, until every count is in. The
        // counting runs on a worker, so this waits on the count itself rather than on a time.
        void settle()
        {
            // Only a ceiling for a slow machine; the loop normally leaves as soon as nothing is
            // pending.
            QDeadlineTimer deadline(10'000);
            do {
                text.answer();
                QTest::qWait(5);
                // Both conditions are needed: an answered read leaves pending() at 0 while its
                // text is still being counted, and a finished count may start another read, which
                // the next round answers.
                if (text.pending() == 0 && !count.isReading())
                    return;
            } while (!deadline.hasExpired());
            // QFAIL records the failure and returns from settle() alone, so the calling test
            // carries on with its next line.
            QFAIL("the reads didn't settle");
        }
        // Goes through the listed apps by process id; an id that isn't running leaves the front
        // app as it was.
        void front(qint32 pid)
        {
            for (const RunningApps::App& app : apps.runningApplications()) {
                if (app.pid == pid)
                    apps.bringToFront(app);
            }
        }
    };

private Q_SLOTS:
    // Qt Test calls this first and then runs countsWords once for each row. Column names and types
    // must match the QFETCH lines there.
    void countsWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("words");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blanks and punctuation only") << QStringLiteral("  ,.;!? —\n\t") << 0;
        QTest::newRow("punctuation between words") << QStringLiteral("Hello, world! (again)") << 3;
        // The marks inside a word don't split it: don't, pay, 3.50 and now make 4.
        QTest::newRow("apostrophe and decimal stay one word") << QStringLiteral("don't pay 3.50 now") << 4;
        QTest::newRow("hyphen splits") << QStringLiteral("well-known") << 2;
        QTest::newRow("line breaks") << QStringLiteral("one\ntwo\r\nthree") << 3;
        QTest::newRow("accents") << QStringLiteral("café naïve") << 2;
        QTest::newRow("each ideograph a word") << QStringLiteral("日本語") << 3;
        // Two ideographs count one each and Qt is the third word, though no space parts the first
        // two.
        QTest::newRow("ideographs beside latin") << QStringLiteral("我爱 Qt") << 3;
        QTest::newRow("katakana run is one word") << QStringLiteral("カタカナ") << 1;
        QTest::newRow("emoji are not words") << QStringLiteral("👍 🎉 👨‍👩‍👧") << 0;
        QTest::newRow("emoji between words") << QStringLiteral("go👍team") << 2;
    }
    void countsWords()
    {
        QFETCH(QString, text);
        QFETCH(int, words);
        QCOMPARE(WordCount::countWords(text), words);
    }

    // Characters are what a reader sees as one, not UTF-16 units: the letter e with a combining
    // accent is two units but counts 1.
    void countsCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("characters");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("plain") << QStringLiteral("abc d") << 5;
        QTest::newRow("combining accent") << QStringLiteral("e\u0301") << 1;
        // The line break pair is one character, so a, the break and b make 3.
        QTest::newRow("carriage return and line feed") << QStringLiteral("a\r\nb") << 3;
        QTest::newRow("family emoji") << QStringLiteral("👨‍👩‍👧") << 1;
        QTest::newRow("flag") << QStringLiteral("🇩🇪") << 1;
        QTest::newRow("skin tone") << QStringLiteral("👍🏽!") << 2;
        QTest::newRow("ideographs") << QStringLiteral("日本語") << 3;
    }
    void countsCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, characters);
        QCOMPARE(WordCount::countCharacters(text), characters);
    }

    void readsATextArea_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("selection");
        // -1: not counted at all.
        QTest::addColumn<int>("words");
        QTest::addColumn<std::optional<int>>("selectedWords");
        const QString two = QStringLiteral("two words");
        // An empty text area still gives a reading, with 0 words; that differs from no reading at
        // all.
        QTest::newRow("empty area") << QString() << std::optional<QString>() << 0 << std::optional<int>();
        QTest::newRow("two words selected")
            << two << std::optional<QString>(two) << 2 << std::optional<int>(2);
        // A selection is reported from two words on. With one word or an empty selection
        // selectedWords stays unset, while the count of the whole text is still 2.
        QTest::newRow("one word selected")
            << two << std::optional<QString>(QStringLiteral("two")) << 2 << std::optional<int>();
        QTest::newRow("empty selection") << two << std::optional<QString>(QString()) << 2 << std::optional<int>();
        QTest::newRow("two ideographs selected")
            << QStringLiteral("日本") << std::optional<QString>(QStringLiteral("日本")) << 2 << std::optional<int>(2);
        // The limit is inclusive. The text is one unbroken run of letters, hence 1 word; a single
        // letter more and there is no reading.
        QTest::newRow("at the limit") << QString(WordCount::limit, u'a') << std::optional<QString>() << 1
                                      << std::optional<int>();
        QTest::newRow("one over the limit")
            << QString(WordCount::limit + 1, u'a') << std::optional<QString>() << -1 << std::optional<int>();
    }
    void readsATextArea()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, selection);
        QFETCH(int, words);
        QFETCH(std::optional<int>, selectedWords);
        const std::optional<WordCount::Reading> reading =
            WordCount::readingOf(QStringLiteral("Mousepad"), Content{text, selection});
        // Only the row with -1 expects no reading. The return below then keeps the later checks
        // from dereferencing an empty optional.
        QCOMPARE(reading.has_value(), words >= 0);
        if (!reading)
            return;
        QCOMPARE(reading->appName, QStringLiteral("Mousepad"));
        QCOMPARE(reading->words, words);
        QCOMPARE(reading->characters, WordCount::countCharacters(text));
        QCOMPARE(reading->selectedWords, selectedWords);
    }

    void readsOnlyWhileActive()
    {
        Rig rig;
        // Watching is switched on by hand while the count is inactive, and still no read may
        // follow the focus.
        rig.text.watching = true;
        rig.text.focus(writerPid, Content{QStringLiteral("not yet"), {}});
        QCOMPARE(rig.text.reads, 0);

        QSignalSpy changed(&rig.count, &WordCount::readingChanged);
        rig.count.setIsActive(true);
        QVERIFY(rig.text.watching);
        QCOMPARE(rig.text.lastLimit, WordCount::limit);
        rig.settle();
        QCOMPARE(rig.count.reading()->appName, QStringLiteral("Mousepad"));
        QCOMPARE(rig.count.reading()->words, 2);
        QCOMPARE(changed.count(), 1);

        // The same text again: told, but nothing changed.
        rig.text.focus(writerPid, Content{QStringLiteral("not yet"), {}});
        rig.settle();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.told.size(), 2);

        // Typing during a read: one more read once it is over, with the last text.
        rig.text.focus(writerPid, Content{QStringLiteral("a"), {}});
        rig.text.focus(writerPid, Content{QStringLiteral("a b c"), {}});
        rig.text.focus(writerPid, Content{QStringLiteral("a b c d"), {}});
        rig.settle();
        QCOMPARE(rig.count.reading()->words, 4);
        // At most one read for the activation, one for the repeated text, one for "a" and one
        // follow-up. The two changes made during the read share that follow-up, which sees the
        // last text and its 4 words.
        QVERIFY(rig.text.reads <= 4);

        // Off: the reading goes at once, and a read under way is dropped.
        rig.text.focus(writerPid, Content{QStringLiteral("late text here"), {}});
        rig.count.setIsActive(false);
        QVERIFY(!rig.text.watching);
        // Checked before settle(), so the reading must go within the call; the check after
        // settle() shows that the late answer doesn't bring it back.
        QVERIFY(!rig.count.reading());
        rig.settle();
        QVERIFY(!rig.count.reading());
    }

    void keepsOrDrops_data()
    {
        QTest::addColumn<qint32>("front");
        QTest::addColumn<bool>("kept");
        QTest::newRow("focus left the text area in the same app") << writerPid << true;
        QTest::newRow("another app without a text area") << otherPid << false;
        QTest::newRow("Pelorin itself") << selfPid << true;
    }
    void keepsOrDrops()
    {
        QFETCH(qint32, front);
        QFETCH(bool, kept);
        Rig rig;
        rig.text.focus(writerPid, Content{QStringLiteral("draft text"), {}});
        rig.count.setIsActive(true);
        rig.settle();
        QVERIFY(rig.count.reading());

        // The writer's app no longer has a text area in focus; which app is then at the front
        // decides whether the old reading stays.
        rig.text.focus(writerPid, std::nullopt);
        rig.front(front);
        rig.settle();
        QCOMPARE(rig.count.reading().has_value(), kept);
        // Neither keeping nor dropping goes through onRead: the one entry is the first reading.
        QCOMPARE(rig.told.size(), 1);
    }

    // An app at the front that shows nothing to assistive tools is named, so the details can say
    // why nothing is counted; an app that can be read, or turning the count off, clears it.
    void namesTheAppItCantRead()
    {
        Rig rig;
        rig.text.hidden.insert(otherPid);
        rig.text.focus(writerPid, Content{QStringLiteral("draft text"), {}});
        rig.count.setIsActive(true);
        rig.settle();
        QSignalSpy named(&rig.count, &WordCount::unreadableAppChanged);

        rig.front(otherPid);
        rig.settle();
        QCOMPARE(rig.count.unreadableApp(), QStringLiteral("Viewer"));
        QVERIFY(!rig.count.reading());
        // Pelorin at the front (its details open) keeps it.
        rig.front(selfPid);
        rig.settle();
        QCOMPARE(rig.count.unreadableApp(), QStringLiteral("Viewer"));

        rig.front(writerPid);
        rig.settle();
        QVERIFY(rig.count.unreadableApp().isEmpty());
        QCOMPARE(rig.count.reading()->words, 2);

        rig.front(otherPid);
        rig.settle();
        // Viewer named, cleared by the writer's app, and named again make 3. The step with Pelorin
        // at the front adds none, and the spy was set up after the first reading.
        QCOMPARE(named.count(), 3);
        rig.count.setIsActive(false);
        QVERIFY(rig.count.unreadableApp().isEmpty());
    }

    void noAccessibilityBus()
    {
        Rig rig;
        rig.text.focus(writerPid, Content{QStringLiteral("draft text"), {}});
        rig.count.setIsActive(true);
        rig.settle();
        QSignalSpy trusted(&rig.count, &WordCount::isTrustedChanged);

        rig.text.setAvailable(false);
        QVERIFY(!rig.count.isTrusted());
        QCOMPARE(trusted.count(), 1);
        // Taken after the bus is gone, so any read the new text caused would show as a difference.
        const int reads = rig.text.reads;
        rig.text.focus(writerPid, Content{QStringLiteral("more draft text"), {}});
        rig.settle();
        QCOMPARE(rig.text.reads, reads);
        // The old reading of "draft text" outlasts the loss of the bus. Once it is back the
        // current text is read without a new focus change, giving 3 words.
        QCOMPARE(rig.count.reading()->words, 2);

        rig.text.setAvailable(true);
        rig.settle();
        QVERIFY(rig.count.isTrusted());
        QCOMPARE(rig.count.reading()->words, 3);
    }
};

// Needs no display: this main creates a QCoreApplication, whose event loop is enough for the
// waiting in settle().
QTEST_GUILESS_MAIN(WordCountTest)
#include "WordCountTest.moc"
