#pragma once

#include <QColor>
#include <QQuickItem>
#include <QString>

class DockViewModel;
class ModePillModel;
class QPropertyAnimation;
class QSequentialAnimationGroup;
class QParallelAnimationGroup;
class RoundedBox;
class SymbolLabel;
class TextLabel;
class DockToolTip;

// One mode in the mode pill: its symbol, with the budget meter, the lock of a spent budget and
// the badge of held messages on it; its name beside it while current, with the countdown while a
// switch to it waits; the capsule of a waiting switch or of the hover under it. It shows the row
// `row` of the pill's model and reads it anew on `refresh`. A click switches to its mode.
class ModePillItem : public QQuickItem {
    Q_OBJECT

public:
    ModePillItem(ModePillModel& model, int row, QQuickItem* parent);
    ~ModePillItem() override;

    int row() const { return m_row; }
    // Reads the row anew; what changed eases to its new look when `animated`.
    void refresh(bool animated);
    void setCompact(bool compact);
    void setDock(DockViewModel* dock);

    bool isCurrent() const { return m_state == QLatin1String("current"); }
    bool isPending() const { return m_state == QLatin1String("pending"); }
    bool hovered() const { return m_hovered; }
    QColor tint() const { return m_tint; }
    QColor highlightTop() const { return m_highlightTop; }
    QString name() const { return m_name; }
    QString description() const;

    // Switches to the item's mode, as a click does.
    void press();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);
    // The capsule and the colours that follow the state and the hover.
    void restyle(bool animated);
    void relayout();

    ModePillModel& m_model;
    const int m_row;
    bool m_compact = false;
    bool m_hovered = false;

    QString m_state;
    QString m_name;
    QString m_label;
    QColor m_tint;
    QColor m_highlightTop;
    QString m_accessibilityValue;
    QString m_accessibilityHint;

    RoundedBox* m_capsule = nullptr;
    QQuickItem* m_content = nullptr;
    QQuickItem* m_icon = nullptr;
    // Holds the symbol and what sits on it, and hops.
    QQuickItem* m_bounce = nullptr;
    SymbolLabel* m_symbol = nullptr;
    QQuickItem* m_meter = nullptr;
    RoundedBox* m_meterBar = nullptr;
    RoundedBox* m_meterFill = nullptr;
    RoundedBox* m_lock = nullptr;
    SymbolLabel* m_lockSymbol = nullptr;
    RoundedBox* m_heldBadge = nullptr;
    TextLabel* m_heldText = nullptr;
    TextLabel* m_text = nullptr;

    QPropertyAnimation* m_capsuleFade = nullptr;
    QPropertyAnimation* m_meterBarFade = nullptr;
    QPropertyAnimation* m_meterFillWidth = nullptr;
    QPropertyAnimation* m_lockScale = nullptr;
    QPropertyAnimation* m_lockFade = nullptr;
    QPropertyAnimation* m_heldScale = nullptr;
    QPropertyAnimation* m_heldFade = nullptr;
    QSequentialAnimationGroup* m_hop = nullptr;
    QParallelAnimationGroup* m_enter = nullptr;
    DockToolTip* m_toolTip = nullptr;
};
