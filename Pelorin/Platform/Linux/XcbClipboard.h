#pragma once

#include "Pelorin/Platform/Clipboard.h"

#include <QMetaObject>

#include <memory>

class SerialQueue;

// The X clipboard (the CLIPBOARD selection). Changes come from Qt's clipboard, which hears the
// X server's selection events (XFixes); the text is read on a worker queue over a connection of
// its own, so a program that holds the clipboard and answers slowly or never costs the main
// thread nothing: each read ends after `readTimeout` and takes at most `maximumBytes`. Our own
// texts go on the clipboard through Qt, which serves them to other programs.
class XcbClipboard final : public Clipboard {
    Q_OBJECT
public:
    // The longest wait for the program that holds the clipboard, over one whole read.
    static constexpr int readTimeout = 2000; // ms
    // A text larger than this is not read at all (it would be cut, and copying it back would
    // lose the rest).
    static constexpr qsizetype maximumBytes = 4 * 1024 * 1024;

    explicit XcbClipboard(QObject* parent = nullptr);
    ~XcbClipboard() override;

    void setWatching(bool watching) override;
    void read(MayRead mayRead, QObject* context,
              std::function<void(std::optional<QString>)> reply) override;
    void setText(const QString& text) override;

private:
    struct Worker;

    std::shared_ptr<Worker> m_worker;
    std::unique_ptr<SerialQueue> m_queue;
    QMetaObject::Connection m_watch;
    bool m_writing = false;
};
