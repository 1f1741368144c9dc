/*
 * Shows at most `longest` of a row of sections and moves the row behind that cut. A change in the
 * row's size, the limit or the offset leads to `layOut`, which settles the overflow, the offset
 * and the cut between the signs, then calls `followItems` for the signs and the fades. Wheel steps
 * and presses on a sign go through `scrollTo`, which marks the move as the user's and leaves the
 * limits to `setOffset`. While the row overflows, `followItems` also runs with the window's
 * frames.
 */
#include "Pelorin/UI/Dock/DockScroll.h"

#include "Pelorin/UI/Dock/DockAppRow.h"
#include "Pelorin/UI/Dock/DockRow.h"
#include "Pelorin/UI/Dock/DockSection.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/Entrance.h"
#include "Pelorin/UI/Dock/ScrollSign.h"
#include "Pelorin/UI/Dock/VerdictChip.h"

#include <QQuickWindow>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

DockScroll::DockScroll(QQuickItem* parent)
    : QQuickItem(parent),
      m_cut(new QQuickItem(this)),
      m_row(new DockRow(m_cut)),
      m_longest(std::numeric_limits<double>::infinity()),
      m_startSign(new ScrollSign(this)),
      m_endSign(new ScrollSign(this))
{
    m_cut->setObjectName(QStringLiteral("scrollCut"));
    m_row->setObjectName(QStringLiteral("scrollRow"));
    m_startSign->setObjectName(QStringLiteral("scrollStart"));
    m_endSign->setObjectName(QStringLiteral("scrollEnd"));
    for (ScrollSign* sign : {m_startSign, m_endSign})
        sign->setVisible(false);
    connect(m_startSign, &ScrollSign::pressed, this, [this] { page(DockOverflow::End::start); });
    connect(m_endSign, &ScrollSign::pressed, this, [this] { page(DockOverflow::End::end); });
    connect(m_row, &QQuickItem::implicitWidthChanged, this, &DockScroll::layOut);
    connect(m_row, &QQuickItem::implicitHeightChanged, this, &DockScroll::layOut);
}

bool DockScroll::vertical() const
{
    return m_row->vertical();
}

void DockScroll::setVertical(bool vertical)
{
    m_row->setVertical(vertical);
    // Laid out even if the row's implicit size stays the same, since the cut, the overscan and the
    // offset change axes.
    layOut();
}

void DockScroll::setSpacing(double spacing)
{
    // No `layOut` here: a new length comes back through the row's implicit size signals.
    m_row->setSpacing(spacing);
}

void DockScroll::setLongest(double longest)
{
    if (longest == m_longest)
        return;
    m_longest = longest;
    layOut();
}

double DockScroll::rowLength() const
{
    return vertical() ? m_row->implicitHeight() : m_row->implicitWidth();
}

void DockScroll::setOffset(double offset)
{
    // An infinite `longest` leaves a limit of 0. With a row of 500 and a `longest` of 300 the
    // limit is 200, so 230.4 rounds to 230 and is kept at 200.
    const double most = std::max(0.0, rowLength() - m_longest);
    offset = std::clamp(std::round(offset), 0.0, std::isfinite(most) ? most : 0.0);
    if (offset == m_offset)
        return;
    m_offset = offset;
    layOut();
    Q_EMIT offsetChanged();
}

void DockScroll::layOut()
{
    const bool vertical = this->vertical();
    const double length = rowLength();
    const double thickness = vertical ? m_row->implicitWidth() : m_row->implicitHeight();
    // Up to half a pixel over still counts as fitting: against 300, a row of 300.4 fits and one of
    // 300.6 overflows.
    const bool overflows = length > m_longest + 0.5;
    const double shown = overflows ? std::floor(m_longest) : length;
    // A shorter row takes back what it was moved by.
    const double offset = overflows ? std::min(m_offset, length - shown) : 0;
    // At offset 200 with 300 shown of 500, a row that shrinks to 400 comes back to 100; one that
    // fits goes back to 0.
    if (offset != m_offset) {
        m_offset = offset;
        Q_EMIT offsetChanged();
    }
    const bool turned = overflows != m_overflows;
    // Set before `ends` is called, which reads both this and the offset.
    m_overflows = overflows;
    // The row ends where a sign begins: nothing of it lies under the sign.
    const DockOverflow now = ends();
    const double before = now.showsSign(DockOverflow::End::start) ? DockOverflow::signLength : 0;
    const double after = now.showsSign(DockOverflow::End::end) ? DockOverflow::signLength : 0;
    const double cut = std::max(0.0, shown - before - after);
    m_cut->setClip(overflows);
    // The cut starts after the start sign and the row is moved back by as much, so in this item
    // the row starts at `-m_offset` whether that sign shows or not. Across the edge the two
    // overscans cancel out the same way, which leaves 400 on either side for icons that grow past
    // the row.
    if (vertical) {
        m_cut->setPosition({-overscan, before});
        m_cut->setSize({thickness + 2 * overscan, cut});
        m_row->setPosition({overscan, -m_offset - before});
        setImplicitSize(thickness, shown);
    } else {
        m_cut->setPosition({before, -overscan});
        m_cut->setSize({cut, thickness + 2 * overscan});
        m_row->setPosition({-m_offset - before, overscan});
        setImplicitSize(shown, thickness);
    }
    if (turned)
        Q_EMIT overflowsChanged();
    followItems();
}

