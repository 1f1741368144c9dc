// The colour picker's arithmetic: colours to hue, saturation and brightness and back through the
// square and the strip, the hex field's text, and which changes are reported as picks.

#include "Pelorin/UI/Settings/TintColorPickerModel.h"

#include <QSignalSpy>
#include <QTest>

using Hsv = TintColorPickerModel::Hsv;

namespace {

QColor hex(const char* text)
{
    return QColor(QString::fromLatin1(text));
}

} // namespace

class TintColorPickerModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colourThroughSquareAndStrip_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("brightness");
        QTest::newRow("red") << "#ff0000" << 0.0 << 1.0 << 1.0;
        QTest::newRow("green") << "#00ff00" << 1 / 3.0 << 1.0 << 1.0;
        QTest::newRow("blue") << "#0000ff" << 2 / 3.0 << 1.0 << 1.0;
        QTest::newRow("magenta") << "#ff00ff" << 5 / 6.0 << 1.0 << 1.0;
        QTest::newRow("dark orange") << "#804000" << 1 / 12.0 << 1.0 << 128 / 255.0;
        // 61, 133, 247: blue is largest, 186 between largest and smallest.
        QTest::newRow("accent") << "#3d85f7" << (4 - 72 / 186.0) / 6 << 186 / 247.0 << 247 / 255.0;
        QTest::newRow("white") << "#ffffff" << 0.0 << 0.0 << 1.0;
        QTest::newRow("grey") << "#808080" << 0.0 << 0.0 << 128 / 255.0;
        QTest::newRow("black") << "#000000" << 0.0 << 0.0 << 0.0;
    }

    // A colour's point in the square and place on the strip, and the colour they give back.
    void colourThroughSquareAndStrip()
    {
        QFETCH(QString, colour);
        QFETCH(double, hue);
        QFETCH(double, saturation);
        QFETCH(double, brightness);
        const Hsv hsv = TintColorPickerModel::toHsv(QColor(colour));
        QVERIFY2(qAbs(hsv.hue - hue) < 1e-3, qPrintable(QString::number(hsv.hue)));
        QVERIFY2(qAbs(hsv.saturation - saturation) < 1e-3,
                 qPrintable(QString::number(hsv.saturation)));
        QVERIFY2(qAbs(hsv.brightness - brightness) < 1e-3,
                 qPrintable(QString::number(hsv.brightness)));

        const QPointF point = TintColorPickerModel::squarePoint(hsv);
        QVERIFY(qAbs(point.x() - saturation) < 1e-3);
        QVERIFY(qAbs(point.y() - (1 - brightness)) < 1e-3);
        const QColor back =
            TintColorPickerModel::fromHsv(TintColorPickerModel::fromSquarePoint(hsv.hue, point));
        QCOMPARE(TintColorPickerModel::hexText(back), colour);

        // The model shown the colour and then clicked where it sits reports nothing new.
        TintColorPickerModel model;
        model.setColor(QColor(colour));
        QSignalSpy picked(&model, &TintColorPickerModel::picked);
        model.pickHue(hsv.hue);
        model.pickInSquare(point.x(), point.y());
        QCOMPARE(model.hex(), colour);
        QCOMPARE(picked.count(), 0);
    }

    void pointsInTheSquare_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("colour");
        // On the green hue.
        QTest::newRow("top right: the hue") << QPointF(1, 0) << "#00ff00";
        QTest::newRow("top left: white") << QPointF(0, 0) << "#ffffff";
        QTest::newRow("bottom: black") << QPointF(0.5, 1) << "#000000";
        QTest::newRow("a fifth down") << QPointF(1, 0.2) << "#00cc00";
        QTest::newRow("paler") << QPointF(0.6, 0) << "#66ff66";
        QTest::newRow("past the top right") << QPointF(2, -1) << "#00ff00";
        QTest::newRow("past the bottom left") << QPointF(-1, 3) << "#000000";
    }

    void pointsInTheSquare()
    {
        QFETCH(QPointF, point);
        QFETCH(QString, colour);
        TintColorPickerModel model;
        model.setColor(hex("#00ff00"));
        model.pickInSquare(0.3, 0.3); // somewhere else first, so that every row is a change
        QSignalSpy picked(&model, &TintColorPickerModel::picked);
        model.pickInSquare(point.x(), point.y());
        QCOMPARE(model.hex(), colour);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(TintColorPickerModel::hexText(picked.at(0).at(0).value<QColor>()), colour);
        QCOMPARE(model.hueColor(), hex("#00ff00"));
    }

    // Greys have no hue and black no saturation: they keep what the strip and the square showed.
    void greysKeepTheirPlaceOnTheStrip()
    {
        TintColorPickerModel model;
        model.setColor(hex("#3d85f7"));
        const double hue = model.hue();
        model.setColor(hex("#808080"));
        QCOMPARE(model.hue(), hue);
        QCOMPARE(model.hueColor(), TintColorPickerModel::fromHsv({hue, 1, 1}));

        // Down to black and up again: the saturation stays where the pointer left it.
        model.pickInSquare(0.7, 1);
        QCOMPARE(model.hex(), QStringLiteral("#000000"));
        QCOMPARE(model.saturation(), 0.7);
        model.pickInSquare(0.7, 0);
        QCOMPARE(model.hex(),
                 TintColorPickerModel::hexText(TintColorPickerModel::fromHsv({hue, 0.7, 1})));

        // The strip moves over a grey without changing the colour: no pick.
        model.setColor(hex("#808080"));
        QSignalSpy picked(&model, &TintColorPickerModel::picked);
        model.pickHue(0.5);
        QCOMPARE(model.hue(), 0.5);
        QCOMPARE(model.hex(), QStringLiteral("#808080"));
        QCOMPARE(picked.count(), 0);
    }

    void arrowKeysStepAndStopAtTheEdges()
    {
        TintColorPickerModel model;
        model.setColor(hex("#ff0000"));
        QSignalSpy picked(&model, &TintColorPickerModel::picked);
        // Already at the top right: right and up change nothing.
        model.moveInSquare(1, -1);
        QCOMPARE(picked.count(), 0);
        model.moveInSquare(-1, 0);
        QVERIFY(qAbs(model.saturation() - (1 - TintColorPickerModel::keyStep)) < 1e-9);
        model.moveInSquare(0, 2);
        QVERIFY(qAbs(model.brightness() - (1 - 2 * TintColorPickerModel::keyStep)) < 1e-9);
        QCOMPARE(picked.count(), 2);

        // The strip wraps: up from red comes round to the red at its bottom.
        model.moveHue(-1);
        QVERIFY(qAbs(model.hue() - (1 - TintColorPickerModel::keyStep)) < 1e-9);
        model.moveHue(2);
        QVERIFY(qAbs(model.hue() - TintColorPickerModel::keyStep) < 1e-9);
        QCOMPARE(picked.count(), 4);
    }

    void hexField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour"); // empty: no colour
        const auto row = [](const char* name, const QString& text, const char* colour) {
            QTest::newRow(name) << text << QString::fromLatin1(colour);
        };
        row("lower case", "#3d85f7", "#3d85f7");
        row("upper case", "#3D85F7", "#3d85f7");
        row("no number sign", "3d85f7", "#3d85f7");
        row("blanks around", "  #3d85f7 ", "#3d85f7");
        row("short", "#abc", "#aabbcc");
        row("short, no number sign", "F0a", "#ff00aa");
        row("empty", "", "");
        row("number sign only", "#", "");
        row("five digits", "#12345", "");
        row("seven digits", "#1234567", "");
        row("with opacity", "#3d85f7ff", "");
        row("not hex", "#ggg000", "");
        row("a name", "red", "");
        row("blank inside", "#3d 85f", "");
        row("other digits", QStringLiteral("#\u0663\u0663\u0663"), "");
    }

    void hexField()
    {
        QFETCH(QString, text);
        QFETCH(QString, colour);
        TintColorPickerModel model;
        model.setColor(hex("#808080"));
        QSignalSpy picked(&model, &TintColorPickerModel::picked);
        QCOMPARE(model.pickHex(text), !colour.isEmpty());
        QCOMPARE(model.hex(), colour.isEmpty() ? QStringLiteral("#808080") : colour);
        QCOMPARE(picked.count(), colour.isEmpty() ? 0 : 1);
        // The colour typed is kept exactly, not as near as the square gets to it.
        if (!colour.isEmpty())
            QCOMPARE(model.color(), QColor(colour));
    }

    // Showing a colour is no pick, and drops its opacity.
    void showingIsNoPick()
    {
        TintColorPickerModel model;
        QSignalSpy picked(&model, &TintColorPickerModel::picked);
        QSignalSpy changed(&model, &TintColorPickerModel::changed);
        model.setColor(QColor(10, 20, 30, 40));
        QCOMPARE(model.color(), QColor(10, 20, 30));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(picked.count(), 0);
        model.setColor(QColor()); // no colour: nothing shown changes
        QCOMPARE(model.color(), QColor(10, 20, 30));
    }
};

QTEST_GUILESS_MAIN(TintColorPickerModelTest)
#include "TintColorPickerModelTest.moc"
