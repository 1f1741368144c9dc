// Strict reading of web answers: every member kind against absent, null and wrong-typed values,
// integers over the whole 64-bit range, web addresses, and the decimal-integer text rule.

#include "Pelorin/Platform/JsonDecoder.h"

#include <QTest>

#include <limits>

// A decoder keeps its first failure for good, so cases that may fail each get a decoder of their
// own, while reads that should all succeed can share one.
class JsonDecoderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void members_data();
    void members();
    void integersStayExact();
    void rootShape();
    void firstFailureSticks();
    void integerText_data();
    void integerText();
    void webAddress_data();
    void webAddress();
};

void JsonDecoderTest::members_data()
{
    // Selects the pair of reading methods in members(): the required one and its optional
    // counterpart.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("requiredOk");
    QTest::addColumn<bool>("optionalOk");
    // Tells an optional member that was read from one that is absent. Absent and null leave the
    // decoder ok without a value; a wrong type fails the optional read too.
    QTest::addColumn<bool>("optionalPresent");

    // Absent and null: a required member fails, an optional one is simply absent.
    for (const char* kind : {"text", "integer", "url", "object", "array"}) {
        // The loop gives ten rows, two for each kind. addRow() formats the name, which newRow()
        // doesn't do.
        QTest::addRow("%s absent", kind) << kind << QByteArray("{}") << false << true << false;
        QTest::addRow("%s null", kind) << kind << QByteArray(R"({"m":null})") << false << true
                                       << false;
    }
    QTest::newRow("text") << "text" << QByteArray(R"({"m":"a"})") << true << true << true;
    // Values aren't converted between types: the number 1 is not the text "1".
    QTest::newRow("text from number") << "text" << QByteArray(R"({"m":1})") << false << false
                                      << false;
    QTest::newRow("text from bool") << "text" << QByteArray(R"({"m":true})") << false << false
                                    << false;
    QTest::newRow("integer") << "integer" << QByteArray(R"({"m":42})") << true << true << true;
    // A fraction of zero still makes a whole number, so 3.0 reads as 3, while 2.5 in the next row
    // fails instead of being rounded.
    QTest::newRow("integer written 3.0") << "integer" << QByteArray(R"({"m":3.0})") << true
                                         << true << true;
    QTest::newRow("integer with fraction") << "integer" << QByteArray(R"({"m":2.5})") << false
                                           << false << false;
    // Valid JSON and a whole number, but far above the largest 64-bit value of about 9.2e18, so it
    // has to fail and not be clamped.
    QTest::newRow("integer beyond 64 bits") << "integer" << QByteArray(R"({"m":1e30})") << false
                                            << false << false;
    QTest::newRow("integer from text") << "integer" << QByteArray(R"({"m":"42"})") << false
                                       << false << false;
    QTest::newRow("url") << "url" << QByteArray(R"({"m":"https://example.com/a?b=c"})") << true
                         << true << true;
    QTest::newRow("url with blank") << "url" << QByteArray(R"({"m":"https://exa mple.com"})")
                                    << false << false << false;
    // A relative address can be a valid URL reference, but it lacks the scheme and host asked for
    // here.
    QTest::newRow("url relative") << "url" << QByteArray(R"({"m":"/pulls/1"})") << false << false
                                  << false;
    // Empty text is present and wrong, not absent, so the optional read fails as well.
    QTest::newRow("url empty") << "url" << QByteArray(R"({"m":""})") << false << false << false;
    QTest::newRow("object") << "object" << QByteArray(R"({"m":{}})") << true << true << true;
    QTest::newRow("object from array") << "object" << QByteArray(R"({"m":[]})") << false << false
                                       << false;
    QTest::newRow("array") << "array" << QByteArray(R"({"m":[1]})") << true << true << true;
    QTest::newRow("array from object") << "array" << QByteArray(R"({"m":{}})") << false << false
                                       << false;
}

void JsonDecoderTest::members()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, json);
    QFETCH(bool, requiredOk);
    QFETCH(bool, optionalOk);
    QFETCH(bool, optionalPresent);
    const QLatin1StringView key("m");

    // Two decoders read the same JSON, because a failure of the required read would otherwise also
    // show in the optional one's ok(). The root object from the first serves both.
    JsonDecoder required(json);
    const QJsonObject root = required.rootObject();
    JsonDecoder optional(json);
    bool present = false;
    if (kind == QLatin1String("text")) {
        // The value is dropped here; this test checks only whether the read succeeds.
        required.text(root, key);
        present = optional.optionalText(root, key).has_value();
    } else if (kind == QLatin1String("integer")) {
        required.integer(root, key);
        present = optional.optionalInteger(root, key).has_value();
    } else if (kind == QLatin1String("url")) {
        required.url(root, key);
        present = optional.optionalUrl(root, key).has_value();
    } else if (kind == QLatin1String("object")) {
        required.object(root, key);
        present = optional.optionalObject(root, key).has_value();
    } else {
        // The last branch takes any other kind, so a mistyped kind in a row would be tested as an
        // array.
        required.array(root, key);
        present = optional.optionalArray(root, key).has_value();
    }
    QCOMPARE(required.ok(), requiredOk);
    QCOMPARE(optional.ok(), optionalOk);
    QCOMPARE(present, optionalPresent);
}

