/*
 * Checks a colour picker that edits a tint and its strength inside real preferences backed by a
 * fake platform. The picker tests build a fresh Rig, which stores a starting look, attaches the
 * picker to the preferences and hands it the mode's colour. Choices go in through the picker and
 * are read back from the preferences, while marks and colours are read from the picker itself. The
 * table-driven tests pair a _data slot with the slot of the same name, which runs once per row.
 */
#include "Pelorin/UI/Settings/TintPickerModel.h"

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Models/Tint.h"

#include "Support/FakePlatform.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using TintChoice = DockAppearance::TintChoice;

// Lets QTest keep a TintChoice in a QVariant, which addColumn() and QFETCH need.
Q_DECLARE_METATYPE(TintChoice)

namespace {

const QColor modeColor = QColor::fromRgbF(0.16f, 0.71f, 0.75f);

RGBColor swatch(const QString& name)
{
    for (const DockAppearance::Swatch& swatch : DockAppearance::swatches()) {
        if (swatch.name == name)
            return swatch.color;
    }
    // qFatal() ends the process, so no value has to be returned after it; a misspelt name stops
    // the run instead of yielding some default colour.
    qFatal("no swatch %s", qPrintable(name));
}

// The number chooseSwatch() takes, counted from 0 over the colour swatches alone; selected()
// reports the same swatch as firstColorSwatch plus this number. An unknown name gives -1.
int swatchNumber(const QString& name)
{
    return int(TintPickerModel::swatchNames().indexOf(name));
}

// The picker over real preferences, editing the light look.
struct Rig {
    // Stores the look before attaching the picker, so a spy made afterwards counts no setup
    // change.
    explicit Rig(TintChoice tint = TintChoice::none(), double strength = 0.35)
    {
        DockAppearance look;
        look.tint = tint;
        look.tintStrength = strength;
        preferences.setLightAppearance(look);
        picker.setPreferences(&preferences);
        picker.setModeColor(modeColor);
    }

    TintChoice tint() const { return preferences.appearance().tint; }
    double strength() const { return preferences.appearance().tintStrength; }

    // Declared in order of use: the preferences are built from the platform's parts and the picker
    // points at the preferences, so it must be destroyed first.
    FakePlatform platform;
    Preferences preferences{platform.defaults, platform.systemAppearance};
    TintPickerModel picker;
};

} // namespace

class TintPickerModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // At most one swatch is marked; the colour well shows a fixed colour, else the mode's.
    void theMarkAndTheWell_data()
    {
        QTest::addColumn<TintChoice>("tint");
        QTest::addColumn<int>("marked");
        QTest::addColumn<QColor>("well");

        QTest::newRow("none") << TintChoice::none() << TintPickerModel::noneSwatch << modeColor;
        QTest::newRow("mode") << TintChoice::mode() << TintPickerModel::modeSwatch << modeColor;
        const QList<DockAppearance::Swatch>& swatches = DockAppearance::swatches();
        for (qsizetype i = 0; i < swatches.size(); ++i) {
            QTest::addRow("%s", qPrintable(swatches.at(i).name))
                << TintChoice::color(swatches.at(i).color)
                << TintPickerModel::firstColorSwatch + int(i) << swatches.at(i).color.color();
        }
        // 0.001 is less than one 8-bit step (1/255, about 0.0039), yet the swatch must lose its
        // mark: -1 means that nothing is marked.
        RGBColor nearTeal = swatch("Teal");
        nearTeal.blue += 0.001;
        QTest::newRow("next to a swatch") << TintChoice::color(nearTeal) << -1 << nearTeal.color();
        // The mode's own colour as a fixed colour is no mode tint.
        QTest::newRow("the mode's colour, fixed")
            << TintChoice::color(RGBColor::fromColor(modeColor)) << -1 << modeColor;
    }
    void theMarkAndTheWell()
    {
        QFETCH(TintChoice, tint);
        QFETCH(int, marked);
        QFETCH(QColor, well);

        Rig rig(tint);
        QCOMPARE(rig.picker.selected(), marked);
        // Compared as 8-bit values, because QColor's own == would also tell apart how the two
        // colours are stored.
        QCOMPARE(rig.picker.wellColor().rgb(), well.rgb());
    }

    // A swatch lifts a barely visible strength; nothing else touches the strength.
    void choosingWritesTheTint_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<double>("strength");
        QTest::addColumn<TintChoice>("tint");
        QTest::addColumn<double>("strengthAfter");

        const TintChoice teal = TintChoice::color(swatch("Teal"));
        // The limit is 0.2 itself: 0.199 is raised to 0.4, while 0.2 and 0.8 stay.
        QTest::newRow("teal, faint") << "Teal" << 0.1 << teal << 0.4;
        QTest::newRow("teal, just faint") << "Teal" << 0.199 << teal << 0.4;
        QTest::newRow("teal, 0.2") << "Teal" << 0.2 << teal << 0.2;
        QTest::newRow("teal, strong") << "Teal" << 0.8 << teal << 0.8;
        QTest::newRow("none") << "none" << 0.1 << TintChoice::none() << 0.1;
        QTest::newRow("mode") << "mode" << 0.1 << TintChoice::mode() << 0.1;
        QTest::newRow("well") << "well" << 0.1
                              << TintChoice::color(RGBColor::fromColor(QColor(10, 200, 30))) << 0.1;
        // A colour the dialog can't give in sRGB is stored as mid grey.
        QTest::newRow("well, no colour")
            << "invalid" << 0.5 << TintChoice::color({0.5, 0.5, 0.5}) << 0.5;
    }
    void choosingWritesTheTint()
    {
        QFETCH(QString, choice);
        QFETCH(double, strength);
        QFETCH(TintChoice, tint);
        QFETCH(double, strengthAfter);

        // Starts from red, which no row expects, so a choice that wrote nothing is caught.
        Rig rig(TintChoice::color(swatch("Red")), strength);
        const DockAppearance dark = rig.preferences.darkAppearance();
        if (choice == "none")
            rig.picker.chooseNone();
        else if (choice == "mode")
            rig.picker.chooseMode();
        else if (choice == "well")
            rig.picker.pickColor(QColor(10, 200, 30));
        else if (choice == "invalid")
            rig.picker.pickColor(QColor());
        else
            rig.picker.chooseSwatch(swatchNumber(choice));
        QCOMPARE(rig.tint(), tint);
        QCOMPARE(rig.strength(), strengthAfter);
        QCOMPARE(rig.preferences.darkAppearance(), dark); // only the edited look
    }

    // Choosing the marked swatch again still lifts a faint strength; out of range does nothing.
    void choosingAgainAndOutOfRange()
    {
        Rig rig(TintChoice::color(swatch("Teal")), 0.1);
        QSignalSpy changed(&rig.picker, &TintPickerModel::changed);
        rig.picker.chooseSwatch(swatchNumber("Teal"));
        QCOMPARE(rig.strength(), 0.4);
        // The tint was teal already, so this one signal stands for the strength going from 0.1 to
        // 0.4.
        QCOMPARE(changed.count(), 1);

        rig.picker.chooseSwatch(-1);
        // With n swatches the last valid number is n - 1, so n is the first one past the end.
        rig.picker.chooseSwatch(int(DockAppearance::swatches().size()));
        QCOMPARE(rig.tint(), TintChoice::color(swatch("Teal")));
        QCOMPARE(changed.count(), 1);
    }

    void theWheelClosesOnItsFirstColour()
    {
        const QVariantList wheel = TintPickerModel::wheelColors();
        // The first colour comes again at the end, hence one entry more than there are tints.
        QCOMPARE(wheel.size(), Tint::allCases().size() + 1);
        QCOMPARE(wheel.first().value<QColor>(), Tint(Tint::amber).color());
        QCOMPARE(wheel.last().value<QColor>(), Tint(Tint::amber).color());
    }
};

QTEST_GUILESS_MAIN(TintPickerModelTest)
#include "TintPickerModelTest.moc"
