/*
 * Hands out connections that are not made yet and report events to the given callback.
 */
#include "Pelorin/Platform/Linux/SoundServerModule/PulseSoundServerBackend.h"

#include "Pelorin/Platform/Linux/SoundServerModule/PulseConnection.h"

std::unique_ptr<SoundServerBackend::Connection> PulseSoundServerBackend::connection(std::function<void()> event)
{
    return std::make_unique<PulseConnection>(std::move(event));
}
