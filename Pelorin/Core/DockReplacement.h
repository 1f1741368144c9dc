#pragma once

#include "Pelorin/Core/DockEdgeGuard.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/SystemDock.h"

#include <QByteArray>
#include <QObject>

#include <optional>

class Defaults;

// The switch by which Pelorin takes the place of the system dock. While on, the system dock is
// kept hidden by its own auto-hide setting with a delay so long that it never shows, and the edge
// guard keeps the pointer off its edge. The values the user had are saved first
// ("savedDockSettings") and put back when the switch goes off or Pelorin quits. Where the desktop
// has no such dock the switch is unavailable and stays off. Main thread only.
class DockReplacement final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    Q_PROPERTY(bool isAvailable READ isAvailable CONSTANT)

public:
    using Settings = SystemDock::Settings;

    // The delay that keeps the dock hidden; with auto-hide on it marks the dock as hidden by us.
    static constexpr double hideDelay = 1000.0;
    // Above this many points of room kept on a screen, the dock still holds its space.
    static constexpr double roomThreshold = 20;

    // Reads "replaceDock" and brings the system dock in line with it: hides it when on, and puts
    // back values an earlier run left hidden when off.
    DockReplacement(SystemDock& dock, Defaults& defaults, Clock& clock, QObject* parent = nullptr);
    ~DockReplacement() override;

    bool isOn() const { return m_isOn; }
    bool isAvailable() const { return m_dock.isAvailable(); }
    DockEdgeGuard& edgeGuard() { return *m_edgeGuard; }

    // Turns replacement on or off. Ignored while the system dock is unavailable.
    void set(bool on);
    // Puts the saved dock values back and forgets them; nothing when none are saved.
    void restoreDock();

    // The stored JSON form: {"autohide":false,"delay":0.2}, absent fields left out.
    // Nothing when a value can't be encoded (a delay that is not a finite number).
    static std::optional<QByteArray> encode(const Settings& settings);
    // Nothing for data that is not such an object or holds a field of the wrong type.
    static std::optional<Settings> decode(const QByteArray& data);
    static bool isHiddenState(const Settings& settings);

Q_SIGNALS:
    void isOnChanged();

private:
    void hideDock();
    void recheck(int step);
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
