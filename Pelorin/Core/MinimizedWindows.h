#pragma once

#include "Pelorin/Platform/AppWindows.h"
#include "Pelorin/Platform/Clock.h"

#include "Pelorin/Platform/RunningApps.h"

#include <QList>
#include <QObject>
#include <QString>

#include <map>

// The windows other apps have minimized, one dock tile each, kept fresh from app launches and
// terminations, a 5-second rescan and the apps' own minimize and restore notices; and the
// restoring of one of them. It works, and rescans, only while switched on (`isEnabled`). Main
// thread only.
class MinimizedWindows : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Item> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)

public:
    // One minimized window.
    struct Item {
        // The window's identity, the same for as long as it exists.
        qint64 id = 0;
        qint32 pid = 0;
        QString bundleID;
        // The window's title when it has one, else the app's name, else its id.
        QString title;
        AppWindows::WindowRef element = 0;
        // Only `id` and `title` count.
        bool operator==(const Item& other) const { return id == other.id && title == other.title; }
    };

    // Starts following launches and terminations; scans nothing yet.
    MinimizedWindows(RunningApps& apps, AppWindows& windows, Clock& clock,
                     QObject* parent = nullptr);
    ~MinimizedWindows() override;

    const QList<Item>& items() const { return m_items; }
    bool isEnabled() const { return m_isEnabled; }
    // A new value rescans at once; switched off, the list empties and every observer goes.
    void setIsEnabled(bool enabled);

    // Brings the window back and its app to the front, and drops its tile at once.
    void restore(const Item& item);

Q_SIGNALS:
    void itemsChanged();
    void isEnabledChanged();

private:
    void scan();
    void observe(const RunningApps::App& app);
    void setItems(const QList<Item>& items);

    RunningApps& m_apps;
    AppWindows& m_windows;
    Clock& m_clock;
    QList<Item> m_items;
    bool m_isEnabled = false;
    // One per watched app, by process id and app id.
    std::map<std::pair<qint32, QString>, AppWindows::Handle> m_observers;
    Clock::Handle m_timer;
};
