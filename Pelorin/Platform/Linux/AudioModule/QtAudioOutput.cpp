/*
 * Each call makes a separate sound, which opens no audio device until it plays.
 */
#include "Pelorin/Platform/Linux/AudioModule/QtAudioOutput.h"

#include "Pelorin/Platform/Linux/AudioModule/QtAudioSinkSound.h"

std::unique_ptr<SystemSounds::Sound> QtAudioOutput::sound(const QByteArray& pcm, int sampleRate)
{
    return std::make_unique<QtAudioSinkSound>(pcm, sampleRate);
}
