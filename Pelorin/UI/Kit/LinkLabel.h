#pragma once

#include "Pelorin/UI/Kit/TextLabel.h"

// A text that acts as a link: underlined while the pointer is on it, with the pointing hand, and
// clicked with the first button. The underline lies where Qt Quick's text items draw theirs: on
// the whole pixel row under the baseline, as long as the text's width in whole pixels. Assistive
// tools see a button named by its text.
class LinkLabel : public TextLabel {
    Q_OBJECT
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)

public:
    explicit LinkLabel(QQuickItem* parent = nullptr);

    bool hovered() const { return m_hovered; }
    bool isDown() const { return m_pressed; }
    // Does what a click does.
    void press() { Q_EMIT clicked(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void clicked();
    void hoveredChanged();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
    bool m_pressed = false;
};
