#include "Pelorin/UI/Dock/Cards/CardSlot.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QPointer>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

class CardSlotTest : public QObject {
    Q_OBJECT

    // A slot beside a bottom dock, made by QML as the dock view makes it, shown in a window.
    CardSlot* show()
    {
        QQmlComponent component(&m_qml->engine());
        component.setData("import Pelorin.UI\nCardSlot {}", QUrl());
        auto* slot = qobject_cast<CardSlot*>(component.createWithInitialProperties(
            {{QStringLiteral("dock"), QVariant::fromValue(m_dock)}}));
        if (!slot)
            qFatal("%s", qPrintable(component.errorString()));
        m_qml->show(slot, QSize(600, 200));
        return slot;
    }

    // The view a place holds.
    static QQuickItem* view(QQuickItem* place)
    {
        return place->childItems().isEmpty() ? nullptr : place->childItems().first();
    }

    std::unique_ptr<DockRig> m_rig;
    std::unique_ptr<DockEdge> m_edge;
    std::unique_ptr<QmlViewRig> m_qml;
    DockViewModel* m_dock = nullptr;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_rig = std::make_unique<DockRig>();
        m_edge = std::make_unique<DockEdge>(Preferences::DockPosition::bottom);
        m_qml = std::make_unique<QmlViewRig>();
        m_dock = &m_qml->keep(new DockViewModel(m_rig->parts(), *m_edge));
    }

    void cleanup()
    {
        m_qml.reset();
        m_edge.reset();
        m_rig.reset();
    }

    // While no card shows, the slot holds nothing and takes no room; a card's view is made when
    // its card shows, the others' not at all. A slot made without QML asks the dock's parts for
    // the view, and only then.
    void viewsOnlyForShownCards_data()
    {
        QTest::addColumn<bool>("byQml");
        QTest::newRow("made by QML") << true;
        QTest::newRow("made in C++") << false;
    }
    void viewsOnlyForShownCards()
    {
        QFETCH(bool, byQml);
        QStringList asked;
        CardSlot* slot = nullptr;
        if (byQml) {
            slot = show();
        } else {
            DockParts parts = m_rig->parts();
            parts.makeView = [&](const QString& view, const QVariantMap& properties) {
                asked.append(view);
                QQmlComponent component(&m_qml->engine(),
                                        QUrl(QStringLiteral("qrc:/Pelorin/UI/%1.qml").arg(view)));
                return component.createWithInitialProperties(properties);
            };
            auto& dock = m_qml->keep(new DockViewModel(parts, *m_edge));
            slot = new CardSlot;
            slot->setDock(&dock);
            m_qml->show(slot, QSize(600, 200));
        }
        QVERIFY(!slot->present());
        QVERIFY(slot->childItems().isEmpty());
        QCOMPARE(QSizeF(slot->implicitWidth(), slot->implicitHeight()), QSizeF(0, 0));
        QVERIFY(asked.isEmpty());

        m_rig->undo.show(QStringLiteral("Removed Editor"), Qt::red, {});
        QVERIFY(slot->present());
        QCOMPARE(slot->childItems().size(), 1);
        QQuickItem* place = slot->childItems().first();
        QCOMPARE(place->objectName(), QStringLiteral("card:undo"));
        QQuickItem* card = view(place);
        QVERIFY(card);
        QCOMPARE(card->property("cardKey").toString(),
                 m_rig->undo.offer()->id.toString(QUuid::WithoutBraces));
        QVERIFY(card->property("shown").toBool());
        QCOMPARE(asked, byQml ? QStringList() : QStringList{QStringLiteral("UndoCard")});
    }

    // The pointer on a card, on its button too, holds the card's source; leaving lets it go.
    void hoverHoldsTheCard()
    {
        CardSlot* slot = show();
        m_rig->undo.show(QStringLiteral("Removed Editor"), Qt::red, {});
        QQuickItem* place = QmlViewRig::find(slot, QStringLiteral("card:undo"));
        QTRY_COMPARE(view(place)->opacity(), 1.0);
        m_qml->moveTo(place, QPointF(4, place->height() / 2));
        QTRY_VERIFY(m_rig->undo.isHovered());
        QQuickItem* button = QmlViewRig::child(place, QStringLiteral("undoButton"));
        m_qml->moveTo(button, QPointF(button->width() / 2, button->height() / 2));
        QVERIFY(m_rig->undo.isHovered());
        m_qml->moveTo(slot, QPointF(place->width() + 20, place->height() + 20));
        QTRY_VERIFY(!m_rig->undo.isHovered());
    }

    // A card arrives and leaves with motion only with a compositor and motion not reduced;
    // either way it ends at its full size in its place, and once gone it frees its room.
    void arriveAndLeave_data()
    {
        QTest::addColumn<bool>("compositing");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("animated");
        QTest::newRow("moving") << true << false << true;
        QTest::newRow("motion reduced") << true << true << false;
        QTest::newRow("no compositor") << false << false << false;
    }
    void arriveAndLeave()
    {
        QFETCH(bool, compositing);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, animated);
        m_rig->platform.panelWindowing.setCompositing(compositing);
        m_rig->platform.screens.setReduceMotion(reduceMotion);
        CardSlot* slot = show();
        QCOMPARE(slot->animated(), animated);

        m_rig->undo.show(QStringLiteral("Removed Editor"), Qt::red, {});
        QQuickItem* place = QmlViewRig::find(slot, QStringLiteral("card:undo"));
        QVERIFY(place);
        QPointer<QQuickItem> card = view(place);
        const QSizeF size(card->implicitWidth(), card->implicitHeight());
        QVERIFY(!size.isEmpty());
        QCOMPARE(slot->rects(), QVariantList{QRectF(QPointF(0, 0), size)});
        QCOMPARE(QSizeF(slot->implicitWidth(), slot->implicitHeight()), size);
        // Hidden at first while it moves, else there at once.
        QCOMPARE(card->opacity(), animated ? 0.0 : 1.0);
        const auto drawnAt = [&] { return card->mapRectToScene(card->boundingRect()); };
        const QRectF rest = place->mapRectToScene(QRectF(QPointF(0, 0), size));
        QTRY_COMPARE(card->opacity(), 1.0);
        QTRY_COMPARE(drawnAt(), rest);

        m_rig->undo.dismiss();
        QCOMPARE(place->objectName(), QString());
        QVERIFY(slot->rects().isEmpty());
        QVERIFY(slot->present());
        if (animated) {
            QTRY_VERIFY(card && card->opacity() < 1);
            QTRY_VERIFY(!slot->present());
        } else {
            // Gone on the next turn of the event loop.
            QCoreApplication::processEvents();
            QVERIFY(!slot->present());
        }
        QCOMPARE(QSizeF(slot->implicitWidth(), slot->implicitHeight()), QSizeF(0, 0));
    }

    // A card whose source holds it again before it has left stays, whole, where it was.
    void comingBackBeforeItHasLeft_data() { arriveAndLeave_data(); }
    void comingBackBeforeItHasLeft()
    {
        QFETCH(bool, compositing);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, animated);
        m_rig->platform.panelWindowing.setCompositing(compositing);
        m_rig->platform.screens.setReduceMotion(reduceMotion);
        CardSlot* slot = show();
        m_rig->undo.show(QStringLiteral("Removed Editor"), Qt::red, {});
        QQuickItem* place = QmlViewRig::find(slot, QStringLiteral("card:undo"));
        QQuickItem* card = view(place);
        QTRY_COMPARE(card->opacity(), 1.0);
        const QVariantList rects = slot->rects();

        const DockUndo::Offer offer = *m_rig->undo.offer();
        m_rig->undo.dismiss();
        QCOMPARE(place->objectName(), QString());
        if (animated)
            QTRY_VERIFY(card->opacity() < 1); // on its way out
        m_rig->undo.setOffer(offer);
        QCOMPARE(place->objectName(), QStringLiteral("card:undo"));
        QCOMPARE(slot->rects(), rects);
        QCOMPARE(card->opacity(), 1.0);
        QCoreApplication::processEvents();
        QCOMPARE(QmlViewRig::find(slot, QStringLiteral("card:undo")), place);
        QCOMPARE(view(place), card);
    }
};

QTEST_MAIN(CardSlotTest)
#include "CardSlotTest.moc"
