#pragma once

#include "Pelorin/Core/Notice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Defaults;
class MailComposer;

// Feedback and crash-report mails to the maker's support address, written in the user's own mail
// app: no server of Pelorin's is involved. Static operations only, main thread only.
class Feedback {
public:
    Feedback() = delete;

    // The mail app to hand mails to; none set: `compose` only logs. Not owned.
    static void setComposer(MailComposer* composer);
    // Shows the user a notice, when no mail could be opened at all; none set: only logged.
    static void setTell(std::function<void(const Notice&)> tell);
    // What the user is told when no app opened the mail nor its address.
    static Notice noMailAppNotice();

    // Opens a mail to the support address with `body` and the version lines; when no mail can be
    // opened, opens a "mailto:" address instead and shows the attachments in the file manager so
    // they can be attached by hand; when no app opens that either, tells the user
    // `noMailAppNotice()`.
    static void compose(const QString& subject, const QString& body, const QList<QUrl>& attachments);
    // `body` followed by a blank line, an em dash line, and the app's and system's versions.
    static QString mailText(const QString& body);
    // The "mailto:" address of the support address with the subject and text.
    static QUrl mailtoURL(const QString& subject, const QString& text);
    // Where Pelorin leaves its crash reports: "Crash Reports" in its data folder.
    static QString crashReportFolder();
    // A crash report that Pelorin left when a fatal signal ended it.
    struct CrashReport {
        QString path;
        QDateTime modified; // invalid when it can't be read: the distant past
        bool operator==(const CrashReport&) const = default;
    };
    // The newest report in `folder`: names beginning "Pelorin-" with the extension "ips" exactly;
    // none when there is none or the folder can't be listed.
    static std::optional<CrashReport> newestCrashReport(const QString& folder);
    // Asks the user whether to send a report, shown with its `text`; true to send it.
    using CrashReportQuestion = std::function<bool(const QString& text)>;
    // Offers the newest report of `folder` once: only one modified after "lastCrashReportOffered"
    // (stored at once, before asking); a yes composes the mail with the report attached.
    static void offerCrashReport(Defaults& defaults, const QString& folder,
                                 const CrashReportQuestion& ask);
    // The stored name of the date of the last report offered.
    static inline const QString lastCrashReportOfferedKey =
        QStringLiteral("lastCrashReportOffered");
    // What is shown of a report at most, in bytes.
    static constexpr qint64 maxShownReport = 64 * 1024;

    // The address feedback goes to, set with the build.
    static QString supportAddress();
    // "Linux <kernel> (<distribution>)".
    static QString systemVersion();
};
