import QtQuick

// A card's details popover, loaded from its file when the details first open: a card names its
// popover by file rather than by type, so neither the popover's type nor what it imports is
// loaded while the card only shows. The popover is made with the values it starts from (its
// required properties among them) and then bound to them, as one declared in place would be.
Loader {
    id: loader

    // The popover's view, by its type's name ("TimerPopover").
    property string popover
    // The popover's properties, each as a function that gives its value.
    property var bind: ({})
    // The popover's signals, each with its handler.
    property var on: ({})

    focus: true

    Component.onCompleted: {
        const values = {}
        for (const name in bind)
            values[name] = bind[name]()
        setSource(Qt.resolvedUrl(popover + ".qml"), values)
    }

    onLoaded: {
        for (const name in bind)
            item[name] = Qt.binding(bind[name])
        for (const name in on) {
            if (item[name] && item[name].connect)
                item[name].connect(on[name])
            else
                console.warn(popover + " has no signal " + name)
        }
    }
}
