#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/Clock.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ColorSchemeSetting;
class DesktopIcons;
class KeepAwake;
class SoundServer;

// The model of the toggles widget: four one-click switches, each read back from the desktop:
// keep the screen awake, dark mode, hide the desktop icons (where the desktop keeps a switch for
// them) and mute the sound. It keeps no state
// of its own; while a toggles card shows it follows the desktop's changes as the desktop and the
// sound server announce them. Main thread only.
class QuickToggles final : public SwitchedFeed {
    Q_OBJECT
    // The stored names of the switches that are on, in case order.
    Q_PROPERTY(QStringList on READ onNames NOTIFY onChanged)
    // The stored names of the switches that can't work here, in case order.
    Q_PROPERTY(QStringList unavailable READ unavailableNames NOTIFY unavailableChanged)

public:
    enum class Switch { awake, dark, desktop, mute };

    static QString rawValue(Switch s);
    static std::optional<Switch> fromRawValue(const QString& name);
    static const QList<Switch>& allCases();
    // The symbol of a switch in its off or on state.
    static QString symbol(Switch s, bool on);

    // The name of the keep-awake hold.
    static const QString holdName;
    // How long after a command the desktop's state is read again, to settle a command that
    // changed nothing.
    static constexpr double settleDelay = 2.0;

    QuickToggles(KeepAwake& keepAwake, ColorSchemeSetting& colorScheme, SoundServer& sound,
                 DesktopIcons& desktopIcons, Clock& clock, QObject* parent = nullptr);
    ~QuickToggles() override;

    const QSet<Switch>& on() const { return m_on; }
    bool isOn(Switch s) const { return m_on.contains(s); }
    bool isAvailable(Switch s) const { return !m_unavailable.contains(s); }
    // Why a switch can't work here; empty when it can.
    QString unavailableReason(Switch s) const;

    // Flips the switch at once and applies it to the desktop. A switch that can't work here is
    // left as it is.
    void toggle(Switch s);

    Q_INVOKABLE void toggle(const QString& name);
    Q_INVOKABLE bool isOn(const QString& name) const;
    Q_INVOKABLE QString unavailableReason(const QString& name) const;
    Q_INVOKABLE static QString symbol(const QString& name, bool on);

Q_SIGNALS:
    void onChanged();
    void unavailableChanged();

protected:
    void start() override;
    void stop() override;

private:
    void set(Switch s, bool on);
    void read();
    void readDesktop();
    void readMute();
    void takeMute(std::optional<bool> muted);
    void setUnavailable(Switch s, bool unavailable);
    void settleLater();
    QStringList onNames() const;
    QStringList unavailableNames() const;

    KeepAwake& m_keepAwake;
    ColorSchemeSetting& m_colorScheme;
    SoundServer& m_sound;
    DesktopIcons& m_desktopIcons;
    Clock& m_clock;
    QSet<Switch> m_on;
    QSet<Switch> m_unavailable;
    // The keep-awake hold while held; asked for while `m_holdAsked`.
    std::optional<quint64> m_hold;
    bool m_holdAsked = false;
    // Counts keep-awake flips, so an answer to an earlier one is let go.
    quint64 m_holdGeneration = 0;
    Clock::Handle m_settle;
    // Counts mute reads and writes, so an answer overtaken by a later request is dropped.
    quint64 m_muteGeneration = 0;
    // The same for the desktop icons.
    quint64 m_desktopGeneration = 0;
    QList<QMetaObject::Connection> m_watches;
};

size_t qHash(QuickToggles::Switch s, size_t seed = 0) noexcept;
