#include "Pelorin/Core/BridgeMessage.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<BridgeMessage>)

namespace {

BridgeMessage hello(const QList<qint32>& pids)
{
    BridgeMessage message;
    message.type = BridgeMessage::Type::hello;
    message.pids = pids;
    return message;
}

BridgeMessage tab(qint64 tabID, std::optional<QUrl> url = {}, const QString& title = {})
{
    BridgeMessage message;
    message.type = BridgeMessage::Type::tab;
    message.tabID = tabID;
    message.url = std::move(url);
    message.title = title;
    return message;
}

BridgeMessage unreadable(qint64 tabID)
{
    BridgeMessage message = tab(tabID);
    message.urlUnreadable = true;
    return message;
}

BridgeMessage ask(qint64 tabID)
{
    BridgeMessage message;
    message.type = BridgeMessage::Type::ask;
    message.tabID = tabID;
    return message;
}

} // namespace

class BridgeMessageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
};

void BridgeMessageTest::parse_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<std::optional<BridgeMessage>>("expected");
    const std::optional<BridgeMessage> ignored;
    const QUrl page(QStringLiteral("https://example.com/a?b=1"));

    QTest::newRow("hello") << QByteArray(R"({"type":"hello","pids":[12,7]})")
                           << std::optional(hello({12, 7}));
    QTest::newRow("hello without pids")
        << QByteArray(R"({"type":"hello"})") << std::optional(hello({}));
    QTest::newRow("pids not a list")
        << QByteArray(R"({"type":"hello","pids":"12"})") << std::optional(hello({}));
    QTest::newRow("one pid text spoils all")
        << QByteArray(R"({"type":"hello","pids":[12,"7"]})") << std::optional(hello({}));
    QTest::newRow("one pid fraction spoils all")
        << QByteArray(R"({"type":"hello","pids":[12,7.5]})") << std::optional(hello({}));
    QTest::newRow("pid beyond 32 bits")
        << QByteArray(R"({"type":"hello","pids":[2147483648]})") << std::optional(hello({}));
    QTest::newRow("pid at 32-bit edges")
        << QByteArray(R"({"type":"hello","pids":[2147483647,-2147483648]})")
        << std::optional(hello({2147483647, -2147483647 - 1}));

    QTest::newRow("tab") << QByteArray(
        R"({"type":"tab","tabId":5,"url":"https://example.com/a?b=1","title":"Hi"})")
                         << std::optional(tab(5, page, QStringLiteral("Hi")));
    QTest::newRow("tab without title")
        << QByteArray(R"({"type":"tab","tabId":5})") << std::optional(tab(5));
    QTest::newRow("title a number")
        << QByteArray(R"({"type":"tab","tabId":5,"title":3})") << std::optional(tab(5));
    QTest::newRow("url a number") << QByteArray(R"({"type":"tab","tabId":5,"url":3})")
                                  << std::optional(tab(5));
    QTest::newRow("url empty") << QByteArray(R"({"type":"tab","tabId":5,"url":""})")
                               << std::optional(tab(5));
    QTest::newRow("url not an address")
        << QByteArray(R"({"type":"tab","tabId":5,"url":"a b"})") << std::optional(unreadable(5));
    QTest::newRow("url with a bar in its host")
        << QByteArray(R"({"type":"tab","tabId":5,"url":"https://a.example|b/"})")
        << std::optional(unreadable(5));
    QTest::newRow("url read as a browser reads it")
        << QByteArray(R"({"type":"tab","tabId":5,"url":" https:\\\\example.com\\a?b=1\t"})")
        << std::optional(tab(5, page));
    QTest::newRow("tabId written 3.0")
        << QByteArray(R"({"type":"tab","tabId":3.0})") << std::optional(tab(3));
    QTest::newRow("tabId 3.5") << QByteArray(R"({"type":"tab","tabId":3.5})") << ignored;
    QTest::newRow("tabId text") << QByteArray(R"({"type":"tab","tabId":"3"})") << ignored;
    QTest::newRow("tab without tabId")
        << QByteArray(R"({"type":"tab","url":"https://a.b/"})") << ignored;

    QTest::newRow("ask") << QByteArray(R"({"type":"ask","tabId":9})") << std::optional(ask(9));
    QTest::newRow("ask without tabId") << QByteArray(R"({"type":"ask"})") << ignored;
    QTest::newRow("carriage return at the end")
        << QByteArray("{\"type\":\"ask\",\"tabId\":9}\r") << std::optional(ask(9));

    QTest::newRow("not JSON") << QByteArray("{\"type\":") << ignored;
    QTest::newRow("empty line") << QByteArray() << ignored;
    QTest::newRow("an array") << QByteArray(R"([{"type":"ask","tabId":9}])") << ignored;
    QTest::newRow("empty object") << QByteArray("{}") << ignored;
    QTest::newRow("type a number") << QByteArray(R"({"type":1,"tabId":9})") << ignored;
    QTest::newRow("type in capitals") << QByteArray(R"({"type":"Tab","tabId":9})") << ignored;
    QTest::newRow("an outgoing type") << QByteArray(R"({"type":"veil","tabId":9})") << ignored;
    QTest::newRow("trailing garbage") << QByteArray(R"({"type":"ask","tabId":9}x)") << ignored;
}

void BridgeMessageTest::parse()
{
    QFETCH(QByteArray, line);
    QFETCH(std::optional<BridgeMessage>, expected);
    QCOMPARE(BridgeMessage::parse(line), expected);
}

QTEST_GUILESS_MAIN(BridgeMessageTest)
#include "BridgeMessageTest.moc"
