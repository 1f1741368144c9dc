#include "Pelorin/UI/Dock/DockView.h"

#include "Pelorin/UI/Dock/AppButton.h"
#include "Pelorin/UI/Dock/Cards/CardSlot.h"
#include "Pelorin/UI/Dock/DockAppList.h"
#include "Pelorin/UI/Dock/DockAppRow.h"
#include "Pelorin/UI/Dock/DockBackground.h"
#include "Pelorin/UI/Dock/DockOverflow.h"
#include "Pelorin/UI/Dock/DockRow.h"
#include "Pelorin/UI/Dock/DockScroll.h"
#include "Pelorin/UI/Dock/DockSection.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/DownloadsTile.h"
#include "Pelorin/UI/Dock/Entrance.h"
#include "Pelorin/UI/Dock/FocusButton.h"
#include "Pelorin/UI/Dock/MinimizedTile.h"
#include "Pelorin/UI/Dock/ModePill.h"
#include "Pelorin/UI/Dock/ModeRipple.h"
#include "Pelorin/UI/Dock/TrashTile.h"
#include "Pelorin/UI/Dock/VerdictChip.h"
#include "Pelorin/UI/Kit/TextLabel.h"
#include "Pelorin/UI/Widgets/CardMeasures.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The empty bar's text: its size, and the room beside it on a bottom dock.
constexpr int emptyTextPixelSize = 12;
constexpr double emptyTextPadding = 8;
// Passes of working out the layout before it must have settled.
constexpr int refreshPasses = 8;

} // namespace

// The bar: the sections and what lies behind them. It hears the pointer leave; each section
// tells when the pointer comes onto it. Hover events go on past it, as past a hover handler.
class DockView::Bar final : public QQuickItem {
public:
    explicit Bar(DockView& view) : QQuickItem(&view), m_view(view)
    {
        setObjectName(QStringLiteral("bar"));
        setAcceptHoverEvents(true);
    }

protected:
    void hoverEnterEvent(QHoverEvent* event) override { event->ignore(); }
    void hoverMoveEvent(QHoverEvent* event) override { event->ignore(); }
    void hoverLeaveEvent(QHoverEvent* event) override
    {
        event->ignore();
        m_view.m_pointerOn = false;
        m_view.releaseHeld();
    }

private:
    DockView& m_view;
};

DockView::DockView(QQuickItem* parent)
    : QQuickItem(parent), m_barWidthSpring(0, {}), m_barHeightSpring(0, {})
{
    connect(&m_barWidthSpring, &SpringValue::valueChanged, this, &DockView::refresh);
    connect(&m_barHeightSpring, &SpringValue::valueChanged, this, &DockView::refresh);
    m_releaseHold.setEndValue(0.0);
    m_releaseHold.setDuration(releaseMilliseconds);
    m_releaseHold.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_releaseHold, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setHold(value.toDouble()); });
}

DockView::DockView(DockViewModel& dock, QQuickItem* parent) : DockView(parent)
{
    setDock(&dock);
}

DockView::DockView(DockViewModel& dock, Cards cards, QQuickItem* parent) : DockView(parent)
{
    setCards(cards);
    setDock(&dock);
}

void DockView::setCards(Cards cards)
{
    m_cardsWait = cards == Cards::afterFirstFrame;
    if (m_cardsWait)
        waitForFirstFrame(window());
    else
        makeWaitingCards();
}

DockView::~DockView()
{
    // What the bar holds goes first, while the view it tells is whole.
    m_built = false;
    m_releaseHold.stop();
    if (m_dock)
        disconnect(m_dock, nullptr, this, nullptr);
    delete m_cardSlot;
    delete m_bar;
}

void DockView::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock) {
        // Made anew for the other dock.
        disconnect(m_dock, nullptr, this, nullptr);
        m_built = false;
        m_settled = false;
        delete m_cardSlot;
        delete m_bar;
        m_cardSlot = nullptr;
        m_bar = nullptr;
        m_background = nullptr;
        m_heldSection = nullptr;
        m_widgetEntries.clear();
        m_widgetKinds.clear();
        m_otherButtons.clear();
        m_otherAppsMade = false;
        m_minimizedTiles.clear();
        m_minimizedItems.clear();
        m_downloadsTile = nullptr;
        m_trashTile = nullptr;
    }
    m_dock = dock;
    if (m_dock)
        build();
    Q_EMIT dockChanged();
    // Made from C++: complete now. From QML, once the component is.
    if (m_dock && isComponentComplete())
        measureFixed();
}

void DockView::componentComplete()
{
    QQuickItem::componentComplete();
    measureFixed();
}

