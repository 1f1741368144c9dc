#pragma once

#include "Pelorin/Platform/Linux/GioUrlOpener.h"
#include "Pelorin/Platform/MailComposer.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QObject>
#include <QStringList>

// Composes mails through `xdg-email`, which picks the user's mail app, started with an argument
// list (never a shell). With no mail app installed, `xdg-email` tries every browser it knows
// before it gives up, which takes many seconds: then the mail is refused at once instead, so that
// the caller's fallback follows without a wait. Whether there is one is looked up on a worker,
// as it reads the desktop's entries. Addresses open through the desktop's default handler; files
// are shown through the file manager's org.freedesktop.FileManager1 service, else their folder
// opens.
class XdgEmail final : public QObject, public MailComposer {
    Q_OBJECT
public:
    // Whether a mail app is installed; called on the worker.
    using MailAppCheck = std::function<bool()>;

    // Looks up the mail app with `hasMailApp`.
    explicit XdgEmail(QObject* parent = nullptr);
    explicit XdgEmail(MailAppCheck hasMailApp, QObject* parent = nullptr);
    ~XdgEmail() override;

    // Whether an installed app opens "mailto:" addresses: the desktop's default for them, else
    // any app that says it can. Reads files: not on the main thread.
    static bool hasMailApp();

    void compose(const Mail& mail, std::function<void(bool composed)> done) override;
    void openAddress(const QUrl& mailto, std::function<void(bool opened)> done) override;
    void showFiles(const QList<QUrl>& files) override;

    // The arguments `xdg-email` gets for `mail`: the texts as UTF-8, the subject, the body, one
    // attachment per local file, then the recipients.
    static QStringList arguments(const Mail& mail);

private:
    void run(const QString& program, const Mail& mail, const std::function<void(bool)>& finish);

    MailAppCheck m_hasMailApp;
    GioUrlOpener m_opener;
    // Last, so that it is stopped before the rest goes.
    SerialQueue m_queue{QStringLiteral("app.pelorin.XdgEmail")};
};
