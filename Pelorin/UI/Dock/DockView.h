#pragma once

#include "Pelorin/UI/Dock/DockSectionStyle.h"
#include "Pelorin/UI/Kit/SpringValue.h"

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CardSlot;
class DockAppRow;
class DockBackground;
class DockRow;
class DockScroll;
class DockSection;
class DockViewModel;
class Entrance;
class ModeRipple;
class TextLabel;
class TrashTile;
class VerdictChip;
class WidgetContext;

// One dock bar: its sections along the screen edge (mode controls, the mode's apps, its widgets,
// the other running apps and the stack tiles while Pelorin is the whole dock, the verdict chip),
// in one bar or as islands, inside the panel's outer margins, with the dock cards beside it. What
// shows when, the sizes and the springs come from the dock's model.
class DockView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    Q_PROPERTY(DockSectionStyle style READ style NOTIFY styleChanged)
    Q_PROPERTY(bool vertical READ vertical NOTIFY styleChanged)
    Q_PROPERTY(bool islands READ islands NOTIFY styleChanged)
    // How round the bar is; the panel shapes its window to the bar by it.
    Q_PROPERTY(double glassRadius READ glassRadius NOTIFY styleChanged)
    // The bar's margin around the sections, none in the islands look.
    Q_PROPERTY(int marginAlong READ marginAlong NOTIFY styleChanged)
    Q_PROPERTY(int marginAcross READ marginAcross NOTIFY styleChanged)
    // The size the bar settles at, and its length along the edge.
    Q_PROPERTY(double barWidth READ barWidth NOTIFY barSizeChanged)
    Q_PROPERTY(double barHeight READ barHeight NOTIFY barSizeChanged)
    Q_PROPERTY(double length READ length NOTIFY barSizeChanged)
    // What keeps its size whatever the icons' size, measured for fitting the icons to the edge:
    // the mode controls, the empty text and the verdict chip. Nothing else of the layout goes
    // back into the fit, so a new icon size never asks for another.
    Q_PROPERTY(double controlsLength READ controlsLength NOTIFY fixedLengthsChanged)
    Q_PROPERTY(double emptyTextLength READ emptyTextLength NOTIFY fixedLengthsChanged)
    Q_PROPERTY(double chipLength READ chipLength NOTIFY fixedLengthsChanged)
    // The dock cards stand beside the bar, on the side facing the middle of the screen, 12 from
    // it: above a bottom dock, to the right of a left one, to the left of a right one.
    Q_PROPERTY(bool cardsFirst READ cardsFirst NOTIFY cardsChanged)
    Q_PROPERTY(double cardsExtent READ cardsExtent NOTIFY cardsChanged)
    // The room inside the margins: the bar and the cards, centred on each other across.
    Q_PROPERTY(double innerWidth READ innerWidth NOTIFY innerSizeChanged)
    Q_PROPERTY(double innerHeight READ innerHeight NOTIFY innerSizeChanged)
    // Where the bar lies, and each card, in this view; the panel draws and takes clicks there.
    Q_PROPERTY(QRectF barRect READ barRect NOTIFY barRectChanged)
    Q_PROPERTY(QVariantList cardRects READ cardRects NOTIFY cardRectsChanged)
    Q_PROPERTY(double cardRadius READ cardRadius CONSTANT)
    // While the pointer is on the bar, or a popover of the bar is open, the item under the pointer
    // (an icon, a card, the pill; the section, over a gap) keeps its place on screen whatever
    // comes or goes before or after it (a chip, a label, an app): the bar grows or shrinks away
    // from it, and glides back to the middle once the pointer has left the bar and no popover
    // of it is open. In a bar that scrolls, the row moves under it instead.
    Q_PROPERTY(double hold READ hold WRITE setHold NOTIFY holdChanged)
    Q_PROPERTY(QQuickItem* heldSection READ heldSection NOTIFY heldSectionChanged)
    Q_PROPERTY(double heldAt READ heldAt NOTIFY heldSectionChanged)
    // Where the held section starts along the edge in the panel, leaving the hold out.
    Q_PROPERTY(double heldSectionAt READ heldSectionAt NOTIFY heldSectionAtChanged)
    Q_PROPERTY(double restingBarX READ restingBarX NOTIFY restingBarChanged)
    Q_PROPERTY(double restingBarY READ restingBarY NOTIFY restingBarChanged)