DockSection* DockView::addSection(const QString& name, QQuickItem* parent)
{
    auto* section = new DockSection(parent);
    section->setObjectName(name);
    section->setDock(m_dock);
    connect(section, &DockSection::pointerMoved, this,
            [this, section](QPointF at) { pointerOn(section, at); });
    // Where it stands in the bar moves what the hold keeps.
    connect(section, &QQuickItem::xChanged, this, &DockView::refresh);
    connect(section, &QQuickItem::yChanged, this, &DockView::refresh);
    return section;
}

void DockView::build()
{
    DockViewModel& dock = *m_dock;
    m_bar = new Bar(*this);
    m_ripple = new ModeRipple(m_bar);
    m_ripple->setObjectName(QStringLiteral("ripple"));
    // The count of switches it is made with is where the count stands, not a switch.
    QQmlParserStatus& making = *m_ripple;
    making.classBegin();
    m_ripple->setColor(dock.modeColor());
    m_ripple->setTrigger(dock.ripple());
    making.componentComplete();
    connect(m_ripple, &ModeRipple::progressChanged, this,
            [this] { m_ripple->setVisible(!islands() && m_ripple->progress() < 1); });

    // While a mode switch plays, items that sink toward the edge are cut off a little past the
    // bar; otherwise nothing is clipped.
    m_mask = new QQuickItem(m_bar);
    m_mask->setObjectName(QStringLiteral("switchMask"));
    m_sections = new DockRow(m_mask);
    connect(m_sections, &QQuickItem::implicitWidthChanged, this, &DockView::refresh);
    connect(m_sections, &QQuickItem::implicitHeightChanged, this, &DockView::refresh);

    // 1. Mode controls.
    m_controls = addSection(QStringLiteral("section:modeControls"), m_sections);
    m_controls->setIsFirst(true);
    (new ModePill(&m_controls->items()))->setDock(&dock);
    (new FocusButton(&m_controls->items()))->setDock(&dock);
    connect(m_controls, &DockSection::itemsLengthChanged, this, &DockView::refresh);

    // The other sections scroll past the mode controls when even small icons and cards leave
    // the bar longer than its edge.
    m_scroll = new DockScroll(m_sections);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    QQuickItem* scrolled = &m_scroll->row();
    const auto followDark = [this] {
        m_scroll->setSignInk(m_dock->dark() ? QColor(255, 255, 255, 230) : QColor(0, 0, 0, 200));
    };
    followDark();
    connect(&dock, &DockViewModel::darkChanged, this, followDark);
    connect(m_scroll, &DockScroll::scrolled, this, [this] {
        // The user moved the row: what the pointer is on now is held where it is.
        if (m_heldSection) {
            m_heldAt = unheldStart(m_heldSection) + m_hold;
            refresh();
        }
    });

    // 2. The current mode's apps, or the text saying there are none.
    m_modeApps = addSection(QStringLiteral("section:modeApps"), scrolled);
    m_emptyText = new QQuickItem(&m_modeApps->items());
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setEnabled(false);
    m_emptyLabel = new TextLabel(m_emptyText);
    m_emptyLabel->setPixelSize(emptyTextPixelSize);
    connect(m_emptyLabel, &QQuickItem::implicitWidthChanged, this, &DockView::followEmptyText);
    connect(m_emptyLabel, &QQuickItem::implicitHeightChanged, this, &DockView::followEmptyText);
    m_appRow = new DockAppRow(
        dock,
        [this](QQuickItem* parent, const QVariantMap& properties) {
            return makeAppButton(parent, properties);
        },
        &m_modeApps->items());
    connect(dock.apps(), &DockAppList::countChanged, this, &DockView::followEmptyText);
    connect(&dock, &DockViewModel::emptyTextChanged, this, &DockView::followEmptyText);
    connect(&dock, &DockViewModel::darkChanged, this, &DockView::followEmptyText);

    // 3. The mode's widgets; each card takes its place here.
    m_widgets = addSection(QStringLiteral("section:widgets"), scrolled);
    connect(&dock, &DockViewModel::widgetsChanged, this, &DockView::followWidgets);
    connect(&dock, &DockViewModel::sectionStyleChanged, this, &DockView::followWidgets);
    connect(&dock, &DockViewModel::edgeChanged, this, &DockView::followWidgets);
    connect(&dock, &DockViewModel::smallCardsChanged, this, &DockView::followWidgets);

    // 4a. The other running apps, while Pelorin is the whole dock.
    m_otherApps = addSection(QStringLiteral("section:otherApps"), scrolled);
    connect(&dock, &DockViewModel::otherAppsChanged, this, &DockView::followOtherApps);

    // 4b. Downloads, the minimized windows and the Trash.
    m_stackTiles = addSection(QStringLiteral("section:stackTiles"), scrolled);
    connect(&dock, &DockViewModel::stackTilesChanged, this, &DockView::followStackTiles);

    // 5. The verdict on the front subject; the chip takes this place, one per key.
    m_verdict = addSection(QStringLiteral("section:verdict"), scrolled);
    m_chip = new VerdictChip(&m_verdict->items());
    m_chip->setDock(&dock);
    connect(m_verdict, &DockSection::itemsLengthChanged, this, &DockView::refresh);
    const auto followVerdict = [this] { m_verdict->setShown(m_dock->showsVerdict()); };
    connect(&dock, &DockViewModel::verdictChanged, this, followVerdict);

    m_cardSlot = makeCardSlot();

    connect(&dock, &DockViewModel::sectionStyleChanged, this, &DockView::restyle);
    connect(&dock, &DockViewModel::edgeChanged, this, &DockView::restyle);
    connect(&dock, &DockViewModel::modesChanged, this,
            [this] { m_ripple->setColor(m_dock->modeColor()); });
    connect(&dock, &DockViewModel::rippleChanged, this,
            [this] { m_ripple->setTrigger(m_dock->ripple()); });
    connect(&dock, &DockViewModel::switchingChanged, this,
            [this] { m_mask->setClip(m_dock->switching() && !islands()); });
    connect(&dock, &DockViewModel::springChanged, this, &DockView::refresh);
    // The room along the edge bounds what the sections after the mode controls may take.
    connect(&dock, &DockViewModel::barRoomChanged, this, &DockView::refresh);
    // What the pointer left for a popover of the bar stays held until the popover goes.
    connect(&dock, &CardPlace::hasPopoverChanged, this, [this] {
        if (!m_pointerOn)
            releaseHeld();
    });

    followEmptyText();
    followWidgets();
    followOtherApps();
    followStackTiles();
    followVerdict();
    m_built = true;
    restyle();
    m_settled = true;
}

