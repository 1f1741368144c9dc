#pragma once

#include <QString>

// What the user is told when something they asked for couldn't be done, and what they can do
// instead: an optional text to put on the clipboard with a button that says so.
struct Notice {
    QString message;
    QString informativeText;
    // Empty: the notice has only its OK button.
    QString copyButton;
    QString copyText;

    bool operator==(const Notice&) const = default;
};
