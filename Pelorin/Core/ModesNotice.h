#pragma once

#include <QString>

#include <optional>

class ModeEngine;

// What the user is told at launch when their saved modes couldn't be read: that Pelorin runs on
// the built-in modes for now, and where their own modes are kept. Or, when the store holds more
// modes, or a mode more apps, than Pelorin uses: what is left out, and that it stays saved.
class ModesNotice {
public:
    struct Text {
        QString title;
        QString message;

        bool operator==(const Text&) const = default;
    };

    // Nothing when the saved modes were read whole (or there were none).
    static std::optional<Text> atLaunch(const ModeEngine& engine);
};
