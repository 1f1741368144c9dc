/*
 * Maps the microphone and camera flags to the wording and symbol names of the on-air views. The
 * functions keep no state, so the result depends on the flags passed in alone. Muting outranks use
 * in the detail and the mic symbol, while the status looks only at use; the tooltip joins both
 * views of the state.
 */
#include "Pelorin/UI/Widgets/Everyday/OnAirFace.h"

QString OnAirFace::status(bool micLive, bool cameraLive)
{
    if (micLive && cameraLive)
        return QStringLiteral("Mic and camera on");
    if (micLive)
        return QStringLiteral("Mic on");
    if (cameraLive)
        return QStringLiteral("Camera on");
    return QStringLiteral("All quiet");
}

QString OnAirFace::detail(bool micLive, bool cameraLive, bool micMuted)
{
    // Muting is tested first and hides the camera's use here. With a muted mic and a live camera,
    // help() still names it through status(): "Camera on. Your mic is muted".
    if (micMuted)
        return QStringLiteral("Your mic is muted");
    // "it" and "them" refer back to the devices that status() names, so the wording must keep
    // matching that text.
    if (micLive || cameraLive)
        return QStringLiteral("An app is using ") + (micLive && cameraLive ? QStringLiteral("them") : QStringLiteral("it"));
    return QStringLiteral("No app is using them");
}

QString OnAirFace::help(bool micLive, bool cameraLive, bool micMuted)
{
    return status(micLive, cameraLive) + QStringLiteral(". ") + detail(micLive, cameraLive, micMuted);
}

QString OnAirFace::micSymbol(bool micLive, bool micMuted)
{
    if (micMuted)
        return QStringLiteral("mic.slash.fill");
    return micLive ? QStringLiteral("mic.fill") : QStringLiteral("mic");
}

QString OnAirFace::cameraSymbol(bool cameraLive)
{
    return cameraLive ? QStringLiteral("video.fill") : QStringLiteral("video");
}

QString OnAirFace::muteSymbol(bool micMuted)
{
    // Pictures the present state, the reverse of muteButtonSymbol().
    return micMuted ? QStringLiteral("mic.slash.fill") : QStringLiteral("mic.fill");
}

QString OnAirFace::muteHelp(bool micMuted)
{
    return micMuted ? QStringLiteral("Unmute the mic") : QStringLiteral("Mute the mic");
}

QString OnAirFace::muteButton(bool micMuted)
{
    return micMuted ? QStringLiteral("Unmute Microphone") : QStringLiteral("Mute Microphone");
}

QString OnAirFace::muteButtonSymbol(bool micMuted)
{
    // Pictures what a press leads to, so a muted mic gets the plain symbol, in step with the
    // "Unmute" wording of muteButton().
    return micMuted ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill");
}

QString OnAirFace::rowState(bool on, bool known)
{
    // Tested first, so `on` has no effect while the state is unknown.
    if (!known)
        return QStringLiteral("Can't tell");
    return on ? QStringLiteral("In use") : QStringLiteral("Off");
}

QString OnAirFace::unavailableAction()
{
    return QStringLiteral("No sound server");
}

QString OnAirFace::unavailableMessage()
{
    return QStringLiteral("No sound server is running, so Pelorin can't see the microphone or mute it. "
                          "Start PulseAudio or PipeWire's pulse server.");
}

QString OnAirFace::noCameraMessage()
{
    return QStringLiteral("No camera is connected");
}
