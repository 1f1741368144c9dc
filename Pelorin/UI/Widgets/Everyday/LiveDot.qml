import QtQuick
import Pelorin.UI

// The on-air dot beside a live state.
Rectangle {
    width: 6
    height: 6
    radius: 3
    color: OnAirFace.red
}
