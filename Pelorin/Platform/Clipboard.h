#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The desktop's clipboard of copied texts: it tells when another program copies something, reads
// the current text off the main thread within a bound, and takes a text of ours.
class Clipboard : public QObject {
    Q_OBJECT
public:
    // What a copy offers, looked at before its text is read.
    struct Offer {
        // Every type the copy offers (MIME types and X target names).
        QStringList types;
        // The value of the password managers' hint type ("x-kde-passwordManagerHint") when the
        // copy offers it; "secret" marks a password.
        QByteArray passwordManagerHint;
    };
    // Decides from the offer whether the text may be read at all; runs off the main thread.
    using MayRead = std::function<bool(const Offer&)>;

    using QObject::QObject;

    // Listens for copies while true; sends no `changed` while false.
    virtual void setWatching(bool watching) = 0;
    // Reads the clipboard's text as it is now and answers on `context`'s thread: nothing when it
    // holds no text, when `mayRead` refused the offer, or when the program that holds it didn't
    // answer in time; never once `context` is gone.
    virtual void read(MayRead mayRead, QObject* context,
                      std::function<void(std::optional<QString>)> reply) = 0;
    // Puts `text` on the clipboard as its plain text. Sends no `changed`.
    virtual void setText(const QString& text) = 0;

Q_SIGNALS:
    // Another program put something on the clipboard, or the one that held it went away.
    void changed();
};
