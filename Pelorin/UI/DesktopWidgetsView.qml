import QtQuick

// The desktop widgets of the current mode, stacked on the desktop.
Column {
    spacing: 12
}
