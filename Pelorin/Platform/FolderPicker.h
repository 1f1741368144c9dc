#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Lets the user pick a folder in the desktop's folder chooser. Main thread only.
class FolderPicker {
public:
    struct Request {
        QString title;  // the chooser's heading
        QString accept; // the confirming button's text
        QUrl start;     // the folder it opens at (a file URL)
    };

    virtual ~FolderPicker() = default;

    // Shows the chooser in front of everything and answers once, later, on `context`'s thread:
    // the chosen folder as a file URL, or none when the user cancelled. While a chooser is open,
    // another request brings it to the front (where the chooser can be raised) and is answered
    // with nothing.
    virtual void pick(const Request& request, QObject* context,
                      std::function<void(std::optional<QUrl>)> done) = 0;

    // Whether a chooser Pelorin draws itself takes the dark style: Pelorin's theme, which its
    // own windows show. An open chooser follows at once. A chooser of the desktop's keeps the
    // desktop's own style.
    virtual void setDark(bool dark) = 0;
};