void DockView::restyle()
{
    m_style = m_dock->sectionStyle();
    const bool vertical = m_style.vertical;
    m_sections->setVertical(vertical);
    m_sections->setSpacing(m_style.sectionSpacing());
    m_scroll->setVertical(vertical);
    m_scroll->setSpacing(m_style.sectionSpacing());

    // The bar's background, made only while the bar has one (not in the islands look).
    if (!islands() && !m_background) {
        m_background = new DockBackground(m_bar);
        m_background->stackBefore(m_ripple);
        // Draws only. Qt Quick looks through every enabled item on each pointer move, so what
        // takes no input is kept out of that walk.
        m_background->setEnabled(false);
        m_background->setDock(m_dock);
        m_background->setRimParent(m_bar);
        m_background->setSize(m_bar->size());
    } else if (islands() && m_background) {
        delete m_background;
        m_background = nullptr;
    }
    m_ripple->setVertical(vertical);
    m_ripple->setRadius(glassRadius());
    m_ripple->setStyle(QVariant::fromValue(m_style));
    m_ripple->setVisible(!islands() && m_ripple->progress() < 1);
    m_mask->setClip(m_dock->switching() && !islands());
    followEmptyText();
    Q_EMIT styleChanged();
    refresh();
}

void DockView::followEmptyText()
{
    DockViewModel& dock = *m_dock;
    const bool empty = dock.apps()->count() == 0;
    m_modeApps->items().setShown(m_emptyText, empty);
    m_modeApps->items().setShown(m_appRow, !empty);
    m_emptyLabel->setText(dock.emptyText());
    m_emptyLabel->setColor(dock.dark() ? QColor::fromRgbF(1, 1, 1, 0.6f)
                                       : QColor::fromRgbF(0, 0, 0, 0.5f));
    const double padding = dock.vertical() ? 0 : emptyTextPadding;
    const QSizeF text(m_emptyLabel->implicitWidth(), m_emptyLabel->implicitHeight());
    m_emptyLabel->setPosition({padding, 0});
    m_emptyLabel->setSize(text);
    m_emptyText->setImplicitWidth(text.width() + 2 * padding);
    m_emptyText->setImplicitHeight(text.height());
    // The widget cards arrive after the apps.
    for (int index = 0; index < m_widgetEntries.size(); ++index)
        m_widgetEntries.at(index).entrance->setArrivalIndex(dock.apps()->count() + index);
    refresh();
}

