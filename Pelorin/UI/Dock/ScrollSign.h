#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

// The sign at one end of a dock row that scrolls, where the row is cut: a small button with how
// many items lie past it ("+3") and a chevron along the row, over the bar itself. A click, or the
// press action of assistive tools, asks for the next page; what it says comes from the row.
class ScrollSign final : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit ScrollSign(QQuickItem* parent = nullptr);

    // Which way the row goes on past this end: right, down, left or up.
    void setDirection(Qt::Edge toward);
    void setText(const QString& text);
    void setAccessibleName(const QString& name);
    QString accessibleName() const { return m_accessibleName; }
    // The button's text colour.
    void setInk(const QColor& ink);
    // Where the button lies, in the sign.
    QRectF buttonRect() const;
    void press();

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool vertical() const { return m_toward == Qt::TopEdge || m_toward == Qt::BottomEdge; }

    Qt::Edge m_toward = Qt::RightEdge;
    QString m_text;
    QString m_accessibleName;
    QColor m_ink;
};
