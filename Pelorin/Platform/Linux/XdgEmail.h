#pragma once

#include "Pelorin/Platform/Linux/GioUrlOpener.h"
#include "Pelorin/Platform/MailComposer.h"

#include <QObject>
#include <QStringList>

// Composes mails through `xdg-email`, which picks the user's mail app, started with an argument
// list (never a shell). Addresses open through the desktop's default handler; files are shown
// through the file manager's org.freedesktop.FileManager1 service, else their folder opens.
class XdgEmail final : public QObject, public MailComposer {
    Q_OBJECT
public:
    explicit XdgEmail(QObject* parent = nullptr);
    ~XdgEmail() override;

    void compose(const Mail& mail, std::function<void(bool composed)> done) override;
    void openAddress(const QUrl& mailto) override;
    void showFiles(const QList<QUrl>& files) override;

    // The arguments `xdg-email` gets for `mail`: the texts as UTF-8, the subject, the body, one
    // attachment per local file, then the recipients.
    static QStringList arguments(const Mail& mail);

private:
    GioUrlOpener m_opener;
};
