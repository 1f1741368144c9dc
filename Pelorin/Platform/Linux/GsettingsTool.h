#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The `gsettings` command: reads the session's settings in a process of its own, so that this
// one never makes a GSettings object only to read (with dconf, the first one starts a thread that
// lives as long as the process). Blocks: for background queues only.
namespace GsettingsTool {

// The tool on the PATH; empty when it is not installed.
QString path();

// What the tool prints for `arguments`, at most 64 KiB; nothing when it could not run, failed (a
// schema missing, for one) or took more than a few seconds.
std::optional<QByteArray> run(const QString& tool, const QStringList& arguments);

} // namespace GsettingsTool
