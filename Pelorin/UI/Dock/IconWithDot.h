#pragma once

#include <QColor>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class RoundedBox;
class SpringValue;

// An app icon with a small dot on the side that faces the screen edge (below it in a bottom
// dock, to its left in a left dock, to its right in a right dock), shown while the app runs. The
// dot keeps its room when hidden, so the icon never moves. What it holds goes into the icon's
// slot, a square of `iconSize`.
class IconWithDot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsDot READ showsDot WRITE setShowsDot NOTIFY showsDotChanged)
    // The screen edge the dock stands on: "bottom", "left" or "right".
    Q_PROPERTY(QString position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
    // The dot's colour at full strength: the primary foreground.
    Q_PROPERTY(QColor foreground READ foreground WRITE setForeground NOTIFY foregroundChanged)
    Q_PROPERTY(QQmlListProperty<QObject> icon READ icon)
    Q_PROPERTY(int dotSize READ dotSize CONSTANT)
    Q_PROPERTY(int gap READ gap CONSTANT)
    Q_CLASSINFO("DefaultProperty", "icon")

public:
    explicit IconWithDot(QQuickItem* parent = nullptr);
    ~IconWithDot() override;

    bool showsDot() const { return m_showsDot; }
    void setShowsDot(bool shows);
    QString position() const { return m_position; }
    void setPosition(const QString& position);
    qreal iconSize() const { return m_iconSize; }
    void setIconSize(qreal size);
    QColor foreground() const { return m_foreground; }
    void setForeground(const QColor& color);
    int dotSize() const { return 4; }
    int gap() const { return 3; }

    // The slot the icon content lies in.
    QQuickItem* iconSlot() const { return m_slot; }
    QQmlListProperty<QObject> icon();

Q_SIGNALS:
    void showsDotChanged();
    void positionChanged();
    void iconSizeChanged();
    void foregroundChanged();

protected:
    void componentComplete() override;

private:
    void layout();
    void paintDot();
    void followDot(bool animated);

    bool m_showsDot = false;
    QString m_position = QStringLiteral("bottom");
    qreal m_iconSize = 44;
    QColor m_foreground = Qt::black;
    QQuickItem* m_slot = nullptr;
    RoundedBox* m_dot = nullptr;
    SpringValue* m_dotOpacity = nullptr;
    SpringValue* m_dotScale = nullptr;
};
