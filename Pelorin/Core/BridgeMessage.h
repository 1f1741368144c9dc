#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One message that a browser's host sends on the bridge socket: a JSON object on one line
// whose "type" is "hello", "tab" or "ask".
struct BridgeMessage {
    enum class Type { hello, tab, ask };

    Type type = Type::hello;
    // hello: the process ids the host names, nearest first; empty when missing or malformed.
    QList<qint32> pids;
    // tab, ask: the browser's id of the tab.
    qint64 tabID = 0;
    // tab: the page's address; nothing when missing, not text or not an address.
    std::optional<QUrl> url;
    // tab: empty when missing or not text.
    QString title;

    bool operator==(const BridgeMessage&) const = default;

    // The message on `line` (without its newline); nothing for a line to ignore: not a JSON
    // object, an empty one, no text "type", another "type", or a "tab" or "ask" without a
    // whole-number "tabId".
    static std::optional<BridgeMessage> parse(const QByteArray& line);
};
