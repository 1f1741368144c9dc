#pragma once

#include "Pelorin/Platform/SerialQueue.h"

#include <QObject>
#include <QStringList>

class AudioOutput;

// The audio output module (see AudioOutput), loaded once, when a sound first asks for it: the
// library is opened on a worker, so that reading it from disk doesn't hold up the main thread.
// A module that can't be found or opened leaves the sounds silent, with one warning in the log.
class AudioOutputModule final : public QObject {
    Q_OBJECT

public:
    enum class State { unloaded, loading, loaded, missing };

    // `paths`: where the module may be, tried in order.
    explicit AudioOutputModule(QStringList paths = defaultPaths(), QObject* parent = nullptr);
    ~AudioOutputModule() override;

    // Beside the program (the build tree), in ../lib/pelorin beside it (an installed program),
    // and where this build made it (for the tests, which run from folders of their own).
    static QStringList defaultPaths();

    State state() const { return m_state; }
    // The output once loaded; nullptr before that and when it is missing.
    AudioOutput* output() const { return m_output; }

    // Starts loading, once; `finished` follows when it is loaded or found missing.
    void load();

Q_SIGNALS:
    void finished();

private:
    struct Opened {
        QString path;
        QString problem;
    };
    static Opened open(const QStringList& paths);
    void opened(const Opened& result);

    QStringList m_paths;
    State m_state = State::unloaded;
    AudioOutput* m_output = nullptr;
    SerialQueue m_queue;
};
