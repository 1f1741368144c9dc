#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class HotKeys;
class ModeEngine;
class Preferences;

// The system-wide hot keys: one per mode (a digit with the mode modifiers), the focus key, and one
// per installed app of the current mode (a digit with the app modifiers). The whole set is made
// afresh whenever one of its inputs changes, and none is held while a shortcut is being recorded.
class HotKeyCommands final : public QObject {
    Q_OBJECT
public:
    HotKeyCommands(HotKeys& hotKeys, Preferences& preferences, ModeEngine& engine,
                   QObject* parent = nullptr);

    // Whether an app is installed (the workspace knows its location).
    std::function<bool(const QString& bundleID)> isInstalled;
    // Starts a focus session without end, or stops the running one.
    std::function<void()> toggleFocus;
    // Opens the app, or brings it to the front when it runs.
    std::function<void(const QString& bundleID)> openApp;

    // Releases every hot key and registers the current set.
    void registerHotKeys();

    bool recordingShortcut() const { return m_recordingShortcut; }
    // A change registers afresh: nothing is held while recording, everything again after.
    void setRecordingShortcut(bool recording);

    // The generation of the latest registration; a change notice of an older one is dropped.
    int hotKeysWatch() const { return m_hotKeysWatch; }

    // The apps of the current mode that are installed, in the mode's order.
    QStringList installedApps() const;

private:
    void watchInputs();

    HotKeys& m_hotKeys;
    Preferences& m_preferences;
    ModeEngine& m_engine;
    bool m_recordingShortcut = false;
    int m_hotKeysWatch = 0;
    QList<QMetaObject::Connection> m_watches;
};
