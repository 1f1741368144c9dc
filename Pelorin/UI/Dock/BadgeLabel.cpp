/*
 * Draws a short text on a red capsule and keeps both in step with the icon size and the text's own
 * size. A new icon size or a change in the label's implicit size runs layout(), which sets the
 * font, the item's size and the shift and ends in place(); place() fits the capsule to the item
 * and centres the label. The shift is a transform on the whole item, so it moves what is drawn
 * without changing the position the host gave it.
 */
#include "Pelorin/UI/Dock/BadgeLabel.h"

#include "Pelorin/UI/Dock/BadgeGeometry.h"
#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/TextLabel.h"

#include <QMatrix4x4>

#include <algorithm>
#include <cmath>

// Moves the badge by its shift after its own scale, so that it grows and shrinks about the
// middle of where it shows.
class BadgeLabel::Shift final : public QQuickTransform {
public:
    using QQuickTransform::QQuickTransform;

    void setOffset(QPointF offset)
    {
        if (offset == m_offset)
            return;
        m_offset = offset;
        update();
    }
    void applyTo(QMatrix4x4* matrix) const override
    {
        matrix->translate(float(m_offset.x()), float(m_offset.y()));
    }

private:
    QPointF m_offset;
};

namespace {

// Where a centred child of `size` stands in `room`, rounded as anchors round a centre: an odd
// whole length's half rounds up.
qreal centred(qreal room, qreal size)
{
    // For example, a label 14 wide in a room of 21 stands at 11 - 7 = 4 rather than at 3.5, a
    // whole coordinate.
    const auto half = [](qreal length) {
        return int(length) % 2 ? (length + 1) / 2 : length / 2;
    };
    return half(room) - half(size);
}

} // namespace

BadgeLabel::BadgeLabel(QQuickItem* parent)
    : QQuickItem(parent)
    , m_capsule(new RoundedBox(this))
    , m_label(new TextLabel(this))
    , m_shift(new Shift(this))
{
    m_capsule->setColor(QColor(0xff, 0x3b, 0x30));
    m_label->setColor(Qt::white);
    m_label->setWeight(QFont::DemiBold);
    m_shift->appendToItem(this);
    connect(m_label, &TextLabel::textChanged, this, &BadgeLabel::textChanged);
    connect(m_label, &QQuickItem::implicitWidthChanged, this, &BadgeLabel::layout);
    connect(m_label, &QQuickItem::implicitHeightChanged, this, &BadgeLabel::layout);
    layout();
}

BadgeLabel::~BadgeLabel() = default;

QString BadgeLabel::text() const
{
    return m_label->text();
}

void BadgeLabel::setText(const QString& text)
{
    m_label->setText(text);
}

void BadgeLabel::setIconSize(qreal size)
{
    if (qFuzzyCompare(size, m_iconSize))
        return;
    m_iconSize = size;
    layout();
    Q_EMIT iconSizeChanged();
}

qreal BadgeLabel::badgeSize() const
{
    return BadgeGeometry::height(m_iconSize);
}

QPointF BadgeLabel::shift() const
{
    return BadgeGeometry::offset(m_iconSize);
}

void BadgeLabel::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        place();
}

void BadgeLabel::layout()
{
    // A QFont pixel size must be above zero, so a tiny icon still gets 1.
    const int pixelSize = std::max(1, int(std::lround(BadgeGeometry::fontSize(m_iconSize))));
    if (m_label->font().pixelSize() != pixelSize)
        m_label->setPixelSize(pixelSize);
    const qreal size = badgeSize();
    const QSizeF own(BadgeGeometry::width(m_iconSize, m_label->implicitWidth()), size);
    setImplicitSize(own.width(), own.height());
    setSize(own);
    m_label->setSize({m_label->implicitWidth(), m_label->implicitHeight()});
    m_shift->setOffset(shift());
    // Needed even after setSize(): geometryChange() places the parts only when the item's size
    // changes, and it runs before the label has its new size.
    place();
}

void BadgeLabel::place()
{
    m_capsule->setSize(size());
    m_capsule->setRadius(height() / 2);
    m_label->setPosition({centred(width(), m_label->width()), centred(height(), m_label->height())});
}
