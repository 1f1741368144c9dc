#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// A message bus of the test's own, so that what a test sends and watches stays off the user's
// session bus. It stops when stopped or destroyed.
class PrivateSessionBus {
public:
    ~PrivateSessionBus() { stop(); }

    static bool available() { return !executable().isEmpty(); }

    // Starts the bus and returns its address, or an empty string if it would not start. What the
    // bus starts gets a runtime folder of its own: the accessibility bus, for one, names its
    // socket after the display, and would take the session's own from it.
    QString start(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        return launch(std::move(environment), {QStringLiteral("--session")});
    }

    // The same, but the bus starts on demand only the services named in `services` (their
    // D-Bus names, e.g. "org.a11y.Bus"), whatever else the machine has installed: a desktop
    // portal, say, stays away. Empty when one of them is not installed.
    QString startOnly(const QStringList& services,
                      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        if (!m_runtime.isValid())
            return {};
        const QString folder = m_runtime.filePath(QStringLiteral("services"));
        if (!QDir().mkpath(folder))
            return {};
        for (const QString& service : services) {
            const QString file = QStringLiteral("dbus-1/services/") + service
                + QStringLiteral(".service");
            const QString installed =
                QStandardPaths::locate(QStandardPaths::GenericDataLocation, file);
            if (installed.isEmpty()
                || !QFile::copy(installed, folder + QLatin1Char('/') + service
                                                + QStringLiteral(".service")))
                return {};
        }
        QFile configuration(m_runtime.filePath(QStringLiteral("bus.conf")));
        if (!configuration.open(QIODevice::WriteOnly))
            return {};
        configuration.write(QStringLiteral(
                                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                                "Configuration 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/dbus/1.0/"
                                "busconfig.dtd\">\n"
                                "<busconfig>\n"
                                "  <type>session</type>\n"
                                "  <listen>unix:tmpdir=%1</listen>\n"
                                "  <auth>EXTERNAL</auth>\n"
                                "  <servicedir>%2</servicedir>\n"
                                "  <policy context=\"default\">\n"
                                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                "    <allow eavesdrop=\"true\"/>\n"
                                "    <allow own=\"*\"/>\n"
                                "  </policy>\n"
                                "</busconfig>\n")
                                .arg(m_runtime.path(), folder)
                                .toUtf8());
        configuration.close();
        return launch(std::move(environment),
                      {QStringLiteral("--config-file=") + configuration.fileName()});
    }

    void stop()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
    }

private:
    QString launch(QProcessEnvironment environment, QStringList arguments)
    {
        if (!m_runtime.isValid())
            return {};
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_daemon.setProcessEnvironment(environment);
        arguments << QStringLiteral("--nofork") << QStringLiteral("--print-address");
        m_daemon.start(executable(), arguments);
        if (!m_daemon.waitForStarted())
            return {};
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(5000))
                return {};
        }
        return QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    static QString executable()
    {
        return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    }

    QTemporaryDir m_runtime;
    QProcess m_daemon;
};
