#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "Pelorin/UI/Dock/DockViewModel.h"

class FocusButtonModel;
class RoundedBox;
class SymbolLabel;
class TextLabel;
class DockToolTip;

// The focus button beside the mode pill: a moon while no focus session runs; while one runs, a
// filled moon and the time left on the current mode's colour. A click opens its menu, which
// starts a session of one of the lengths or stops the running one.
class FocusButton : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    Q_PROPERTY(bool compact READ compact NOTIFY lookChanged)
    Q_PROPERTY(bool on READ on NOTIFY lookChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY lookChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY lookChanged)

public:
    explicit FocusButton(QQuickItem* parent = nullptr);
    ~FocusButton() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    bool compact() const;
    bool on() const;
    QColor primary() const;
    QColor ink() const;

    FocusButtonModel& model() const { return *m_model; }
    // Opens the menu, as a click does.
    void press();

Q_SIGNALS:
    void dockChanged();
    void lookChanged();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void restyle();
    void relayout();

    QPointer<DockViewModel> m_dock;
    QMetaObject::Connection m_edge;
    QMetaObject::Connection m_dark;
    QMetaObject::Connection m_modeColor;
    FocusButtonModel* m_model = nullptr;
    RoundedBox* m_background = nullptr;
    SymbolLabel* m_symbol = nullptr;
    TextLabel* m_timeLeft = nullptr;
    DockToolTip* m_toolTip = nullptr;
};
