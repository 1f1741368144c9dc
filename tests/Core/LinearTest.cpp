// The Linear client: the query it posts, how the answer and the service's own errors read, the
// due dates and the fixed order of the list.

#include "Pelorin/Core/Widgets/Linear.h"

#include "Support/FakeHttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Writes one issue as JSON text. priority and extra are pasted in raw, so priority can be "2.7"
// and extra has to bring its own leading comma, as in ,"dueDate":null.
QByteArray node(const char* id, const char* stateType, const QByteArray& priority,
                const QByteArray& extra = {})
{
    return QByteArray(R"({"identifier":")") + id + R"(","title":"T )" + id
           + R"(","url":"https://linear.app/i/)" + id + R"(","priority":)" + priority
           + R"(,"state":{"name":"S","type":")" + stateType + "\"}" + extra + "}";
}

// Wraps the issues in the nesting that the query's answer has. An empty list gives "nodes":[],
// which is a valid answer.
QByteArray answer(const QList<QByteArray>& nodes)
{
    return R"({"data":{"viewer":{"assignedIssues":{"nodes":[)" + nodes.join(',') + "]}}}}";
}

// A failed outcome gives an empty list just as an answer without issues does, so callers check the
// outcome first where the difference matters.
QStringList identifiers(const FeedOutcome<QList<Linear::Issue>>& outcome)
{
    QStringList ids;
    if (outcome.value)
        for (const Linear::Issue& issue : *outcome.value)
            ids.append(issue.identifier);
    return ids;
}

} // namespace

// Nearly all cases hand a written body straight to Linear::parse, without a client or network. The
// last test alone goes through fetch, to check the request and that its answer reaches the
// callback.
class LinearTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void order_data();
    void order();
    void priorityIsTheWholePart();
    void dueDates_data();
    void dueDates();
    void dueDateWithoutMidnight();
    void serviceErrors_data();
    void serviceErrors();
    void fetchPostsTheQueryWithTheKeyAsStored();
};

void LinearTest::order_data()
{
    QTest::addColumn<QList<QByteArray>>("nodes");
    QTest::addColumn<QStringList>("expected");

    // B leads although its priority is 4, because it is started. The others follow by number, C
    // with 1 and D with 2, and A comes last because 0 means that no priority is set.
    QTest::newRow("started first, then by priority, no priority last")
        << QList<QByteArray>{node("A", "backlog", "0"), node("B", "started", "4"),
                             node("C", "triage", "1"), node("D", "backlog", "2")}
        << QStringList{"B", "C", "D", "A"};
    // Started issues follow the same rule among themselves: 4 goes before 0, although 0 is the
    // smaller number.
    QTest::newRow("started with 0 and 4") << QList<QByteArray>{node("A", "started", "0"),
                                                               node("B", "started", "4")}
                                          << QStringList{"B", "A"};
    // Equal issues must not swap places, so the sort has to be a stable one.
    QTest::newRow("ties keep the answer's order")
        << QList<QByteArray>{node("A", "todo", "2"), node("B", "todo", "2"), node("C", "todo", "2")}
        << QStringList{"A", "B", "C"};
    // The state type is matched with its exact case. If "Started" counted as well, A would lead
    // with its priority of 1.
    QTest::newRow("Started is not started") << QList<QByteArray>{node("A", "Started", "1"),
                                                                 node("B", "started", "3")}
                                            << QStringList{"B", "A"};
    QTest::newRow("empty") << QList<QByteArray>{} << QStringList{};
}

void LinearTest::order()
{
    QFETCH(QList<QByteArray>, nodes);
    QFETCH(QStringList, expected);
    const FeedOutcome<QList<Linear::Issue>> outcome = Linear::parse(answer(nodes));
    QVERIFY(outcome.ok());
    QCOMPARE(identifiers(outcome), expected);
}

// Fractions are cut off, not rounded: 2.7 becomes 2, and 0.4 becomes 0, which sorts as no
// priority. A therefore stays ahead of B, and the indexes below rely on that order.
void LinearTest::priorityIsTheWholePart()
{
    const FeedOutcome<QList<Linear::Issue>> outcome =
        Linear::parse(answer({node("A", "todo", "2.7"), node("B", "todo", "0.4")}));
    QVERIFY(outcome.ok());
    QCOMPARE(outcome.value->at(0).priority, 2);
    QCOMPARE(outcome.value->at(1).priority, 0);
    QCOMPARE(outcome.value->at(0).url, QUrl(QStringLiteral("https://linear.app/i/A")));
}

// due is raw JSON, so the quotes belong to the value and null can be given too. An invalid
// QDateTime as the expected value stands for no due date.
void LinearTest::dueDates_data()
{
    QTest::addColumn<QByteArray>("due");
    QTest::addColumn<QDateTime>("expected");
    // Must be the zone that dueDates() passes to parse, as the expected midnight is built in it.
    const QTimeZone zone("Europe/Berlin");
    QTest::newRow("a date") << QByteArray(R"("2026-03-05")")
                            << QDateTime(QDate(2026, 3, 5), QTime(0, 0), zone);
    QTest::newRow("empty") << QByteArray(R"("")") << QDateTime();
    // A text with a time is not cut down to its day; it counts as no due date, like the other
    // unusable texts here.
    QTest::newRow("with time") << QByteArray(R"("2026-03-05T10:00:00Z")") << QDateTime();
    QTest::newRow("not a day") << QByteArray(R"("2026-02-30")") << QDateTime();
    QTest::newRow("null") << QByteArray("null") << QDateTime();
}

