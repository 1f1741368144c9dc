#pragma once

#include <QObject>

class LaunchAtLogin;

// Launch at login for the settings switch and the first-run choice. Pelorin keeps no state of its
// own: `isEnabled` is what the session reports, read when this object is made and after each
// `set`. Main thread only.
class LoginItem final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)

public:
    explicit LoginItem(LaunchAtLogin& launch, QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }

    // Turns launch at login on or off. Once the session has answered, `isEnabled` shows its real
    // state, so a change that didn't take springs back.
    Q_INVOKABLE void set(bool on);

Q_SIGNALS:
    void isEnabledChanged();

private:
    void setIsEnabled(bool value);

    LaunchAtLogin& m_launch;
    bool m_isEnabled = false;
};
