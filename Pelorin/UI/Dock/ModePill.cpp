/*
 * Lays out one item per mode on a rounded ground, in a row or a column, with a single shared
 * highlight behind the current one. The model drives it: a reset rebuilds the items, changed data
 * refreshes those in range, and a new current index arms a glide. Each of these ends in polish(),
 * so several changes before a frame share one layout pass. updatePolish() sizes and places the
 * items first and then the highlight, which takes its target from their positions.
 */
#include "Pelorin/UI/Dock/ModePill.h"

#include "Pelorin/UI/Dock/ModePillItem.h"
#include "Pelorin/UI/Dock/ModePillModel.h"
#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"

#include <QVariantAnimation>

namespace {

constexpr qreal inset = 3;
constexpr qreal spacing = 4;
constexpr int glideMsecs = 280;
// Longer than the glide itself: the timer starts in currentChanged(), but the animations start
// only at the polish after it. The extra 40 ms keep `m_glides` true across that gap.
constexpr int glideEndMsecs = 320;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// The order of the children is their paint order: ground, highlight, then the pill with its items
// on top.
ModePill::ModePill(QQuickItem* parent)
    : QQuickItem(parent)
    , m_model(new ModePillModel(this))
    , m_ground(new RoundedBox(this))
    , m_highlight(new RoundedLayers(this))
    , m_pill(new QQuickItem(this))
    , m_glidePosition(new QVariantAnimation(this))
    , m_glideWidth(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("modePill"));
    // The ground, the highlight and each item's capsule and content only draw; each item takes
    // its input. Qt Quick looks through every enabled item on each pointer move, so what draws
    // stays out of that walk.
    m_ground->setEnabled(false);
    m_highlight->setObjectName(QStringLiteral("highlight"));
    m_highlight->setEnabled(false);
    m_highlight->setVisible(false);
    m_pill->setPosition({inset, inset});

    // The position runs slightly past its end and returns. The width has a curve without
    // overshoot, so it does not swell beyond the item.
    QEasingCurve overshoot(QEasingCurve::OutBack);
    overshoot.setOvershoot(0.8);
    m_glidePosition->setDuration(glideMsecs);
    m_glidePosition->setEasingCurve(overshoot);
    connect(m_glidePosition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_highlight->setPosition(value.toPointF()); });
    m_glideWidth->setDuration(glideMsecs);
    m_glideWidth->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_glideWidth, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_highlight->setWidth(value.toDouble()); });
    m_glideEnd.setSingleShot(true);
    m_glideEnd.setInterval(glideEndMsecs);
    connect(&m_glideEnd, &QTimer::timeout, this, [this] { m_glides = false; });

    connect(m_model, &QAbstractItemModel::modelReset, this, &ModePill::rebuild);
    // Any changed role makes an item read its whole row. The polish is needed even when no width
    // changes, because the highlight takes its tint from the current item in placeHighlight().
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                for (ModePillItem* item : std::as_const(m_items)) {
                    if (item->row() >= first.row() && item->row() <= last.row())
                        item->refresh(true);
                }
                polish();
            });
    connect(m_model, &ModePillModel::currentIndexChanged, this, &ModePill::currentChanged);
    connect(m_model, &ModePillModel::darkChanged, this, &ModePill::restyle);
    // No darkChanged has come yet, so the ground gets its first colour here.
    restyle();
}

ModePill::~ModePill() = default;

// The order matters. Changing the model's dock resets the model, and the reset runs rebuild()
// before setDock() returns; rebuild() reads `m_dock` and `m_compact`, so both must be set by then.
void ModePill::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock)
        disconnect(m_edge);
    m_dock = dock;
    if (dock) {
        m_edge = connect(dock, &DockViewModel::edgeChanged, this, [this] {
            // A move between two edges of the same direction, such as left to right, leaves the
            // layout as it is.
            const bool compact = m_dock->vertical();
            if (compact == m_compact)
                return;
            m_compact = compact;
            for (ModePillItem* item : std::as_const(m_items))
                item->setCompact(compact);
            polish();
            Q_EMIT compactChanged();
        });
    }
    m_compact = dock && dock->vertical();
    for (ModePillItem* item : std::as_const(m_items)) {
        item->setDock(dock);
        item->setCompact(m_compact);
    }
    m_model->setDock(dock);
    polish();
    Q_EMIT dockChanged();
    Q_EMIT compactChanged();
}

// The model sends modelReset before it looks up its current row, so the layout at the end still
// works with the earlier index. If the row differs, currentIndexChanged follows and moves the
// highlight.
void ModePill::rebuild()
{
    qDeleteAll(m_items);
    m_items.clear();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        auto* item = new ModePillItem(*m_model, row, m_pill);
        item->setCompact(m_compact);
        item->setDock(m_dock);
        // An item sets its own width when its text or state changes, and its neighbours then have
        // to move.
        connect(item, &QQuickItem::widthChanged, this, [this] { polish(); });
        m_items.append(item);
    }
    polish();
    // Laid out at once, so that the pill has its size as soon as it has its items.
    updatePolish();
}

