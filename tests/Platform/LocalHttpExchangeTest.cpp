#include "Pelorin/Platform/Linux/LocalHttpExchange.h"

#include "Support/EndlessHttpServer.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

class LocalHttpExchangeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesWhatCame_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QByteArray>("body");
        const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        QTest::newRow("chunks") << chunked + "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"
                                << false << true << QByteArray("abcde");
        QTest::newRow("chunk not all there")
            << chunked + "10\r\nabc" << false << false << QByteArray();
        QTest::newRow("chunk claiming the largest size") << chunked + "7fffffffffffffff\r\nabc\r\n"
                                                         << false << false << QByteArray();
        QTest::newRow("chunk size past 64 bits") << chunked + "1ffffffffffffffff\r\nabc\r\n"
                                                 << true << false << QByteArray();
        QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokay")
                                << false << true << QByteArray("ok");
        QTest::newRow("until closed")
            << QByteArray("HTTP/1.1 200 OK\r\n\r\nall") << true << true << QByteArray("all");
    }

    void parsesWhatCame()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, closed);
        QFETCH(bool, whole);
        QFETCH(QByteArray, body);
        int status = 0;
        QByteArray read;
        QCOMPARE(LocalHttpExchange::parse(reply, closed, status, read), whole);
        if (whole) {
            QCOMPARE(status, 200);
            QCOMPARE(read, body);
        }
    }

    // A reply that never ends is cut at the bound, however it is framed, and little more of it
    // is taken in than the bound.
    void stopsAnEndlessReplyAtTheBound_data()
    {
        QTest::addColumn<int>("framing");
        QTest::newRow("chunks") << int(EndlessHttpServer::Framing::chunked);
        QTest::newRow("a declared length") << int(EndlessHttpServer::Framing::declaredLength);
        QTest::newRow("until the connection closes") << int(EndlessHttpServer::Framing::untilClose);
    }

    void stopsAnEndlessReplyAtTheBound()
    {
        QFETCH(int, framing);
        EndlessHttpServer server{EndlessHttpServer::Framing(framing)};
        QVERIFY(server.port() != 0);
        LocalHttpExchange::Server where;
        where.addresses = {QHostAddress(QHostAddress::LocalHost)};
        where.port = server.port();
        LocalHttpExchange exchange(where, QStringLiteral("/v1/models"), QByteArray(), 256 * 1024);
        QSignalSpy finished(&exchange, &LocalHttpExchange::finished);
        QVERIFY(
            QTest::qWaitFor([&] { return server.written() > 0 || !finished.isEmpty(); }, 10000));
        QThread::msleep(300);
        QVERIFY(finished.wait(10000) || !finished.isEmpty());
        QVERIFY(exchange.tooLarge());
        QCOMPARE(exchange.status(), 0);
        QVERIFY(exchange.body().isEmpty());
        QVERIFY2(server.written() < 24 * 1024 * 1024,
                 qPrintable(QString::number(server.written())));
    }
};

QTEST_GUILESS_MAIN(LocalHttpExchangeTest)
#include "LocalHttpExchangeTest.moc"
