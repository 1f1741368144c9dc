#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// Starts test window programs (pelorin-test-window), reads the windows each reports once they are
// mapped, and ends them all when asked or when it goes.
class TestWindowLauncher {
public:
    // A program that came up.
    struct Launched {
        QProcess* process = nullptr; // owned here
        QList<quint32> windows;
    };

    TestWindowLauncher() = default;
    ~TestWindowLauncher();
    TestWindowLauncher(const TestWindowLauncher&) = delete;
    TestWindowLauncher& operator=(const TestWindowLauncher&) = delete;

    // Starts `program` with `arguments` and waits until it says its windows are mapped; none when
    // it didn't come up within 10 s.
    std::optional<Launched>
    start(const QString& program, const QStringList& arguments,
          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Ends every program started here.
    void stopAll();

private:
    QList<QProcess*> m_processes;
};
