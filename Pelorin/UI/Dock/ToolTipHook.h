#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class DockViewModel;
class QQuickItem;

// The help text of a dock item drawn in C++, shown after a rest of the pointer. The tip itself is
// still a QML DockToolTip: it is made the first time the pointer rests on the item with a text,
// through the engine of the nearest item around it that a QML view made, and only where there is
// one. When the tip is an item of its own, it takes this hook's place.
class ToolTipHook final : public QObject {
    Q_OBJECT
public:
    explicit ToolTipHook(QQuickItem& target);

    void setDock(DockViewModel* dock);
    void setText(const QString& text);
    void setHovering(bool hovering);

    // The tip, once made.
    QQuickItem* tip() const { return m_tip; }

private:
    void follow();

    QQuickItem& m_target;
    QPointer<DockViewModel> m_dock;
    QString m_text;
    bool m_hovering = false;
    QPointer<QQuickItem> m_tip;
};
