#include "Pelorin/UI/Kit/NameLabel.h"

#include "Pelorin/UI/Kit/RoundedLayers.h"
#include "Pelorin/UI/Kit/TextLabel.h"

#include <cmath>

namespace {

// Room beside the name in all, and above and below it in all.
constexpr qreal sidePadding = 20;
constexpr qreal endPadding = 9;

} // namespace

NameLabel::NameLabel(QQuickItem* parent)
    : QQuickItem(parent), m_ground(new RoundedLayers(this)), m_text(new TextLabel(this))
{
    m_text->setObjectName(QStringLiteral("nameText"));
    m_text->setPointSize(12.5);
    m_text->setWeight(QFont::Medium);
    // The text spans the label's width and centres itself there, so that its glyphs fall where
    // a centred item of the text's width would put them.
    m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    connect(m_text, &QQuickItem::implicitWidthChanged, this, &NameLabel::resize);
    connect(m_text, &QQuickItem::implicitHeightChanged, this, &NameLabel::resize);
    restyle();
    resize();
}

void NameLabel::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_text->setText(name);
    Q_EMIT nameChanged();
}

void NameLabel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    restyle();
    Q_EMIT darkChanged();
}

void NameLabel::restyle()
{
    RoundedLayers::Layer ground;
    ground.radius = height() / 2;
    ground.color = m_dark ? QColor::fromRgbF(0.17f, 0.17f, 0.18f, 0.96f)
                          : QColor::fromRgbF(0.97f, 0.97f, 0.97f, 0.96f);
    ground.borderWidth = 1;
    ground.borderColor =
        m_dark ? QColor::fromRgbF(1, 1, 1, 0.14f) : QColor::fromRgbF(0, 0, 0, 0.12f);
    m_ground->setLayers({ground});
    m_text->setColor(m_dark ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.85f));
}

void NameLabel::resize()
{
    setImplicitSize(m_text->implicitWidth() + sidePadding,
                    std::ceil(m_text->implicitHeight() + endPadding));
    layout();
}

void NameLabel::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    layout();
    if (newGeometry.height() != oldGeometry.height()) {
        restyle();
        Q_EMIT radiusChanged();
    }
}

void NameLabel::layout()
{
    // The ground keeps to whole pixels within the label, so that a window as wide as the
    // label's whole pixels shows all of its border.
    m_ground->setSize(QSizeF(std::floor(width()), height()));
    // Centred on whole pixels, where Qt Quick sets a centred line of text.
    const qreal textHeight = m_text->implicitHeight();
    m_text->setPosition(QPointF(0, std::round((height() - textHeight) / 2)));
    m_text->setSize(QSizeF(width(), textHeight));
}
