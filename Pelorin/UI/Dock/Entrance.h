#pragma once

#include "Pelorin/UI/Dock/DockArrival.h"
#include "Pelorin/UI/Kit/SpringValue.h"
#include "Pelorin/UI/Kit/WrapperItem.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class DockViewModel;
class ScaleShift;

// A dock item of the mode section that rises out of the screen edge when it first shows, after
// its place in the arrival order, and sinks back into it when its list removes it (the list's
// remove transition drives `departure`). Only the drawing moves: its place in the row is taken
// at once, and its implicit size is that of the item it shows, its only child, at its origin.
class Entrance : public WrapperItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    // What arrives: 0 an app button, 1 a widget card (DockArrival::Item).
    Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(int arrivalIndex READ arrivalIndex WRITE setArrivalIndex NOTIFY arrivalIndexChanged)
    // 0 while hidden, 1 once arrived (the spring may pass it a little). A value set springs
    // there, unless motion is reduced.
    Q_PROPERTY(double arrival READ arrival WRITE setArrival NOTIFY arrivalChanged)
    // 0 until the item leaves, 1 once it has left.
    Q_PROPERTY(double departure READ departure WRITE setDeparture NOTIFY departureChanged)

public:
    explicit Entrance(QQuickItem* parent = nullptr);
    ~Entrance() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    int kind() const { return m_kind; }
    void setKind(int kind);
    int arrivalIndex() const { return m_arrivalIndex; }
    void setArrivalIndex(int index);
    double arrival() const { return m_arrival.value(); }
    void setArrival(double arrival);
    double departure() const { return m_departure; }
    void setDeparture(double departure);
    // How much of it a row that scrolls shows near a cut end (1 away from one), over its
    // arrival and departure.
    void setRowFade(double shown);

Q_SIGNALS:
    void dockChanged();
    void kindChanged();
    void arrivalIndexChanged();
    void arrivalChanged();
    void departureChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    bool reduced() const;
    DockArrival::Item item() const
    {
        return m_kind == 1 ? DockArrival::Item::widget : DockArrival::Item::app;
    }
    // Starts the arrival: at once or after its delay, or as a short fade with less motion.
    void arrive();
    // Shows the arrival and departure as they stand: opacity, scale and offset.
    void place();

    QPointer<DockViewModel> m_dock;
    int m_kind = 0;
    int m_arrivalIndex = 0;
    SpringValue m_arrival;
    double m_departure = 0;
    double m_rowFade = 1;
    ScaleShift* m_motion = nullptr;
};
