/*
 * Checks that a focus session saves itself, ends on time, stops on request and comes back after a
 * restart, with time moved by hand through a SteppedClock. Rig builds the session on a store and a
 * clock that outlive it, so dropping the session and calling make() again plays a quit and
 * relaunch with the saved keys in place. Reports from onChange collect in one list, which is
 * compared as a whole, so an extra report fails a test just as a missing one does.
 */
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/SteppedClock.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QTest>

namespace {

const QString onKey = QStringLiteral("focusOn");
const QString endsAtKey = QStringLiteral("focusEndsAt");

struct Rig {
    Rig() { make(); }
    // The new session is complete before the assignment lets an old one go. A test that plays a
    // quit therefore resets the pointer first, or two sessions would share the store and the clock
    // for a moment.
    void make()
    {
        session = std::make_unique<FocusSession>(defaults, clock);
        // Set only after the constructor has returned, so a report made while restoring would not
        // reach the list.
        session->onChange = [this](bool on) { changes.append(on); };
    }
    QString stored(const QDateTime& date) const { return date.toUTC().toString(Qt::ISODateWithMs); }

    // The store and the clock come before the session built on them, because members are destroyed
    // in reverse order.
    Defaults defaults{QString()};
    SteppedClock clock;
    std::unique_ptr<FocusSession> session;
    QList<bool> changes;
};

} // namespace

class FocusSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsByItselfAtItsEnd();
    void aNewStartReplacesTheEnd_data();
    void aNewStartReplacesTheEnd();
    void stopsOnlyARunningSession();
    void restoresTheSavedSession_data();
    void restoresTheSavedSession();
    void restoresAnEndThatIsNoDateAsNoEnd_data();
    void restoresAnEndThatIsNoDateAsNoEnd();
    void restoresNothingOfAStoppedSession();
};

void FocusSessionTest::endsByItselfAtItsEnd()
{
    Rig rig;
    const QDateTime start = rig.clock.now();
    rig.session->start(1500);
    QVERIFY(rig.session->isOn());
    QCOMPARE(rig.session->endsAt(), start.addSecs(1500));
    QCOMPARE(rig.defaults.boolValue(onKey), true);
    QCOMPARE(rig.defaults.stringValue(endsAtKey), rig.stored(start.addSecs(1500)));

    // 1499.9 s leaves the session 0.1 s short of its end; the next 0.1 s completes 1500 and must
    // end it without stop().
    rig.clock.advance(1499.9);
    QVERIFY(rig.session->isOn());
    rig.clock.advance(0.1);
    QVERIFY(!rig.session->isOn());
    QCOMPARE(rig.session->endsAt(), std::nullopt);
    QCOMPARE(rig.changes, (QList<bool>{true, false}));
    QCOMPARE(rig.defaults.boolValue(onKey), false);
    QVERIFY(!rig.defaults.contains(endsAtKey));
    QCOMPARE(rig.clock.scheduledCount(), 0);
}

void FocusSessionTest::aNewStartReplacesTheEnd_data()
{
    QTest::addColumn<std::optional<double>>("length");
    QTest::newRow("1 hour") << std::optional<double>(3600);
    QTest::newRow("until I stop") << std::optional<double>();
}

void FocusSessionTest::aNewStartReplacesTheEnd()
{
    QFETCH(std::optional<double>, length);
    Rig rig;
    rig.session->start(1500);
    rig.clock.advance(600);
    const QDateTime restart = rig.clock.now();
    rig.session->start(length);
    // A restart reports true a second time, with no false in between.
    QCOMPARE(rig.changes, (QList<bool>{true, true}));
    QVERIFY(rig.session->isOn());
    QCOMPARE(rig.session->endsAt(),
             length ? std::optional<QDateTime>(restart.addSecs(qint64(*length))) : std::nullopt);
    QCOMPARE(rig.defaults.contains(endsAtKey), length.has_value());

    // 600 + 1000 = 1600 s since the first start, so a timer left over from it would have fired at
    // 1500.
    rig.clock.advance(1000); // past the first session's end
    QVERIFY(rig.session->isOn());
    if (length) {
        rig.clock.advance(*length - 1000);
        QVERIFY(!rig.session->isOn());
        QCOMPARE(rig.changes, (QList<bool>{true, true, false}));
    } else {
        QCOMPARE(rig.clock.scheduledCount(), 0);
    }
}

