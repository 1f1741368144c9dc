#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class MailComposer;

// Feedback and crash-report mails to the maker's support address, written in the user's own mail
// app: no server of Pelorin's is involved. Static operations only, main thread only.
class Feedback {
public:
    Feedback() = delete;

    // The mail app to hand mails to; none set: `compose` only logs. Not owned.
    static void setComposer(MailComposer* composer);

    // Opens a mail to the support address with `body` and the version lines; when no mail can be
    // opened, opens a "mailto:" address instead and shows the attachments in the file manager so
    // they can be attached by hand.
    static void compose(const QString& subject, const QString& body, const QList<QUrl>& attachments);
    // `body` followed by a blank line, an em dash line, and the app's and system's versions.
    static QString mailText(const QString& body);
    // The "mailto:" address of the support address with the subject and text.
    static QUrl mailtoURL(const QString& subject, const QString& text);
    // Offers the newest crash report once. Nothing is offered on Linux: the system writes no
    // crash reports for Pelorin there.
    static void offerCrashReport();

    // The address feedback goes to, set with the build.
    static QString supportAddress();
    // "Linux <kernel> (<distribution>)".
    static QString systemVersion();
};
