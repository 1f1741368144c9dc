#pragma once

#include <QQuickItem>
#include <QSet>

// Items one after another along the dock's edge, `spacing` apart: a row on a bottom dock, a
// column on a side dock, each centred across the line. An item that is hidden through
// `setShown`, or that has no width or no height, takes no room. The line's implicit size is what
// its items take, followed at once as they come, go and resize.
class DockRow : public QQuickItem {
    Q_OBJECT

public:
    explicit DockRow(QQuickItem* parent = nullptr);

    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);

    // Shows or hides `item`, one of this line's items; hidden, it takes no room. Its own
    // visibility is not read back, since an item is also hidden while the line is.
    void setShown(QQuickItem* item, bool shown);
    bool isShown(QQuickItem* item) const { return !m_hidden.contains(item); }

    // Places the items now.
    void layOut();

    // Takes `item` out of the line it stands in at once and deletes it once the event loop
    // turns, as Qt Quick's views let their delegates go: whatever still works with it in this
    // turn (a popup it opened, a signal it is sending) finishes first.
    static void letGo(QQuickItem* item);

    // Where an item `inner` long starts when centred in `outer`, as Qt Quick's centring anchors
    // place it: on whole pixels where both lengths are whole.
    static double centred(double outer, double inner);

    // Where `item` starts along the line (down a column, else across a row) in `ancestor`, summed
    // up its parents rather than mapped: an item growing in or out (scaled) keeps its place.
    static double startIn(const QQuickItem* item, const QQuickItem* ancestor, bool vertical);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void place();
    void watch(QQuickItem* item);

    bool m_vertical = false;
    double m_spacing = 0;
    QSet<QQuickItem*> m_hidden;
    bool m_layingOut = false;
    bool m_dirty = false;
};
