/*
 * Checks the CI variable, where unset counts like empty, and searches the PATH for programs.
 */
#include "ToolCheck.h"

#include <QStandardPaths>

namespace ToolCheck {

bool underCi()
{
    const QByteArray ci = qgetenv("CI");
    return !ci.isEmpty() && ci != "false";
}

bool onPath(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace ToolCheck