public:
    static constexpr double cardRadius() { return 20; }
    // Between the bar and the cards.
    static constexpr double cardsGap = 12;
    // How close to its size the bar's spring counts as there, in pixels.
    static constexpr double barPrecision = 0.25;
    static constexpr int releaseMilliseconds = 350;

    // When the cards of the mode's widgets are made: at once, or once the view's window has drawn
    // its first frame. Meanwhile each card's place keeps the card's size, so that the bar shows
    // whole and in its place before the cards' views (and the QML engine that makes them) are made.
    enum class Cards { atOnce, afterFirstFrame };

    Q_INVOKABLE explicit DockView(QQuickItem* parent = nullptr);
    explicit DockView(DockViewModel& dock, QQuickItem* parent = nullptr);
    DockView(DockViewModel& dock, Cards cards, QQuickItem* parent = nullptr);
    ~DockView() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    // Before the dock is set; see `Cards`.
    void setCards(Cards cards);
    DockSectionStyle style() const { return m_style; }
    bool vertical() const { return m_style.vertical; }
    bool islands() const { return m_style.islands; }
    double glassRadius() const { return m_style.cornerRadius; }
    int marginAlong() const { return islands() ? 0 : DockSectionStyle::barMarginAlong(); }
    int marginAcross() const { return islands() ? 0 : DockSectionStyle::barMarginAcross(); }
    double barWidth() const { return m_barWidth; }
    double barHeight() const { return m_barHeight; }
    double length() const { return vertical() ? m_barHeight : m_barWidth; }
    double controlsLength() const { return m_controlsLength; }
    double emptyTextLength() const { return m_emptyTextLength; }
    double chipLength() const { return m_chipLength; }
    bool cardsFirst() const { return m_cardsFirst; }
    double cardsExtent() const { return m_cardsExtent; }
    double innerWidth() const { return m_innerWidth; }
    double innerHeight() const { return m_innerHeight; }
    QRectF barRect() const { return m_barRect; }
    QVariantList cardRects() const { return m_cardRects; }
    double hold() const { return m_hold; }
    void setHold(double hold);
    QQuickItem* heldSection() const { return m_heldSection; }
    double heldAt() const { return m_heldAt; }
    double heldSectionAt() const { return m_heldSectionAt; }
    double restingBarX() const { return m_restingBarX; }
    double restingBarY() const { return m_restingBarY; }

    // Tells the dock the lengths that no icon size changes.
    Q_INVOKABLE void measureFixed();
    // Where `section` starts along the edge in the panel, leaving the hold out.
    Q_INVOKABLE double unheldStart(QQuickItem* section) const;
    // The hold that keeps the held section where it was, as far as the bar stays in the panel.
    Q_INVOKABLE void keepHeld();
    // The pointer came onto an item of the bar (or a section): hold it where it is now.
    Q_INVOKABLE void holdSection(QQuickItem* section);
    Q_INVOKABLE void releaseHeld();

