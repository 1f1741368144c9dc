/*
 * Checks how HotKeys binds shortcuts to actions, with a fake grabber standing in for the system's
 * global keys. A test registers shortcuts on HotKeys, which asks the grabber for each one under a
 * numeric id; the test then plays a press on the grabber and looks at which action ran. Refusals
 * are staged on the grabber beforehand and read back through the list of taken names and its
 * change signal. Both objects are built anew for each test, so ids start from 1 again.
 */
#include "Pelorin/Core/HotKeys.h"
#include "Support/FakeGlobalKeyGrabber.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int option = Shortcut::optionKey;
constexpr int digit1 = '1';
constexpr int digit2 = '2';

// The keysym doubles as the character shown, which holds for digits: '1' gives the name "1",
// listed as "Alt+1" when refused.
Shortcut optionDigit(int keysym)
{
    return Shortcut{keysym, option, QString(QChar(keysym))};
}

} // namespace

class HotKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void eachPressRunsItsActionOnce();
    void refusedCombinationsAreListedUntilUnregisterAll();
    void aDuplicateIsRefusedAndTheFirstKeepsItsAction();
    void unregisterAllFreesTheKeysAndForgetsTheActions();
    void idsCountOnAcrossUnregisterAll();
    void valuesNoKeyEventMakesAreRefused();
    void withoutSystemWideKeysNothingIsBoundOrTaken();
    void anActionMayUnregisterEverything();
    void destroyingReleasesTheKeys();

private:
    // Declared before m_hotKeys, so it is destroyed after the object built on a reference to it.
    std::unique_ptr<FakeGlobalKeyGrabber> m_grabber;
    std::unique_ptr<HotKeys> m_hotKeys;
};

// Qt Test calls this before each test function.
void HotKeysTest::init()
{
    // The old HotKeys goes first, while the grabber it was built on still exists; replacing the
    // grabber first would turn that order round.
    m_hotKeys.reset();
    m_grabber = std::make_unique<FakeGlobalKeyGrabber>();
    m_hotKeys = std::make_unique<HotKeys>(*m_grabber);
}

void HotKeysTest::eachPressRunsItsActionOnce()
{
    int first = 0;
    int second = 0;
    m_hotKeys->registerShortcut(optionDigit(digit1), [&] { ++first; });
    m_hotKeys->registerShortcut(optionDigit(digit2), [&] { ++second; });
    QCOMPARE(m_grabber->held().size(), 2);

    QVERIFY(m_grabber->press(digit1, option));
    QCOMPARE(first, 1);
    QCOMPARE(second, 0);
    QVERIFY(m_grabber->press(digit1, option));
    QVERIFY(m_grabber->press(digit2, option));
    QCOMPARE(first, 2);
    QCOMPARE(second, 1);
    QVERIFY(m_hotKeys->taken().isEmpty());
}

void HotKeysTest::refusedCombinationsAreListedUntilUnregisterAll()
{
    QSignalSpy changes(m_hotKeys.get(), &HotKeys::takenChanged);
    m_grabber->holdElsewhere(digit1, option);
    m_grabber->holdElsewhere(0xffc2, Shortcut::controlKey | Shortcut::cmdKey);
    int runs = 0;
    m_hotKeys->registerShortcut(optionDigit(digit1), [&] { ++runs; });
    m_hotKeys->registerShortcut(Shortcut{0xffc2, Shortcut::controlKey | Shortcut::cmdKey, "F5"},
                                [&] { ++runs; });
    m_hotKeys->registerShortcut(optionDigit(digit1), [&] { ++runs; });
    m_hotKeys->registerShortcut(optionDigit(digit2), [&] { ++runs; });

    // Three refusals give two names and two signals: the second try at Alt+1 adds nothing to the
    // list.
    QCOMPARE(m_hotKeys->taken(), (QStringList{"Alt+1", "Super+Ctrl+F5"}));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(m_hotKeys->property("taken").toStringList(), m_hotKeys->taken());
    QCOMPARE(m_grabber->held().size(), 1);
    QVERIFY(!m_grabber->press(digit1, option));
    QCOMPARE(runs, 0);

    m_hotKeys->unregisterAll();
    QVERIFY(m_hotKeys->taken().isEmpty());
    // Emptying the list is the third change; the next call finds it empty already and stays
    // silent.
    QCOMPARE(changes.count(), 3);
    m_hotKeys->unregisterAll();
    QCOMPARE(changes.count(), 3);
}

void HotKeysTest::aDuplicateIsRefusedAndTheFirstKeepsItsAction()
{
    int first = 0;
    int second = 0;
    m_hotKeys->registerShortcut(optionDigit(digit1), [&] { ++first; });
    m_hotKeys->registerShortcut(optionDigit(digit1), [&] { ++second; });

    // A combination this same object already holds counts as taken too, not just one held
    // elsewhere.
    QCOMPARE(m_hotKeys->taken(), QStringList{"Alt+1"});
    QVERIFY(m_grabber->press(digit1, option));
    QCOMPARE(first, 1);
    QCOMPARE(second, 0);
    // The refused registration's id is held by nothing, so a press reported for it runs nothing.
    m_grabber->reportPress(2);
    QCOMPARE(second, 0);
}

