// Which origins a web client may be made with, and which redirects a keyed request follows.

#include "Pelorin/Platform/SameOriginRedirectPolicy.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QTest>

// Each test runs once per row of the _data function that shares its name, and the refused rows
// mark the edges of what is accepted.
class WebOriginTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void make_data();
    void make();
    void holds_data();
    void holds();
    void redirects_data();
    void redirects();
};

void WebOriginTest::make_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("accepted");

    // Rows without a port pass -1, the value QUrl::port() gives when a URL names none.
    QTest::newRow("https") << "https" << "api.github.com" << -1 << true;
    QTest::newRow("https with port") << "https" << "sentry.example" << 8443 << true;
    // Plain http is accepted in the three loopback rows, by address in either family or by name. A
    // private network address is refused just like a public host.
    QTest::newRow("http loopback") << "http" << "127.0.0.1" << 4001 << true;
    QTest::newRow("http ipv6 loopback") << "http" << "::1" << 4001 << true;
    QTest::newRow("http localhost") << "http" << "localhost" << 4001 << true;
    QTest::newRow("http elsewhere") << "http" << "api.github.com" << -1 << false;
    QTest::newRow("http private address") << "http" << "192.168.1.2" << -1 << false;
    QTest::newRow("ftp") << "ftp" << "example.com" << -1 << false;
    QTest::newRow("empty host") << "https" << "" << -1 << false;
    QTest::newRow("host with path") << "https" << "example.com/evil" << -1 << false;
    QTest::newRow("host with user") << "https" << "user@example.com" << -1 << false;
    // Ports end at 65535.
    QTest::newRow("port out of range") << "https" << "example.com" << 70000 << false;
}

void WebOriginTest::make()
{
    QFETCH(QString, scheme);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, accepted);
    QCOMPARE(WebOrigin::make(scheme, host, port).has_value(), accepted);
}

void WebOriginTest::holds_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("held");

    QTest::newRow("same") << "https://api.example.com/graphql" << true;
    // 443 is the default for https, so a URL that spells it out has the same origin as one that
    // leaves it away.
    QTest::newRow("default port written") << "https://api.example.com:443/x" << true;
    // Host names don't depend on letter case, and QUrl lowers the host when it parses a URL.
    QTest::newRow("letter case") << "https://API.example.com/x" << true;
    QTest::newRow("other port") << "https://api.example.com:8443/x" << false;
    QTest::newRow("other scheme") << "http://api.example.com/x" << false;
    // This host ends in ".api.example.com", so comparing only the end of the name would wrongly
    // accept it.
    QTest::newRow("sub host") << "https://evil.api.example.com/x" << false;
    QTest::newRow("other host") << "https://example.org/x" << false;
    // Scheme, host and port all match here; the user name alone makes the URL fail.
    QTest::newRow("user info") << "https://me@api.example.com/x" << false;
}

void WebOriginTest::holds()
{
    QFETCH(QString, url);
    QFETCH(bool, held);
    QCOMPARE(WebOrigin::https(QStringLiteral("api.example.com")).holds(QUrl(url)), held);
}

void WebOriginTest::redirects_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("hops");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QByteArray>("nextMethod");

    // An empty next URL marks a row whose redirect is not followed. The method column is not
    // compared in those rows.
    const QString none;
    QTest::newRow("same origin path") << 302 << QByteArray("GET") << 0 << QByteArray("/v2/x")
                                      << "https://api.example.com/v2/x" << QByteArray("GET");
    QTest::newRow("same origin absolute")
        << 301 << QByteArray("GET") << 0 << QByteArray("https://api.example.com/y")
        << "https://api.example.com/y" << QByteArray("GET");
    // A 307 repeats the request with its method, while the 303 in the next row turns the POST into
    // a GET.
    QTest::newRow("307 keeps POST") << 307 << QByteArray("POST") << 0 << QByteArray("/graphql2")
                                    << "https://api.example.com/graphql2" << QByteArray("POST");
    QTest::newRow("303 turns into GET") << 303 << QByteArray("POST") << 0 << QByteArray("/done")
                                        << "https://api.example.com/done" << QByteArray("GET");
    QTest::newRow("other host") << 302 << QByteArray("GET") << 0
                                << QByteArray("https://collector.example.org/") << none
                                << QByteArray();
    QTest::newRow("other scheme") << 302 << QByteArray("GET") << 0
                                  << QByteArray("http://api.example.com/x") << none << QByteArray();
    QTest::newRow("other port") << 308 << QByteArray("GET") << 0
                                << QByteArray("https://api.example.com:444/x") << none
                                << QByteArray();
    QTest::newRow("scheme-relative elsewhere") << 302 << QByteArray("GET") << 0
                                               << QByteArray("//evil.example/x") << none
                                               << QByteArray();
    // The location itself would be fine. The count has reached maxHops, and at that value no
    // further step is given.
    QTest::newRow("too many hops") << 302 << QByteArray("GET") << SameOriginRedirectPolicy::maxHops
                                   << QByteArray("/again") << none << QByteArray();
    // An empty reference resolves to the current URL, which has the same origin, so the origin
    // check alone would not refuse it.
    QTest::newRow("no location") << 302 << QByteArray("GET") << 0 << QByteArray() << none
                                 << QByteArray();
    QTest::newRow("not a redirect") << 200 << QByteArray("GET") << 0 << QByteArray("/x") << none
                                    << QByteArray();
    // 304 lies among the 3xx codes but tells the client to use its cached copy, so a test for the
    // range 300 to 399 would be too wide.
    QTest::newRow("304 is no redirect") << 304 << QByteArray("GET") << 0 << QByteArray("/x")
                                        << none << QByteArray();
}

void WebOriginTest::redirects()
{
    QFETCH(int, status);
    QFETCH(QByteArray, method);
    QFETCH(int, hops);
    QFETCH(QByteArray, location);
    QFETCH(QString, next);
    QFETCH(QByteArray, nextMethod);

    const QUrl first(QStringLiteral("https://api.example.com/v1/x"));
    const std::optional<SameOriginRedirectPolicy::Step> step =
        SameOriginRedirectPolicy::next(first, first, method, hops, status, location);
    // A step must exist exactly when the row names a next URL; only then are its URL and method
    // there to compare.
    QCOMPARE(step.has_value(), !next.isEmpty());
    if (step) {
        QCOMPARE(step->url, QUrl(next));
        QCOMPARE(step->method, nextMethod);
    }
}

QTEST_GUILESS_MAIN(WebOriginTest)
#include "WebOriginTest.moc"
