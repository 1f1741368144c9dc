#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// One timer card over a timer of the test's, at a card height the test changes.
const char* const timerAtHeight = R"(
import QtQuick
import Pelorin.UI

Item {
    id: root
    property CardPlace place
    property QtObject timer
    property string size: "medium"
    property real side: 96
    width: card.implicitWidth
    height: side

    WidgetContext {
        id: cardContext
        place: root.place
        modeID: "work"
        cardHeight: root.side
    }
    TimerCard {
        id: card
        objectName: "timerCard"
        model: root.timer
        size: root.size
        item: ({ kind: "timer", size: root.size })
        context: cardContext
        width: implicitWidth
        height: implicitHeight
    }
}
)";

// Where an item draws in the card: a text's letters, another item's box.
QRectF drawnRect(QQuickItem* item, QQuickItem* card)
{
    return item->mapRectToItem(card, item->boundingRect());
}

} // namespace

// The timer's face in every phase at every height a compact bar gives its cards, reached at once
// and by the bar changing its height while the phase runs: the time, the ring of the play button
// and the eyebrow stay in the card and clear of each other.
class TimerCardHeightsQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void faceFitsEveryHeight_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("side");
        // From icons at half of 36 points on a side bar to the tall cards of icons at 56.
        for (const char* phase : {"idle", "work", "paused", "shortBreak", "longBreak"}) {
            for (const char* size : {"medium", "large"}) {
                for (const double side : {22.0, 25.0, 29.0, 34.0, 43.0, 51.0, 63.0, 70.0, 87.0}) {
                    const QByteArray name = QByteArray(phase) + ' ' + size + ' '
                        + QByteArray::number(side);
                    QTest::newRow(name.constData())
                        << QString::fromLatin1(phase) << QString::fromLatin1(size) << side;
                }
            }
        }
    }
    void faceFitsEveryHeight()
    {
        QFETCH(QString, phase);
        QFETCH(QString, size);
        QFETCH(double, side);

        DockRig rig;
        DockEdge edge(Preferences::DockPosition::bottom);
        DockViewModel dock(rig.parts(), edge);
        QmlViewRig view;
        AppIconProvider::install(view.engine(), rig.workspace);

        const bool isBreak = phase.endsWith(QLatin1String("Break"));
        rig.platform.defaults.setString(QStringLiteral("timerPhase"),
                                        isBreak ? phase : QStringLiteral("work"));
        PomodoroTimer timer(rig.platform.defaults, rig.platform.clock, rig.platform.systemSounds);
        if (phase != QLatin1String("idle"))
            timer.start();
        if (phase == QLatin1String("paused"))
            timer.pause();
        QCOMPARE(PomodoroTimer::rawValue(timer.phase()), isBreak ? phase : QStringLiteral("work"));

        QQmlComponent component(&view.engine());
        component.setData(timerAtHeight, QUrl(QStringLiteral("qrc:/Pelorin/UI/TimerAtHeight.qml")));
        auto* root = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("place"), QVariant::fromValue(static_cast<CardPlace*>(&dock))},
             {QStringLiteral("timer"), QVariant::fromValue(static_cast<QObject*>(&timer))},
             {QStringLiteral("size"), size},
             {QStringLiteral("side"), side}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        view.show(root, QSize(600, 120));
        QQuickItem* card = QmlViewRig::child(root, QStringLiteral("timerCard"));

        // The height reached at once, then after the roomiest card and back, as a bar that goes
        // compact and back while the phase runs.
        const QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        int step = 0;
        for (const double height : {side, 96.0, side, 18.0, side}) {
            root->setProperty("side", height);
            const QImage drawn = view.draw();
            const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
            if (!folder.isEmpty())
                drawn.copy(0, 0, int(std::ceil(card->width())) + 4, 100)
                    .save(folder + QStringLiteral("/timer-") + tag + QLatin1Char('-')
                          + QString::number(step) + QStringLiteral(".png"));
            ++step;
            if (height != side)
                continue;
            QCOMPARE(card->height(), side);
            const QRectF tile(QPointF(), card->size());
            QList<std::pair<QString, QRectF>> parts;
            for (const char* name : {"timerCountdown", "timerEyebrow", "playButton"}) {
                QQuickItem* item = QmlViewRig::child(card, QString::fromLatin1(name));
                if (item->isVisible())
                    parts.append({QString::fromLatin1(name), drawnRect(item, card)});
            }
            QVERIFY2(parts.size() >= 2, "the time and the play button show");
            QStringList faults;
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const auto& [name, rect] = parts[i];
                if (!tile.adjusted(-1, -1, 1, 1).contains(rect))
                    faults += QStringLiteral("%1 at %2,%3 %4x%5 leaves the card")
                                  .arg(name).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
                for (qsizetype j = i + 1; j < parts.size(); ++j) {
                    const QRectF both = rect.intersected(parts[j].second);
                    // Line boxes hold the font's leading: touching is not overlapping.
                    if (both.width() > 1 && both.height() > 2)
                        faults += QStringLiteral("%1 overlaps %2").arg(name, parts[j].first);
                }
            }
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("step %1: ").arg(step - 1)
                                                  + faults.join(QStringLiteral("; "))));
        }
    }
};

QTEST_MAIN(TimerCardHeightsQmlTest)
#include "TimerCardHeightsQmlTest.moc"
