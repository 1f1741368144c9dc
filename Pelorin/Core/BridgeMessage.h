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
    // tab: the page's address, read as a browser reads what it is given; nothing when missing,
    // not text, or an address that still can't be read.
    std::optional<QUrl> url;
    // tab: "url" was text that can't be read as an address. Such a page is of no known site.
    bool urlUnreadable = false;
    // tab: empty when missing or not text.
    QString title;

    bool operator==(const BridgeMessage&) const = default;

    // The message on `line` (without its newline); nothing for a line to ignore: not a JSON
    // object, an empty one, no text "type", another "type", or a "tab" or "ask" without a
    // whole-number "tabId".
    static std::optional<BridgeMessage> parse(const QByteArray& line);
    // `text` read as a browser's address bar would: surrounding blanks and controls dropped, tabs
    // and line breaks removed, and for http and https any run of slashes or backslashes after the
    // scheme taken as "//" and a backslash before the query as a slash; then parsed tolerantly.
    // Nothing when it still isn't a valid address.
    static std::optional<QUrl> readAddress(const QString& text);
};
