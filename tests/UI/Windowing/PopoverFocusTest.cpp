/*
 * Checks PopoverFocus against a fake list of running apps and a clock stepped by hand, so that
 * delays pass without waiting. The rig stands in for the popovers: it holds the open count and the
 * titled flag that PopoverFocus asks for through two callbacks, and moves apps to the front
 * itself. A test opens and closes through the rig, advances the clock, then reads which pids were
 * asked to activate.
 */
#include "Pelorin/UI/Windowing/PopoverFocus.h"

#include "Support/FakeRunningApps.h"
#include "Support/SteppedClock.h"

#include <QTest>

namespace {

RunningApps::App app(qint32 pid, const QString& id)
{
    RunningApps::App made;
    made.pid = pid;
    made.bundleID = id;
    return made;
}

// Its pid must match the one given to setCurrentProcess in the rig.
const RunningApps::App self = app(1, QString());
const RunningApps::App editor = app(20, QStringLiteral("editor"));
const RunningApps::App browser = app(30, QStringLiteral("browser"));

struct Rig {
    Rig()
    {
        apps.setCurrentProcess(1);
        apps.setApps({self, editor, browser});
        apps.bringToFront(editor);
        apps.clearRequests();
        // Both callbacks capture this and read the members at the time of the call, so a Rig must
        // not be copied or moved.
        focus.popoverOpen = [this] { return openPopovers > 0; };
        focus.titledWindowOpen = [this] { return titled; };
    }

    // A popover opens: the app in front is remembered, then Pelorin takes the focus.
    void open()
    {
        // The order matters: activate has to run while the other app is still in front, or there
        // would be nothing to remember.
        ++openPopovers;
        focus.activate();
        apps.bringToFront(self);
        apps.clearRequests();
    }
    void close()
    {
        // Lowered first, so that the callback already leaves this popover out when restoreFocus
        // runs.
        --openPopovers;
        focus.restoreFocus();
    }
    // Keeps order and repeats, so comparing with a list of one pid also proves that the app was
    // activated just once.
    QList<qint32> activated() const
    {
        QList<qint32> pids;
        for (const FakeRunningApps::Request& request : apps.requests()) {
            if (request.action == QLatin1String("activate"))
                pids.append(request.pid);
        }
        return pids;
    }

    // Declared before focus, which is constructed from both and destroyed before them.
    FakeRunningApps apps;
    SteppedClock clock;
    PopoverFocus focus{apps, clock};
    int openPopovers = 0;
    bool titled = false;
};

} // namespace

// Handing the focus back after a card's details popover: to the app that was in front, only
// once the last popover has closed, and not past a titled window of Pelorin's own.
class PopoverFocusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handsBackAfterTheDelay()
    {
        Rig rig;
        rig.open();
        QCOMPARE(rig.focus.previousApp(), std::optional(editor));
        rig.close();
        // The steps add up to 0.16, so the delay must end after 0.1 and by 0.16.
        rig.clock.advance(0.1);
        QVERIFY(rig.activated().isEmpty());
        rig.clock.advance(0.06);
        QCOMPARE(rig.activated(), QList<qint32>{editor.pid});
        QVERIFY(!rig.focus.previousApp());
    }

    void switchingPopoversHandsBackOnceAfterTheLast()
    {
        Rig rig;
        rig.open();
        rig.close();
        rig.open(); // straight to another card's popover: Pelorin is in front, the slot stays
        QCOMPARE(rig.focus.previousApp(), std::optional(editor));
        // Long enough for the first close's delay to run out while the count is back at 1, which
        // must stop the hand-back.
        rig.clock.advance(0.2);
        QVERIFY(rig.activated().isEmpty());
        rig.close();
        rig.clock.advance(0.2);
        QCOMPARE(rig.activated(), QList<qint32>{editor.pid});
    }

    void nothingToHandBack_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("titled window open") << "titled";
        QTest::newRow("another app took the front") << "front";
        QTest::newRow("the app quit") << "quit";
        QTest::newRow("Pelorin was already in front") << "self";
    }
    void nothingToHandBack()
    {
        QFETCH(QString, why);
        Rig rig;
        // This case has to be set before opening; the others change things between opening and
        // closing, once the editor is remembered.
        if (why == QLatin1String("self"))
            rig.apps.bringToFront(self);
        rig.open();
        if (why == QLatin1String("titled"))
            rig.titled = true;
        if (why == QLatin1String("front"))
            rig.apps.bringToFront(browser);
        if (why == QLatin1String("quit"))
            rig.apps.setApps({self, browser});
        rig.apps.clearRequests();
        rig.close();
        rig.clock.advance(0.2);
        QVERIFY(rig.activated().isEmpty());
        // The slot is emptied all the same: a later popover hands back nothing stale.
        QVERIFY(!rig.focus.previousApp());
    }

    void desktopRestsAfterTheLastPopover()
    {
        struct Place : CardPlace {
            const DockParts& parts() const override { qFatal("not used"); }
            void liftDesktop() override { log.append(QStringLiteral("lift")); }
            void restDesktop() override { log.append(QStringLiteral("rest")); }
            QStringList log;
        } place;
        // Declared after place, so that focus is gone before the place it was given.
        Rig rig;
        rig.focus.liftDesktop(place);
        rig.open();
        rig.close();
        rig.open();
        rig.clock.advance(0.2);
        // The first close's delay has passed, but with one popover open the desktop stays lifted.
        QCOMPARE(place.log, QStringList{"lift"});
        rig.close();
        rig.clock.advance(0.2);
        QCOMPARE(place.log, (QStringList{"lift", "rest"}));
    }
};

QTEST_GUILESS_MAIN(PopoverFocusTest)
#include "PopoverFocusTest.moc"
