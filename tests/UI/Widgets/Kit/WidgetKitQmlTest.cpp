#include "Support/QmlViewRig.h"

#include <QQmlComponent>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

// The pieces the widget faces and popovers share, as drawn: what each shows for the inputs that
// decide it.
class WidgetKitQmlTest : public QObject {
    Q_OBJECT

private:
    // `qml` inside a plain item of `size`, so that the piece keeps the frame it gives itself.
    QQuickItem* show(const QByteArray& qml, QSize size = QSize(300, 200))
    {
        QQmlComponent component(&m_qml.engine());
        component.setData("import QtQuick\nimport Pelorin.UI\nItem {\n" + qml + "\n}",
                          QUrl(QStringLiteral("qrc:/Pelorin/UI/WidgetKitTest.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        return m_qml.show(item, size);
    }
    static QQuickItem* child(QQuickItem* root, const char* name)
    {
        return QmlViewRig::child(root, QString::fromLatin1(name));
    }
    static double pixelSize(QQuickItem* text)
    {
        return text->property("font").value<QFont>().pixelSize();
    }
    // The opacity of an item's colour, to the precision a colour keeps it.
    static bool alphaIs(QQuickItem* item, double alpha)
    {
        return qAbs(item->property("color").value<QColor>().alphaF() - alpha) < 0.002;
    }

    QmlViewRig m_qml;

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void cleanup() { m_qml.close(); }

    // Not pulsing: only the dot, nothing running. Pulsing: the halo breathes at once, beyond the
    // dot's 6-point frame; stopping leaves a plain dot at once.
    void pulsingDot()
    {
        QQuickItem* root = show("PulsingDot { objectName: 'pulse'; color: 'green' }");
        QQuickItem* dot = child(root, "pulse");
        QQuickItem* halo = child(root, "halo");
        QObject* breathe = dot->findChild<QObject*>(QStringLiteral("breathe"));
        QVERIFY(breathe);
        QCOMPARE(dot->size(), QSizeF(6, 6));
        QVERIFY(!breathe->property("running").toBool());
        QCOMPARE(halo->scale(), 1.0);

        dot->setProperty("pulsing", true);
        QVERIFY(breathe->property("running").toBool());
        QTRY_VERIFY(halo->scale() > 1.2);
        QVERIFY(halo->opacity() < 1);
        QCOMPARE(dot->size(), QSizeF(6, 6));
        QVERIFY(alphaIs(halo, 0.35));

        dot->setProperty("pulsing", false);
        QVERIFY(!breathe->property("running").toBool());
        QCOMPARE(halo->scale(), 1.0);
        QCOMPARE(halo->opacity(), 1.0);

        // A dot that can't be seen doesn't breathe.
        dot->setProperty("pulsing", true);
        dot->setVisible(false);
        QVERIFY(!breathe->property("running").toBool());
    }

    // A live dot breathes for hours: each breath draws a frame a step, a pixel of the halo's
    // edge apart (four in 1.4 s), not one for every finer change.
    void pulsingDotDrawsFewFrames()
    {
        QQuickItem* root = show("PulsingDot { objectName: 'pulse'; color: 'red'; pulsing: true }");
        QQuickWindow* window = root->window();
        QTRY_VERIFY(child(root, "halo")->scale() > 1.2);
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        QTest::qWait(2800);
        QVERIFY2(frames.count() >= 6 && frames.count() <= 9,
                 qPrintable(QStringLiteral("%1 frames in two breaths").arg(frames.count())));
    }

    // A narrow content still gives a row that highlights and takes clicks across its width.
    void hoverRowTakesItsWholeWidth()
    {
        QQuickItem* root = show("property int clicks: 0\n"
                                "HoverRow { objectName: 'row'; width: 260; onAction: clicks++\n"
                                "  Text { objectName: 'label'; text: 'ab' } }");
        QQuickItem* row = child(root, "row");
        QQuickItem* highlight = child(root, "highlight");
        QCOMPARE(row->height(), child(root, "label")->height() + 12);
        QCOMPARE(child(root, "label")->position(), QPointF(0, 0));
        QCOMPARE(child(root, "rowContent")->mapToItem(row, QPointF()), QPointF(8, 6));
        QCOMPARE(highlight->width(), 260.0);
        QCOMPARE(highlight->property("radius").toDouble(), 7.0);
        m_qml.moveTo(root, QPointF(10, 150));
        QTRY_VERIFY(!row->property("hovering").toBool());
        QVERIFY(alphaIs(highlight, 0));

        m_qml.moveTo(row, QPointF(250, row->height() / 2));
        QTRY_VERIFY(row->property("hovering").toBool());
        QVERIFY(alphaIs(highlight, 0.08));
        m_qml.click(row, QPointF(250, row->height() / 2));
        QCOMPARE(root->property("clicks").toInt(), 1);
    }

    // A long message grows the prompt to show all of it; the button keeps its own width below.
    void setupPromptWrapsItsMessage()
    {
        QQuickItem* root =
            show("property int clicks: 0\n"
                 "SetupPrompt { objectName: 'prompt'; width: 262; tint: 'orange'; "
                 "button: 'Open Settings'; onAction: clicks++\n"
                 "  message: 'Pelorin reads your events from the desktop calendar. Allow it in "
                 "the settings, then come back here to see what is next today.' }",
                 QSize(300, 300));
        QQuickItem* prompt = child(root, "prompt");
        QQuickItem* message = child(root, "setupMessage");
        QQuickItem* button = child(root, "setupButton");
        QVERIFY(message->property("lineCount").toInt() >= 3);
        QVERIFY(!message->property("truncated").toBool());
        QCOMPARE(button->y(), message->height() + 10);
        QCOMPARE(prompt->height(), button->y() + button->height());
        QVERIFY(button->width() < 200);
        QCOMPARE(button->property("color").value<QColor>(), QColor("orange"));
        m_qml.click(button);
        QCOMPARE(root->property("clicks").toInt(), 1);
    }

    void ringMeasures_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("sweep");
        QTest::newRow("none: a dot") << 0.0 << 0.36;
        QTest::newRow("part") << 0.25 << 90.0;
        QTest::newRow("over: full") << 1.7 << 360.0;
    }
    // The circle of a 3-point ring in a 40-point square is 37 across, so both strokes touch the
    // square's edge; the arc starts at the top; the content sits in the middle.
    void ringMeasures()
    {
        QFETCH(double, progress);
        QFETCH(double, sweep);
        QQuickItem* root = show("Ring { objectName: 'ring'; width: 40; height: 40; lineWidth: 3; "
                                "progress: " + QByteArray::number(progress) + "\n"
                                "  Rectangle { objectName: 'middle'; width: 10; height: 10 } }");
        QQuickItem* ring = child(root, "ring");
        QCOMPARE(ring->property("diameter").toDouble(), 37.0);
        QCOMPARE(ring->property("trim").toDouble() * 360, sweep);
        QQuickItem* middle = child(root, "middle");
        QCOMPARE(middle->mapToItem(ring, QPointF(5, 5)), QPointF(20, 20));
    }

    // A new progress glides there; the ring doesn't jump.
    void ringGlides()
    {
        QQuickItem* root = show("Ring { objectName: 'ring'; width: 40; height: 40; lineWidth: 3; "
                                "progress: 0.2 }");
        QQuickItem* ring = child(root, "ring");
        QCOMPARE(ring->property("trim").toDouble(), 0.2);
        ring->setProperty("progress", 0.8);
        const double first = ring->property("trim").toDouble();
        QVERIFY(first < 0.8);
        QTRY_VERIFY(qAbs(ring->property("trim").toDouble() - 0.8) < 0.002);
    }

    // As drawn: the arc starts at the top and runs clockwise over the track; the line's fill
    // covers its share of the bar.
    void gaugesAsDrawn()
    {
        QQuickItem* root = show("Rectangle { width: 300; height: 200; color: 'white' }\n"
             "Ring { x: 10; y: 10; width: 40; height: 40; lineWidth: 3; progress: 0.25; "
             "color: '#ff0000'; track: '#0000ff' }\n"
             "ProgressLine { x: 10; y: 80; width: 200; typeHeight: 40; progress: 0.5; "
             "label: 'Day'; look: ({ ink: '#000000', accent: '#00a000' }) }");
        const QImage image = m_qml.draw();
        const auto near = [&](QPoint at, QColor wanted) {
            const QColor got = image.pixelColor(at);
            return qAbs(got.red() - wanted.red()) < 60 && qAbs(got.green() - wanted.green()) < 60
                && qAbs(got.blue() - wanted.blue()) < 60;
        };
        QVERIFY(near(QPoint(30, 11), Qt::red));        // top
        QVERIFY(near(QPoint(48, 30), Qt::red));        // a quarter round: the right
        QVERIFY(near(QPoint(30, 48), Qt::blue));       // the bottom: track only
        QVERIFY(near(QPoint(11, 30), Qt::blue));       // the left: track only
        QVERIFY(near(QPoint(30, 30), Qt::white));      // the middle
        // Half of the bar is filled.
        QQuickItem* bar = child(root, "lineBar");
        const auto onBar = [&](double share) {
            return bar->mapToScene(QPointF(bar->width() * share, 2)).toPoint();
        };
        QVERIFY(near(onBar(0.25), QColor(0, 0xa0, 0)));
        QVERIFY(!near(onBar(0.75), QColor(0, 0xa0, 0)));
    }

    void progressLine_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("labelSize");
        QTest::addColumn<double>("labelWidth");
        QTest::addColumn<double>("percentSize");
        QTest::addColumn<double>("percentWidth");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("fill"); // share of the bar; 0: the 4-point capsule
        // Sizes are whole pixels: 10.5 draws at 10; none is under 9, the smallest text a card
        // draws.
        QTest::newRow("card 80, almost full") << 80.0 << 0.996 << 10.0 << 40.0 << 10.0 << 33.6
                                              << QStringLiteral("99%") << 0.996;
        QTest::newRow("card 30, empty")
            << 30.0 << 0.0 << 9.0 << 15.0 << 9.0 << 12.6 << QStringLiteral("0%") << 0.0;
        QTest::newRow("card 60, full")
            << 60.0 << 1.0 << 9.0 << 30.0 << 9.0 << 25.2 << QStringLiteral("100%") << 1.0;
    }
    void progressLine()
    {
        QFETCH(double, height);
        QFETCH(double, progress);
        QFETCH(double, labelSize);
        QFETCH(double, labelWidth);
        QFETCH(double, percentSize);
        QFETCH(double, percentWidth);
        QFETCH(QString, percent);
        QFETCH(double, fill);
        QQuickItem* root = show("ProgressLine { objectName: 'line'; width: 200; label: 'Week'; "
                                "typeHeight: " + QByteArray::number(height) + "; progress: "
                                + QByteArray::number(progress) + " }");
        QQuickItem* label = child(root, "lineLabel");
        QQuickItem* percentText = child(root, "linePercent");
        QQuickItem* bar = child(root, "lineBar");
        QCOMPARE(label->property("text").toString(), QStringLiteral("WEEK"));
        QCOMPARE(pixelSize(label), labelSize);
        QVERIFY(qFuzzyCompare(label->width(), labelWidth));
        QCOMPARE(pixelSize(percentText), percentSize);
        // The figure's column, wider where the figure needs it: never cut short.
        QVERIFY(percentText->width() >= percentWidth - 0.001);
        QVERIFY(percentText->width() >= percentText->implicitWidth());
        QCOMPARE(percentText->property("text").toString(), percent);
        QVERIFY(qFuzzyCompare(bar->width(), 200 - labelWidth - percentText->width() - 10));
        QCOMPARE(bar->height(), 4.0);
        const double fillWidth = child(root, "lineFill")->width();
        if (fill == 0)
            QCOMPARE(fillWidth, 4.0);
        else
            QVERIFY(qFuzzyCompare(fillWidth, bar->width() * fill));
    }

    // A long label is cut short on one line; the figure is never cut.
    void progressLineCutsALongLabel()
    {
        QQuickItem* root = show("ProgressLine { width: 200; typeHeight: 30; progress: 1; "
                                "label: 'A label far wider than its column' }");
        QQuickItem* label = child(root, "lineLabel");
        QVERIFY(label->property("truncated").toBool());
        QCOMPARE(label->property("lineCount").toInt(), 1);
        QQuickItem* percent = child(root, "linePercent");
        QVERIFY(!percent->property("truncated").toBool());
        QVERIFY(percent->width() >= percent->implicitWidth());
    }
};

QTEST_MAIN(WidgetKitQmlTest)
#include "WidgetKitQmlTest.moc"
