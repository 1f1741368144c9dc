#pragma once

#include "Pelorin/UI/Kit/DockParts.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/PopupMenu.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// What the objects behind the dock's stack tiles (Downloads, a minimized window, the Trash)
// share: the dock they stand in, whose parts they read and act on, and a context menu shown as
// a menu window of its own at the pointer. Main thread only.
class StackTilePart : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)

public:
    // One entry of the context menu: a command, or a line of text that does nothing.
    struct MenuRow {
        QString title;                // plain text, as it reads
        std::function<void()> action; // none: a label
    };

    explicit StackTilePart(QObject* parent = nullptr);
    // For tests: the parts a dock would hand over.
    explicit StackTilePart(const DockParts& parts, QObject* parent = nullptr);
    ~StackTilePart() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);

    // The context menu as it would show now.
    virtual QList<MenuRow> menuRows() const = 0;
    // Shows the context menu at the pointer, replacing one that is open.
    Q_INVOKABLE void popupMenu();
    PopupMenu* menu() const { return m_menu; }

Q_SIGNALS:
    void dockChanged();

protected:
    // The dock's parts changed (a new dock, or the first one).
    virtual void partsChanged() {}

    QPointer<DockViewModel> m_dock;
    std::optional<DockParts> m_parts;

private:
    QPointer<PopupMenu> m_menu;
};
