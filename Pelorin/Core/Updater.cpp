/*
 * Keeps the automatic-check flag for the settings and formats the version from build-time macros.
 * shared() is the way to the one instance, since the constructor is private. A requested check
 * first asks hasSigningKey(), which is false here, so it ends in a log line.
 */
#include "Pelorin/Core/Updater.h"

#include "Pelorin/Platform/Log.h"

#include "PelorinBuildVersion.h"

PELORIN_LOGGING_CATEGORY(lcUpdater, "Updater")

Updater::Updater() = default;

Updater& Updater::shared()
{
    static Updater* instance = new Updater; // lives for the whole process
    return *instance;
}

void Updater::setAutomaticallyChecks(bool checks)
{
    if (m_automaticallyChecks != checks) {
        m_automaticallyChecks = checks;
        Q_EMIT automaticallyChecksChanged();
    }
    // An update framework would take the flag here; Linux builds have none.
}

QString Updater::shortVersion()
{
    return QStringLiteral(PELORIN_VERSION);
}

QString Updater::version()
{
    // QStringLiteral needs string literals, so both macros must expand to quoted text.
    return versionText(QStringLiteral(PELORIN_VERSION), QStringLiteral(PELORIN_BUILD));
}

QString Updater::fullVersion()
{
    return QStringLiteral(PELORIN_FULL_VERSION);
}

QString Updater::versionText(const QString& shortVersion, const QString& build)
{
    // Each part is replaced on its own: an empty short version with build "7" gives "? (7)".
    const auto shown = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("?") : value;
    };
    return shown(shortVersion) + QLatin1String(" (") + shown(build) + QLatin1Char(')');
}

bool Updater::hasSigningKey()
{
    return false;
}

void Updater::checkForUpdates()
{
    if (!hasSigningKey()) {
        qCInfo(lcUpdater) << "No update check: this build has no signing key";
        return;
    }
}
