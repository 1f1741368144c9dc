#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Preferences;
class Updater;

// The about page of the settings window: the version, the update settings, the consent to be
// offered crash reports, feedback and quitting. The crash-report switch reads and writes the
// controller's `preferences`; turning it on also stores the time under "lastCrashReportOffered",
// so that only a crash after that time is ever offered. Main thread only.
class AboutPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool updatesAvailable READ updatesAvailable CONSTANT)
    Q_PROPERTY(QString updatesStatus READ updatesStatus CONSTANT)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY
                   automaticallyChecksChanged)
    Q_PROPERTY(bool crashReports READ crashReports WRITE setCrashReports NOTIFY crashReportsChanged)

public:
    static inline const QString lastCrashReportOfferedKey =
        QStringLiteral("lastCrashReportOffered");

    explicit AboutPageModel(QObject* parent = nullptr);

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);

    // "Version " and the version, "1.0" when the build names none. The page shows the version
    // the package carries (which tells one build from the next), never the mails' "(build)".
    static QString versionText(const QString& version);
    QString versionText() const;
    // Whether this build can check for updates (it carries the updates' signing key).
    bool updatesAvailable() const;
    // The updates row's status: "Off in development builds" without updates, else none.
    static QString updatesStatus(bool available);
    QString updatesStatus() const;

    bool automaticallyChecks() const;
    // Does nothing in a build without updates, where the switch is disabled.
    void setAutomaticallyChecks(bool checks);

    bool crashReports() const;
    // Writes the setting; a change from off to on also stores `now()` as the time crash reports
    // were last offered.
    void setCrashReports(bool on);

    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void writeFeedback();
    Q_INVOKABLE void quit();

    // The time stored when crash reports are switched on; the wall clock unless a test sets it.
    std::function<QDateTime()> now;

Q_SIGNALS:
    void controllerChanged();
    void automaticallyChecksChanged();
    void crashReportsChanged();

private:
    QPointer<QObject> m_controller;
    QPointer<Preferences> m_preferences;
    Updater& m_updater;
};
