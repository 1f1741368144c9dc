#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One key combination: the key (on Linux an X keysym), the modifier keys as a mask, and the text
// shown for the key.
struct Shortcut {
    // Modifier mask bits.
    static constexpr int cmdKey = 0x100;
    static constexpr int shiftKey = 0x200;
    static constexpr int optionKey = 0x800; // Alt (Mod1)
    static constexpr int controlKey = 0x1000;

    int keyCode = 0;
    int modifiers = 0;
    QString key; // as shown: a key name or the key's character, upper-cased

    bool operator==(const Shortcut&) const = default;

    // {"keyCode": integer, "modifiers": integer, "key": string}.
    QJsonObject toJson() const;
    // Needs all three keys with those types (integers that fit an int); otherwise nothing.
    static std::optional<Shortcut> fromJson(const QJsonValue& value);

    // The glyphs of a modifier mask, in the order ⌃⌥⇧⌘; other bits are ignored.
    static QString symbols(int mask);
};
