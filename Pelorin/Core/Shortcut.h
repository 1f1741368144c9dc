#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class QKeyEvent;

// One key combination: the key (on Linux an X keysym), the modifier keys as a mask, and the text
// shown for the key.
struct Shortcut {
    // Modifier mask bits.
    static constexpr int cmdKey = 0x100; // Super (Mod4)
    static constexpr int shiftKey = 0x200;
    static constexpr int optionKey = 0x800; // Alt (Mod1)
    static constexpr int controlKey = 0x1000;

    int keyCode = 0;
    int modifiers = 0;
    QString key; // as shown: a key name or the key's character, upper-cased

    bool operator==(const Shortcut&) const = default;

    // The shortcut a key press records: nothing for a release, for a press without control,
    // option or command (a bare key or shift and a key), or for a key that shows no text.
    // `keyCode` is the key's keysym as it is typed with the modifiers held (a letter in lower
    // case, so option-T gives 0x74 whether or not shift is held too); `key` is the key's name
    // for the keys that have one (Return "Return", F5 "F5"…), otherwise its character in upper
    // case.
    static std::optional<Shortcut> fromKeyEvent(const QKeyEvent& event);

    // The keysyms of the main-row digit keys 1 to 9, in that order.
    static const QList<int>& digitKeys();
    // The digit key at `index` (0 to 8) with `modifiers`, shown as its digit (index + 1).
    static Shortcut digit(int index, int modifiers);
    // The masks offered for the mode-switch and open-app keys, in the order they are offered:
    // Alt, Ctrl, Ctrl+Alt, Super+Alt, Super+Ctrl.
    static const QList<int>& modeModifierChoices();

    // {"keyCode": integer, "modifiers": integer, "key": string}.
    QJsonObject toJson() const;
    // Needs all three keys with those types (integers that fit an int); otherwise nothing.
    static std::optional<Shortcut> fromJson(const QJsonValue& value);

    // How the combination is shown: `name(modifiers, key)`, with a key that has a name (Return,
    // Page Up…) named by its keysym, so older recordings that stored a glyph show the name too.
    QString text() const;
    // The one place a key combination is named for the user: the modifiers of `mask` as "Super",
    // "Ctrl", "Alt" and "Shift", in that order, then `key`, joined with "+" ("Super+Alt+1",
    // "Ctrl+Q"). Other bits are ignored; an empty `key` gives the modifiers alone.
    static QString name(int mask, const QString& key);
};
