#pragma once

#include "Pelorin/UI/Dock/DockOverflow.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>

#include <utility>

class DockRow;
class ScrollSign;

// The sections of the bar after the mode controls, in a row that scrolls along the edge once it
// is longer than the bar may be: it shows `longest` of them, cut off at both ends along the edge
// (never across it, where icons grow under the pointer), and the wheel or the touchpad moves
// them. Shorter, it is the row itself. Where the row goes on past an end, the row is cut where a
// button with how many items lie past it begins (the button pages the row on), and the items that
// reach into the last stretch before the cut fade out toward it: nothing of the row lies under
// the button, so the end looks the same on an opaque bar and on one the desktop shows through.
class DockScroll final : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(bool overflows READ overflows NOTIFY overflowsChanged)

public:
    // How far across the edge the cut lies beyond the row.
    static constexpr double overscan = 400;
    // How far one step of a wheel moves the row.
    static constexpr double wheelStep = 48;
    // The stretch before a cut end over which the row fades, and how much shows of an item that
    // reaches the cut from before the stretch.
    static constexpr double fadeLength = 48;
    static constexpr double leastFade = 0.3;

    explicit DockScroll(QQuickItem* parent = nullptr);

    DockRow& row() const { return *m_row; }
    bool vertical() const;
    void setVertical(bool vertical);
    void setSpacing(double spacing);
    // The most the row may take along the edge; infinite for no limit.
    double longest() const { return m_longest; }
    void setLongest(double longest);
    bool overflows() const { return m_overflows; }
    // The row's whole length along the edge.
    double rowLength() const;
    // How far the row is moved back along the edge, 0 to its length past `longest`.
    double offset() const { return m_offset; }
    void setOffset(double offset);
    // Whether the user is moving the row (a wheel step is being taken in).
    bool userScrolling() const { return m_userScrolling; }
    // What the row shows and hides at its two ends, from where its items stand now.
    DockOverflow overflow() const;
    // Moves the row one page on toward `end`, as the user does.
    void page(DockOverflow::End end);
    // The signs' ink.
    void setSignInk(const QColor& ink);
    // Brings the signs up to date with where the items stand.
    void followItems();

Q_SIGNALS:
    void offsetChanged();
    void overflowsChanged();
    // The user moved the row.
    void scrolled();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // The row's items (buttons, cards, tiles, the chip) that show, each with where it stands.
    QList<std::pair<QQuickItem*, DockOverflow::Item>> items() const;
    // How much of an item that stands at `item` shows, near a cut end.
    double fadeOf(const DockOverflow& overflow, const DockOverflow::Item& item) const;
    // Shows `item` at `shown` of its own opacity.
    static void setFade(QQuickItem* item, double shown);
    // What the row shows at its ends, without its items.
    DockOverflow ends() const;
    void layOut();
    void scrollTo(double offset);

    QQuickItem* m_cut;
    DockRow* m_row;
    double m_longest;
    double m_offset = 0;
    bool m_overflows = false;
    bool m_userScrolling = false;
    ScrollSign* m_startSign;
    ScrollSign* m_endSign;
    QMetaObject::Connection m_frames;
    // The items faded now.
    QList<QPointer<QQuickItem>> m_faded;
};
