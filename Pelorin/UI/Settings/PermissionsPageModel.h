#pragma once

#include "Pelorin/Core/Widgets/CalendarFeed.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BrowserBridge;
class HeldMessages;
class RemindersFeed;
class WindowPreviews;
class WindowTitles;
class Workspace;

// The permissions page of the settings window: for each thing Pelorin needs the desktop to let
// it do, whether it may, how that is granted on Linux, and the one step that leads there. A
// second row tells whether the browser extension is connected. It reads the controller's
// `windowTitles`, `windowPreviews`, `heldMessages`, `widgets` (its calendar and reminders) and
// `bridge`, keeps nothing of its own, and follows their changes; every check it shows is made by
// its owner (the notification bus is tried on the held messages' worker). Main thread only.
class PermissionsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    // One map per row: title, symbol, tint, allowed, status, button (empty: none), refused (the
    // text in place of a button where Pelorin has no step to offer), divider.
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY changed)
    Q_PROPERTY(QString browserTitle READ browserTitle NOTIFY changed)
    Q_PROPERTY(bool browserConnected READ browserConnected NOTIFY changed)

public:
    // What the desktop lets Pelorin do, as the owners last found it.
    struct Facts {
        bool readsWindowTitles = false;
        // Whether the user can give or take that back (never on X11).
        bool windowTitlesCanChange = true;
        bool capturesWindows = false;
        bool captureCanChange = true;
        // Whether the session bus lets Pelorin watch notifications.
        bool watchesNotifications = false;
        CalendarFeed::Access calendar = CalendarFeed::Access::notAsked;
        CalendarFeed::Access reminders = CalendarFeed::Access::notAsked;
        bool operator==(const Facts&) const = default;
    };

    enum class Action {
        none,
        showWindowTitlesSetup,
        allowWindowPictures,
        requestCalendarAccess,
        requestRemindersAccess
    };

    struct Row {
        QString title;
        QString symbol;
        QColor tint;
        bool allowed = false;
        // How it is granted on Linux, or why it needn't be.
        QString status;
        // The button's title; empty when there is no step to take.
        QString button;
        Action action = Action::none;
        // Shown in place of a button when it isn't allowed and there is no step Pelorin can take.
        QString refused;
        bool divider = true;
        bool operator==(const Row&) const = default;
    };

    explicit PermissionsPageModel(QObject* parent = nullptr);

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);

    // The rows of the permissions card, top to bottom.
    static QList<Row> rows(const Facts& facts);
    // The browser row's title: "Browser extension" with no connection, else the connected
    // browsers' names in connection order, joined by ", "; a nameless one is "Browser".
    static QString browserTitle(const QList<std::optional<QString>>& names);

    Facts facts() const;
    QVariantList rowList() const;
    QString browserTitle() const;
    bool browserConnected() const;

    // Takes the step of row `index`; a row without one does nothing.
    Q_INVOKABLE void act(int index);
    // The browser row's "Set Up…".
    Q_INVOKABLE void setUpExtension();

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    QPointer<QObject> m_controller;
    QPointer<WindowTitles> m_windowTitles;
    QPointer<WindowPreviews> m_windowPreviews;
    QPointer<HeldMessages> m_heldMessages;
    QPointer<CalendarFeed> m_calendar;
    QPointer<RemindersFeed> m_reminders;
    QPointer<BrowserBridge> m_bridge;
    QPointer<Workspace> m_workspace;
};
