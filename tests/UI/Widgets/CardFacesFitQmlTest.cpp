#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/CardType.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"
#include "Pelorin/UI/Widgets/CardMeasures.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QFont>
#include <QFontInfo>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

Q_DECLARE_METATYPE(WidgetSize)

namespace {

// Every kind at one size, side by side, in one context at the card height given.
const char* const cardsAtHeight = R"(
import QtQuick
import Pelorin.UI

Row {
    id: root
    property CardPlace place
    property real side: 96
    property var items: []
    spacing: 10

    WidgetContext {
        id: cardContext
        place: root.place
        modeID: "work"
        cardHeight: root.side
    }
    Repeater {
        model: root.items
        WidgetCard {
            required property var modelData
            item: modelData
            context: cardContext
        }
    }
}
)";

// A text item drawn on a card: its words, where its letters stand in the card, and the smallest
// size it may take (a text that shrinks to fit may go down to its minimum).
struct ShownText {
    QString text;
    QRectF rect;
    int smallest = 0;
    bool symbol = false;
};

bool shown(const QQuickItem* item)
{
    for (const QQuickItem* it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() <= 0.01)
            return false;
    }
    return true;
}

void collect(QQuickItem* card, QQuickItem* item, QList<ShownText>& texts)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    if (item->inherits("QQuickText") && shown(item)) {
        const QString text = item->property("text").toString();
        if (!text.trimmed().isEmpty()) {
            const QFont font = item->property("font").value<QFont>();
            int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
            // Text.FixedSize is 0.
            if (item->property("fontSizeMode").toInt() != 0)
                size = std::min(size, item->property("minimumPixelSize").toInt());
            texts.append({text, item->mapRectToItem(card, item->boundingRect()), size,
                          font.family() == SymbolGlyphs::fontFamily()});
        }
    }
    for (QQuickItem* child : item->childItems())
        collect(card, child, texts);
}

} // namespace

// Every card face at the heights a dock gives its cards, the compact ones most of all: each lays
// itself out for the height it is given, so no two of its texts overlap, none leaves the card,
// and none is smaller than the smallest text a card draws.
class CardFacesFitQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void facesFit_data()
    {
        QTest::addColumn<WidgetSize>("size");
        QTest::addColumn<double>("side");
        QTest::addColumn<bool>("filled");
        // The dock at its smallest fit (icons at half of 36, 44 and 56 points), with tall
        // widgets and without, and a side dock, where every card is small; then the heights of
        // a dock at full size and of the desktop. Each with the cards as a new user sees them
        // first, and with a song playing and a call coming up.
        for (const double side : {22.0, 25.0, 29.0, 34.0, 43.0, 48.0, 56.0, 68.0, 96.0}) {
            for (const WidgetSize& size : WidgetSize::allCases()) {
                for (const bool filled : {false, true}) {
                    const QByteArray name = size.rawValue().toLatin1() + ' '
                        + QByteArray::number(side) + (filled ? " filled" : "");
                    QTest::newRow(name.constData()) << size << side << filled;
                }
            }
        }
    }
    void facesFit()
    {
        QFETCH(WidgetSize, size);
        QFETCH(double, side);
        QFETCH(bool, filled);

        Mode mode;
        mode.id = QStringLiteral("work");
        mode.name = QStringLiteral("Work");
        mode.symbol = QStringLiteral("pencil");
        mode.tint = Tint::purple;
        DockRig rig({mode});
        DockEdge edge(Preferences::DockPosition::bottom);
        DockViewModel dock(rig.parts(), edge);
        QmlViewRig view;
        AppIconProvider::install(view.engine(), rig.workspace);

        if (filled) {
            rig.platform.mediaPlayers.tell(
                QStringLiteral("org.mpris.MediaPlayer2.player"), QStringLiteral("Ember Song"),
                QStringLiteral("The Testers"), QStringLiteral("Playing"));
            // The card tells the time left from the real clock.
            rig.platform.clock.shiftWall(
                double(rig.platform.clock.now().secsTo(QDateTime::currentDateTime())));
            CalendarEvents::Event call;
            call.title = QStringLiteral("Quick sync with the design team");
            call.start = QDateTime::currentDateTime().addSecs(14 * 60);
            call.end = call.start.addSecs(30 * 60);
            call.url = QStringLiteral("https://meet.example.org/abc");
            rig.widgets.calendar().requestAccess();
            QVERIFY(rig.platform.calendarEvents.answer(QList<CalendarEvents::Event>{call}));
        }

        QVariantList items;
        for (const DockWidget& kind : DockWidget::allCases())
            items.append(QVariantMap{{QStringLiteral("kind"), kind.rawValue()},
                                     {QStringLiteral("size"), size.rawValue()}});
        QQmlComponent component(&view.engine());
        component.setData(cardsAtHeight, QUrl(QStringLiteral("qrc:/Pelorin/UI/CardsAtHeight.qml")));
        auto* row = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("place"), QVariant::fromValue(static_cast<CardPlace*>(&dock))},
             {QStringLiteral("side"), side},
             {QStringLiteral("items"), items}}));
        QVERIFY2(row, qPrintable(component.errorString()));
        view.show(row, QSize(12000, int(side) + 20));
        // Every gauge at three figures, the widest value it shows.
        const std::function<void(QQuickItem*)> full = [&full](QQuickItem* item) {
            if (item->objectName() == QLatin1String("vialValue"))
                item->parentItem()->parentItem()->setProperty("value", QStringLiteral("100"));
            for (QQuickItem* child : item->childItems())
                full(child);
        };
        full(row);
        // A frame lays the new values out before they are measured.
        const QImage drawn = view.draw();
        // For people who look at them: the faces as the test sees them.
        const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            drawn
                .copy(0, 0, int(std::ceil(row->width())), int(side) + 20)
                .save(folder + QStringLiteral("/card-faces-")
                      + QString::fromUtf8(QTest::currentDataTag())
                            .replace(QLatin1Char(' '), QLatin1Char('-'))
                      + QStringLiteral(".png"));

        QStringList faults;
        for (QQuickItem* card : row->childItems()) {
            const QString kind = card->property("kind").toString();
            if (kind.isEmpty())
                continue;
            QCOMPARE(card->height(), side);
            QList<ShownText> texts;
            collect(card, card, texts);
            const QRectF tile(QPointF(), card->size());
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const ShownText& a = texts[i];
                if (!a.symbol && a.smallest < CardType::floor)
                    faults +=
                        QStringLiteral("%1: \"%2\" at %3 px").arg(kind, a.text).arg(a.smallest);
                if (!tile.adjusted(-1, -1, 1, 1).contains(a.rect))
                    faults += QStringLiteral("%1: \"%2\" leaves the card").arg(kind, a.text);
                for (qsizetype j = i + 1; j < texts.size(); ++j) {
                    const QRectF both = a.rect.intersected(texts[j].rect);
                    // Line boxes hold the font's leading: touching lines are not overlapping.
                    if (both.width() > 1 && both.height() > 2)
                        faults += QStringLiteral("%1: \"%2\" overlaps \"%3\"")
                                      .arg(kind, a.text, texts[j].text);
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(CardFacesFitQmlTest)
#include "CardFacesFitQmlTest.moc"
