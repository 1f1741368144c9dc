/*
 * Masks user data for logs; the environment is read only once.
 */
#include "Pelorin/Platform/Log.h"

#include <QtGlobal>

QString Log::priv(const QString& value)
{
    static const bool reveal = qEnvironmentVariableIntValue("PELORIN_LOG_PRIVATE_DATA") == 1;
    return reveal ? value : QStringLiteral("<private>");
}