void JsonDecoderTest::integersStayExact()
{
    // The first number is 2^53 + 1, the smallest positive integer a double can't hold: read
    // through a double it would become 9007199254740992. The other two are the ends of the 64-bit
    // range.
    JsonDecoder json(R"({"big":9007199254740993,"max":9223372036854775807,)"
                     R"("min":-9223372036854775808})");
    const QJsonObject root = json.rootObject();
    QCOMPARE(json.integer(root, QLatin1StringView("big")), Q_INT64_C(9007199254740993));
    QCOMPARE(json.integer(root, QLatin1StringView("max")), std::numeric_limits<qint64>::max());
    QCOMPARE(json.integer(root, QLatin1StringView("min")), std::numeric_limits<qint64>::min());
    QVERIFY(json.ok());
}

void JsonDecoderTest::rootShape()
{
    JsonDecoder array("[1]");
    // The text itself is valid JSON; the failure comes from asking for an object where the root is
    // an array, so this call has to come before the check.
    array.rootObject();
    QVERIFY(!array.ok());

    // Text that doesn't parse has failed as soon as the decoder is constructed, before any read.
    JsonDecoder notJson("{\"a\":1} trailing");
    QVERIFY(!notJson.ok());

    JsonDecoder empty("");
    QVERIFY(!empty.ok());

    // One element of the wrong type fails the whole list, even though the first element is an
    // object.
    JsonDecoder objects(R"([{"a":1}, 2])");
    objects.objects(objects.rootArray(), QLatin1StringView("list"));
    QVERIFY(!objects.ok());
}

void JsonDecoderTest::firstFailureSticks()
{
    JsonDecoder json(R"({"a":1,"b":"x"})");
    const QJsonObject root = json.rootObject();
    // "a" holds a number, so reading it as text sets the failure that has to last.
    json.text(root, QLatin1StringView("a"));
    QVERIFY(!json.ok());
    const QString first = json.failure();
    // A later good read neither clears nor replaces it.
    QCOMPARE(json.text(root, QLatin1StringView("b")), QString());
    QCOMPARE(json.failure(), first);
}

void JsonDecoderTest::integerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Only compared for valid rows; the zeros in the others are fillers.
    QTest::addColumn<qint64>("value");

    QTest::newRow("digits") << "42" << true << qint64(42);
    QTest::newRow("plus") << "+7" << true << qint64(7);
    QTest::newRow("minus") << "-3" << true << qint64(-3);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("leading zeros") << "007" << true << qint64(7);
    QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    // One past either end of the range has to fail instead of wrapping round to the other end.
    QTest::newRow("over max") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("under min") << "-9223372036854775809" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign alone") << "+" << false << qint64(0);
    QTest::newRow("decimal point") << "1.0" << false << qint64(0);
    QTest::newRow("blank inside") << "1 000" << false << qint64(0);
    // Blanks aren't trimmed: " 7" fails although its digits alone would read as 7.
    QTest::newRow("leading blank") << " 7" << false << qint64(0);
    QTest::newRow("trailing blank") << "7 " << false << qint64(0);
    QTest::newRow("two signs") << "+-7" << false << qint64(0);
    // U+0667 is a seven in Unicode, and QChar::isDigit() accepts it, but only the ASCII digits
    // count here.
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0667") << false << qint64(0);
}

void JsonDecoderTest::integerText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    const std::optional<qint64> read = JsonDecoder::integerText(text);
    QCOMPARE(read.has_value(), valid);
    // Without a value there is nothing to compare, and dereferencing the empty optional would be
    // undefined behaviour.
    if (valid)
        QCOMPARE(*read, value);
}

void JsonDecoderTest::webAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("https") << "https://github.com/o/r/pull/1" << true;
    QTest::newRow("with query") << "https://sentry.io/issues/1/?project=2" << true;
    QTest::newRow("blank") << "https://github.com/o r" << false;
    // Without a scheme this parses as a relative path, so "github.com" is not taken for a host.
    QTest::newRow("no scheme") << "github.com/o/r" << false;
    QTest::newRow("no host") << "https://" << false;
    QTest::newRow("empty") << "" << false;
}

void JsonDecoderTest::webAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Checks only whether the text is accepted, not the address it yields.
    QCOMPARE(JsonDecoder::webAddress(text).has_value(), valid);
}

QTEST_GUILESS_MAIN(JsonDecoderTest)
#include "JsonDecoderTest.moc"
