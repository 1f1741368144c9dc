#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "Pelorin/UI/Dock/DockViewModel.h"

class ModePillItem;
class ModePillModel;
class QVariantAnimation;
class RoundedBox;
class RoundedLayers;

// The mode pill: one item per mode, the current one highlighted, a waiting switch with its
// countdown, budget meters and held-message badges; a click switches. In a side dock the items
// stand in a column, as squares without names.
class ModePill : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged)

public:
    explicit ModePill(QQuickItem* parent = nullptr);
    ~ModePill() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    bool compact() const { return m_compact; }

    ModePillModel& model() const { return *m_model; }
    // The items, in the model's order.
    const QList<ModePillItem*>& items() const { return m_items; }
    // Whether the highlight is gliding to the current item now.
    bool glides() const { return m_glides; }

Q_SIGNALS:
    void dockChanged();
    void compactChanged();

protected:
    void updatePolish() override;

private:
    void rebuild();
    void restyle();
    void currentChanged();
    // Puts the highlight on the current item, gliding there while `m_glides`.
    void placeHighlight();
    void setHighlightGeometry(const QRectF& rect);

    QPointer<DockViewModel> m_dock;
    QMetaObject::Connection m_edge;
    ModePillModel* m_model = nullptr;
    RoundedBox* m_ground = nullptr;
    RoundedLayers* m_highlight = nullptr;
    QQuickItem* m_pill = nullptr;
    QList<ModePillItem*> m_items;
    bool m_compact = false;
    // The highlight glides only when the current mode changes, not when the pill is laid out
    // anew.
    bool m_glides = false;
    QTimer m_glideEnd;
    QVariantAnimation* m_glidePosition = nullptr;
    QVariantAnimation* m_glideWidth = nullptr;
};
