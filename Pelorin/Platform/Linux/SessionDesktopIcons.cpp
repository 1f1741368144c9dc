/*
 * Reads and sets the desktop's icon switch by running its command-line tool through the tool
 * runner. The desktop and the tool's path are fixed at construction, and unavailableReason()
 * judges from them whether the switch can be used. read() and setHidden() ask it first and build
 * arguments only when it finds nothing wrong. Callers speak of icons being hidden while the
 * GSettings keys say whether they are shown, so the value is inverted both when read and when
 * written.
 */
#include "Pelorin/Platform/Linux/SessionDesktopIcons.h"

#include "Pelorin/Platform/ToolRunner.h"

#include <QStandardPaths>

namespace {

// A tool that doesn't answer within this long has failed.
constexpr double toolTimeout = 10;

// Xfce's icon styles: none, and the icons of files and launchers (its default).
const QString xfceNone = QStringLiteral("0");
const QString xfceFiles = QStringLiteral("2");

} // namespace

SessionDesktopIcons::Desktop SessionDesktopIcons::desktopOf(const QString& currentDesktop)
{
    // Names are compared trimmed and in lower case, and the first known one wins: "Foo:MATE:XFCE"
    // gives mate.
    for (const QString& name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString lower = name.trimmed().toLower();
        if (lower == QLatin1String("xfce"))
            return Desktop::xfce;
        if (lower == QLatin1String("mate"))
            return Desktop::mate;
        if (lower == QLatin1String("x-cinnamon") || lower == QLatin1String("cinnamon"))
            return Desktop::cinnamon;
    }
    return Desktop::other;
}

SessionDesktopIcons::SessionDesktopIcons(ToolRunner& tools, Desktop desktop, const QString& tool)
    : m_tools(tools), m_desktop(desktop), m_tool(tool)
{
}

namespace {

QString toolOf(SessionDesktopIcons::Desktop desktop)
{
    using Desktop = SessionDesktopIcons::Desktop;
    if (desktop == Desktop::other)
        return {};
    // findExecutable() returns an empty string when the tool isn't on PATH, which
    // unavailableReason() reports as not installed.
    return QStandardPaths::findExecutable(desktop == Desktop::xfce ? QStringLiteral("xfconf-query")
                                                                   : QStringLiteral("gsettings"));
}

} // namespace

SessionDesktopIcons::SessionDesktopIcons(ToolRunner& tools)
    : SessionDesktopIcons(tools, desktopOf(qEnvironmentVariable("XDG_CURRENT_DESKTOP")),
                          toolOf(desktopOf(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))))
{
}

QString SessionDesktopIcons::unavailableReason() const
{
    // An empty result means the switch can be used. Without a default case, the compiler can warn
    // when a new desktop isn't handled here.
    switch (m_desktop) {
    case Desktop::other:
        return QStringLiteral(
            "This desktop keeps no switch for its icons (Xfce, MATE and Cinnamon do)");
    case Desktop::xfce:
        if (m_tool.isEmpty())
            return QStringLiteral("xfconf-query, which sets Xfce’s desktop icons, isn’t installed");
        break;
    case Desktop::mate:
    case Desktop::cinnamon:
        if (m_tool.isEmpty())
            return QStringLiteral("gsettings, which sets the desktop’s icons, isn’t installed");
        break;
    }
    return {};
}

QStringList SessionDesktopIcons::readArguments() const
{
    switch (m_desktop) {
    case Desktop::xfce:
        return {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                QStringLiteral("/desktop-icons/style")};
    case Desktop::mate:
        return {QStringLiteral("get"), QStringLiteral("org.mate.background"),
                QStringLiteral("show-desktop-icons")};
    case Desktop::cinnamon:
        return {QStringLiteral("get"), QStringLiteral("org.nemo.desktop"),
                QStringLiteral("show-desktop-icons")};
    case Desktop::other:
        break;
    }
    return {};
}

QStringList SessionDesktopIcons::writeArguments(bool hidden) const
{
    // An Xfce property may not exist until it is first changed, and xfconf-query sets a missing
    // one only with --create and a type. Hiding ends the arguments with "--type int --set 0".
    if (m_desktop == Desktop::xfce)
        return readArguments()
            + QStringList{QStringLiteral("--create"), QStringLiteral("--type"),
                          QStringLiteral("int"), QStringLiteral("--set"),
                          hidden ? xfceNone : xfceFiles};
    QStringList arguments = readArguments();
    // Turns "get" into "set" and adds the value: hiding on MATE gives "set org.mate.background
    // show-desktop-icons false". For Desktop::other the list is empty and has no first element, so
    // callers must check unavailableReason() beforehand.
    arguments[0] = QStringLiteral("set");
    arguments.append(hidden ? QStringLiteral("false") : QStringLiteral("true"));
    return arguments;
}

void SessionDesktopIcons::read(QObject* context, ReadReply reply)
{
    if (!unavailableReason().isEmpty()) {
        // Queued, so that the reply doesn't run inside read() and is dropped if the context goes
        // first.
        QMetaObject::invokeMethod(
            context, [reply = std::move(reply)] { reply(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // Copied so that the lambda doesn't capture this object, which may be gone when the tool ends.
    const Desktop desktop = m_desktop;
    m_tools.runTool(m_tool, readArguments(), toolTimeout, context,
                    [desktop, reply = std::move(reply)](const std::optional<QString>& output) {
                        // Only "0" counts as hidden here. A missing output is answered as shown,
                        // so on Xfce a tool that was run never leads to an unknown state.
                        if (desktop == Desktop::xfce) {
                            // An unset style is Xfce's default, which shows the icons.
                            reply(output && output->trimmed() == xfceNone);
                            return;
                        }
                        // The output is trimmed because the tool ends it with a line break.
                        // "false" means hidden; a missing output or any other text is answered as
                        // unknown, not taken for a state.
                        const QString value = output ? output->trimmed() : QString();
                        if (value == QLatin1String("true") || value == QLatin1String("false"))
                            reply(value == QLatin1String("false"));
                        else
                            reply(std::nullopt);
                    });
}

void SessionDesktopIcons::setHidden(bool hidden, QObject* context, WriteReply reply)
{
    if (!unavailableReason().isEmpty()) {
        // As in read(), the refusal is queued, so callers get their reply after the call returns
        // in this case too.
        QMetaObject::invokeMethod(
            context, [reply = std::move(reply)] { reply(false); }, Qt::QueuedConnection);
        return;
    }
    m_tools.runTool(m_tool, writeArguments(hidden), toolTimeout, context,
                    [reply = std::move(reply)](const std::optional<QString>& output) {
                        // Success is having an output at all, even an empty one, since setting a
                        // value normally prints nothing.
                        reply(output.has_value());
                    });
}
