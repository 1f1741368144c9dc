import QtQuick
import Pelorin.UI

// The sidebar's ground. Without a compositor a translucent window paints black, so the material
// is the opaque colour of the theme, which follows light and dark.
Rectangle {
    color: SettingsTheme.sidebar
}
