#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The desktops ("Spaces") of each display as the window manager keeps them, and the screens they
// are shown on. Main thread only.
class DisplaySpaces : public QObject {
    Q_OBJECT
public:
    struct Space {
        quint64 id = 0;
        // A window fills the display: it shows a full-screen app rather than a desktop.
        bool isFullScreen = false;
        bool operator==(const Space&) const = default;
    };

    // One display as the window manager describes it.
    struct Display {
        // The display's identifier, or "Main" for an entry that stands for any screen.
        QString identifier;
        // The Space it shows now; nothing when that can't be told.
        std::optional<Space> current;
        // Every Space of the display.
        QList<quint64> spaces;
        bool operator==(const Display&) const = default;
    };

    // One screen of the system's screen list.
    struct Screen {
        // Nothing when the screen has no display id.
        std::optional<quint32> displayID;
        // The identifier its display has among `displays()`; empty when it has none.
        QString identifier;
        bool operator==(const Screen&) const = default;
    };

    using QObject::QObject;

    // Every display's Spaces; nothing when the window manager gives no answer.
    virtual std::optional<QList<Display>> displays() const = 0;
    // The screens, in the system's order.
    virtual QList<Screen> screens() const = 0;

Q_SIGNALS:
    // A display may have switched to another Space, or its Space may have entered or left
    // full screen.
    void changed();
};
