#pragma once

#include "Pelorin/Core/Shortcut.h"
#include "Pelorin/UI/Kit/PopupMenu.h"
#include "Pelorin/UI/Kit/SettingsPane.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FocusSession;
class ModeEngine;
class Preferences;
class QKeyEvent;
class WindowTitles;

// The tray icon's menu: the modes to switch to, focus sessions, the waiting switch, what is in
// front, and the ways into the mode editor, settings, updates, feedback and quitting. `rows()`
// describes it as plain records; `menu()` is the menu window made from them, brought up to date
// whenever a value the rows read changes, so an open menu stays open. While it is open, the keys
// its rows show do what the rows do. Main thread only.
class MenuContent final : public QObject {
    Q_OBJECT
public:
    struct Row {
        enum class Kind { button, submenu, separator, disabledText };
        Kind kind = Kind::button;
        QString title;
        std::optional<Shortcut> shortcut; // shown beside the title ("Super+Alt+1")
        bool enabled = true;
        bool checked = false; // the current mode; its title carries the " ✓"
        QString symbol;       // a system symbol name drawn as the row's icon; empty: none
        QList<Row> children;  // a sub-menu's rows
        std::function<void()> action;
    };

    MenuContent(ModeEngine& engine, FocusSession& focus, WindowTitles& windowTitles,
                Preferences& preferences, std::function<void(SettingsPane)> onShowSettings,
                QObject* parent = nullptr);
    ~MenuContent() override;

    // Opens the mode editor window.
    std::function<void()> onEditModes;
    // The pomodoro timer's line, shown under the focus rows while not empty ("Pomodoro: Work,
    // 24:59 left"); unset: none. `rowsChanged` is to be announced when it changes.
    std::function<QString()> timerLine;
    // Ends the program; unset: the event loop is asked to quit.
    std::function<void()> onQuit;

    QList<Row> rows() const;
    // The line that tells what is in front.
    QString nowText() const;
    // `title` cut to its first `length` characters (whole characters, never half of one).
    static QString prefix(const QString& title, int length);

    // The menu made from `rows()`, kept up to date; made when asked for, owned by this object,
    // and gone once it has closed.
    PopupMenu* menu();
    // Opens the menu at `globalPos`.
    void popup(const QPoint& globalPos);
    // Whether the menu is made: open, or about to open.
    bool isOpen() const { return m_menu != nullptr; }

Q_SIGNALS:
    // A value the rows read has changed.
    void rowsChanged();
    // `isOpen` changed.
    void openChanged();

private:
    void scheduleSync();
    void sync();
    // Runs the enabled row whose shortcut the key press makes, after closing the menu.
    bool runShortcut(const QKeyEvent& event);

    ModeEngine& m_engine;
    FocusSession& m_focus;
    WindowTitles& m_windowTitles;
    Preferences& m_preferences;
    std::function<void(SettingsPane)> m_onShowSettings;
    std::unique_ptr<PopupMenu> m_menu;
    bool m_syncScheduled = false;
};
