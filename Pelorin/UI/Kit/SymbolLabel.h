#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

// A system symbol drawn by name ("pencil", "lock.fill") from SymbolGlyphs, centred in a square of
// `size` pixels; an unknown name shows the neutral ring.
class SymbolLabel : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit SymbolLabel(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The symbol's size in pixels, and the item's implicit size.
    qreal pixelSize() const { return m_size; }
    void setPixelSize(qreal size);

    void paint(QPainter* painter) override;

private:
    QString m_name;
    QColor m_color = Qt::black;
    qreal m_size = 16;
};
