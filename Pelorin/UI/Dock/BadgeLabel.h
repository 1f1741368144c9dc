#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class RoundedBox;
class TextLabel;

// The badge over an app icon's top-trailing corner: the app's own count or mark in white on a
// red capsule, sized from the icon (BadgeGeometry). A long text widens the capsule and is never
// cut. The host aligns it with the icon's top-trailing corner; it then sits a little right and
// up from there, straddling the corner.
class BadgeLabel : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
    Q_PROPERTY(qreal size READ badgeSize NOTIFY iconSizeChanged)
    Q_PROPERTY(QPointF shift READ shift NOTIFY iconSizeChanged)

public:
    explicit BadgeLabel(QQuickItem* parent = nullptr);
    ~BadgeLabel() override;

    QString text() const;
    void setText(const QString& text);
    qreal iconSize() const { return m_iconSize; }
    void setIconSize(qreal size);
    qreal badgeSize() const;
    QPointF shift() const;

Q_SIGNALS:
    void textChanged();
    void iconSizeChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    class Shift;

    void layout();
    void place();

    qreal m_iconSize = 44;
    RoundedBox* m_capsule = nullptr;
    TextLabel* m_label = nullptr;
    Shift* m_shift = nullptr;
};
