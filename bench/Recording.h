// An app recording from a sound server's microphone, for the benchmarks that need the
// microphone in use.
#pragma once

#include "Support/SoundServerDaemon.h"

#include <QProcess>

// A program that records from the sound server's microphone, as a call app does, until this ends.
class Recording {
public:
    explicit Recording(const SoundServerDaemon& sound)
    {
        m_process.setProcessEnvironment(sound.environment());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("parecord"),
                        {QStringLiteral("--device=mic"), QStringLiteral("--file-format=wav"),
                         QStringLiteral("/dev/null")});
    }
    ~Recording()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool started() { return m_process.waitForStarted(5000); }

private:
    QProcess m_process;
};