void DockView::followWidgets()
{
    DockViewModel& dock = *m_dock;
    m_widgets->setShown(dock.showsWidgets());
    const QVariantMap sizes = dock.widgetSizes();
    const auto item = [&sizes](const QString& kind) {
        const QString size = sizes.value(kind).toString();
        return QVariantMap{
            {QStringLiteral("kind"), kind},
            {QStringLiteral("size"), size.isEmpty() ? QStringLiteral("medium") : size}};
    };
    const auto describe = [&dock](WidgetContext& context) {
        context.setPlace(&dock);
        context.setModeID(dock.currentModeID());
        context.setCardHeight(dock.cardHeight());
        context.setVertical(dock.vertical());
        context.setSmall(dock.smallCards());
        context.setPosition(dock.position());
    };

    const QStringList kinds = dock.widgets();
    if (kinds == m_widgetKinds) {
        for (int index = 0; index < m_widgetEntries.size(); ++index) {
            WidgetEntry& entry = m_widgetEntries[index];
            describe(*entry.context);
            const QVariantMap now = item(kinds.at(index));
            if (entry.waiting) {
                entry.item = now;
                sizeWaiting(entry);
            } else if (entry.card && now != entry.item) {
                entry.item = now;
                entry.card->setProperty("item", now);
            }
        }
        return;
    }
    // Another list of widgets: every card is made anew.
    for (const WidgetEntry& entry : std::as_const(m_widgetEntries))
        DockRow::letGo(entry.entrance);
    m_widgetEntries.clear();
    m_widgetKinds = kinds;
    DockRow& row = m_widgets->items();
    for (int index = 0; index < kinds.size(); ++index) {
        const QString& kind = kinds.at(index);
        WidgetEntry entry;
        entry.entrance = new Entrance(&row);
        QQmlParserStatus& making = *entry.entrance;
        making.classBegin();
        entry.entrance->setObjectName(QStringLiteral("widget:") + kind);
        entry.entrance->setDock(&dock);
        entry.entrance->setKind(1);
        entry.entrance->setArrivalIndex(dock.apps()->count() + index);
        entry.context = new WidgetContext(entry.entrance);
        describe(*entry.context);
        entry.item = item(kind);
        if (m_cardsWait) {
            entry.waiting = new QQuickItem(entry.entrance);
            entry.waiting->setObjectName(QStringLiteral("waitingCard"));
            sizeWaiting(entry);
        } else {
            makeCard(entry);
        }
        making.componentComplete();
        m_widgetEntries.append(entry);
    }
}

void DockView::followOtherApps()
{
    DockViewModel& dock = *m_dock;
    const bool shows = dock.showsOtherApps();
    m_otherApps->setShown(shows);
    if (shows == m_otherAppsMade)
        return;
    // Made only while the section shows.
    m_otherAppsMade = shows;
    DockAppList& apps = *dock.otherApps();
    DockRow& row = m_otherApps->items();
    if (!shows) {
        disconnect(&apps, nullptr, this, nullptr);
        for (const QPointer<QQuickItem>& button : std::as_const(m_otherButtons))
            DockRow::letGo(button);
        m_otherButtons.clear();
        return;
    }
    const auto properties = [this, &apps](int index) {
        const QModelIndex at = apps.index(index);
        return QVariantMap{{QStringLiteral("dock"), QVariant::fromValue<QObject*>(m_dock.data())},
                           {QStringLiteral("bundleID"), at.data(DockAppList::BundleIDRole)},
                           {QStringLiteral("inMode"), false},
                           {QStringLiteral("badge"), at.data(DockAppList::BadgeRole)},
                           {QStringLiteral("row"), QVariant::fromValue(apps.ids())},
                           {QStringLiteral("icon"), at.data(DockAppList::IconRole)},
                           {QStringLiteral("running"), true}};
    };
    // The buttons stand in the list's order.
    const auto restack = [this, &row] {
        QQuickItem* previous = nullptr;
        for (const QPointer<QQuickItem>& button : std::as_const(m_otherButtons)) {
            if (!button)
                continue;
            if (previous)
                button->stackAfter(previous);
            previous = button;
        }
        row.layOut();
    };
    for (int index = 0; index < apps.count(); ++index)
        m_otherButtons.append(makeAppButton(&row, properties(index)));
    connect(&apps, &QAbstractItemModel::rowsInserted, this,
            [this, properties, restack, &row](const QModelIndex&, int first, int last) {
                for (int index = first; index <= last; ++index)
                    m_otherButtons.insert(index, makeAppButton(&row, properties(index)));
                restack();
            });
    connect(&apps, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                for (int index = last; index >= first && index < m_otherButtons.size(); --index)
                    DockRow::letGo(m_otherButtons.takeAt(index));
            });
    connect(&apps, &QAbstractItemModel::rowsMoved, this,
            [this, restack](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                const QList<QPointer<QQuickItem>> moved =
                    m_otherButtons.mid(first, last - first + 1);
                m_otherButtons.remove(first, moved.size());
                qsizetype at = to > first ? to - moved.size() : to;
                for (const QPointer<QQuickItem>& button : moved)
                    m_otherButtons.insert(at++, button);
                restack();
            });
    connect(&apps, &QAbstractItemModel::dataChanged, this,
            [this, properties](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                for (int index = topLeft.row();
                     index <= bottomRight.row() && index < m_otherButtons.size(); ++index) {
                    if (QQuickItem* button = m_otherButtons.at(index)) {
                        const QVariantMap now = properties(index);
                        for (const char* name : {"bundleID", "badge", "icon"})
                            button->setProperty(name, now.value(QString::fromLatin1(name)));
                    }
                }
            });
    connect(&apps, &DockAppList::idsChanged, this, [this, &apps] {
        for (const QPointer<QQuickItem>& button : std::as_const(m_otherButtons)) {
            if (button)
                button->setProperty("row", QVariant::fromValue(apps.ids()));
        }
    });
}

