#pragma once

#include "Pelorin/Core/DockEdgeGuard.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/SystemDock.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <optional>

class Defaults;

// The switch by which Pelorin becomes the whole dock. While on, every other dock of the desktop is
// kept hidden by its own auto-hide setting with a delay so long that it never shows, and the edge
// guard keeps the pointer off its edge. Each dock's values are saved first, exactly as the dock
// kept them ("savedDockSettings"), and put back when the switch goes off or Pelorin quits. Where
// the desktop has no other dock the switch still turns on: Pelorin's dock is then all there is.
// Main thread only.
class DockReplacement final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)

public:
    using Settings = SystemDock::Settings;
    using Values = SystemDock::Values;

    // Above this many points of room kept on a screen, a dock still holds its space.
    static constexpr double roomThreshold = 20;

    // Reads "replaceDock" and brings the other docks in line with it: hides them when on, and puts
    // back values an earlier run left hidden when off.
    DockReplacement(SystemDock& dock, Defaults& defaults, Clock& clock, QObject* parent = nullptr);
    ~DockReplacement() override;

    bool isOn() const { return m_isOn; }
    DockEdgeGuard& edgeGuard() { return *m_edgeGuard; }
    // The other docks of the desktop, by their stored names ("plank:dock1", "dash-to-dock"):
    // the ones kept hidden while the switch is on. Empty where the desktop has none.
    QStringList otherDocks() const;

    // Turns replacement on or off.
    void set(bool on);
    // Puts the saved dock values back and forgets them; nothing when none are saved.
    void restoreDock();

    // The stored JSON form, each dock's values by their own keys:
    // {"dash-to-dock":{"autohide":false,"show-delay":0.5},"plank:dock1":{}}.
    // Nothing when a value can't be stored (anything but a yes/no, a number or a name).
    static std::optional<QByteArray> encode(const Settings& settings);
    // Nothing for data that is not of that form.
    static std::optional<Settings> decode(const QByteArray& data);
    // The docks of `hiding` whose values in `current` are the ones that hide them.
    static QStringList hiddenDocks(const Settings& current, const Settings& hiding);

Q_SIGNALS:
    void isOnChanged();

private:
    void hideDock();
    void recheck(int step);
    bool isHidden() const;
    void write(const Settings& settings);
    bool dockSpaceHeld() const;
    std::optional<Settings> saved() const;
    void setSaved(const std::optional<Settings>& settings);

    SystemDock& m_dock;
    Defaults& m_defaults;
    Clock& m_clock;
    DockEdgeGuard* m_edgeGuard;
    bool m_isOn = false;
    // The pending re-check after hiding; replaced by the next hide.
    Clock::Handle m_recheck;
};
