#pragma once

#include <QString>

#include <optional>

// What a click on an app button does, decided from the keys held and the state of the desktop at
// that moment. Ctrl reveals the app's entry; Alt hides the app in front (with Ctrl: every other
// app); a click on the app in front hides it when the user asks for that. Shift and Super play
// no part.
class AppButtonActions {
public:
    struct Keys {
        bool ctrl = false;
        bool alt = false;
    };

    // The desktop as the click finds it.
    struct Situation {
        bool running = false;
        // The app in front: its id, or none when no app (or an app without an id) is in front.
        std::optional<QString> front;
        // Whether Pelorin itself is in front.
        bool selfInFront = false;
        bool clickToHide = false;
        bool hasVisibleWindow = false;
    };

    struct Plan {
        bool reveal = false;     // show the app's entry in the file manager; nothing else
        bool hide = false;       // hide the clicked app; nothing else
        bool bounce = false;     // the launch bounce plays
        bool hideOthers = false; // hide every other app
        // The app in front to hide (never the clicked one, never Pelorin).
        std::optional<QString> hideFront;
        bool open = false; // open the app, or bring it to the front
        bool operator==(const Plan&) const = default;
    };

    // The steps of a click on `bundleID`, in the order they run.
    static Plan plan(const QString& bundleID, Keys keys, const Situation& situation);
};
