// The HTTP client against local servers: what is sent and read, the time-out, the bound on the
// answer's size, and that a keyed request follows redirects only within its own origin.

#include "Pelorin/Platform/Linux/QtNetworkHttpClient.h"
#include "Pelorin/Platform/SameOriginRedirectPolicy.h"

#include "Support/EndlessHttpServer.h"
#include "Support/ServiceStub.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <optional>

namespace {

// Sends `request` and waits for its answer (at most `wait` ms).
std::optional<HttpClient::Response> exchange(HttpClient& http, const HttpClient::Request& request,
                                             int wait = 10000)
{
    std::optional<HttpClient::Response> answer;
    int calls = 0;
    http.send(request, [&](const HttpClient::Response& response) {
        answer = response;
        ++calls;
    });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, wait))
        return std::nullopt;
    // Exactly once, however the exchange ended.
    QTest::qWait(50);
    if (calls != 1)
        return std::nullopt;
    return answer;
}

// The most memory the process held resident since it started or `restartResidentPeak`, in bytes.
qint64 residentPeak()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Starts the peak over from what the process holds now, and returns that; nothing where the
// system can't.
std::optional<qint64> restartResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        return std::nullopt;
    refs.close();
    const qint64 now = residentPeak();
    if (now == 0)
        return std::nullopt;
    return now;
}

HttpClient::Request get(const QUrl& url, bool keyed = false)
{
    HttpClient::Request request;
    request.url = url;
    request.keyed = keyed;
    if (keyed)
        request.headers.append(HttpClient::Header("Authorization", "Bearer secret-token"));
    return request;
}

} // namespace

class QtNetworkHttpClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsAndReads();
    void timesOut();
    void boundsTheAnswer();
    void stopsAnEndlessAnswerAtTheBound_data();
    void stopsAnEndlessAnswerAtTheBound();
    void keyedRedirectsStayOnTheOrigin();
    void keyedRedirectWithinTheOriginIsFollowed();
    void refusedConnectionIsATransportFailure();
};

