/*
 * Shows a tile's picture as an icon or, in its place, a symbol in a rounded box, both standing in
 * the icon slot of one IconWithDot child. The setters drop an unchanged value; sizes then go
 * through layout(), visibility and colours through restyle(). The lift runs through a spring:
 * setLifted() gives it a target, and showScale() writes its value to the item's scale and
 * announces it.
 */
#include "Pelorin/UI/Dock/TileLabel.h"

#include "Pelorin/UI/Dock/IconWithDot.h"
#include "Pelorin/UI/Kit/AppIconPicture.h"
#include "Pelorin/UI/Kit/RoundedBox.h"
#include "Pelorin/UI/Kit/SpringValue.h"
#include "Pelorin/UI/Kit/SymbolLabel.h"

#include <QIcon>

TileLabel::TileLabel(QQuickItem* parent)
    : QQuickItem(parent),
      m_dotted(new IconWithDot(this)),
      m_scale(new SpringValue(1, {0.25, 1, 0.01}, this))
{
    QQuickItem* slot = m_dotted->iconSlot();
    m_picture = new AppIconPicture(slot);
    m_picture->setObjectName(QStringLiteral("tilePicture"));
    m_picture->setVisible(false);
    m_symbolBox = new RoundedBox(slot);
    m_symbolBox->setObjectName(QStringLiteral("tileSymbol"));
    m_symbolBox->setVisible(false);
    m_symbolLabel = new SymbolLabel(m_symbolBox);

    // This item's implicit size is a copy of the child's and has to be taken again whenever that
    // changes. setPosition() relies on this, as it does not call layout() itself.
    connect(m_dotted, &QQuickItem::implicitWidthChanged, this, &TileLabel::layout);
    connect(m_dotted, &QQuickItem::implicitHeightChanged, this, &TileLabel::layout);
    connect(m_scale, &SpringValue::valueChanged, this, &TileLabel::showScale);
    setTransformOrigin(liftOrigin(m_position));
    layout();
    restyle();
}

TileLabel::~TileLabel() = default;

QQuickItem::TransformOrigin TileLabel::liftOrigin(const QString& position)
{
    if (position == QLatin1String("left"))
        return Left;
    if (position == QLatin1String("right"))
        return Right;
    // Any other text, "bottom" included, counts as the bottom edge.
    return Bottom;
}

void TileLabel::setIcon(const QVariant& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    // A variant without a QIcon gives a null icon here. Whether the picture shows is up to hasIcon
    // alone, so a new icon needs no restyle().
    m_picture->setIcon(icon.value<QIcon>());
    Q_EMIT iconChanged();
}

void TileLabel::setHasIcon(bool hasIcon)
{
    if (hasIcon == m_hasIcon)
        return;
    m_hasIcon = hasIcon;
    restyle();
    Q_EMIT hasIconChanged();
}

void TileLabel::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    restyle();
    Q_EMIT symbolChanged();
}

void TileLabel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    restyle();
    Q_EMIT darkChanged();
}

void TileLabel::setIconSize(qreal size)
{
    if (qFuzzyCompare(size, m_iconSize))
        return;
    m_iconSize = size;
    m_dotted->setIconSize(size);
    // Comes after the child has its new size, because layout() reads the child's implicit size.
    layout();
    Q_EMIT iconSizeChanged();
}

void TileLabel::setLifted(bool lifted)
{
    if (lifted == m_lifted)
        return;
    m_lifted = lifted;
    // Before the component is complete a lift is a starting state and is jumped to; later the
    // spring moves towards it.
    if (isComponentComplete())
        m_scale->setTarget(liftScale());
    else
        m_scale->jumpTo(liftScale());
    showScale();
    Q_EMIT liftedChanged();
}

void TileLabel::setPosition(const QString& position)
{
    if (position == m_position)
        return;
    m_position = position;
    m_dotted->setPosition(position);
    setTransformOrigin(liftOrigin(position));
    Q_EMIT positionChanged();
}

qreal TileLabel::shownScale() const
{
    return m_scale->value();
}

void TileLabel::componentComplete()
{
    QQuickItem::componentComplete();
    // A first value shows at once.
    m_scale->jumpTo(liftScale());
    showScale();
}

void TileLabel::layout()
{
    setImplicitSize(m_dotted->implicitWidth(), m_dotted->implicitHeight());
    m_dotted->setSize({m_dotted->implicitWidth(), m_dotted->implicitHeight()});
    m_picture->setSize({m_iconSize, m_iconSize});
    m_symbolBox->setSize({m_iconSize, m_iconSize});
    m_symbolBox->setRadius(m_iconSize * 0.22);
    // At an icon size of 44 the glyph is 26.4 and the space beside it 8.8, so it stands at 9.
    const qreal glyph = m_iconSize * 0.6;
    m_symbolLabel->setPixelSize(glyph);
    m_symbolLabel->setSize({glyph, glyph});
    // Centred on whole pixels, as an anchored item is.
    const qreal offset = qRound((m_iconSize - glyph) / 2);
    m_symbolLabel->setPosition({offset, offset});
}

void TileLabel::restyle()
{
    m_picture->setVisible(m_hasIcon);
    // An icon wins over a symbol; with neither, both stay hidden.
    m_symbolBox->setVisible(!m_hasIcon && !m_symbol.isEmpty());
    m_symbolBox->setColor(m_dark ? QColor::fromRgbF(1, 1, 1, 0.14)
                                 : QColor::fromRgbF(0, 0, 0, 0.08));
    m_symbolLabel->setName(m_symbol);
    m_symbolLabel->setColor(m_dark ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.75));
}

void TileLabel::showScale()
{
    const qreal shown = m_scale->value();
    // Both the spring's signal and direct calls lead here, so an unchanged scale ends here and is
    // not announced twice.
    if (qFuzzyCompare(shown, scale()))
        return;
    setScale(shown);
    Q_EMIT shownScaleChanged();
}
