#include "Pelorin/Platform/Linux/AudioModule/QtAudioSinkSound.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

QtAudioSinkSound::QtAudioSinkSound(QByteArray pcm, int sampleRate)
    : m_data(std::move(pcm)), m_sampleRate(sampleRate)
{
}

QtAudioSinkSound::~QtAudioSinkSound()
{
    if (m_sink)
        m_sink->stop();
}

void QtAudioSinkSound::stop()
{
    if (m_sink)
        m_sink->stop();
}

void QtAudioSinkSound::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_sink)
        m_sink->setVolume(m_volume);
}

void QtAudioSinkSound::play()
{
    // With no audio output an audio sink reports playing in silence: ask for the outputs first.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    if (!m_sink || device != m_device) {
        // The default output changed (or this is the first play): follow it.
        m_sink.reset();
        QAudioFormat format;
        format.setSampleRate(m_sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return;
        m_device = device;
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->setVolume(m_volume);
    }
    m_sink->stop();
    m_buffer.close();
    m_buffer.setData(m_data);
    if (!m_buffer.open(QIODevice::ReadOnly))
        return;
    m_sink->start(&m_buffer);
}
