#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Hands a mail to the user's mail app to read and send, and the fallbacks for when that can't be
// done: a "mailto:" address, and the files to attach by hand shown in the file manager. Main
// thread only.
class MailComposer {
public:
    struct Mail {
        QStringList recipients;
        QString subject;
        QString body;
        QList<QUrl> attachments; // file URLs
        bool operator==(const Mail&) const = default;
    };

    virtual ~MailComposer() = default;

    // Opens a new mail with everything filled in. `done` is called once, later, on the main
    // thread: false when no mail could be opened.
    virtual void compose(const Mail& mail, std::function<void(bool composed)> done) = 0;
    // Opens a "mailto:" address with the user's mail app. `done`, when given, is called once,
    // later, on the main thread: false when no app opened it.
    virtual void openAddress(const QUrl& mailto, std::function<void(bool opened)> done) = 0;
    // Shows the files selected in the file manager; failures are not reported.
    virtual void showFiles(const QList<QUrl>& files) = 0;
};