void DockView::followStackTiles()
{
    DockViewModel& dock = *m_dock;
    const bool shows = dock.showsStackTiles();
    m_stackTiles->setShown(shows);
    DockRow& row = m_stackTiles->items();
    if (!shows) {
        // Made only while the section shows.
        for (QQuickItem* tile : std::as_const(m_minimizedTiles))
            DockRow::letGo(tile);
        m_minimizedTiles.clear();
        m_minimizedItems.clear();
        DockRow::letGo(m_downloadsTile);
        DockRow::letGo(m_trashTile);
        m_downloadsTile = nullptr;
        m_trashTile = nullptr;
        return;
    }
    const bool made = m_downloadsTile;
    if (!made) {
        auto* downloads = new DownloadsTile(&row);
        downloads->setDock(&dock);
        m_downloadsTile = downloads;
        m_trashTile = new TrashTile(&row);
        m_trashTile->setDock(&dock);
    }
    const QVariantList items = dock.minimizedItems();
    if (made && items == m_minimizedItems)
        return;
    // Another list: one tile per minimized window, made anew, between the two.
    for (QQuickItem* tile : std::as_const(m_minimizedTiles))
        DockRow::letGo(tile);
    m_minimizedTiles.clear();
    m_minimizedItems = items;
    for (const QVariant& item : items) {
        auto* tile = new MinimizedTile(&row);
        tile->setDock(&dock);
        tile->setKey(item.toMap().value(QStringLiteral("key")).toString());
        tile->stackBefore(m_trashTile);
        m_minimizedTiles.append(tile);
    }
    row.layOut();
}

void DockView::refresh()
{
    if (!m_built)
        return;
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    for (int pass = 0; pass < refreshPasses; ++pass) {
        m_refreshAgain = false;
        place();
        if (!m_refreshAgain)
            break;
    }
    m_refreshing = false;
}

