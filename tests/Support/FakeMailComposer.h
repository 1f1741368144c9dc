#pragma once

#include "Pelorin/Platform/MailComposer.h"

#include <QList>

// Records what it is asked to do. A composed mail is answered at once with `composes`.
class FakeMailComposer final : public MailComposer {
public:
    void compose(const Mail& mail, std::function<void(bool)> done) override
    {
        composed.append(mail);
        if (done)
            done(composes);
    }
    void openAddress(const QUrl& mailto, std::function<void(bool)> done) override
    {
        opened.append(mailto);
        if (done)
            done(opensAddress);
    }
    void showFiles(const QList<QUrl>& files) override { shown.append(files); }

    // What `compose` answers.
    bool composes = true;
    // What `openAddress` answers.
    bool opensAddress = true;
    QList<Mail> composed;
    QList<QUrl> opened;
    QList<QList<QUrl>> shown;
};
