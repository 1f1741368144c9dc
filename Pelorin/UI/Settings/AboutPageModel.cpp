/*
 * Joins the about page to two sources: the shared updater, which is there from construction, and
 * the preferences, which are looked up on whatever controller the view assigns. Getters read
 * straight from these sources, and their change signals are passed on to the view. Until a
 * controller with preferences is set, crash reports read as off and can't be switched on.
 */
#include "Pelorin/UI/Settings/AboutPageModel.h"

#include "Pelorin/Core/Feedback.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Updater.h"
#include "Pelorin/Platform/Defaults.h"

AboutPageModel::AboutPageModel(QObject* parent) : QObject(parent), m_updater(Updater::shared())
{
    connect(&m_updater, &Updater::automaticallyChecksChanged, this,
            &AboutPageModel::automaticallyChecksChanged);
}

void AboutPageModel::setController(QObject* controller)
{
    if (controller == m_controller)
        return;
    // Without this, changes in the former controller's preferences would still be announced here.
    if (m_preferences)
        m_preferences->disconnect(this);
    m_controller = controller;
    // A controller without a "preferences" property of the right type leaves this null.
    m_preferences = controller
        ? qobject_cast<Preferences*>(controller->property("preferences").value<QObject*>())
        : nullptr;
    if (m_preferences)
        connect(m_preferences, &Preferences::crashReportsChanged, this,
                &AboutPageModel::crashReportsChanged);
    Q_EMIT controllerChanged();
    // Another controller can bring another value, so the switch has to read again.
    Q_EMIT crashReportsChanged();
}

QString AboutPageModel::versionText(const QString& version)
{
    return tr("Version ") + (version.isEmpty() ? QStringLiteral("1.0") : version);
}

QString AboutPageModel::versionText() const
{
    return versionText(Updater::fullVersion());
}

bool AboutPageModel::updatesAvailable() const
{
    return Updater::hasSigningKey();
}

QString AboutPageModel::updatesStatus(bool available)
{
    return available ? QString() : tr("Off in development builds");
}

QString AboutPageModel::updatesStatus() const
{
    return updatesStatus(updatesAvailable());
}

bool AboutPageModel::automaticallyChecks() const
{
    return m_updater.automaticallyChecks();
}

void AboutPageModel::setAutomaticallyChecks(bool checks)
{
    // Emitting without a change makes a bound switch return to the stored value.
    if (updatesAvailable())
        m_updater.setAutomaticallyChecks(checks);
    else
        Q_EMIT automaticallyChecksChanged(); // the switch springs back
}

bool AboutPageModel::crashReports() const
{
    return m_preferences && m_preferences->crashReports();
}

void AboutPageModel::setCrashReports(bool on)
{
    if (!m_preferences)
        return;
    // Read before the write below; setting on again while already on leaves the stored time alone.
    const bool turnedOn = on && !m_preferences->crashReports();
    m_preferences->setCrashReports(on);
    if (turnedOn) {
        const QDateTime offered = now ? now() : QDateTime::currentDateTimeUtc();
        m_preferences->defaults().setString(lastCrashReportOfferedKey,
                                            offered.toUTC().toString(Qt::ISODateWithMs));
    }
}

void AboutPageModel::checkForUpdates()
{
    // Looked up again: the button may have been pressed in a window drawn before.
    if (Updater::hasSigningKey())
        m_updater.checkForUpdates();
}

void AboutPageModel::writeFeedback()
{
    Feedback::compose(QStringLiteral("Pelorin feedback"), QString(), {});
}

void AboutPageModel::quit()
{
    // Called by name, so the controller's class needn't be known here.
    if (m_controller)
        QMetaObject::invokeMethod(m_controller, "quit");
}