// Needs no walk over the items, so `layOut` can ask which signs show before it places the row.
DockOverflow DockScroll::ends() const
{
    DockOverflow overflow;
    overflow.vertical = vertical();
    overflow.length = rowLength();
    overflow.shown = m_overflows ? std::floor(m_longest) : overflow.length;
    overflow.offset = m_offset;
    return overflow;
}

QList<std::pair<QQuickItem*, DockOverflow::Item>> DockScroll::items() const
{
    QList<std::pair<QQuickItem*, DockOverflow::Item>> items;
    const bool vertical = this->vertical();
    // Each item of the row's sections (buttons, cards, tiles, the chip), down through the rows
    // that hold them, where it stands in the row.
    const auto add = [&](QQuickItem* item) {
        if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
            return;
        // Mapped with its transforms, so a scaled item counts at the size it is drawn.
        const QRectF at = item->mapRectToItem(m_row, item->boundingRect());
        const QString name = item->objectName();
        // The kind rests on the prefix of the object name, so renaming these items changes their
        // kind here.
        const DockOverflow::Kind kind = name.startsWith(QLatin1String("app:"))
            ? DockOverflow::Kind::app
            : name.startsWith(QLatin1String("widget:")) ? DockOverflow::Kind::card
                                                        : DockOverflow::Kind::other;
        items.append(
            {item, {vertical ? at.top() : at.left(), vertical ? at.bottom() : at.right(), kind}});
    };
    const auto isApp = [](QQuickItem* item) {
        return item->objectName().startsWith(QLatin1String("app:"));
    };
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* row) {
        for (QQuickItem* item : row->childItems()) {
            if (!item->isVisible())
                continue;
            if (qobject_cast<DockRow*>(item) || qobject_cast<DockAppRow*>(item)) {
                walk(item);
            } else if (!qobject_cast<DockAppRow*>(row) || isApp(item)) {
                add(item);
            } else {
                // An app's button stands in the entrance that brings it in.
                const QList<QQuickItem*> inside = item->childItems();
                const auto button = std::find_if(inside.cbegin(), inside.cend(), isApp);
                if (button != inside.cend())
                    add(*button);
            }
        }
    };
    for (QQuickItem* child : m_row->childItems()) {
        // Starts at the section's items, which leaves out its divider and background.
        if (auto* section = qobject_cast<DockSection*>(child); section && section->isVisible())
            walk(&section->items());
    }
    // The walk follows child order, which need not be the order along the edge.
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.second.start < b.second.start; });
    return items;
}

DockOverflow DockScroll::overflow() const
{
    DockOverflow overflow = ends();
    if (!m_overflows)
        return overflow;
    for (const auto& [item, at] : items())
        overflow.items.append(at);
    return overflow;
}

double DockScroll::fadeOf(const DockOverflow& overflow, const DockOverflow::Item& item) const
{
    // How far into the stretch before each cut the item reaches (its far end, 0 to 1), and how
    // far in it begins (its near end): one that reaches the cut shows a little, and of one that
    // begins near the cut, no more than a sliver, next to nothing.
    double reaches = 0;
    double begins = 0;
    const auto into = [](double by) { return std::clamp(by / fadeLength, 0.0, 1.0); };
    if (overflow.showsSign(DockOverflow::End::start)) {
        const double from = overflow.offset + DockOverflow::signLength + fadeLength;
        reaches = std::max(reaches, into(from - item.start));
        begins = std::max(begins, into(from - item.end));
    }
    if (overflow.showsSign(DockOverflow::End::end)) {
        const double from =
            overflow.offset + overflow.shown - DockOverflow::signLength - fadeLength;
        reaches = std::max(reaches, into(item.end - from));
        begins = std::max(begins, into(item.start - from));
    }
    // With the end cut at 300, the stretch starts at 252. An item from 240 to 276 reaches halfway
    // into it and shows 1 - 0.5 × 0.7 = 0.65. One from 276 to 320 reaches the cut and begins
    // halfway in, so it shows 0.3 × 0.5 = 0.15. One that begins at the cut or past it shows 0.
    return (1 - reaches * (1 - leastFade)) * (1 - begins);
}

