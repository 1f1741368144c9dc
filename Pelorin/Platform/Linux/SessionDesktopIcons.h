#pragma once

#include "Pelorin/Platform/DesktopIcons.h"

#include <QStringList>

class ToolRunner;

// The desktop-icons switch of the desktops that keep one: Xfce's (xfconf, xfce4-desktop
// /desktop-icons/style, 0 for none), MATE's (GSettings org.mate.background show-desktop-icons)
// and Cinnamon's (GSettings org.nemo.desktop show-desktop-icons), set with their own tools
// through the tool runner. Any other desktop has none.
class SessionDesktopIcons final : public DesktopIcons {
public:
    enum class Desktop { other, xfce, mate, cinnamon };

    // The desktop named first in `currentDesktop` (XDG_CURRENT_DESKTOP: names joined by ":")
    // that keeps a switch.
    static Desktop desktopOf(const QString& currentDesktop);

    // `tool`: the absolute path of the desktop's tool (xfconf-query or gsettings); empty when
    // it isn't installed.
    SessionDesktopIcons(ToolRunner& tools, Desktop desktop, const QString& tool);
    // For this session: its desktop from the environment, its tool from PATH.
    explicit SessionDesktopIcons(ToolRunner& tools);

    QString unavailableReason() const override;
    void read(QObject* context, ReadReply reply) override;
    void setHidden(bool hidden, QObject* context, WriteReply reply) override;

private:
    // The arguments that read the switch, and that set it.
    QStringList readArguments() const;
    QStringList writeArguments(bool hidden) const;

    ToolRunner& m_tools;
    Desktop m_desktop;
    QString m_tool;
};