void ModePill::restyle()
{
    m_ground->setColor(withAlpha(m_model->primary(), 0.06));
    for (ModePillItem* item : std::as_const(m_items))
        item->refresh(false);
    polish();
}

void ModePill::currentChanged()
{
    // From no current item (the pill's first items) the highlight appears where it belongs.
    if (!m_highlight->isVisible())
        return polish();
    // Set before the polish, since placeHighlight() reads it there. Starting the timer again
    // restarts it, so quick changes in a row stay one continuous glide period.
    m_glides = true;
    m_glideEnd.start();
    polish();
}

void ModePill::updatePolish()
{
    // The items in a row, or in a column on a side dock, centred across.
    QSizeF content;
    for (ModePillItem* item : std::as_const(m_items)) {
        if (m_compact) {
            content.setWidth(std::max(content.width(), item->width()));
            content.rheight() += (content.height() > 0 ? spacing : 0) + item->height();
        } else {
            content.rwidth() += (content.width() > 0 ? spacing : 0) + item->width();
            content.setHeight(std::max(content.height(), item->height()));
        }
    }
    // Second pass, now that the extent across is known. In a row of widths 83, 31 and 31 the items
    // stand at x 0, 87 and 122.
    qreal along = 0;
    for (ModePillItem* item : std::as_const(m_items)) {
        if (m_compact) {
            item->setPosition({(content.width() - item->width()) / 2, along});
            along += item->height() + spacing;
        } else {
            item->setPosition({along, (content.height() - item->height()) / 2});
            along += item->width() + spacing;
        }
    }
    m_pill->setSize(content);
    setImplicitSize(content.width() + 2 * inset, content.height() + 2 * inset);
    // Read after setImplicitSize(), which resizes the pill at once unless a size was set on it
    // from outside. Half the shorter side as radius gives round ends in both directions.
    m_ground->setSize(size());
    m_ground->setRadius(std::min(width(), height()) / 2);
    placeHighlight();
}

void ModePill::placeHighlight()
{
    const int current = m_model->currentIndex();
    // The index can be out of step with the items during a rebuild, hence the check of both
    // bounds.
    ModePillItem* target = current >= 0 && current < m_items.size() ? m_items.at(current) : nullptr;
    if (!target) {
        m_glidePosition->stop();
        m_glideWidth->stop();
        m_highlight->setVisible(false);
        setHighlightGeometry({});
        return;
    }
    // Items are placed within `m_pill`, but the highlight is its sibling, so the pill's offset is
    // added: an item at x 87 puts the highlight at x 90.
    const QRectF to(m_pill->position() + target->position(), target->size());
    m_highlight->setLayers({RoundedLayers::Layer{
        0, to.height() / 2, target->tint(),
        QGradientStops{{0, target->highlightTop()}, {1, target->tint()}}, 0.5,
        QColor::fromRgbF(1, 1, 1, 0.3f)}});
    m_highlight->setHeight(to.height());
    // Read before the highlight is shown, or it could not tell a first appearance from a move.
    const bool wasShown = m_highlight->isVisible();
    m_highlight->setVisible(true);
    if (!m_glides || !wasShown) {
        m_glidePosition->stop();
        m_glideWidth->stop();
        setHighlightGeometry(to);
        return;
    }
    // A glide already heading for this place is left to run; restarting it at each polish would
    // begin the easing anew. If the target has moved, a new glide starts from wherever the
    // highlight stands. The width is judged separately below, as it may change while the position
    // does not.
    if (m_highlight->position() != to.topLeft()
        && !(m_glidePosition->state() == QAbstractAnimation::Running
             && m_glidePosition->endValue().toPointF() == to.topLeft())) {
        m_glidePosition->stop();
        m_glidePosition->setStartValue(m_highlight->position());
        m_glidePosition->setEndValue(to.topLeft());
        m_glidePosition->start();
    }
    if (m_highlight->width() != to.width()
        && !(m_glideWidth->state() == QAbstractAnimation::Running
             && m_glideWidth->endValue().toDouble() == to.width())) {
        m_glideWidth->stop();
        m_glideWidth->setStartValue(m_highlight->width());
        m_glideWidth->setEndValue(to.width());
        m_glideWidth->start();
    }
}

// Both callers stop the animations first; a running one would overwrite this geometry at its next
// step.
void ModePill::setHighlightGeometry(const QRectF& rect)
{
    m_highlight->setPosition(rect.topLeft());
    m_highlight->setSize(rect.size());
}
