#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class RoundedLayers;
class TextLabel;

// The small capsule with an app's name shown above a hovered icon: the name as plain text,
// centred, on a rounded light or dark ground with a thin border. Its implicit size is what the
// name needs; its corners are half its height.
class NameLabel : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(qreal radius READ radius NOTIFY radiusChanged)

public:
    explicit NameLabel(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    qreal radius() const { return height() / 2; }

    // The item that draws the name.
    TextLabel* text() const { return m_text; }

Q_SIGNALS:
    void nameChanged();
    void darkChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void restyle();
    void resize();
    void layout();

    RoundedLayers* m_ground;
    TextLabel* m_text;
    QString m_name;
    bool m_dark = false;
};
