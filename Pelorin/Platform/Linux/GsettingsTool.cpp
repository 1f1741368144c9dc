#include "Pelorin/Platform/Linux/GsettingsTool.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int timeoutMs = 5000;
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
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    const QByteArray output = process.read(outputLimit + 1);
    if (output.size() > outputLimit)
        return std::nullopt;
    return output;
}
