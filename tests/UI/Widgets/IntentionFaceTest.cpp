#include "Pelorin/Core/Widgets/Intentions.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/UI/Widgets/Work/IntentionFace.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

Mode makeMode(const QString& id, const QString& name)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    return mode;
}

// The intentions of a temporary folder on the stepped clock (9:00 on 2 March 2026), and a face
// for the mode "Writing" drawn at the clock's time.
struct Rig {
    QTemporaryDir dir;
    SteppedClock clock;
    std::unique_ptr<Intentions> intentions =
        std::make_unique<Intentions>(clock, dir.filePath(QStringLiteral("Intentions.json")));
    IntentionFace face;

    Rig()
    {
        face.setIntentions(intentions.get());
        face.setModeID(QStringLiteral("writing"));
        face.setModeName(QStringLiteral("Writing"));
        face.setNow(clock.now());
    }
    // Finishes `count` intentions in another mode.
    void finishElsewhere(int count)
    {
        for (int i = 0; i < count; ++i) {
            intentions->set(QStringLiteral("Elsewhere %1").arg(i + 1), QStringLiteral("mail"));
            intentions->complete(makeMode(QStringLiteral("mail"), QStringLiteral("Mail")));
        }
    }
};

} // namespace

// What the intention card and popover show and what their buttons do to the intentions.
class IntentionFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The card's and popover's words, with and without an intention, with and without entries
    // done today, and the age of the intention on the large card.
    void words_data()
    {
        QTest::addColumn<int>("setMinutesAgo"); // -1: no intention
        QTest::addColumn<int>("doneElsewhere");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("setupAction");
        QTest::addColumn<QString>("eyebrow");
        QTest::addColumn<QString>("largeEyebrow");
        QTest::addColumn<QString>("mainTitle");

        const QString invitation = QStringLiteral("Set what you mean to finish in Writing");
        QTest::newRow("none, nothing done")
            << -1 << 0 << invitation << "Set one" << "Writing" << "Writing" << "Set";
        QTest::newRow("none, three done in other modes")
            << -1 << 3 << invitation << "3 done" << "Writing · 3 done today"
            << "Writing · 3 done today" << "Set";
        QTest::newRow("set 90 minutes ago") << 90 << 2 << "Finish chapter 3" << "2 done"
                                            << "Writing" << "Writing · since 1h" << "Update";
        QTest::newRow("set just now")
            << 0 << 0 << "Finish chapter 3" << "Set one" << "Writing" << "Writing · since now"
            << "Update";
    }
    void words()
    {
        QFETCH(int, setMinutesAgo);
        QFETCH(int, doneElsewhere);
        Rig rig;
        rig.finishElsewhere(doneElsewhere);
        if (setMinutesAgo >= 0) {
            rig.face.save(QStringLiteral("  Finish chapter 3\n"));
            rig.clock.advance(setMinutesAgo * 60.0 + 30);
            rig.face.setNow(rig.clock.now());
        }
        QCOMPARE(rig.face.hasIntention(), setMinutesAgo >= 0);
        QCOMPARE(rig.face.count(), doneElsewhere);
        QTEST(rig.face.help(), "help");
        QTEST(rig.face.setupAction(), "setupAction");
        QTEST(rig.face.eyebrow(), "eyebrow");
        QTEST(rig.face.largeEyebrow(), "largeEyebrow");
        QTEST(rig.face.mainTitle(), "mainTitle");
        QCOMPARE(rig.face.title(), QStringLiteral("Writing intention"));
        QCOMPARE(rig.face.placeholder(), QStringLiteral("The one thing to finish in Writing"));
    }

    // The popover's main button: only spaces and tabs count as blank, and the intention as it
    // stands is not saved again.
    void canSave_data()
    {
        QTest::addColumn<QString>("current"); // empty: none
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("spaces and tabs") << "" << " \t  " << false;
        QTest::newRow("text") << "" << "Ship it" << true;
        QTest::newRow("line breaks pass") << "" << "\n\n" << true;
        QTest::newRow("the same text") << "Ship it" << "Ship it" << false;
        QTest::newRow("a trailing blank") << "Ship it" << "Ship it " << true;
        QTest::newRow("another text") << "Ship it" << "Ship it today" << true;
        QTest::newRow("blank over an intention") << "Ship it" << "   " << false;
    }
    void canSave()
    {
        QFETCH(QString, current);
        QFETCH(QString, draft);
        Rig rig;
        if (!current.isEmpty())
            rig.face.save(current);
        QTEST(rig.face.canSave(draft), "enabled");
    }

    // Saving trims, restarts the age and a blank draft removes the intention; "Done" completes
    // at once; the list is today's entries of every mode, newest first.
    void saveTickOffAndList()
    {
        Rig rig;
        QSignalSpy changed(&rig.face, &IntentionFace::changed);
        rig.face.save(QStringLiteral("Ship it"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(rig.face.text(), QStringLiteral("Ship it"));
        rig.clock.advance(3 * 3600);
        rig.face.save(QStringLiteral("Ship it "));
        rig.face.setNow(rig.clock.now());
        QCOMPARE(rig.face.largeEyebrow(), QStringLiteral("Writing · since now"));

        rig.face.save(QStringLiteral("\n \n"));
        QVERIFY(!rig.face.hasIntention());

        rig.finishElsewhere(1);
        rig.face.save(QStringLiteral("Ship it"));
        rig.clock.advance(60);
        rig.face.tickOff();
        QVERIFY(!rig.face.hasIntention());
        QCOMPARE(rig.face.mainTitle(), QStringLiteral("Set"));
        QCOMPARE(rig.face.count(), 2);
        const QVariantList rows = rig.face.doneRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toMap().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Ship it"));
        QCOMPARE(rows.at(1).toMap().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Elsewhere 1"));
        QVERIFY(!rows.at(0).toMap().value(QStringLiteral("time")).toString().isEmpty());
        QCOMPARE(rig.intentions->doneToday().constLast().mode, QStringLiteral("Writing"));

        // "Done" without an intention changes nothing.
        rig.face.tickOff();
        QCOMPARE(rig.face.count(), 2);
    }

    // The list's times are hours and minutes in the locale's way, without the seconds that some
    // locales' short time (the C locale's) carries.
    void doneTimes_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("time");
        QTest::newRow("C") << QLocale::c() << "09:00";
        QTest::newRow("en_US, 12 hours") << QLocale(QLocale::English, QLocale::UnitedStates)
                                         << "9:00 AM";
    }
    void doneTimes()
    {
        QFETCH(QLocale, locale);
        const QLocale before;
        QLocale::setDefault(locale);
        Rig rig;
        rig.clock.advance(25);
        rig.face.save(QStringLiteral("Ship it"));
        rig.face.tickOff();
        const QVariantList rows = rig.face.doneRows();
        QLocale::setDefault(before);
        QCOMPARE(rows.size(), 1);
        QTEST(rows.at(0).toMap().value(QStringLiteral("time")).toString(), "time");
    }

    // The card's tick: struck through at once, a second press does nothing, and a moment later
    // the intention of the mode shown at the press is done, though the card moved on to another.
    void tickCompletesTheModeOfThePress()
    {
        Rig rig;
        rig.face.save(QStringLiteral("Ship it"));
        rig.intentions->set(QStringLiteral("Answer Ana"), QStringLiteral("mail"));

        QElapsedTimer elapsed;
        elapsed.start();
        rig.face.tick();
        QVERIFY(rig.face.ticked());
        rig.face.tick();
        rig.face.setModeID(QStringLiteral("mail"));
        rig.face.setModeName(QStringLiteral("Mail"));
        QVERIFY(rig.face.ticked());
        QCOMPARE(rig.face.count(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(!rig.face.ticked(), 3000);
        QVERIFY(elapsed.elapsed() >= IntentionFace::tickDelay - 50);
        QCOMPARE(rig.face.count(), 1);
        const Intentions::Done done = rig.intentions->doneToday().constFirst();
        QCOMPARE(done.text, QStringLiteral("Ship it"));
        QCOMPARE(done.mode, QStringLiteral("Writing"));
        QVERIFY(!rig.intentions->intention(QStringLiteral("writing")));
        // The other mode's intention is untouched.
        QCOMPARE(rig.face.text(), QStringLiteral("Answer Ana"));
    }

    // An intention cleared in the popover before the tick completes it: nothing is recorded and
    // the card is no longer ticked. A card gone before then leaves the completion to run.
    void tickAfterTheIntentionWentOrTheCardWent()
    {
        Rig rig;
        rig.face.save(QStringLiteral("Ship it"));
        rig.face.tick();
        rig.face.save(QString());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.face.ticked(), 3000);
        QCOMPARE(rig.face.count(), 0);

        rig.face.save(QStringLiteral("Ship it"));
        {
            IntentionFace gone;
            gone.setIntentions(rig.intentions.get());
            gone.setModeID(QStringLiteral("writing"));
            gone.setModeName(QStringLiteral("Writing"));
            gone.tick();
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.face.count(), 1, 3000);
    }
};

QTEST_GUILESS_MAIN(IntentionFaceTest)
#include "IntentionFaceTest.moc"
