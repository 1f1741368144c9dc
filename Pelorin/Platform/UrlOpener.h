#pragma once

#include <QUrl>

// Opens addresses with the user's default handler for them.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Starts opening `url`; failures are not reported.
    virtual void open(const QUrl& url) = 0;
};
