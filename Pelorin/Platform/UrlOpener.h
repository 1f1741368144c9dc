#pragma once

#include <QUrl>

#include <functional>

// Opens addresses with the user's default handler for them.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Starts opening `url`; failures are only logged.
    void open(const QUrl& url) { open(url, {}); }
    // Starts opening `url`; `done`, when given, is called once, later, on the main thread: false
    // when no app opened it.
    virtual void open(const QUrl& url, std::function<void(bool opened)> done) = 0;
};