void HotKeysTest::unregisterAllFreesTheKeysAndForgetsTheActions()
{
    int before = 0;
    m_hotKeys->registerShortcut(optionDigit(digit1), [&] { ++before; });
    m_hotKeys->registerShortcut(optionDigit(digit2), [&] { ++before; });
    m_hotKeys->unregisterAll();

    QVERIFY(m_grabber->held().isEmpty());
    QVERIFY(!m_grabber->press(digit1, option));
    m_grabber->reportPress(1); // read just before the release
    QCOMPARE(before, 0);

    int after = 0;
    // This registration gets a fresh id, so a late report for id 1 could not reach the new action.
    m_hotKeys->registerShortcut(optionDigit(digit1), [&] { ++after; });
    QVERIFY(m_hotKeys->taken().isEmpty());
    QVERIFY(m_grabber->press(digit1, option));
    QCOMPARE(after, 1);
    QCOMPARE(before, 0);
}

void HotKeysTest::idsCountOnAcrossUnregisterAll()
{
    m_grabber->holdElsewhere(digit2, option);
    m_hotKeys->registerShortcut(optionDigit(digit1), {});
    m_hotKeys->registerShortcut(optionDigit(digit2), {}); // refused, uses up id 2
    m_hotKeys->unregisterAll();
    m_hotKeys->registerShortcut(optionDigit(digit1), {});
    m_hotKeys->unregisterAll();
    m_hotKeys->registerShortcut(optionDigit(digit1), {});

    // Ids are not reused, even after a refusal or a release: 1 is held, 2 refused, 3 released and
    // 4 still held.
    QCOMPARE(m_grabber->requestedIDs(), (QList<quint32>{1, 2, 3, 4}));
    QCOMPARE(m_grabber->held().keys(), QList<quint32>{4});
    QVERIFY(m_grabber->press(digit1, option)); // an empty action is nothing to run
}

void HotKeysTest::valuesNoKeyEventMakesAreRefused()
{
    m_hotKeys->registerShortcut(Shortcut{-5, option, "X"}, {});
    m_hotKeys->registerShortcut(Shortcut{'y', -1, "Y"}, {});
    // Negative values are turned down before the grabber is asked, yet they are listed as taken
    // and use up ids 1 and 2, so the next request carries 3.
    QVERIFY(m_grabber->requestedIDs().isEmpty());
    QCOMPARE(m_hotKeys->taken().size(), 2);
    QVERIFY(m_hotKeys->taken().contains("Alt+X"));

    m_hotKeys->registerShortcut(optionDigit(digit1), {});
    QCOMPARE(m_grabber->requestedIDs(), QList<quint32>{3});
}

void HotKeysTest::withoutSystemWideKeysNothingIsBoundOrTaken()
{
    // Switched off after HotKeys was built, so availability has to be respected at registration,
    // not just at construction.
    m_grabber->setAvailable(false);
    QSignalSpy changes(m_hotKeys.get(), &HotKeys::takenChanged);
    int runs = 0;
    m_hotKeys->registerShortcut(optionDigit(digit1), [&] { ++runs; });
    m_grabber->reportPress(1);
    QCOMPARE(runs, 0);
    // Keys that cannot be bound at all are not reported as taken by someone else.
    QVERIFY(m_hotKeys->taken().isEmpty());
    QCOMPARE(changes.count(), 0);
    m_hotKeys->unregisterAll();
}

void HotKeysTest::anActionMayUnregisterEverything()
{
    // As the commands do when a press changes what they register.
    int runs = 0;
    QString captured = QStringLiteral("kept alive by the action");
    m_hotKeys->registerShortcut(optionDigit(digit1), [this, &runs, captured] {
        m_hotKeys->unregisterAll();
        ++runs;
        // Reads the closure's own copy after unregisterAll has forgotten the action: the closure
        // must outlive its registration until the call returns, or this would read freed memory.
        QCOMPARE(captured.size(), 24);
        m_hotKeys->registerShortcut(optionDigit(digit1), [&runs] { runs += 10; });
    });
    QVERIFY(m_grabber->press(digit1, option));
    QCOMPARE(runs, 1);
    // The second press reaches the action registered from inside the first, so runs goes from 1 to
    // 11.
    QVERIFY(m_grabber->press(digit1, option));
    QCOMPARE(runs, 11);
}

void HotKeysTest::destroyingReleasesTheKeys()
{
    m_hotKeys->registerShortcut(optionDigit(digit1), {});
    m_hotKeys.reset();
    QVERIFY(m_grabber->held().isEmpty());

    // And a grabber that goes first leaves nothing to release.
    m_hotKeys = std::make_unique<HotKeys>(*m_grabber);
    m_hotKeys->registerShortcut(optionDigit(digit1), {});
    // The destructor of HotKeys must now notice that its grabber is gone; the test has no check
    // here and passes by not crashing.
    m_grabber.reset();
    m_hotKeys.reset();
}

QTEST_GUILESS_MAIN(HotKeysTest)
#include "HotKeysTest.moc"
