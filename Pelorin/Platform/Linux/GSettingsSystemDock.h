#pragma once

#include "Pelorin/Platform/SystemDock.h"

#include <QString>

#include <memory>

class SerialQueue;

// The docks that keep their hide settings in GSettings: each Plank dock the user runs
// ("plank:<name>", net.launchpad.plank.dock.settings at /net/launchpad/plank/docks/<name>/) and
// the GNOME Shell dock extension ("dash-to-dock", org.gnome.shell.extensions.dash-to-dock). A dock
// whose schema is not installed is not there and is left alone. Values are read and written as the
// user set them (a key without a value of the user's own reads as absent and is reset when
// written back). Writes go through the session's GSettings backend without waiting (dconf sends
// them on its own thread); the last ones are flushed when this object goes, at quit.
//
// The docks follow their settings as they change: nothing needs restarting, and once hidden they
// keep no room. `readLater` reads through the `gsettings` tool, in a process of its own (see
// `GsettingsTool`), and takes each key's value in force for the user's: a key at its default
// reads as that value. No pointer filter is offered: a dock hidden this way waits out its show delay
// before it slides in, so there is nothing to hold the pointer off.
class GSettingsSystemDock final : public SystemDock {
    Q_OBJECT
public:
    // With the `gsettings` tool on the PATH.
    explicit GSettingsSystemDock(QObject* parent = nullptr);
    // `tool`: the gsettings program; empty for none.
    explicit GSettingsSystemDock(const QString& tool, QObject* parent = nullptr);
    ~GSettingsSystemDock() override;

    Settings read() const override;
    Settings hidingValues() const override;
    void readLater(QObject* context,
                   std::function<void(const Settings& current, const Settings& hiding)> done) override;
    void write(const Settings& settings) override;
    void restart() override;
    Orientation orientation() const override;
    QList<QMarginsF> heldRoom() const override;
    QList<QRectF> displays() const override;
    bool installPointerFilter(PointerFilter filter) override;
    void removePointerFilter() override;
    // X11 gives no way to hold the pointer back from a screen edge.
    bool canFilterPointer() const override { return false; }

private:
    QString m_tool;
    std::unique_ptr<SerialQueue> m_queue;
    bool m_wrote = false;
};