void DockView::place()
{
    const DockViewModel& dock = *m_dock;
    const bool vertical = this->vertical();

    // The sections after the mode controls get what the edge leaves them.
    const double controlsAlong = vertical ? m_controls->height() : m_controls->width();
    const double longest = std::max(
        0.0, dock.barRoom() - 2 * marginAlong() - controlsAlong - m_style.sectionSpacing());
    m_scroll->setLongest(longest);
    // On a bottom dock the chip gives way before the row scrolls: its line is cut short, with
    // an ellipsis, to what the bar leaves it. The fit still counts it whole.
    const auto givenUp = [this] {
        return std::max(0.0, m_chip->naturalWidth() - m_chip->implicitWidth());
    };
    if (!vertical && dock.showsVerdict())
        m_chip->setRoom(DockOverflow::roomForLast(m_scroll->rowLength() + givenUp(), longest,
                                                  m_chip->naturalWidth(),
                                                  m_chip->leastWidth()));
    else
        m_chip->setRoom(std::numeric_limits<double>::infinity());

    // The size the bar settles at; the bar springs there, centred on where it settles.
    const double barWidth =
        m_sections->implicitWidth() + 2 * (vertical ? marginAcross() : marginAlong());
    const double barHeight =
        m_sections->implicitHeight() + 2 * (vertical ? marginAlong() : marginAcross());
    const SpringValue::Spring spring{dock.springResponse(), dock.springDamping(), barPrecision};
    m_barWidthSpring.setSpring(spring);
    m_barHeightSpring.setSpring(spring);
    if (!m_settled) {
        m_barWidthSpring.jumpTo(barWidth);
        m_barHeightSpring.jumpTo(barHeight);
    } else {
        m_barWidthSpring.setTarget(barWidth);
        m_barHeightSpring.setTarget(barHeight);
        // A held bar that gets shorter takes its new length at once: springing, it would shrink
        // from both ends about its sections, and the end away from what went would first reach
        // out past where it stood (past the screen's edge, where it is stopped) and drag what is
        // under the pointer along.
        SpringValue& along = vertical ? m_barHeightSpring : m_barWidthSpring;
        if (m_heldSection && along.target() < along.value())
            along.jumpTo(along.target());
    }
    const QSizeF bar(m_barWidthSpring.value(), m_barHeightSpring.value());
    if (barWidth != m_barWidth || barHeight != m_barHeight) {
        m_barWidth = barWidth;
        m_barHeight = barHeight;
        Q_EMIT barSizeChanged();
    }

    const double controls = m_controls->itemsLength();
    const double emptyText =
        vertical ? m_emptyText->implicitHeight() : m_emptyText->implicitWidth();
    const double chip = m_verdict->itemsLength() > 0 ? m_verdict->itemsLength() + givenUp() : 0;
    if (controls != m_controlsLength || emptyText != m_emptyTextLength || chip != m_chipLength) {
        m_controlsLength = controls;
        m_emptyTextLength = emptyText;
        m_chipLength = chip;
        Q_EMIT fixedLengthsChanged();
        measureSoon();
    }

    const QSizeF slot =
        m_cardSlot ? QSizeF(m_cardSlot->implicitWidth(), m_cardSlot->implicitHeight()) : QSizeF();
    const bool present = m_cardSlot && m_cardSlot->present();
    const bool cardsFirst = m_cardSlot && m_cardSlot->cardsFirst();
    const double cardsExtent = present ? (vertical ? slot.width() : slot.height()) + cardsGap : 0;
    if (cardsFirst != m_cardsFirst || cardsExtent != m_cardsExtent) {
        m_cardsFirst = cardsFirst;
        m_cardsExtent = cardsExtent;
        Q_EMIT cardsChanged();
    }
    const double innerWidth = vertical ? barWidth + cardsExtent : std::max(barWidth, slot.width());
    const double innerHeight =
        vertical ? std::max(barHeight, slot.height()) : barHeight + cardsExtent;
    if (innerWidth != m_innerWidth || innerHeight != m_innerHeight) {
        m_innerWidth = innerWidth;
        m_innerHeight = innerHeight;
        Q_EMIT innerSizeChanged();
    }
    setImplicitSize(innerWidth + dock.marginLeft() + dock.marginRight(),
                    innerHeight + dock.marginTop() + dock.marginBottom());

    const double restingBarX = dock.marginLeft() + (vertical && cardsFirst ? cardsExtent : 0)
        + ((vertical ? barWidth : innerWidth) - bar.width()) / 2;
    const double restingBarY = dock.marginTop() + (!vertical ? cardsExtent : 0)
        + ((vertical ? innerHeight : barHeight) - bar.height()) / 2;
    if (restingBarX != m_restingBarX || restingBarY != m_restingBarY) {
        m_restingBarX = restingBarX;
        m_restingBarY = restingBarY;
        Q_EMIT restingBarChanged();
    }
    m_bar->setPosition(
        {restingBarX + (vertical ? 0 : m_hold), restingBarY + (vertical ? m_hold : 0)});
    m_bar->setSize(bar);
    if (m_background)
        m_background->setSize(bar);
    m_ripple->setSize(bar);
    const int overscan = DockSectionStyle::switchOverscan();
    m_mask->setPosition({vertical ? -overscan : 0.0, vertical ? 0.0 : -overscan});
    m_mask->setSize({bar.width() + (vertical ? 2 * overscan : 0),
                     bar.height() + (vertical ? 0 : 2 * overscan)});
    m_sections->setPosition({DockRow::centred(m_mask->width(), m_sections->width()),
                             DockRow::centred(m_mask->height(), m_sections->height())});

    QVariantList cardRects;
    if (m_cardSlot) {
        m_cardSlot->setSize(slot);
        m_cardSlot->setPosition(
            {dock.marginLeft()
                 + (vertical ? (cardsFirst ? 0 : barWidth + cardsGap)
                             : (innerWidth - slot.width()) / 2),
             dock.marginTop() + (vertical ? (innerHeight - slot.height()) / 2 : 0)});
        for (const QVariant& rect : m_cardSlot->rects())
            cardRects.append(rect.toRectF().translated(m_cardSlot->QQuickItem::position()));
    }
    // Items arriving or leaving move what lies past the row's ends.
    m_scroll->followItems();

    const QRectF barRect(m_bar->position(), m_bar->size());
    if (barRect != m_barRect) {
        m_barRect = barRect;
        Q_EMIT barRectChanged();
    }
    if (cardRects != m_cardRects) {
        m_cardRects = cardRects;
        Q_EMIT cardRectsChanged();
    }

    const double heldSectionAt = m_heldSection ? unheldStart(m_heldSection) : 0;
    if (heldSectionAt != m_heldSectionAt) {
        m_heldSectionAt = heldSectionAt;
        Q_EMIT heldSectionAtChanged();
        if (m_heldSection)
            keepHeld();
    }
}

