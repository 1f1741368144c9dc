/*
 * Checks the synthesized sounds at two sample rates for length, finite values, peak level and
 * quiet ends, then checks which names the loader accepts. Both tests are table-driven: a _data
 * function fills the rows that its namesake fetches. The first looks at the sample list itself, so
 * it needs no audio output.
 */
#include "Pelorin/Platform/Linux/SynthesizedSounds.h"

#include <QTest>

#include <cmath>

class SynthesizedSoundsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void soundsAreShortQuietAtTheEdgesAndUnclipped_data();
    void soundsAreShortQuietAtTheEdgesAndUnclipped();
    void onlyTheSixNamesLoad_data();
    void onlyTheSixNamesLoad();
};

void SynthesizedSoundsTest::soundsAreShortQuietAtTheEdgesAndUnclipped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rate");
    for (const char* name : {"Pop", "Tink", "Glass", "Hero", "Purr", "Bottle", "Submarine"}) {
        QTest::addRow("%s 48 kHz", name) << QString::fromLatin1(name) << 48000;
        QTest::addRow("%s 22.05 kHz", name) << QString::fromLatin1(name) << 22050;
    }
}

void SynthesizedSoundsTest::soundsAreShortQuietAtTheEdgesAndUnclipped()
{
    QFETCH(QString, name);
    QFETCH(int, rate);
    const QList<float> samples = SynthesizedSounds::samples(name, rate);
    // Dividing by the rate lets one pair of bounds serve both rates: 2400 to 57600 samples at
    // 48000, 1103 to 26460 at 22050. An empty list fails here, before first() and last() are
    // called on it.
    const double seconds = static_cast<double>(samples.size()) / rate;
    QVERIFY2(seconds >= 0.05 && seconds <= 1.2, qPrintable(QString::number(seconds)));

    float peak = 0;
    for (float s : samples) {
        // A NaN has to be caught here, since std::max(peak, NaN) keeps the old peak and would hide
        // it.
        QVERIFY(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
    }
    // Audible, with headroom.
    QVERIFY(peak > 0.5f && peak <= 0.81f);
    // Starts and ends without a click.
    QVERIFY(std::abs(samples.first()) < 0.05f);
    QVERIFY(std::abs(samples.last()) < 0.001f);
}

void SynthesizedSoundsTest::onlyTheSixNamesLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("Pop") << "Pop" << true;
    QTest::newRow("Submarine") << "Submarine" << true;
    QTest::newRow("other case") << "pop" << false;
    QTest::newRow("unknown") << "Basso" << false;
    QTest::newRow("empty") << "" << false;
}

void SynthesizedSoundsTest::onlyTheSixNamesLoad()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    SynthesizedSounds sounds;
    std::unique_ptr<SystemSounds::Sound> sound = sounds.load(name);
    QCOMPARE(sound != nullptr, exists);
    // A rate of 0 must give an empty list for known and unknown names alike.
    QCOMPARE(SynthesizedSounds::samples(name, 0).isEmpty(), true);
    if (sound) {
        // With an audio output or without one (a quiet no-op), playing returns at once.
        sound->setVolume(0.3);
        sound->play();
        sound->stop();
        sound->play();
    }
}

QTEST_GUILESS_MAIN(SynthesizedSoundsTest)
#include "SynthesizedSoundsTest.moc"
