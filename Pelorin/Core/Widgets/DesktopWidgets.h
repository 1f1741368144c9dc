#pragma once

#include "Pelorin/Models/WidgetItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class Defaults;

// The widgets pinned to the desktop, one list per mode id, and where their stack stands: the top
// corner it is anchored to, the display that shows it and how far it was dragged from the corner.
// Read from the user defaults at start; the lists are written back by `add`, `remove` and
// `resize`, the placement on every assignment. Main thread only.
class DesktopWidgets final : public QObject {
    Q_OBJECT
    Q_PROPERTY(Corner corner READ corner WRITE setCorner NOTIFY cornerChanged)
    Q_PROPERTY(std::optional<quint32> display READ display NOTIFY displayChanged)
    Q_PROPERTY(QSizeF offset READ offset WRITE setOffset NOTIFY offsetChanged)

public:
    enum class Corner { topLeft, topRight };
    Q_ENUM(Corner)

    static QString rawValue(Corner corner);
    static const QList<Corner>& allCorners();

    explicit DesktopWidgets(Defaults& defaults, QObject* parent = nullptr);
    ~DesktopWidgets() override;

    // Mode id to that mode's desktop widgets, top to bottom. Kept for every mode id ever given,
    // also for modes that no longer exist.
    const QHash<QString, QList<WidgetItem>>& items() const { return m_items; }
    // Replaces the lists without storing them; only `add`, `remove` and `resize` store.
    void setItems(const QHash<QString, QList<WidgetItem>>& items);

    Corner corner() const { return m_corner; }
    // Stores the corner and snaps the stack back to it (offset zero), also for the same corner.
    void setCorner(Corner corner);
    // The display that shows the desktop widgets; none: the first screen.
    std::optional<quint32> display() const { return m_display; }
    void setDisplay(std::optional<quint32> display);
    // How far the stack was dragged from its corner: width to the right, height downwards.
    QSizeF offset() const { return m_offset; }
    void setOffset(QSizeF offset);

    bool contains(DockWidget kind, const QString& modeID) const;
    // Appends the item unless the mode's list already holds its kind (at any size).
    void add(const WidgetItem& item, const QString& modeID);
    // Removes every item of the kind, keeping the (possibly empty) list; always stores.
    void remove(DockWidget kind, const QString& modeID);
    // Sets the size of the kind's item when the mode's list holds one; otherwise does nothing.
    void resize(DockWidget kind, WidgetSize size, const QString& modeID);

    // Run after every stored change of the lists.
    std::function<void()> onChange;

Q_SIGNALS:
    void itemsChanged();
    void cornerChanged();
    void displayChanged();
    void offsetChanged();

private:
    void save();

    Defaults& m_defaults;
    QHash<QString, QList<WidgetItem>> m_items;
    Corner m_corner = Corner::topRight;
    std::optional<quint32> m_display;
    QSizeF m_offset{0, 0};
};
