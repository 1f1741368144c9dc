#pragma once

#include "Pelorin/Platform/TerminationSignal.h"

class QSocketNotifier;

// SIGTERM through a self-pipe: the handler only writes one byte, and the main loop reads it and
// reports `requested`. The handler also starts a timer of `graceSeconds` (SIGALRM): when the
// process still runs then, because its main loop is stuck or the quit hangs, the SIGTERM ends it
// as its default action would. One instance per process.
class SigtermPipe final : public TerminationSignal {
    Q_OBJECT
public:
    static constexpr unsigned graceSeconds = 5;

    explicit SigtermPipe(QObject* parent = nullptr);
    ~SigtermPipe() override;

    // Whether the handler is installed (false when the pipe could not be made).
    bool isInstalled() const { return m_notifier != nullptr; }

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};