// An unusable due date costs the issue its date and nothing more: the outcome must still be ok and
// the issue present.
void LinearTest::dueDates()
{
    QFETCH(QByteArray, due);
    QFETCH(QDateTime, expected);
    const FeedOutcome<QList<Linear::Issue>> outcome = Linear::parse(
        answer({node("A", "todo", "1", ",\"dueDate\":" + due)}), QTimeZone("Europe/Berlin"));
    QVERIFY(outcome.ok());
    QCOMPARE(outcome.value->first().due.value_or(QDateTime()), expected);
}

// Where daylight saving time skips midnight, the due day begins at the first hour it has.
void LinearTest::dueDateWithoutMidnight()
{
    // On 6 September 2026 the clocks in Santiago go from 24:00 of the day before straight to
    // 01:00, so a plain QTime(0, 0) names a time that day doesn't have.
    const QTimeZone santiago("America/Santiago");
    const FeedOutcome<QList<Linear::Issue>> outcome =
        Linear::parse(answer({node("A", "todo", "1", R"(,"dueDate":"2026-09-06")")}), santiago);
    QVERIFY(outcome.ok());
    const QDateTime due = outcome.value->first().due.value_or(QDateTime());
    QVERIFY(due.isValid());
    QCOMPARE(due.toTimeZone(santiago).date(), QDate(2026, 9, 6));
    // The first hour is 01:00 at UTC-3, which is 04:00 UTC.
    QCOMPARE(due.toUTC(), QDateTime(QDate(2026, 9, 6), QTime(4, 0), Qt::UTC));
}

// Three results are told apart: a value, an error the service reported or that stands for absent
// data, and an answer that can't be decoded. The message is expected to be empty for the first and
// the last.
void LinearTest::serviceErrors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    using Kind = FeedOutcome<QList<Linear::Issue>>::Kind;
    // The first error's message is shown and the second one is ignored.
    QTest::newRow("null data, two errors")
        << QByteArray(R"({"data":null,"errors":[{"message":"Authentication required"},{"message":"x"}]})")
        << int(Kind::feedError) << "Authentication required";
    QTest::newRow("null data, empty errors") << QByteArray(R"({"data":null,"errors":[]})")
                                             << int(Kind::feedError) << "Linear sent no data";
    QTest::newRow("nothing") << QByteArray("{}") << int(Kind::feedError) << "Linear sent no data";
    // Data wins over errors that come with it: the answer is a success and "partial" is not
    // reported.
    QTest::newRow("data and errors") << QByteArray(R"({"data":{"viewer":{"assignedIssues":{"nodes":[]}}},"errors":[{"message":"partial"}]})")
                                     << int(Kind::value) << QString();
    // An error entry without its message makes the answer undecodable; it does not fall back to
    // "Linear sent no data" as an empty error list does.
    QTest::newRow("error without message") << QByteArray(R"({"data":null,"errors":[{}]})")
                                           << int(Kind::decoding) << QString();
    // Written out in full because node() always puts in a valid address and a state. One bad issue
    // spoils the whole answer rather than being skipped.
    QTest::newRow("url not an address") << answer({QByteArray(R"({"identifier":"A","title":"T","url":"not an address","priority":1,"state":{"name":"S","type":"t"}})")})
                                        << int(Kind::decoding) << QString();
    QTest::newRow("missing state") << answer({QByteArray(R"({"identifier":"A","title":"T","url":"https://l.app/a","priority":1})")})
                                   << int(Kind::decoding) << QString();
}

void LinearTest::serviceErrors()
{
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, message);
    const FeedOutcome<QList<Linear::Issue>> outcome = Linear::parse(body);
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(outcome.error.message, message);
}

void LinearTest::fetchPostsTheQueryWithTheKeyAsStored()
{
    // Pins the length of the query, so an accidental edit to its text fails here. After an
    // intended change this number has to be changed as well.
    QCOMPARE(Linear::query().size(), 205);
    FakeHttpClient http;
    const Linear client(http, Linear::defaultOrigin());
    QObject context;
    std::optional<FeedOutcome<QList<Linear::Issue>>> outcome;
    client.fetch(QStringLiteral("lin_api_key"), &context,
                 [&](const FeedOutcome<QList<Linear::Issue>>& result) { outcome = result; });
    // A reference into the list of waiting requests, so the checks on it stand before the answer
    // that takes the request off that list.
    const HttpClient::Request& request = http.requests.first().request;
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.url, QUrl(QStringLiteral("https://api.linear.app/graphql")));
    // The key goes out bare, with no "Bearer" before it. The comparison also fixes the order of
    // the headers and that there are just these two.
    QCOMPARE(request.headers, QList<HttpClient::Header>({{"Authorization", "lin_api_key"},
                                                          {"Content-Type", "application/json"}}));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // One key in the body: the query is sent without variables or an operation name.
    QCOMPARE(body.size(), 1);
    QCOMPARE(body.value(QStringLiteral("query")).toString(), Linear::query());

    http.answer(200, answer({node("A", "started", "1")}));
    QTRY_VERIFY(outcome.has_value());
    QCOMPARE(identifiers(*outcome), QStringList({"A"}));
}

QTEST_GUILESS_MAIN(LinearTest)
#include "LinearTest.moc"
