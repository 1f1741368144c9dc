/*
 * Finds the gsettings program and runs it to its end, giving back its output as UTF-8 bytes or
 * nothing.
 */
#include "Pelorin/Platform/Linux/GsettingsTool.h"

#include "Pelorin/Platform/Linux/ProcessGroupToolRunner.h"

#include <QStandardPaths>

namespace {

constexpr double timeoutSeconds = 5;
constexpr qint64 outputLimit = 64 * 1024;

} // namespace

QString GsettingsTool::path()
{
    return QStandardPaths::findExecutable(QStringLiteral("gsettings"));
}

std::optional<QByteArray> GsettingsTool::run(const QString& tool, const QStringList& arguments)
{
    if (tool.isEmpty())
        return std::nullopt;
    const std::optional<QString> output =
        ProcessGroupToolRunner::runAndWait(tool, arguments, timeoutSeconds);
    if (!output)
        return std::nullopt;
    QByteArray bytes = output->toUtf8();
    // Measured in bytes after the conversion: 65536 pass, 65537 give nothing rather than a text
    // cut short.
    if (bytes.size() > outputLimit)
        return std::nullopt;
    return bytes;
}
