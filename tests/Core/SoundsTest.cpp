/*
 * Checks which system sound and volume belong to a cue, and when a sound is loaded, reused or kept
 * silent, by comparing the ordered event log of a fake sound system. QTest runs init() before
 * every test function, so a test starts from fresh preferences with the sounds setting off. Tests
 * build their own fake and their own Sounds, so loaded sounds don't carry over. They call
 * preview() where the setting must not matter and play() where it must.
 */
#include "Pelorin/Core/Sounds.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/Defaults.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/FakeSystemSounds.h"

#include <QTest>

using Cue = Sounds::Cue;

// QVariant must know the type before the data table can hold it in a column and QFETCH can read it
// back.
Q_DECLARE_METATYPE(Sounds::Cue)

class SoundsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void eachCuePlaysItsSound_data();
    void eachCuePlaysItsSound();
    void aCueAgainRestartsTheSameSound();
    void aMissingSoundIsTriedAgain();
    void nothingPlaysOrLoadsWhileTheSettingIsOff();

private:
    // Declared in order of dependence: m_preferences is built on the other two, and members are
    // destroyed in reverse order.
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<FakeSystemAppearance> m_appearance;
    std::unique_ptr<Preferences> m_preferences;
};

void SoundsTest::init()
{
    m_defaults = std::make_unique<Defaults>(QString());
    m_appearance = std::make_unique<FakeSystemAppearance>();
    m_preferences = std::make_unique<Preferences>(*m_defaults, *m_appearance);
}

void SoundsTest::eachCuePlaysItsSound_data()
{
    QTest::addColumn<Cue>("cue");
    QTest::addColumn<QString>("name");
    // The volume is text because it is compared inside an event string: the gate row gives "volume
    // Tink 0.3".
    QTest::addColumn<QString>("volume");
    QTest::newRow("modeSwitch") << Cue::modeSwitch << "Pop"
                                << "0.3";
    QTest::newRow("gate") << Cue::gate << "Tink"
                          << "0.3";
    QTest::newRow("focusStart") << Cue::focusStart << "Glass"
                                << "0.22";
    QTest::newRow("focusEnd") << Cue::focusEnd << "Purr"
                              << "0.3";
    QTest::newRow("suggestion") << Cue::suggestion << "Bottle"
                                << "0.3";
    QTest::newRow("budgetUsedUp") << Cue::budgetUsedUp << "Submarine"
                                  << "0.22";
}

void SoundsTest::eachCuePlaysItsSound()
{
    QFETCH(Cue, cue);
    QFETCH(QString, name);
    QFETCH(QString, volume);
    FakeSystemSounds system;
    Sounds sounds(*m_preferences, system);

    // A preview plays whatever the setting.
    QVERIFY(!m_preferences->sounds());
    sounds.preview(cue);
    // The stop comes even before a first play, so first and repeated cues share the same three
    // steps after loading.
    QCOMPARE(system.events,
             (QStringList{"load " + name, "stop " + name, "volume " + name + " " + volume,
                          "play " + name}));
    QCOMPARE(sounds.loaded(), QStringList{name});
}

void SoundsTest::aCueAgainRestartsTheSameSound()
{
    FakeSystemSounds system;
    Sounds sounds(*m_preferences, system);
    sounds.preview(Cue::gate);
    sounds.preview(Cue::gate);
    // Seven events, not eight: the second preview skips the load and starts from the stop.
    QCOMPARE(system.events,
             (QStringList{"load Tink", "stop Tink", "volume Tink 0.3", "play Tink", "stop Tink",
                          "volume Tink 0.3", "play Tink"}));
    QCOMPARE(sounds.loaded(), QStringList{"Tink"});
}

void SoundsTest::aMissingSoundIsTriedAgain()
{
    FakeSystemSounds system;
    system.missing = {QStringLiteral("Glass")};
    Sounds sounds(*m_preferences, system);
    sounds.preview(Cue::focusStart);
    sounds.preview(Cue::focusStart);
    // A failed load ends the attempt before stop, volume and play. The failure isn't remembered,
    // so the second preview loads again.
    QCOMPARE(system.events, (QStringList{"load Glass", "load Glass"}));
    QVERIFY(sounds.loaded().isEmpty());

    // From here the sound can be found, and the same Sounds object must recover without being
    // rebuilt.
    system.missing.clear();
    system.events.clear();
    sounds.preview(Cue::focusStart);
    QCOMPARE(system.events,
             (QStringList{"load Glass", "stop Glass", "volume Glass 0.22", "play Glass"}));
}

void SoundsTest::nothingPlaysOrLoadsWhileTheSettingIsOff()
{
    FakeSystemSounds system;
    Sounds sounds(*m_preferences, system);
    // With the setting off, play() must return before the load, so the log stays empty.
    for (Cue cue : {Cue::modeSwitch, Cue::gate, Cue::focusStart, Cue::focusEnd, Cue::suggestion,
                    Cue::budgetUsedUp})
        sounds.play(cue);
    QVERIFY(system.events.isEmpty());
    QVERIFY(sounds.loaded().isEmpty());

    m_preferences->setSounds(true);
    sounds.play(Cue::suggestion);
    QCOMPARE(system.events.last(), QStringLiteral("play Bottle"));

    // Bottle is loaded by now, so an empty log shows that a loaded sound isn't touched either, not
    // even stopped.
    m_preferences->setSounds(false);
    system.events.clear();
    sounds.play(Cue::suggestion);
    QVERIFY(system.events.isEmpty());
}

QTEST_GUILESS_MAIN(SoundsTest)
#include "SoundsTest.moc"
