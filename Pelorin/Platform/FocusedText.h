#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The text area the user is typing in, as assistive tools see it: this tells when the keyboard
// focus moves or the focused text changes, and reads the focused text area of an app off the main
// thread. Only multi-line text areas are read: single-line fields, password fields, documents
// drawn without a text interface and lists give nothing.
class FocusedText : public QObject {
    Q_OBJECT
public:
    // What the focused text area of an app holds.
    struct Content {
        QString text;
        // The selected text; none when the app reports no selection.
        std::optional<QString> selection;
        bool operator==(const Content&) const = default;
    };

    // The answer to one read.
    struct Read {
        // Whether other programs' texts can be read at all (an accessibility bus answers).
        bool available = true;
        // The focused text area of the app; none when its focus is not in one, or when the text
        // reports more than the limit's characters.
        std::optional<Content> content;
        // Whether the app shows itself to assistive tools at all. One that doesn't shares none
        // of its text: its toolkit has no accessibility, or it decided against it as it started.
        bool appIsAccessible = true;
    };

    using QObject::QObject;

    // Whether other programs' texts can be read at all, as last found.
    virtual bool isAvailable() const = 0;
    // Follows the focus and the focused text while true; sends no `changed` while false.
    virtual void setWatching(bool watching) = 0;
    // While true, apps that start meanwhile show themselves to assistive tools, so that their
    // text can be read once watching starts, even when it doesn't run now.
    virtual void setStandingBy(bool standingBy) { Q_UNUSED(standingBy); }
    // Reads the focused text area of the app with process id `pid` as it is now, and answers on
    // `context`'s thread; a text area reporting more than `limit` characters is not fetched.
    // Never answers once `context` is gone.
    virtual void read(qint32 pid, int limit, QObject* context, std::function<void(Read)> reply) = 0;

Q_SIGNALS:
    // The focus moved, or the focused text or its selection changed, or the availability did.
    void changed();
};
