#include "Pelorin/Core/Feedback.h"

#include "Pelorin/Core/Updater.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/MailComposer.h"

#include <QSysInfo>

PELORIN_LOGGING_CATEGORY(lcFeedback, "Feedback")

#ifndef PELORIN_SUPPORT_ADDRESS
#define PELORIN_SUPPORT_ADDRESS "support@pelorin.app"
#endif

namespace {

MailComposer* g_composer = nullptr;

} // namespace

void Feedback::setComposer(MailComposer* composer)
{
    g_composer = composer;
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
    return body + QLatin1String("\n\n") + QChar(0x2014) + QLatin1Char('\n') + QLatin1String("Pelorin ")
        + Updater::version() + QLatin1String(" ") + QChar(0x00B7) + QLatin1Char(' ') + systemVersion();
}

QUrl Feedback::mailtoURL(const QString& subject, const QString& text)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(supportAddress());
    // Fully encoded, so that "&", "=", "+" and "#" in the texts stay text.
    url.setQuery(QLatin1String("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject))
                 + QLatin1String("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(text)));
    return url;
}

void Feedback::compose(const QString& subject, const QString& body, const QList<QUrl>& attachments)
{
    MailComposer* composer = g_composer;
    if (!composer) {
        qCWarning(lcFeedback) << "No mail app to compose with";
        return;
    }
    const QString text = mailText(body);
    MailComposer::Mail mail{{supportAddress()}, subject, text, attachments};
    composer->compose(mail, [composer, subject, text, attachments](bool composed) {
        if (composed || g_composer != composer)
            return;
        // The mail app couldn't take the mail directly: the address alone, and the files to
        // attach by hand.
        const QUrl address = mailtoURL(subject, text);
        if (address.isValid())
            composer->openAddress(address);
        if (!attachments.isEmpty())
            composer->showFiles(attachments);
    });
}

void Feedback::offerCrashReport()
{
}