void DockView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Where the view stands in the panel moves where a held section starts.
    if (newGeometry.topLeft() != oldGeometry.topLeft())
        refresh();
}

void DockView::measureSoon()
{
    if (m_measureQueued)
        return;
    m_measureQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_measureQueued = false;
            measureFixed();
        },
        Qt::QueuedConnection);
}

void DockView::measureFixed()
{
    if (m_dock)
        m_dock->measureFixed(m_controlsLength, m_emptyTextLength, m_chipLength);
}

void DockView::setHold(double hold)
{
    if (hold == m_hold)
        return;
    m_hold = hold;
    Q_EMIT holdChanged();
    refresh();
}

double DockView::unheldStart(QQuickItem* section) const
{
    if (!section || !m_bar)
        return 0;
    // The sections' centre in the mask, not their place rounded to whole pixels: while the bar
    // springs, that rounding moves them by half a pixel now and then, which is no move to hold.
    const double along = DockRow::startIn(section, m_sections, vertical());
    return vertical()
        ? y() + m_restingBarY + m_mask->y() + (m_mask->height() - m_sections->height()) / 2 + along
        : x() + m_restingBarX + m_mask->x() + (m_mask->width() - m_sections->width()) / 2 + along;
}

void DockView::keepHeld()
{
    if (!m_bar || !m_heldSection)
        return;
    const bool vertical = this->vertical();
    // In a row that scrolls, the row moves under the bar rather than the bar along the edge.
    if (m_scroll->overflows() && m_scroll->isAncestorOf(m_heldSection)) {
        const double by = m_heldSectionAt - (m_heldAt - m_hold);
        if (!m_scroll->userScrolling() && std::abs(by) >= 0.5)
            m_scroll->setOffset(m_scroll->offset() + by);
        return;
    }
    const double start = vertical ? y() + m_restingBarY : x() + m_restingBarX;
    const double room = parentItem() ? (vertical ? parentItem()->height() : parentItem()->width())
                                     : std::numeric_limits<double>::infinity();
    const double length = vertical ? m_bar->height() : m_bar->width();
    setHold(std::max(-start, std::min(m_heldAt - m_heldSectionAt, room - length - start)));
}

QQuickItem* DockView::itemAt(DockSection* section, QPointF scenePosition)
{
    // Down through the section's rows to the item there: an app's button, a card, a tile, the
    // pill, the chip.
    QQuickItem* at = &section->items();
    for (;;) {
        QQuickItem* found = nullptr;
        const QList<QQuickItem*> children = at->childItems();
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            QQuickItem* item = *child;
            if (item->isVisible() && item->width() > 0 && item->height() > 0
                && item->contains(item->mapFromScene(scenePosition))) {
                found = item;
                break;
            }
        }
        if (!found || !(qobject_cast<DockRow*>(found) || qobject_cast<DockAppRow*>(found)))
            return found;
        at = found;
    }
}

void DockView::pointerOn(DockSection* section, QPointF scenePosition)
{
    m_pointerOn = true;
    QQuickItem* item = itemAt(section, scenePosition);
    if (!item) {
        // In a gap: what is held stays held, unless the pointer came from another section.
        if (m_heldSection && (m_heldSection == section || section->isAncestorOf(m_heldSection)))
            return;
        item = section;
    }
    holdSection(item);
}

void DockView::holdSection(QQuickItem* section)
{
    if (section == m_heldSection)
        return;
    m_releaseHold.stop();
    m_heldAt = unheldStart(section) + m_hold;
    m_heldSection = section;
    if (m_bar)
        m_appRow->setHeld(section != nullptr);
    if (m_dock)
        m_dock->setFitHeld(section != nullptr);
    // Where it stands in its row, and the row in the bar, moves what the hold keeps.
    for (const QMetaObject::Connection& watch : std::as_const(m_heldWatches))
        disconnect(watch);
    m_heldWatches.clear();
    for (QQuickItem* at = section; at && at != m_sections; at = at->parentItem()) {
        m_heldWatches.append(connect(at, &QQuickItem::xChanged, this, &DockView::refresh));
        m_heldWatches.append(connect(at, &QQuickItem::yChanged, this, &DockView::refresh));
    }
    Q_EMIT heldSectionChanged();
    refresh();
}

