import QtQuick

// The dock's spring, given as the time it takes to settle (`response`, seconds) and how much it
// is held back (`dampingFraction`: 1 settles without overshoot, less swings past the end a
// little). Qt steps a spring every 16 ms; its stiffness and damping are per step.
SpringAnimation {
    property real response: 0.35
    property real dampingFraction: 1
    // How close to the end counts as settled, in the animated value's own unit: the default
    // suits fractions (opacity, scale); sizes in pixels settle sooner with a coarser one.
    property real precision: 0.01

    readonly property real omega: 2 * Math.PI / response

    spring: omega * omega * 0.016
    damping: 2 * dampingFraction * omega * 0.016
    epsilon: precision
}