void QtNetworkHttpClientTest::sendsAndReads()
{
    ServiceStub stub;
    QVERIFY(stub.listen());
    stub.route("POST", QStringLiteral("/graphql"),
               {200, R"({"data":1})", {{"X-Hits", "42"}}, false});
    QtNetworkHttpClient http;
    HttpClient::Request request = get(stub.origin().resolved(QUrl("/graphql")), true);
    request.method = "POST";
    request.body = R"({"query":"q"})";
    request.headers.append(HttpClient::Header("Content-Type", "application/json"));

    const std::optional<HttpClient::Response> answer = exchange(http, request);
    QVERIFY(answer);
    QCOMPARE(answer->failure, HttpClient::Response::Failure::none);
    QCOMPARE(answer->status, 200);
    QCOMPARE(answer->body, QByteArray(R"({"data":1})"));
    QCOMPARE(answer->header("x-hits"), QByteArray("42"));
    QCOMPARE(stub.requests.size(), 1);
    QCOMPARE(stub.requests[0].headers.value("authorization"), QByteArray("Bearer secret-token"));
    QCOMPARE(stub.requests[0].headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(stub.requests[0].body, QByteArray(R"({"query":"q"})"));
    QVERIFY(!stub.requests[0].headers.contains("cookie"));
}

void QtNetworkHttpClientTest::timesOut()
{
    ServiceStub stub;
    QVERIFY(stub.listen());
    stub.route("GET", QStringLiteral("/slow"), {200, {}, {}, true});
    QtNetworkHttpClient http;
    HttpClient::Request request = get(stub.origin().resolved(QUrl("/slow")));
    request.timeout = 0.3;

    QElapsedTimer timer;
    timer.start();
    const std::optional<HttpClient::Response> answer = exchange(http, request);
    QVERIFY(answer);
    QCOMPARE(answer->failure, HttpClient::Response::Failure::timedOut);
    QCOMPARE(answer->status, 0);
    QVERIFY(timer.elapsed() < 5000);

    // The program-wide cap shortens a longer time-out.
    QtNetworkHttpClient capped(0.3);
    request.timeout = 60;
    const std::optional<HttpClient::Response> cappedAnswer = exchange(capped, request);
    QVERIFY(cappedAnswer);
    QCOMPARE(cappedAnswer->failure, HttpClient::Response::Failure::timedOut);
}

void QtNetworkHttpClientTest::boundsTheAnswer()
{
    ServiceStub stub;
    QVERIFY(stub.listen());
    stub.route("GET", QStringLiteral("/big"), {200, QByteArray(5000, 'x'), {}, false});
    stub.route("GET", QStringLiteral("/fits"), {200, QByteArray(1000, 'x'), {}, false});
    QtNetworkHttpClient http;
    HttpClient::Request request = get(stub.origin().resolved(QUrl("/big")));
    request.maxAnswerSize = 1000;

    const std::optional<HttpClient::Response> big = exchange(http, request);
    QVERIFY(big);
    QCOMPARE(big->failure, HttpClient::Response::Failure::tooLarge);
    QVERIFY(big->body.isEmpty());

    request.url = stub.origin().resolved(QUrl("/fits"));
    const std::optional<HttpClient::Response> fits = exchange(http, request);
    QVERIFY(fits);
    QCOMPARE(fits->failure, HttpClient::Response::Failure::none);
    QCOMPARE(fits->body.size(), 1000);

    // An answer of the whole bound comes in many pieces and is given whole, in its order.
    QByteArray whole(HttpClient::defaultMaxAnswerSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < whole.size(); ++i)
        whole[i] = char('a' + (i / 1000) % 26);
    stub.route("GET", QStringLiteral("/whole"), {200, whole, {}, false});
    const std::optional<HttpClient::Response> answer =
        exchange(http, get(stub.origin().resolved(QUrl("/whole"))));
    QVERIFY(answer);
    QCOMPARE(answer->failure, HttpClient::Response::Failure::none);
    QVERIFY(answer->body == whole);
}

void QtNetworkHttpClientTest::stopsAnEndlessAnswerAtTheBound_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("framing");
    QTest::addColumn<bool>("redirected");
    const QList<QPair<const char*, EndlessHttpServer::Framing>> framings = {
        {"chunks", EndlessHttpServer::Framing::chunked},
        {"a declared length", EndlessHttpServer::Framing::declaredLength},
        {"until the connection closes", EndlessHttpServer::Framing::untilClose},
    };
    for (const char* method : {"GET", "POST"}) {
        for (const auto& [name, framing] : framings)
            QTest::addRow("%s, %s", method, name) << QByteArray(method) << int(framing) << false;
        // Qt follows the redirect itself, with a request of its own.
        QTest::addRow("%s, chunks after a redirect", method)
            << QByteArray(method) << int(EndlessHttpServer::Framing::chunked) << true;
    }
}

void QtNetworkHttpClientTest::stopsAnEndlessAnswerAtTheBound()
{
    QFETCH(QByteArray, method);
    QFETCH(int, framing);
    QFETCH(bool, redirected);
    EndlessHttpServer server{EndlessHttpServer::Framing(framing)};
    QVERIFY(server.port() != 0);
    QUrl url(QStringLiteral("http://127.0.0.1:%1/feed").arg(server.port()));
    ServiceStub redirect;
    if (redirected) {
        QVERIFY(redirect.listen());
        // 307 keeps the method and the body.
        redirect.route(method, QStringLiteral("/moved"),
                       {307, {}, {{"Location", url.toEncoded()}}, false});
        url = redirect.origin().resolved(QUrl("/moved"));
    }
    QtNetworkHttpClient http;
    HttpClient::Request request = get(url);
    request.method = method;
    if (method != "GET") {
        request.body = R"({"query":"q"})";
        request.headers.append(HttpClient::Header("Content-Type", "application/json"));
    }
    request.maxAnswerSize = 256 * 1024;
    const std::optional<qint64> before = restartResidentPeak();
    std::optional<HttpClient::Response> answer;
    http.send(request, [&](const HttpClient::Response& response) { answer = response; });
    // The main thread is busy most of the time once the answer flows, taking its events only now
    // and then: what Qt's network thread takes in meanwhile is held to a buffer, not to the whole
    // answer.
    QVERIFY(QTest::qWaitFor([&] { return server.written() > 0 || answer; }, 10000));
    for (int slice = 0; slice < 6 && !answer; ++slice) {
        QThread::msleep(50);
        QCoreApplication::processEvents();
    }
    QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    QCOMPARE(answer->failure, HttpClient::Response::Failure::tooLarge);
    QVERIFY(answer->body.isEmpty());
    // What the process held at most meanwhile: the bound, Qt's buffer, and the room of the
    // network thread and its allocator; a client that takes the answer in holds hundreds of MiB.
    if (before) {
        const qint64 grown = residentPeak() - *before;
        QVERIFY2(grown < 8 * 1024 * 1024, qPrintable(QString::number(grown)));
    }
    // What left the server: the bound, Qt's buffer and the two ends' socket buffers on the
    // loopback.
    QVERIFY2(server.written() < 24 * 1024 * 1024, qPrintable(QString::number(server.written())));
}