void FocusSessionTest::stopsOnlyARunningSession()
{
    Rig rig;
    rig.session->stop();
    QVERIFY(rig.changes.isEmpty());
    // Stopping an idle session must not even write the key as false.
    QVERIFY(!rig.defaults.contains(onKey));

    rig.session->start(1500);
    rig.session->stop();
    rig.session->stop();
    QCOMPARE(rig.changes, (QList<bool>{true, false}));
    QCOMPARE(rig.clock.scheduledCount(), 0);

    // A length of 0 starts a session that ends on the next turn.
    rig.session->start(0);
    QVERIFY(rig.session->isOn());
    rig.clock.advance(0);
    QVERIFY(!rig.session->isOn());
    QCOMPARE(rig.changes, (QList<bool>{true, false, true, false}));
}

void FocusSessionTest::restoresTheSavedSession_data()
{
    QTest::addColumn<double>("length");  // of the session started; 0: until stopped
    QTest::addColumn<double>("quitAfter");
    QTest::addColumn<double>("away");    // seconds Pelorin isn't running
    QTest::addColumn<bool>("restored");

    QTest::newRow("5 min into 25, back 10 min later") << 1500.0 << 300.0 << 600.0 << true;
    QTest::newRow("back after its end") << 1500.0 << 300.0 << 1300.0 << false;
    // 300 + 1200 = 1500 s: an end that falls exactly on the return counts as over.
    QTest::newRow("back exactly at its end") << 1500.0 << 300.0 << 1200.0 << false;
    QTest::newRow("until stopped, back a day later") << 0.0 << 60.0 << 86400.0 << true;
}

void FocusSessionTest::restoresTheSavedSession()
{
    QFETCH(double, length);
    QFETCH(double, quitAfter);
    QFETCH(double, away);
    QFETCH(bool, restored);

    Rig rig;
    // Here 0 stands for no length at all, unlike start(0), which ends on the next turn.
    rig.session->start(length > 0 ? std::optional<double>(length) : std::nullopt);
    const std::optional<QDateTime> endsAt = rig.session->endsAt();
    rig.clock.advance(quitAfter);
    // Destroyed without stop(), so the saved keys stay for the next make().
    rig.session.reset();
    rig.clock.advance(away);
    rig.changes.clear();

    rig.make();
    QCOMPARE(rig.session->isOn(), restored);
    QVERIFY(rig.changes.isEmpty());
    if (!restored) {
        QCOMPARE(rig.defaults.boolValue(onKey), false);
        QVERIFY(!rig.defaults.contains(endsAtKey));
        return;
    }
    QCOMPARE(rig.session->endsAt(), endsAt);
    if (endsAt) {
        // In the 25 minute row 900 s have passed and 600 remain: still on after 599, off one
        // second later.
        rig.clock.advance(rig.clock.now().secsTo(*endsAt) - 1);
        QVERIFY(rig.session->isOn());
        rig.clock.advance(1);
        QVERIFY(!rig.session->isOn());
        QCOMPARE(rig.changes, QList<bool>{false});
    }
}

void FocusSessionTest::restoresAnEndThatIsNoDateAsNoEnd_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::newRow("words") << QJsonValue(QStringLiteral("in a while"));
    QTest::newRow("empty text") << QJsonValue(QString());
    QTest::newRow("no such day") << QJsonValue(QStringLiteral("2026-02-31T10:00:00.000Z"));
    QTest::newRow("a number") << QJsonValue(1500);
    QTest::newRow("a dictionary") << QJsonValue(QJsonObject{{QStringLiteral("at"), 1}});
}

// The keys must be in the store before the session is constructed, so Rig, which builds one at
// once, doesn't fit. An unreadable end leaves the session on with no timer, as if started without
// a length.
void FocusSessionTest::restoresAnEndThatIsNoDateAsNoEnd()
{
    QFETCH(QJsonValue, stored);
    Defaults defaults{QString()};
    SteppedClock clock;
    defaults.setBool(onKey, true);
    defaults.setValue(endsAtKey, stored);
    FocusSession session(defaults, clock);
    QVERIFY(session.isOn());
    QCOMPARE(session.endsAt(), std::nullopt);
    QCOMPARE(clock.scheduledCount(), 0);
}

void FocusSessionTest::restoresNothingOfAStoppedSession()
{
    Rig rig;
    rig.session->start(1500);
    rig.clock.advance(60);
    rig.session->stop();
    rig.session.reset();
    rig.changes.clear();

    rig.make();
    QVERIFY(!rig.session->isOn());
    QCOMPARE(rig.session->endsAt(), std::nullopt);
    QCOMPARE(rig.clock.scheduledCount(), 0);
    // An hour goes well past the 1500 s of the stopped session, so a timer revived from it would
    // report here.
    rig.clock.advance(3600);
    QVERIFY(rig.changes.isEmpty());
}

QTEST_GUILESS_MAIN(FocusSessionTest)
#include "FocusSessionTest.moc"
