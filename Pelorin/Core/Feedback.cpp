/*
 * Builds mails to the support address and steps down through the ways to get them out: the
 * composer, then a "mailto:" address with the files shown beside it, then a notice. Crash reports
 * take the same path once the user agrees, and a stored date keeps an offered one from coming up
 * again. The composer and the notice callback are shared by the whole process, and late callbacks
 * check that the composer is still the current one before they go on.
 */
#include "Pelorin/Core/Feedback.h"

#include "Pelorin/Core/Updater.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/MailComposer.h"

#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

PELORIN_LOGGING_CATEGORY(lcFeedback, "Feedback")

#ifndef PELORIN_SUPPORT_ADDRESS
#define PELORIN_SUPPORT_ADDRESS "support@pelorin.app"
#endif

namespace {

MailComposer* g_composer = nullptr;
std::function<void(const Notice&)> g_tell;

} // namespace

void Feedback::setComposer(MailComposer* composer)
{
    g_composer = composer;
}

void Feedback::setTell(std::function<void(const Notice&)> tell)
{
    g_tell = std::move(tell);
}

Notice Feedback::noMailAppNotice()
{
    return Notice{
        QStringLiteral("No mail app is set up."),
        QStringLiteral("Write to %1 from the mail program or web mail you use.").arg(supportAddress()),
        QStringLiteral("Copy Address"),
        supportAddress(),
    };
}

QString Feedback::supportAddress()
{
    return QStringLiteral(PELORIN_SUPPORT_ADDRESS);
}

QString Feedback::systemVersion()
{
    QString text = QLatin1String("Linux ") + QSysInfo::kernelVersion();
    // The distribution's name, where os-release gives one.
    if (QSysInfo::productType() != QLatin1String("unknown"))
        text += QLatin1String(" (") + QSysInfo::prettyProductName() + QLatin1Char(')');
    return text;
}

QString Feedback::mailText(const QString& body)
{
    // The two code points are an em dash and a middle dot. A body "Hi" gives "Hi", a blank line,
    // the dash on its own line, then "Pelorin", its version, the dot and the system.
    return body + QLatin1String("\n\n") + QChar(0x2014) + QLatin1Char('\n') + QLatin1String("Pelorin ")
        + Updater::version() + QLatin1String(" ") + QChar(0x00B7) + QLatin1Char(' ') + systemVersion();
}

QUrl Feedback::mailtoURL(const QString& subject, const QString& text)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // In a "mailto:" address the recipient is the path; subject and body follow as query fields.
    url.setPath(supportAddress());
    // Fully encoded, so that "&", "=", "+" and "#" in the texts stay text.
    url.setQuery(QLatin1String("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject))
                 + QLatin1String("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(text)));
    return url;
}

void Feedback::compose(const QString& subject, const QString& body, const QList<QUrl>& attachments)
{
    MailComposer* composer = g_composer;
    // The composer also opens addresses and shows files, so without one the notice is all that is
    // left.
    if (!composer) {
        qCWarning(lcFeedback) << "No mail app to compose with";
        if (g_tell)
            g_tell(noMailAppNotice());
        return;
    }
    const QString text = mailText(body);
    MailComposer::Mail mail{{supportAddress()}, subject, text, attachments};
    // The answer may come after the composer was replaced or cleared. Comparing the pointers
    // doesn't touch the old object, so this must come before any use of it.
    composer->compose(mail, [composer, subject, text, attachments](bool composed) {
        if (composed || g_composer != composer)
            return;
        // The mail app couldn't take the mail directly: the address alone, and the files to
        // attach by hand.
        const QUrl address = mailtoURL(subject, text);
        composer->openAddress(address, [composer](bool opened) {
            if (!opened && g_composer == composer && g_tell)
                g_tell(noMailAppNotice());
        });
        // A "mailto:" address built here carries no files, so they are shown at once, without
        // waiting to learn whether the address opened.
        if (!attachments.isEmpty())
            composer->showFiles(attachments);
    });
}

QString Feedback::crashReportFolder()
{
    return ApplicationSupport::filePath(QStringLiteral("Crash Reports"));
}

std::optional<Feedback::CrashReport> Feedback::newestCrashReport(const QString& folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    std::optional<CrashReport> newest;
    // Left unsorted because the loop finds the newest itself, with its own rule for dates that
    // can't be read.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (!entry.fileName().startsWith(QLatin1String("Pelorin-"))
            || entry.suffix() != QLatin1String("ips"))
            continue;
        const QDateTime modified = entry.lastModified();
        // A valid date beats an invalid one, and an invalid one beats nothing. On equal dates the
        // report met first stays.
        const auto later = [](const QDateTime& a, const QDateTime& b) {
            return a.isValid() && (!b.isValid() || a > b);
        };
        if (!newest || later(modified, newest->modified))
            newest = CrashReport{entry.filePath(), modified};
    }
    return newest;
}

void Feedback::offerCrashReport(Defaults& defaults, const QString& folder,
                                const CrashReportQuestion& ask)
{
    const std::optional<CrashReport> report = newestCrashReport(folder);
    // A report whose date can't be read is never offered: nothing is later than the last offer.
    if (!report || !report->modified.isValid())
        return;
    // A missing or unreadable stored date gives an invalid one, which holds no report back.
    const QDateTime last = QDateTime::fromString(
        defaults.stringValue(lastCrashReportOfferedKey).value_or(QString()), Qt::ISODateWithMs);
    // Equal dates mean the report already offered. This works because the stored text keeps
    // milliseconds: cut to whole seconds, a report from 12:00:00.500 would look newer than its own
    // record and be offered again.
    if (last.isValid() && report->modified <= last)
        return;
    // Offered once, whatever the answer.
    defaults.setString(lastCrashReportOfferedKey,
                       report->modified.toUTC().toString(Qt::ISODateWithMs));
    // A report that can't be opened is still asked about, with empty text. The size limit applies
    // just to what is shown; the mail attaches the file itself.
    QFile file(report->path);
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.read(maxShownReport));
    if (!ask || !ask(text))
        return;
    compose(QStringLiteral("Pelorin crash report"),
            QStringLiteral("What were you doing when it happened? (optional)\n"),
            {QUrl::fromLocalFile(report->path)});
}
