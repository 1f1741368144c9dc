#pragma once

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
        if (!m_runtime.isValid())
            return {};
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_daemon.setProcessEnvironment(environment);
        m_daemon.start(executable(),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted())
            return {};
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(5000))
                return {};
        }
        return QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    void stop()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
    }

private:
    static QString executable()
    {
        return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    }

    QTemporaryDir m_runtime;
    QProcess m_daemon;
};
