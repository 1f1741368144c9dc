#pragma once

#include "Pelorin/Models/WidgetItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Defaults;

// The widgets pinned to the desktop, one list per mode id, and the display that shows them; read
// from the user defaults. Main thread only.
class DesktopWidgets final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<quint32> display READ display NOTIFY displayChanged)

public:
    explicit DesktopWidgets(Defaults& defaults, QObject* parent = nullptr);
    ~DesktopWidgets() override;

    // Mode id to that mode's desktop widgets, top to bottom.
    const QHash<QString, QList<WidgetItem>>& items() const { return m_items; }
    // The display that shows the desktop widgets; none: the first screen.
    std::optional<quint32> display() const { return m_display; }

Q_SIGNALS:
    void itemsChanged();
    void displayChanged();

private:
    QHash<QString, QList<WidgetItem>> m_items;
    std::optional<quint32> m_display;
};
