#pragma once

#include "Pelorin/UI/Dock/Cards/CardSlotModel.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DockBackgroundModel;
class DockCardModel;
class DockViewModel;

// The dock cards beside the dock bar: every card whose source holds a value, all at once, in the
// fixed order of the kinds, a row over a bottom dock and a column beside a side dock (the dock
// view places the slot and the bar; CardSlotModel says on which side). Each card arrives out of
// the dock's edge and sinks back into it; the others make room with a spring. The slot keeps no
// state of its own: the sources decide when a card comes and goes.
//
// The kinds, in the order they stand: recap, suggestion, held alert, ping, context, digest,
// undo. For each the slot holds a model of its kind without a key, which follows the source and
// says when the card is wanted; a card's view (QML) is made only once its card shows. To add a
// card, add its view (with the properties below), its model and its line in the constructor.
//
// The contract of a card view (UndoCard.qml is one):
// - `property DockViewModel dock`: given by the slot; the card reads its source through it.
// - `property string cardKey`: given by the slot, the identity the card shows. A card keeps
//   showing that value while it leaves after its source moved on. Empty: the card follows its
//   source.
// - `property bool hovered`: set by the slot while the pointer rests on the card; the card writes
//   it to its source's hover flag (only while the source still holds the card's value).
// - `readonly property bool shown`, `readonly property string key`: whether the source holds a
//   value and its identity, as the card's model (a DockCardModel) says in `wanted`/`wantedKey`.
// - Its buttons call the source's operations; its frame is a DockBackground with radius 20 and
//   the card's colour as `tint`.
//
// Each card stands on a place of its own (named "card:<kind>", unnamed while it leaves) that
// holds the view. Nothing runs while no card moves. Main thread only.
class CardSlot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    Q_PROPERTY(QString position READ position NOTIFY positionChanged)
    Q_PROPERTY(bool column READ column NOTIFY positionChanged)
    // Whether the cards stand before the bar (above it, to its left) rather than after it.
    Q_PROPERTY(bool cardsFirst READ cardsFirst NOTIFY positionChanged)
    // Whether any card is drawn: arriving, shown or leaving.
    Q_PROPERTY(bool present READ present NOTIFY presentChanged)
    // The cards' frames where they rest, in the slot's own coordinates, for the panel's shape.
    Q_PROPERTY(QVariantList rects READ rects NOTIFY rectsChanged)
    // The length of the cards that take room, and the thickest card's thickness.
    Q_PROPERTY(double length READ length NOTIFY lengthChanged)
    Q_PROPERTY(double crossSize READ crossSize NOTIFY crossSizeChanged)
    // Whether cards move: with a compositor and motion not reduced.
    Q_PROPERTY(bool animated READ animated NOTIFY animatedChanged)

public:
    // The room between two cards.
    static constexpr double spacing = CardSlotModel::cardSpacing;

    explicit CardSlot(QQuickItem* parent = nullptr);
    ~CardSlot() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    QString position() const;
    bool column() const { return CardSlotModel::inColumn(position()); }
    bool cardsFirst() const { return CardSlotModel::cardsFirst(position()); }
    bool present() const { return !m_places.isEmpty(); }
    const QVariantList& rects() const { return m_rects; }
    double length() const { return m_length; }
    double crossSize() const { return m_crossSize; }
    bool animated() const { return m_animated; }

    // The cards as they stand, in order, arriving, shown and leaving.
    const CardSlotModel& cards() const { return m_cards; }

Q_SIGNALS:
    void dockChanged();
    void positionChanged();
    void presentChanged();
    void rectsChanged();
    void lengthChanged();
    void crossSizeChanged();
    void animatedChanged();

protected:
    void componentComplete() override;

private:
    class Place;
    struct Kind {
        const char* kind;
        const char* view;
        DockCardModel* source;
    };

    // Hands the cards present now to the model.
    void refresh();
    // Lays the cards that take room one after the other, `spacing` apart, centred across; a
    // leaving card keeps its place while the others close up.
    void layout();
    void updateAnimated();
    void updateSize();
    void insertPlaces(int first, int last);
    void removePlaces(int first, int last);
    void updateLeaving(int first, int last);

    QPointer<DockViewModel> m_dock;
    CardSlotModel m_cards;
    DockBackgroundModel* m_look = nullptr;
    QList<Kind> m_kinds;
    QList<Place*> m_places;
    QVariantList m_rects;
    double m_length = 0;
    double m_crossSize = 0;
    bool m_animated = false;
};