Q_SIGNALS:
    void dockChanged();
    void styleChanged();
    void barSizeChanged();
    void fixedLengthsChanged();
    void cardsChanged();
    void innerSizeChanged();
    void barRectChanged();
    void cardRectsChanged();
    void holdChanged();
    void heldSectionChanged();
    void heldSectionAtChanged();
    void restingBarChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    class Bar;

    // Makes the bar and its sections for the dock.
    void build();
    DockSection* addSection(const QString& name, QQuickItem* parent);
    void restyle();
    void followEmptyText();
    void followWidgets();
    // While cards wait for the first frame: until `window` draws it.
    void waitForFirstFrame(QQuickWindow* window);
    void makeWaitingCards();
    void followOtherApps();
    void followStackTiles();
    // Works out the sizes and places from what changed, and tells what did.
    void refresh();
    void place();
    // The fixed lengths once the changes of this round have settled, once for all three.
    void measureSoon();
    // The pointer is on `section` at `scenePosition`: what is there is held.
    void pointerOn(DockSection* section, QPointF scenePosition);
    // The item of `section` at `scenePosition`; none over a gap.
    static QQuickItem* itemAt(DockSection* section, QPointF scenePosition);

    QQuickItem* makeAppButton(QQuickItem* parent, const QVariantMap& properties);
    // A widget card is still a QML view: made through the dock, only while a mode has widgets.
    QQuickItem* makeWidgetCard(QQuickItem* parent, const QVariantMap& properties);
    CardSlot* makeCardSlot();
    // Puts a made view in `parent`; null, deleting it, when it is no item.
    static QQuickItem* adopt(QObject* made, QQuickItem* parent);

    QPointer<DockViewModel> m_dock;
    DockSectionStyle m_style;
    Bar* m_bar = nullptr;
    DockBackground* m_background = nullptr;
    ModeRipple* m_ripple = nullptr;
    QQuickItem* m_mask = nullptr;
    DockRow* m_sections = nullptr;
    DockSection* m_controls = nullptr;
    DockScroll* m_scroll = nullptr;
    DockSection* m_modeApps = nullptr;
    DockSection* m_widgets = nullptr;
    DockSection* m_otherApps = nullptr;
    DockSection* m_stackTiles = nullptr;
    DockSection* m_verdict = nullptr;
    VerdictChip* m_chip = nullptr;
    QQuickItem* m_emptyText = nullptr;
    TextLabel* m_emptyLabel = nullptr;
    DockAppRow* m_appRow = nullptr;
    CardSlot* m_cardSlot = nullptr;

    QStringList m_widgetKinds;
    // One of the mode's widgets: its entrance, which holds the card and the card's context.
    struct WidgetEntry {
        Entrance* entrance = nullptr;
        WidgetContext* context = nullptr;
        QPointer<QQuickItem> card;
        QVariantMap item; // the kind and size the card was given
        // The card's place while the card waits to be made.
        QPointer<QQuickItem> waiting;
    };
    void makeCard(WidgetEntry& entry);
    // Sizes a waiting card's place as the card will be.
    void sizeWaiting(WidgetEntry& entry) const;
    QList<WidgetEntry> m_widgetEntries;
    bool m_cardsWait = false;
    QMetaObject::Connection m_firstFrame;
    bool m_otherAppsMade = false;
    QList<QPointer<QQuickItem>> m_otherButtons;
    QQuickItem* m_downloadsTile = nullptr;
    TrashTile* m_trashTile = nullptr;
    QVariantList m_minimizedItems;
    QList<QQuickItem*> m_minimizedTiles;

    SpringValue m_barWidthSpring;
    SpringValue m_barHeightSpring;
    QVariantAnimation m_releaseHold;

    double m_barWidth = 0;
    double m_barHeight = 0;
    double m_controlsLength = 0;
    double m_emptyTextLength = 0;
    double m_chipLength = 0;
    bool m_cardsFirst = false;
    double m_cardsExtent = 0;
    double m_innerWidth = 0;
    double m_innerHeight = 0;
    QRectF m_barRect;
    QVariantList m_cardRects;
    double m_hold = 0;
    QPointer<QQuickItem> m_heldSection;
    QList<QMetaObject::Connection> m_heldWatches;
    bool m_pointerOn = false;
    double m_heldAt = 0;
    double m_heldSectionAt = 0;
    double m_restingBarX = 0;
    double m_restingBarY = 0;

    bool m_built = false;
    // The bar takes its first size at once; later ones spring.
    bool m_settled = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    bool m_measureQueued = false;
};
