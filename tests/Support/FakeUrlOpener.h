#pragma once

#include "Pelorin/Platform/UrlOpener.h"

#include <QList>

// Records the addresses it is asked to open, and answers with `opens`.
class FakeUrlOpener final : public UrlOpener {
public:
    using UrlOpener::open;
    void open(const QUrl& url, std::function<void(bool)> done) override
    {
        opened.append(url);
        if (done)
            done(opens);
    }

    bool opens = true;
    QList<QUrl> opened;
};
