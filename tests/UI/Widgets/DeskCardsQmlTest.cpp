#include "Pelorin/Core/Widgets/QuickToggles.h"
#include "Pelorin/Core/Widgets/SystemStats.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Support/FakeColorScheme.h"
#include "Support/FakeDesktopIcons.h"
#include "Support/FakeKeepAwake.h"
#include "Support/FakeSoundServer.h"
#include "Support/FakeSystemReadings.h"
#include "Support/QmlViewRig.h"
#include "Support/SteppedClock.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

QVariantMap widget(const QString& kind, const QString& size)
{
    return {{"kind", kind}, {"size", size}};
}

// The toggles card shown on its own, its model live.
struct Toggles {
    FakeKeepAwake keepAwake;
    FakeColorScheme colorScheme;
    FakeSoundServer sound;
    FakeDesktopIcons desktopIcons;
    SteppedClock clock;
    QuickToggles model{keepAwake, colorScheme, sound, desktopIcons, clock};
    WidgetContext context;
    QmlViewRig rig;

    Toggles()
    {
        model.setIsActive(true);
        context.setCardHeight(64);
    }

    QQuickItem* show(const QString& size)
    {
        return rig.show(QStringLiteral("TogglesCard.qml"),
                        {{"model", QVariant::fromValue<QObject*>(&model)},
                         {"item", widget("toggles", size)},
                         {"size", size},
                         {"context", QVariant::fromValue(&context)}});
    }
};

} // namespace

class DeskCardsQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void aSmallTogglesCardFlipsKeepAwake()
    {
        Toggles toggles;
        QmlViewRig& rig = toggles.rig;
        QQuickItem* card = toggles.show(QStringLiteral("small"));
        auto* label = QmlViewRig::child<QQuickItem>(card, QStringLiteral("awakeLabel"));
        QCOMPARE(label->property("text").toString(), QStringLiteral("SLEEP OK"));
        rig.click(card);
        QVERIFY(toggles.model.isOn(QuickToggles::Switch::awake));
        QCOMPARE(label->property("text").toString(), QStringLiteral("AWAKE"));
        QVERIFY(toggles.keepAwake.grant() != 0);
        // The click flips; it doesn't open the details.
        QCOMPARE(QmlViewRig::find(card, QStringLiteral("cardTile"))->parentItem()->property("showing").toBool(), false);
        rig.click(card);
        QVERIFY(!toggles.model.isOn(QuickToggles::Switch::awake));
        QCOMPARE(toggles.keepAwake.released.size(), 1);
    }

    // While the card springs under the pointer it scales one picture of itself; at rest it draws
    // itself again, sharp at its lifted scale.
    void aCardSpringsAsOnePictureAndRestsDrawnAnew()
    {
        Toggles toggles;
        QmlViewRig& rig = toggles.rig;
        QQuickItem* card = toggles.show(QStringLiteral("small"));
        QQuickItem* tile = QmlViewRig::find(card, QStringLiteral("cardTile"));
        QQuickItem* body = QmlViewRig::find(card, QStringLiteral("cardBody"));
        const auto picture = [body] {
            return body->property("layer").value<QObject*>()->property("enabled").toBool();
        };
        // The window's far corner, off the card.
        const QSize window = rig.window()->size();
        const QPointF away = card->mapFromScene(QPointF(window.width() - 1, window.height() - 1));
        QVERIFY(!card->contains(away));
        rig.moveTo(card, away);
        QTRY_COMPARE(tile->scale(), 1.0);
        QVERIFY(!picture());
        rig.moveTo(card, QPointF(card->width() / 2, card->height() / 2));
        QTRY_VERIFY(tile->scale() > 1);
        QVERIFY(picture());
        QTRY_COMPARE(tile->scale(), 1.025);
        QVERIFY(!picture());
        rig.moveTo(card, away);
        QTRY_VERIFY(tile->scale() < 1.025);
        QVERIFY(picture());
        QTRY_COMPARE(tile->scale(), 1.0);
        QVERIFY(!picture());
    }

    void aButtonOnALargerCardFlipsOnlyItsSwitch_data()
    {
        QTest::addColumn<QString>("size");
        QTest::newRow("medium") << "medium";
        QTest::newRow("large") << "large";
    }
    void aButtonOnALargerCardFlipsOnlyItsSwitch()
    {
        QFETCH(QString, size);
        Toggles toggles;
        QmlViewRig& rig = toggles.rig;
        QQuickItem* card = toggles.show(size);
        QQuickItem* shell = QmlViewRig::find(card, QStringLiteral("cardTile"))->parentItem();
        rig.click(QmlViewRig::child(card, QStringLiteral("toggle:dark")));
        QVERIFY(toggles.model.isOn(QuickToggles::Switch::dark));
        QVERIFY(toggles.colorScheme.dark);
        QCOMPARE(toggles.model.on().size(), 1);
        QVERIFY(!shell->property("showing").toBool());
        // The next button flips its own switch and leaves the first one on.
        rig.click(QmlViewRig::child(card, QStringLiteral("toggle:desktop")));
        QVERIFY(toggles.model.isOn(QuickToggles::Switch::desktop));
        QVERIFY(toggles.model.isOn(QuickToggles::Switch::dark));
        QCOMPARE(toggles.model.on().size(), 2);
        if (size == QLatin1String("medium")) {
            QCOMPARE(QmlViewRig::child(card, QStringLiteral("eyebrowText"))->property("text").toString(),
                     QStringLiteral("DARK MODE \u00B7 HIDE DESKTOP"));
        }
    }

    void theSystemCardShowsTheSampler()
    {
        FakeSystemReadings readings;
        SteppedClock clock;
        SystemStats stats(readings, clock);
        stats.setIsActive(true);
        SystemReadings::Sample sample;
        sample.cpu = SystemReadings::CpuTicks{10, 10};
        sample.memoryTotal = 100;
        sample.memoryAvailable = 37;
        QVERIFY(readings.answer(sample));
        WidgetContext context;
        context.setCardHeight(64);
        QmlViewRig rig;
        QQuickItem* card = rig.show(QStringLiteral("SystemCard.qml"),
                                    {{"model", QVariant::fromValue<QObject*>(&stats)},
                                     {"item", widget("system", "medium")},
                                     {"size", "medium"},
                                     {"context", QVariant::fromValue(&context)}});
        // No battery: CPU and memory only; the CPU unknown until the second sample.
        QVERIFY(!QmlViewRig::child(card, QStringLiteral("batteryVial"))->isVisible());
        const auto value = [&](const QString& vial) {
            return QmlViewRig::child(QmlViewRig::child(card, vial), QStringLiteral("vialValue"))
                ->property("text")
                .toString();
        };
        QCOMPARE(value(QStringLiteral("cpuVial")), QStringLiteral("–"));
        QCOMPARE(value(QStringLiteral("memoryVial")), QStringLiteral("63"));
        clock.advance(SystemStats::interval);
        sample.cpu = SystemReadings::CpuTicks{20, 30};
        SystemReadings::PowerSupply battery;
        battery.type = SystemReadings::PowerSupply::Type::battery;
        battery.capacity = 20;
        sample.supplies = {battery};
        QVERIFY(readings.answer(sample));
        QCOMPARE(value(QStringLiteral("cpuVial")), QStringLiteral("33"));
        QVERIFY(QmlViewRig::child(card, QStringLiteral("batteryVial"))->isVisible());
        QCOMPARE(value(QStringLiteral("batteryVial")), QStringLiteral("20"));
    }
};

QTEST_MAIN(DeskCardsQmlTest)
#include "DeskCardsQmlTest.moc"
