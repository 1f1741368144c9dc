#pragma once

#include "Pelorin/Platform/LaunchAtLogin.h"

#include <QObject>
#include <QString>

#include <memory>

class SerialQueue;

// Launch at login through an XDG autostart entry, $XDG_CONFIG_HOME/autostart/
// app.pelorin.Pelorin.desktop, that starts the given executable. It is on while that file exists
// and isn't switched off (Hidden=true or X-GNOME-Autostart-enabled=false, as a user may set by
// hand). Turning it on writes the file afresh; turning it off removes it. The entry tries the
// program first (TryExec), so that one left behind by a removed Pelorin starts nothing.
class XdgAutostart final : public LaunchAtLogin {
public:
    // `executable`: the absolute path of the running pelorin.
    explicit XdgAutostart(const QString& executable);
    ~XdgAutostart() override;

    static QString standardFilePath();
    // The entry's Exec value for `executable`, quoted and escaped as desktop entries require.
    static QString execValue(const QString& executable);
    // `text` as the value of a string key, escaped as desktop entries require.
    static QString stringValue(const QString& text);

    bool isEnabled() const override;
    void setEnabled(bool on, std::function<void(bool enabled)> done) override;

    // When this program is an installed one, an entry that is on and starts a Pelorin that isn't
    // installed (a build tree's, or one since removed) is written afresh to start this one, off
    // the main thread. Other entries stay as they are.
    void takeOverBuildTreeEntry();
    // The same, at once: whether the entry at `path` was written for `executable`.
    static bool takeOver(const QString& path, const QString& executable);

private:
    static bool readEnabled(const QString& path);
    // The program the entry at `path` starts; empty when it can't be read.
    static QString readProgram(const QString& path);
    static void write(const QString& path, const QString& executable);

    QString m_executable;
    QString m_path;
    std::unique_ptr<SerialQueue> m_queue;
    // Where the answers are delivered; none once this object is gone.
    QObject m_context;
};
