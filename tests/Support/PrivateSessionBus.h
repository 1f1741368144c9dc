#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// A message bus of the test's own, so that what a test sends and watches stays off the user's
// session bus. It stops when stopped or destroyed.
class PrivateSessionBus {
public:
    ~PrivateSessionBus() { stop(); }

    static bool available() { return !executable().isEmpty(); }

    // Starts the bus and returns its address, or an empty string if it would not start.
    QString start()
    {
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

    QProcess m_daemon;
};