void QtNetworkHttpClientTest::keyedRedirectsStayOnTheOrigin()
{
    ServiceStub service;
    ServiceStub elsewhere;
    QVERIFY(service.listen());
    QVERIFY(elsewhere.listen());
    elsewhere.route("GET", QStringLiteral("/collect"), {200, "{}", {}, false});
    const QByteArray target = elsewhere.origin().resolved(QUrl("/collect")).toEncoded();
    service.route("GET", QStringLiteral("/moved"), {302, {}, {{"Location", target}}, false});
    QtNetworkHttpClient http;

    // Keyed: the redirect comes back as the answer; the other server hears nothing.
    const std::optional<HttpClient::Response> keyed =
        exchange(http, get(service.origin().resolved(QUrl("/moved")), true));
    QVERIFY(keyed);
    QCOMPARE(keyed->status, 302);
    QCOMPARE(elsewhere.requests.size(), 0);

    // Without a key a redirect to another server is followed as usual.
    const std::optional<HttpClient::Response> plain =
        exchange(http, get(service.origin().resolved(QUrl("/moved"))));
    QVERIFY(plain);
    QCOMPARE(plain->status, 200);
    QCOMPARE(elsewhere.requests.size(), 1);
    QVERIFY(!elsewhere.requests[0].headers.contains("authorization"));
}

void QtNetworkHttpClientTest::keyedRedirectWithinTheOriginIsFollowed()
{
    ServiceStub service;
    QVERIFY(service.listen());
    service.route("GET", QStringLiteral("/old"), {301, {}, {{"Location", "/new"}}, false});
    service.route("GET", QStringLiteral("/new"), {200, "moved here", {}, false});
    service.route("GET", QStringLiteral("/loop"), {302, {}, {{"Location", "/loop"}}, false});
    QtNetworkHttpClient http;

    const std::optional<HttpClient::Response> answer =
        exchange(http, get(service.origin().resolved(QUrl("/old")), true));
    QVERIFY(answer);
    QCOMPARE(answer->status, 200);
    QCOMPARE(answer->body, QByteArray("moved here"));
    QCOMPARE(service.requests.size(), 2);
    QCOMPARE(service.requests[1].headers.value("authorization"), QByteArray("Bearer secret-token"));

    // A loop ends after a bounded number of hops with the last redirect as the answer.
    const std::optional<HttpClient::Response> loop =
        exchange(http, get(service.origin().resolved(QUrl("/loop")), true));
    QVERIFY(loop);
    QCOMPARE(loop->status, 302);
    QCOMPARE(service.requests.size(), 2 + 1 + SameOriginRedirectPolicy::maxHops);
}

void QtNetworkHttpClientTest::refusedConnectionIsATransportFailure()
{
    quint16 port = 0;
    {
        ServiceStub gone;
        QVERIFY(gone.listen());
        port = gone.port();
    }
    QtNetworkHttpClient http;
    const std::optional<HttpClient::Response> answer =
        exchange(http, get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), true));
    QVERIFY(answer);
    QCOMPARE(answer->failure, HttpClient::Response::Failure::transport);
    QCOMPARE(answer->status, 0);
}

QTEST_GUILESS_MAIN(QtNetworkHttpClientTest)
#include "QtNetworkHttpClientTest.moc"
