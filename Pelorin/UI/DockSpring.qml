import QtQuick

// A number animation that settles like a spring with the given response (seconds) and damping
// fraction: an under-damped spring overshoots a little, a critically damped one does not.
NumberAnimation {
    property real response: 0.3
    property real dampingFraction: 0.8

    duration: Math.round(response * 1000 * 1.25)
    easing.type: dampingFraction < 1 ? Easing.OutBack : Easing.OutCubic
    easing.overshoot: Math.max(0, 1 - dampingFraction) * 2.5
}
