#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A PulseAudio daemon of a test's own (`pulseaudio -n`): no default script, only the native
// protocol on a socket in `folder`, a null speaker "speakers" and a null microphone "mic" (the
// default source); no session bus, no autospawn. Programs reach it through `environment()`
// (PULSE_SERVER). Its log is kept in the folder. Stopped when this ends.
class SoundServerDaemon {
public:
    // `folder`: an existing folder of the test's own; `base`: the environment the daemon and the
    // programs started against it get.
    SoundServerDaemon(QString folder, QProcessEnvironment base);
    ~SoundServerDaemon();
    SoundServerDaemon(const SoundServerDaemon&) = delete;
    SoundServerDaemon& operator=(const SoundServerDaemon&) = delete;

    // Starts it and waits until it answers (10 s at most).
    bool start();
    // A daemon in `folder` for the libpulse clients of this very process: pulseaudio and pactl
    // looked up, the daemon started against this process's environment, and PULSE_SERVER set in
    // it. None when a tool is missing or the daemon didn't answer, and `error` says which.
    static std::unique_ptr<SoundServerDaemon> startForThisProcess(const QString& folder, QString& error);
    void stop();

    // "unix:<socket>", for PULSE_SERVER.
    QString address() const;
    // `base` with PULSE_SERVER set to it.
    QProcessEnvironment environment() const;
    // Runs pactl against it to its end (10 s at most) and gives its standard output; nothing
    // when it failed. `ask` gives the empty text then.
    std::optional<QString> pactl(const QStringList& arguments) const;
    QString ask(const QStringList& arguments) const { return pactl(arguments).value_or(QString()); }
    // The end of its log.
    QString log(int characters = 2000) const;

    // Runs `program` to its end (10 s at most) in `environment` and gives its standard output;
    // nothing when it failed.
    static std::optional<QString> run(const QString& program, const QStringList& arguments,
                                      const QProcessEnvironment& environment);

private:
    QString m_folder;
    QProcessEnvironment m_base;
    QProcess m_daemon;
};
