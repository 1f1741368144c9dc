#pragma once

#include <QObject>
#include <QString>

// The one place that talks to an update framework and formats the app's version. Linux builds
// carry no update framework and no signing key, so the updater is never started and no check
// runs; the automatic-check flag is kept for the settings toggle. Main thread only.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY
                   automaticallyChecksChanged)

public:
    // The single instance, made on first use and never released.
    static Updater& shared();

    bool automaticallyChecks() const { return m_automaticallyChecks; }
    // Notifies only on a change; the value always goes on to the update framework (none here).
    void setAutomaticallyChecks(bool checks);

    // The app's short version ("0.1.0"); empty when the build names none.
    static QString shortVersion();
    // The app's version for reports: "0.1.0 (git20261217.1018.7607352a)".
    static QString version();
    // The version as the package and `pelorin --version` name it, which orders each build after
    // the one before: "0.1.0+git20261217.1018.7607352a", or "0.1.0" when built without git.
    static QString fullVersion();
    // `shortVersion` and `build` as shown, each "?" when missing.
    static QString versionText(const QString& shortVersion, const QString& build);
    // Whether the build carries the key that update archives are checked against.
    static bool hasSigningKey();

    // Checks for updates now, on the user's request; only with the signing key.
    void checkForUpdates();

Q_SIGNALS:
    void automaticallyChecksChanged();

private:
    Updater();

    bool m_automaticallyChecks = false;
};
