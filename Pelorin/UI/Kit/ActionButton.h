#pragma once

#include <QColor>
#include <QQuickItem>
#include <QString>

class QPropertyAnimation;
class RoundedBox;
class TextLabel;

// A button of our own drawing, clicked with the pointer (it takes no keyboard focus and shows no
// hover): filled with its tint when prominent, outlined on a light ground, or a bare text. Its
// ground shrinks a little while it is held down; a disabled button fades as a whole, label and
// ground. Assistive tools see a button with its text as its name and a press action.
class ActionButton : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool down READ isDown NOTIFY downChanged)

public:
    enum class Kind { prominent, outlined, text };

    explicit ActionButton(Kind kind, QQuickItem* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const;
    void setText(const QString& text);
    // The fill of a prominent button.
    void setTint(const QColor& tint);
    // An outlined button's ground and label in the dark theme, or the light one.
    void setDark(bool dark);
    // The label, for its font and colour; it shows `text`.
    TextLabel& label() { return *m_label; }
    // Held down with the pointer on it.
    bool isDown() const { return m_pressed && m_containsPointer; }

    // Clicks the button as a click would, when it is enabled.
    void press();

Q_SIGNALS:
    void clicked();
    void textChanged();
    void downChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void setPressed(bool pressed, bool containsPointer);
    void restyle();
    void relayout();

    const Kind m_kind;
    RoundedBox* m_ground = nullptr;
    TextLabel* m_label = nullptr;
    QPropertyAnimation* m_squeeze = nullptr;
    bool m_pressed = false;
    bool m_containsPointer = false;
};