// For other items the opacity itself is written, and a fade of 1 leaves it at 1 rather than at a
// value it had before.
void DockScroll::setFade(QQuickItem* item, double shown)
{
    // Cards and the chip show their arrivals and changes through their own opacity.
    if (auto* entrance = qobject_cast<Entrance*>(item))
        entrance->setRowFade(shown);
    else if (auto* chip = qobject_cast<VerdictChip*>(item))
        chip->setRowFade(shown);
    else
        item->setOpacity(shown);
}

void DockScroll::followItems()
{
    // Empty once the row fits, so the loop over `m_faded` below brings the items that were faded
    // back to full.
    const QList<std::pair<QQuickItem*, DockOverflow::Item>> items =
        m_overflows ? this->items() : QList<std::pair<QQuickItem*, DockOverflow::Item>>();
    DockOverflow overflow = ends();
    for (const auto& [item, at] : items)
        overflow.items.append(at);
    const bool vertical = overflow.vertical;
    const double thickness = vertical ? m_row->implicitWidth() : m_row->implicitHeight();
    const double length = DockOverflow::signLength;
    for (const DockOverflow::End end : {DockOverflow::End::start, DockOverflow::End::end}) {
        ScrollSign* sign = end == DockOverflow::End::start ? m_startSign : m_endSign;
        const bool shows = overflow.showsSign(end);
        sign->setVisible(shows);
        if (!shows)
            continue;
        const bool atEnd = end == DockOverflow::End::end;
        sign->setDirection(vertical ? (atEnd ? Qt::BottomEdge : Qt::TopEdge)
                                    : (atEnd ? Qt::RightEdge : Qt::LeftEdge));
        sign->setText(overflow.countText(end));
        sign->setAccessibleName(overflow.accessibleName(end));
        const double at = atEnd ? overflow.shown - length : 0;
        sign->setPosition(vertical ? QPointF(0, at) : QPointF(at, 0));
        sign->setSize(vertical ? QSizeF(thickness, length) : QSizeF(length, thickness));
    }
    // The items near a cut fade toward it; the rest show whole again.
    QList<QPointer<QQuickItem>> faded;
    for (const auto& [item, at] : items) {
        const double shown = fadeOf(overflow, at);
        if (shown < 1) {
            setFade(item, shown);
            faded.append(item);
        }
    }
    // Items may have been deleted since the last pass, in which case the guarded pointer is null.
    for (const QPointer<QQuickItem>& item : std::as_const(m_faded)) {
        if (item && !faded.contains(item))
            setFade(item, 1);
    }
    m_faded = faded;
}

void DockScroll::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // Items arrive, leave and grow inside the row without its length changing: the signs look
    // again before each frame, while the row overflows.
    disconnect(m_frames);
    if (value.window)
        m_frames = connect(value.window, &QQuickWindow::afterAnimating, this, [this] {
            // A sign still showing keeps this going after the overflow ends, so that it gets
            // hidden.
            if (m_overflows || m_startSign->isVisible() || m_endSign->isVisible())
                followItems();
        });
}

void DockScroll::setSignInk(const QColor& ink)
{
    for (ScrollSign* sign : {m_startSign, m_endSign})
        sign->setInk(ink);
}

void DockScroll::page(DockOverflow::End end)
{
    scrollTo(overflow().page(end));
}

void DockScroll::scrollTo(double offset)
{
    const double before = m_offset;
    // While this is set, `DockView::keepHeld` leaves the offset alone; it would otherwise scroll
    // the row back to keep the held item in place. `scrolled` comes after it is cleared and only
    // if the row moved, so a step against an end of the row tells nothing.
    m_userScrolling = true;
    setOffset(offset);
    m_userScrolling = false;
    if (m_offset != before)
        Q_EMIT scrolled();
}

void DockScroll::wheelEvent(QWheelEvent* event)
{
    if (!m_overflows) {
        event->ignore();
        return;
    }
    // Either direction of the wheel moves the row along the edge, down or right for further.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Pixel deltas are used as they are; angle deltas count 120 to a wheel step, so -120 moves the
    // row on by 48 and 240 moves it back by 96. The larger of the two axes counts, the vertical
    // one on a tie.
    double by = 0;
    if (!pixels.isNull())
        by = -(std::abs(pixels.y()) >= std::abs(pixels.x()) ? pixels.y() : pixels.x());
    else
        by = -(std::abs(angle.y()) >= std::abs(angle.x()) ? angle.y() : angle.x()) / 120.0
            * wheelStep;
    // Accepted even when the row is already at its end, so the wheel does not pass on to other
    // items.
    event->accept();
    scrollTo(m_offset + by);
}
