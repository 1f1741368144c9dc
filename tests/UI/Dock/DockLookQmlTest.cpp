#include "Pelorin/UI/Dock/DockBackground.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/FocusButton.h"
#include "Pelorin/UI/Dock/ModePill.h"
#include "Pelorin/UI/Dock/ModePillItem.h"
#include "Pelorin/UI/Dock/ModeRipple.h"
#include "Pelorin/UI/Kit/FocusGlowRim.h"
#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"
#include "Pelorin/UI/Kit/SoftShape.h"
#include "Pelorin/UI/Kit/TextLabel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QPainter>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

Mode makeMode(const QString& id, const QString& name, double delay = 0, double budget = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::blue;
    mode.entryDelay = delay;
    mode.dailyBudget = budget;
    return mode;
}

using Layer = RoundedLayers::Layer;
using Layers = QList<Layer>;

Layer layer(double outset, double radius, QColor color, QGradientStops gradient = {},
            double borderWidth = 0, QColor borderColor = Qt::transparent)
{
    return Layer{outset, radius, color, gradient, borderWidth, borderColor};
}

// The largest difference of one channel between the two pictures within `area`.
int largestDifference(const QImage& a, const QImage& b, const QRect& area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

struct Rig : DockRig {
    Rig() : DockRig({makeMode("write", "Writing <b>"), makeMode("build", "Building", 10, 600)}) {}
    DockEdge edge{Preferences::DockPosition::bottom};
};

} // namespace

// The mode pill and the dock background as drawn: which texts show in which colours, and that
// the glow's pictures are made once while only their opacity moves.
class DockLookQmlTest : public QObject {
    Q_OBJECT

private:
    // Shows the view at its own size, at least 100 by 100, or at `size`, and draws it once.
    QQuickItem* show(const QString& file, const QVariantMap& properties, QSize size = {})
    {
        QQuickItem* item = m_qml->make(file, properties);
        m_qml->show(item,
                    size.isValid()
                        ? size
                        : QSize(qMax(100, int(item->width())), qMax(100, int(item->height()))));
        m_qml->draw();
        return item;
    }

    // Shows the mode pill at its own size, at least 100 by 100, and draws it once.
    QQuickItem* showPill()
    {
        auto* pill = new ModePill;
        pill->setDock(m_dock.get());
        m_qml->show(pill, QSize(qMax(100, int(pill->width())), qMax(100, int(pill->height()))));
        m_qml->draw();
        return pill;
    }

