import QtQuick
import Pelorin.UI

// A settings page still to come: it shows nothing yet.
Column {
    property QtObject controller
}
