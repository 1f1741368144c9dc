#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

#include <functional>

class DockAppList;
class DockViewModel;
class Entrance;
class SpringValue;

// The current mode's app buttons along the dock's edge, one for every row of the dock's app list
// (all of them made, none only while in view), `itemSpacing` apart. A new row's button takes its
// place at once and rises out of the edge; a removed row's button stays where it stood while it
// sinks away (after its place in the departure order, unless motion is reduced) and is then
// deleted; the others move to their new places with the dock's spring from where they were. A
// row moved in the list jumps to its new place. While the bar holds still under the pointer, the
// displaced ones stand on their new places at once instead, as the bar's other sections do, so
// that what the bar holds under the pointer and beside it keeps its place. The row's implicit
// size is where its buttons rest: the icon size across, their length along.
class DockAppRow : public QQuickItem {
    Q_OBJECT

public:
    // Makes one app's button in `parent` with the properties an app button takes (dock, bundleID,
    // inMode, badge, row, shortcut, icon, running); null when it can't.
    using MakeButton =
        std::function<QQuickItem*(QQuickItem* parent, const QVariantMap& properties)>;

    DockAppRow(DockViewModel& dock, MakeButton makeButton, QQuickItem* parent = nullptr);
    ~DockAppRow() override;

    // The buttons' entrances in the list's order, and those leaving.
    QList<Entrance*> entrances() const;
    QList<Entrance*> leaving() const;

    // Whether the bar holds still under the pointer.
    bool held() const { return m_held; }
    void setHeld(bool held);

private:
    struct Place {
        Entrance* entrance = nullptr;
        QPointer<QQuickItem> button;
        SpringValue* along = nullptr;
        bool placed = false; // has stood somewhere since it was made or moved
    };

    DockAppList& list() const;
    Place make(int row);
    QVariantMap properties(int row) const;
    void insert(int first, int last);
    void remove(int first, int last);
    void move(int first, int last, int to);
    void refresh(int first, int last);
    void reset();
    // Starts the departure of a removed row's button: a pause by its place, the sink, then gone.
    void depart(Place place, int row);
    // Puts every button on its place along the row: the ones that were displaced by a change of
    // the list spring there, the others stand there at once.
    void layOut(bool displaced);
    void restyle();

    DockViewModel& m_dock;
    MakeButton m_makeButton;
    QList<Place> m_places;
    QList<Place> m_leaving;
    bool m_vertical = false;
    bool m_held = false;
};
