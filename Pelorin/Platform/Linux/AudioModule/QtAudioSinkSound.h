#pragma once

#include "Pelorin/Platform/SystemSounds.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QByteArray>

#include <memory>

class QAudioSink;

// 16-bit mono samples played through an audio sink on the default output, which it follows
// when that changes between plays.
class QtAudioSinkSound final : public SystemSounds::Sound {
public:
    QtAudioSinkSound(QByteArray pcm, int sampleRate);
    ~QtAudioSinkSound() override;

    void stop() override;
    void setVolume(double volume) override;
    void play() override;

private:
    QByteArray m_data;
    int m_sampleRate;
    double m_volume = 1.0;
    QAudioDevice m_device;
    // Declared after the buffer it reads, so that it goes first.
    QBuffer m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};