    static bool shows(QQuickItem* item) { return item->isVisible() && item->opacity() > 0; }

    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<DockViewModel> m_dock;
    std::unique_ptr<QmlViewRig> m_qml;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_rig = std::make_unique<Rig>();
        m_dock = std::make_unique<DockViewModel>(m_rig->parts(), m_rig->edge);
        m_qml = std::make_unique<QmlViewRig>();
    }

    void cleanup()
    {
        m_qml.reset();
        m_dock.reset();
        m_rig.reset();
    }

    void pillItems()
    {
        QQuickItem* pill = showPill();
        auto* write = m_qml->child(pill, "mode:write");
        auto* build = m_qml->child(pill, "mode:build");
        // The current item: its name verbatim, white on its tint.
        // (a TextLabel draws its text as plain text)
        auto* name = m_qml->child<TextLabel>(write, "modeText");
        QCOMPARE(name->text(), QStringLiteral("Writing <b>"));
        QCOMPARE(name->color(), QColor(Qt::white));
        QVERIFY(!shows(m_qml->child(build, "modeText")));
        QCOMPARE(write->height(), 30.0);

        // A budgeted mode carries its meter; untouched, it shows no bar and no lock.
        QVERIFY(!m_qml->find(write, "budgetMeter")->isVisible());
        QVERIFY(m_qml->child(build, "budgetMeter")->isVisible());
        QVERIFY(!shows(m_qml->child(build, "meterBar")));
        QVERIFY(!shows(m_qml->child(build, "lock")));

        // Clicked: the switch waits, with its countdown on the item, white on the tint.
        m_qml->click(build, QPointF(build->width() / 2, 15));
        auto* waiting = m_qml->child<TextLabel>(build, "modeText");
        QVERIFY(shows(waiting));
        QCOMPARE(waiting->text(), QStringLiteral("Building 0:10"));
        QCOMPARE(waiting->color(), QColor(Qt::white));
        m_rig->platform.clock.advance(1);
        QCOMPARE(waiting->text(), QStringLiteral("Building 0:09"));
    }

    void sideDockPillIsSquares()
    {
        m_rig->edge.setPosition(Preferences::DockPosition::left);
        QQuickItem* pill = showPill();
        for (const QString& id : {QStringLiteral("write"), QStringLiteral("build")}) {
            auto* item = m_qml->child(pill, "mode:" + id);
            QCOMPARE(item->size(), QSizeF(30, 30));
            QVERIFY(!shows(m_qml->child(item, "modeText")));
        }
        QVERIFY(pill->height() > pill->width());
    }

    // The highlight stands on the current item; when the current mode changes it glides to the
    // new one and comes to rest on it, its colours the new mode's.
    void pillHighlightGlides()
    {
        auto* pill = static_cast<ModePill*>(showPill());
        auto* highlight = m_qml->child<RoundedLayers>(pill, "highlight");
        auto* write = m_qml->child(pill, "mode:write");
        auto* build = m_qml->child<ModePillItem>(pill, "mode:build");
        const auto rectOf = [&](QQuickItem* item) {
            return item->mapRectToItem(pill, item->boundingRect());
        };
        QVERIFY(highlight->isVisible());
        QCOMPARE(QRectF(highlight->position(), highlight->size()), rectOf(write));
        QVERIFY(!pill->glides());

        m_qml->click(build);
        QVERIFY(build->isPending());
        QCOMPARE(QRectF(highlight->position(), highlight->size()), rectOf(write));
        m_rig->platform.clock.advance(10);
        QTRY_VERIFY(build->isCurrent());
        QVERIFY(pill->glides());
        QTRY_VERIFY(!pill->glides());
        QCOMPARE(QRectF(highlight->position(), highlight->size()), rectOf(build));
        const QGradientStops stops = highlight->layers().value(0).gradient;
        QCOMPARE(stops.value(1).second, build->tint());
        QCOMPARE(stops.value(0).second, build->highlightTop());
    }

    // The focus button's size and ground, off and during a session, on each edge.
    void focusButtonLook_data()
    {
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QSizeF>("size"); // an empty width: the content's and the padding
        QTest::newRow("bottom, off") << Preferences::DockPosition::bottom << false << QSizeF(31, 30);
        QTest::newRow("bottom, on") << Preferences::DockPosition::bottom << true << QSizeF(0, 30);
        QTest::newRow("left, off") << Preferences::DockPosition::left << false << QSizeF(30, 30);
        QTest::newRow("left, on") << Preferences::DockPosition::left << true << QSizeF(40, 40);
    }

    void focusButtonLook()
    {
        QFETCH(Preferences::DockPosition, position);
        QFETCH(bool, on);
        QFETCH(QSizeF, size);
        m_rig->edge.setPosition(position);
        auto* button = new FocusButton;
        button->setDock(m_dock.get());
        m_qml->show(button);
        if (on)
            m_rig->focus.start(1500);
        auto* time = m_qml->child<TextLabel>(button, "timeLeft");
        QCOMPARE(time->isVisible(), on);
        if (on) {
            QCOMPARE(time->text(), QStringLiteral("25:00"));
            QCOMPARE(time->color(), QColor(Qt::white));
        }
        if (size.width() == 0)
            size.setWidth(15 + 5 + std::ceil(time->implicitWidth()) + 22);
        QCOMPARE(button->size(), size);
        auto* ground = m_qml->child<RoundedBox>(button, "focusBackground");
        QCOMPARE(ground->size(), size);
        QCOMPARE(ground->color(), on ? m_dock->modeColor() : QColor::fromRgbF(0, 0, 0, 0.06f));
        // The content stays inside the button.
        for (QQuickItem* part : {m_qml->child(button, "focusSymbol"), static_cast<QQuickItem*>(time)}) {
            if (part->isVisible())
                QVERIFY(button->boundingRect().contains(part->mapRectToItem(button, part->boundingRect())));
        }
        m_qml->draw();
    }

    void glowPicturesAreMadeOnce()
    {
        m_rig->preferences.setFocusGlow(true);
        auto* background = new DockBackground;
        background->setDock(m_dock.get());
        m_qml->show(background, QSize(400, 200));
        m_qml->draw();
        background->setPosition(QPointF(60, 60));
        background->setSize(QSizeF(280, 60));
        auto* outer = m_qml->child<SoftShape>(background, "outerGlow");
        m_qml->draw();
        QCOMPARE(outer->pictures(), 0); // no glow yet: nothing drawn, nothing held
        QVERIFY(!outer->holdsPicture());

        m_rig->platform.clock.shiftWall(10 * 60);
        m_rig->focusGlow.update();
        QTRY_VERIFY(outer->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(outer->opacity() > 0.2, 3000);
        m_qml->draw();
        const int pictures = outer->pictures();
        QCOMPARE(pictures, 1);
        QVERIFY(outer->holdsPicture());
        // While it builds, frames only change its opacity.
        for (int frame = 0; frame < 5; ++frame) {
            QTest::qWait(50);
            m_qml->draw();
        }
        QCOMPARE(outer->pictures(), pictures);

        // Without a compositor nothing outside the shape can show: no halo.
        m_rig->platform.panelWindowing.setCompositing(false);
        QVERIFY(!outer->isVisible() || !outer->parentItem()->isVisible());
        // and the hidden halo lets its picture go.
        m_qml->draw();
        QVERIFY(!outer->holdsPicture());
        QCOMPARE(m_qml->child(background, "glass")->property("color").value<QColor>().alpha(), 255);
    }

    // The layers drawn as one picture, a wide item's as its two ends and a stretched column,
    // show the same pixels as the layers painted over the whole item; a wide item that grows
    // along keeps its picture.
    void layersAsPainted_data()
    {
        QTest::addColumn<Layers>("layers");
        QTest::addColumn<QSizeF>("size");
        const QColor glass = QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.55f);
        const QColor edge = QColor::fromRgbF(1, 1, 1, 0.5f);
        const Layers glassStack{
            layer(1, 23, glass),
            layer(0, 22, Qt::transparent,
                  {{0, QColor::fromRgbF(1, 1, 1, 0.4f)}, {0.55, Qt::transparent}}),
            layer(0, 22, QColor::fromRgbF(0.9f, 0.1f, 0.1f, 0.2f)),
            layer(0, 22, Qt::transparent, {}, 1, edge),
        };
        const Layers solidStack{
            layer(0, 16, Qt::transparent, {{0, QColor(60, 60, 70)}, {1, QColor(20, 20, 30)}}),
            layer(0, 16, Qt::transparent, {}, 0.5, QColor::fromRgbF(0, 0, 0, 0.3f)),
        };
        const Layers rim{layer(0, 20, Qt::transparent, {}, 1.25, QColor(255, 200, 120))};
        QTest::newRow("glass, wide bar") << glassStack << QSizeF(300.4, 64);
        QTest::newRow("glass, side bar") << glassStack << QSizeF(64, 300);
        QTest::newRow("glass, narrower than its ends") << glassStack << QSizeF(40, 40);
        QTest::newRow("solid, wide bar") << solidStack << QSizeF(280, 48);
        QTest::newRow("rim, wide card") << rim << QSizeF(380, 70);
        QTest::newRow("square corners")
            << Layers{layer(0, 0, glass, {}, 1, edge)} << QSizeF(120, 30);
    }

    void layersAsPainted()
    {
        QFETCH(Layers, layers);
        QFETCH(QSizeF, size);
        auto* item = new RoundedLayers;
        item->setLayers(layers);
        m_qml->show(item, QSize(640, 400));
        const QPointF at(40, 30);
        item->setPosition(at);
        item->setSize(size);
        const auto painted = [&] {
            QImage expected(m_qml->window()->size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(m_qml->window()->color());
            QPainter painter(&expected);
            painter.translate(at);
            for (const Layer& each : std::as_const(layers))
                RoundedLayers::paint(painter, each, item->size());
            return expected;
        };
        const QRect area = QRectF(at, item->size()).adjusted(-2, -2, 2, 2).toAlignedRect();
        QVERIFY(largestDifference(m_qml->draw(), painted(), area) <= 2);
        const int pictures = item->pictures();

        item->setSize(size + QSizeF(size.width() > size.height() ? 60 : 0, 0));
        const QImage grown = m_qml->draw();
        QVERIFY(largestDifference(grown, painted(), area.adjusted(0, 0, 60, 0)) <= 2);
        if (size.width() > 60 && size.width() > size.height())
            QCOMPARE(item->pictures(), pictures);
    }

    // Each layer shows the pixels of the Qt Quick Rectangle it stands for, drawn beside it.
    void layerAsRectangle_data()
    {
        QTest::addColumn<Layer>("layer");
        QTest::addColumn<QString>("rectangle");
        const QColor glass = QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.55f);
        QTest::newRow("plain") << layer(0, 22, glass) << "radius: 22; color: '#8c3366cc'";
        QTest::newRow("beyond the bounds")
            << layer(1, 23, glass) << "anchors.margins: -1; radius: 23; color: '#8c3366cc'";
        QTest::newRow("light")
            << layer(0, 22, Qt::transparent,
                     {{0, QColor::fromRgbF(1, 1, 1, 0.4f)}, {0.55, Qt::transparent}})
            << "radius: 22; gradient: Gradient { GradientStop { position: 0; color: "
               "Qt.rgba(1, 1, 1, 0.4) } GradientStop { position: 0.55; color: 'transparent' } }";
        QTest::newRow("solid beyond the bounds")
            << layer(1, 17, Qt::transparent, {{0, QColor(60, 60, 70)}, {1, QColor(20, 20, 30)}})
            << "anchors.margins: -1; radius: 17; gradient: Gradient { GradientStop { position: 0; "
               "color: '#3c3c46' } GradientStop { position: 1; color: '#14141e' } }";
        QTest::newRow("edge") << layer(0, 22, Qt::transparent, {}, 1, QColor(255, 255, 255, 128))
                              << "radius: 22; color: 'transparent'; border.width: 1; "
                                 "border.color: '#80ffffff'";
        QTest::newRow("hairline") << layer(0, 16, Qt::transparent, {}, 0.5, QColor(0, 0, 0, 77))
                                  << "radius: 16; color: 'transparent'; border.width: 0.5; "
                                     "border.color: '#4d000000'";
        QTest::newRow("rim") << layer(0, 20, Qt::transparent, {}, 1.25, QColor(255, 200, 120))
                             << "radius: 20; color: 'transparent'; border.width: 1.25; "
                                "border.color: '#ffc878'";
    }

    void layerAsRectangle()
    {
        QFETCH(Layer, layer);
        QFETCH(QString, rectangle);
        QQmlComponent component(&m_qml->engine());
        component.setData(QStringLiteral("import QtQuick\n"
                                         "Item { x: 40; y: 30; width: 300.4; height: 64\n"
                                         "    Rectangle { anchors.fill: parent; %1 } }")
                              .arg(rectangle)
                              .toUtf8(),
                          QUrl());
        auto* root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        m_qml->show(root, QSize(400, 240));
        auto* layers = new RoundedLayers(m_qml->window()->contentItem());
        layers->setPosition(QPointF(40, 130));
        layers->setSize(root->size());
        layers->setLayers({layer});
        const QImage drawn = m_qml->draw();
        const QRect area(38, 28, 306, 68);
        const QImage quick = drawn.copy(area);
        const QImage ours = drawn.copy(area.translated(0, 100));
        const int largest = largestDifference(quick, ours, quick.rect());
        QVERIFY2(largest <= 2, qPrintable(QString::number(largest)));
    }

    // The rim lies over the content beside the background: in the item it is told, at the
    // background's place there, also when the background sits in an item of its own.
    void rimLiesOverTheContent()
    {
        auto* root = new QQuickItem;
        m_qml->show(root, QSize(300, 200));
        auto* holder = new QQuickItem(root);
        holder->setPosition(QPointF(10, 20));
        auto* background = new DockBackground(holder);
        background->setDock(m_dock.get());
        background->setPosition(QPointF(5, 6));
        background->setSize(QSizeF(200, 60));
        background->setRimParent(root);
        const auto rim = [&]() -> FocusGlowRim* {
            for (QQuickItem* item : root->childItems()) {
                if (auto* found = qobject_cast<FocusGlowRim*>(item))
                    return found;
            }
            return nullptr;
        };
        QVERIFY(rim());
        QCOMPARE(rim()->position(), QPointF(15, 26));
        QCOMPARE(rim()->size(), QSizeF(200, 60));
        QVERIFY(!rim()->isEnabled());
        QVERIFY(rim()->z() > 0);
        holder->setPosition(QPointF(30, 40));
        background->setY(0);
        QCOMPARE(rim()->position(), QPointF(35, 40));

        // Unset, the rim goes beside the background in its parent; it goes with it.
        background->setRimParent(nullptr);
        QVERIFY(!rim());
        QCOMPARE(background->rimParent(), holder);
        QPointer<FocusGlowRim> beside;
        for (QQuickItem* item : holder->childItems()) {
            if (auto* found = qobject_cast<FocusGlowRim*>(item))
                beside = found;
        }
        QVERIFY(beside);
        QCOMPARE(beside->position(), background->position());
        delete background;
        QVERIFY(!beside);
    }

    // The ripple's band lies where the style's functions put it along the bar, fading as it
    // goes; a change of the trigger sweeps it once, and at the end of the sweep it is gone.
    void rippleSweepsOnce_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("bottom bar") << false;
        QTest::newRow("side bar") << true;
    }

    void rippleSweepsOnce()
    {
        QFETCH(bool, vertical);
        auto* ripple = new ModeRipple;
        ripple->setColor(QColor(0, 90, 255));
        ripple->setVertical(vertical);
        ripple->setRadius(20);
        m_qml->show(ripple, QSize(640, 640));
        ripple->setSize(vertical ? QSizeF(60, 600) : QSizeF(600, 60));
        QVERIFY(!ripple->isVisible());

        // Half way: the band (180 long) covers 210 to 390 along the bar.
        ripple->setProgress(0.5);
        QVERIFY(ripple->isVisible());
        QCOMPARE(ripple->opacity(), 0.75);
        const QImage drawn = m_qml->draw();
        const auto at = [&](int along) {
            return drawn.pixel(vertical ? QPoint(30, along) : QPoint(along, 30));
        };
        const QRgb clear = m_qml->window()->color().rgb();
        QCOMPARE(at(200), clear);
        QVERIFY(qBlue(at(300)) > qRed(at(300)) + 40);
        QVERIFY(at(360) != clear);
        QCOMPARE(at(400), clear);

        ripple->setTrigger(1);
        QVERIFY(ripple->isSweeping());
        QVERIFY(ripple->progress() < 0.5);
        QTRY_VERIFY(!ripple->isVisible());
        QCOMPARE(ripple->progress(), 1.0);
        QVERIFY(!ripple->isSweeping());
    }
};

QTEST_MAIN(DockLookQmlTest)
#include "DockLookQmlTest.moc"
