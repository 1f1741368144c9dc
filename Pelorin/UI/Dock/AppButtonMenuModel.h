#pragma once

#include "Pelorin/UI/Dock/AppButtonPart.h"
#include "Pelorin/UI/Kit/DockParts.h"
#include "Pelorin/UI/Kit/PopupMenu.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The context menu of an app button: the app's windows, the app actions (open, show all windows,
// hide, quit, and force quit while Alt is held, show in the file manager) and the dock edits
// that tie the app to modes (add to the current mode, move to another, remove from it), each
// edit followed by an undo offer on the dock's undo card. `rows()` describes the menu as it is
// now; `popup()` shows it as a menu window of its own at the pointer, built afresh each time.
// Main thread only.
class AppButtonMenuModel : public AppButtonPart {
    Q_OBJECT
    QML_ELEMENT

public:
    struct Row {
        enum class Kind { button, submenu, separator };
        Kind kind = Kind::button;
        QString title;  // plain text, as it reads (outside text included)
        QString symbol; // a system symbol drawn as the row's icon; empty: none
        bool enabled = true;
        QList<Row> children; // a submenu's rows
        std::function<void()> action;
        // What the row shows and does while Alt is held; empty: the same as without it.
        QString alternateTitle;
        std::function<void()> alternateAction;
    };

    explicit AppButtonMenuModel(QObject* parent = nullptr);
    // For tests: the parts a dock would hand over.
    AppButtonMenuModel(const DockParts& parts, const QString& bundleID, bool inMode,
                       QObject* parent = nullptr);
    ~AppButtonMenuModel() override;

    // The menu as it would show now; the edits act on the modes as they are now.
    QList<Row> rows() const;
    // The app's name as the desktop shows it; its id when it has no entry.
    QString displayName() const;

    // Shows the menu at the pointer (or at `at`), replacing one that is open.
    Q_INVOKABLE void popup();
    void popup(const QPoint& at);
    // The open menu; none while it is closed.
    PopupMenu* menu() const { return m_menu; }

    // A row title as a menu entry shows it: on one line, tabs and line breaks as spaces.
    static QString entryText(const QString& title);

private:
    QPointer<PopupMenu> m_menu;
};
