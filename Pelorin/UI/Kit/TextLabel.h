#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>

// A run of plain text drawn with QPainter: one line, elided or not, or wrapped at word boundaries;
// its implicit size is what the text needs in its font. Where the text counts (a countdown),
// `equalDigits` sets every digit in a cell as wide as the font's widest digit, so that the text
// keeps still as it changes.
class TextLabel : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit TextLabel(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // In pixels; 0 keeps the application font's size.
    void setPixelSize(int pixelSize);
    void setPointSize(qreal pointSize);
    void setWeight(QFont::Weight weight);
    QFont font() const { return m_font; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setElide(Qt::TextElideMode elide);
    void setWrap(bool wrap);
    // Horizontal and vertical placement of the text in the item (top left by default).
    void setAlignment(Qt::Alignment alignment);
    // Space kept free on every side.
    void setPadding(qreal padding);
    void setEqualDigits(bool equal);

    // How tall the text stands when laid out `width` wide (wrapped text grows taller).
    qreal heightForWidth(qreal width) const;
    // The width of the widest digit in the font.
    qreal digitWidth() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct Run {
        QString text;
        qreal width = 0;
        bool cell = false;
    };
    // The text cut into runs: digits alone in cells when `equalDigits`, else one run.
    QList<Run> runs() const;
    qreal naturalWidth() const;
    void relayout();

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    Qt::TextElideMode m_elide = Qt::ElideNone;
    bool m_wrap = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    qreal m_padding = 0;
    bool m_equalDigits = false;
};