void DockView::releaseHeld()
{
    // A popover of the bar is open: what opened it stays where it is until it goes.
    if (m_dock && m_dock->hasPopover())
        return;
    if (m_bar)
        m_appRow->setHeld(false);
    if (m_heldSection) {
        m_heldSection = nullptr;
        Q_EMIT heldSectionChanged();
        refresh();
    }
    // What waited for the pointer to leave grows now.
    if (m_dock)
        m_dock->setFitHeld(false);
    if (m_hold == 0)
        return;
    if (m_dock && m_dock->reduceMotion()) {
        m_releaseHold.stop();
        setHold(0);
        return;
    }
    m_releaseHold.stop();
    m_releaseHold.setStartValue(m_hold);
    m_releaseHold.start();
}

QQuickItem* DockView::adopt(QObject* made, QQuickItem* parent)
{
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        delete made;
        return nullptr;
    }
    item->setParentItem(parent);
    item->setParent(parent);
    return item;
}

QQuickItem* DockView::makeAppButton(QQuickItem* parent, const QVariantMap& properties)
{
    // Made as a view makes it: its properties, then complete.
    auto* button = new AppButton(parent);
    QQmlParserStatus& making = *button;
    making.classBegin();
    button->setDock(m_dock);
    for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
        if (property.key() != QLatin1String("dock"))
            button->setProperty(property.key().toUtf8(), property.value());
    }
    making.componentComplete();
    return button;
}

QQuickItem* DockView::makeWidgetCard(QQuickItem* parent, const QVariantMap& properties)
{
    return adopt(m_dock->makeView(this, QStringLiteral("WidgetCard"), properties), parent);
}

void DockView::makeCard(WidgetEntry& entry)
{
    entry.card = makeWidgetCard(
        entry.entrance,
        {{QStringLiteral("item"), entry.item},
         {QStringLiteral("context"), QVariant::fromValue<QObject*>(entry.context)}});
    // The card's own: it goes after what the card made, whose goodbyes may still read it (a
    // details popover gives the focus back through the card's place).
    if (entry.card)
        entry.context->setParent(entry.card);
}

void DockView::sizeWaiting(WidgetEntry& entry) const
{
    const double side = m_dock->cardHeight();
    const WidgetSize placed =
        WidgetSize::fromRawValue(entry.item.value(QStringLiteral("size")).toString())
            .value_or(WidgetSize::medium);
    const WidgetSize shown = entry.context->layoutSize(placed);
    entry.waiting->setSize(QSizeF(CardMeasures::width(shown, side), side));
}

void DockView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && m_cardsWait)
        waitForFirstFrame(value.window);
}

void DockView::waitForFirstFrame(QQuickWindow* window)
{
    disconnect(m_firstFrame);
    if (!window)
        return;
    // Queued: the cards are made once the frame is done, not while the scene graph finishes it.
    m_firstFrame = connect(window, &QQuickWindow::frameSwapped, this, &DockView::makeWaitingCards,
                           Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void DockView::makeWaitingCards()
{
    m_cardsWait = false;
    disconnect(m_firstFrame);
    // By index: a card being made may change the list.
    for (qsizetype index = 0; index < m_widgetEntries.size(); ++index) {
        WidgetEntry& entry = m_widgetEntries[index];
        if (!entry.waiting)
            continue;
        delete entry.waiting.data();
        makeCard(m_widgetEntries[index]);
    }
}

CardSlot* DockView::makeCardSlot()
{
    auto* slot = new CardSlot(this);
    slot->setObjectName(QStringLiteral("cardSlot"));
    // Where an engine made this view (tests), the cards come from the same engine.
    if (QQmlContext* context = qmlContext(this))
        QQmlEngine::setContextForObject(slot, context);
    slot->setDock(m_dock);
    for (const auto changed :
         {&CardSlot::positionChanged, &CardSlot::presentChanged, &CardSlot::rectsChanged})
        connect(slot, changed, this, &DockView::refresh);
    connect(slot, &QQuickItem::implicitWidthChanged, this, &DockView::refresh);
    connect(slot, &QQuickItem::implicitHeightChanged, this, &DockView::refresh);
    return slot;
}
