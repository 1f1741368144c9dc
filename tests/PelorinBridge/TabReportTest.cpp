/*
 * Checks which message bodies TabReport::matches() takes for a tab report: a complete JSON object
 * whose own "type" is the string "tab". The rows that match come first and vary the spelling, the
 * nesting and the other members. The rest are either well-formed with another type or shape, or
 * break a rule of JSON or UTF-8 although the type itself would fit.
 */
#include "PelorinBridge/TabReport.h"

#include <QTest>

class TabReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
};

void TabReportTest::matches_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("isTab");

    QTest::newRow("tab report") << QByteArray(R"({"type":"tab","tabId":4,"url":"https://a.b/"})")
                                << true;
    QTest::newRow("whitespace between tokens")
        << QByteArray(" {\t\"type\" :\r\n\"tab\" } ") << true;
    // The escapes stand for "y" and "a", so key and value must be compared after decoding, not as
    // raw bytes.
    QTest::newRow("escaped type") << QByteArray(R"({"t\u0079pe":"t\u0061b"})") << true;
    QTest::newRow("nested values and numbers")
        << QByteArray(R"({"a":[1,-0.5e+3,0,2E-1,true,false,null,{"b":[]}],"type":"tab"})") << true;
    // The same emoji comes once as four UTF-8 bytes and once as an escaped surrogate pair; both
    // forms are valid.
    QTest::newRow("text in other scripts")
        << QByteArray("{\"title\":\"Gr\xc3\xbc\xc3\x9f \xe2\x80\x9cx\xe2\x80\x9d \xf0\x9f\x98\x80 "
                      "\\ud83d\\ude00\",\"type\":\"tab\"}")
        << true;
    QTest::newRow("nesting a hundred deep")
        << QByteArray(R"({"type":"tab","a":)") + QByteArray(100, '[') + QByteArray(100, ']') + "}"
        << true;
    // For a repeated key the later value wins, in both directions: here it makes the match, and in
    // "later type replaces" it undoes one.
    QTest::newRow("last of two types counts")
        << QByteArray(R"({"type":"ask","type":"tab"})") << true;

    QTest::newRow("other type") << QByteArray(R"({"type":"ask","tabId":4})") << false;
    QTest::newRow("capital letter") << QByteArray(R"({"type":"Tab"})") << false;
    QTest::newRow("trailing space in type") << QByteArray(R"({"type":"tab "})") << false;
    QTest::newRow("type is a number") << QByteArray(R"({"type":3})") << false;
    QTest::newRow("type is a list") << QByteArray(R"({"type":["tab"]})") << false;
    QTest::newRow("later type replaces") << QByteArray(R"({"type":"tab","type":null})") << false;
    QTest::newRow("no type") << QByteArray(R"({"tabId":4})") << false;
    QTest::newRow("type only nested") << QByteArray(R"({"a":{"type":"tab"}})") << false;
    QTest::newRow("array") << QByteArray(R"([{"type":"tab"}])") << false;
    QTest::newRow("a string") << QByteArray(R"("tab")") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("cut short") << QByteArray(R"({"type":"tab")") << false;
    QTest::newRow("text after the object") << QByteArray(R"({"type":"tab"} x)") << false;
    QTest::newRow("two objects") << QByteArray(R"({"type":"tab"}{"type":"tab"})") << false;
    QTest::newRow("trailing comma") << QByteArray(R"({"type":"tab",})") << false;
    QTest::newRow("single quotes") << QByteArray("{'type':'tab'}") << false;
    // In JSON a zero that starts a number can't be followed by another digit.
    QTest::newRow("leading zero") << QByteArray(R"({"type":"tab","n":01})") << false;
    QTest::newRow("bare fraction") << QByteArray(R"({"type":"tab","n":1.})") << false;
    QTest::newRow("raw control byte in a string")
        << QByteArray("{\"type\":\"tab\",\"t\":\"a\tb\"}") << false;
    QTest::newRow("unknown escape") << QByteArray(R"({"type":"tab","t":"\x41"})") << false;
    QTest::newRow("lone surrogate") << QByteArray(R"({"type":"tab","t":"\ud800"})") << false;
    // The byte c3 opens a two-byte character, but 28 is a plain "(" and can't continue it.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"type\":\"tab\",\"t\":\"\xc3\x28\"}") << false;
    // The bytes c0 af spell "/" in two bytes where one is enough, which UTF-8 forbids.
    QTest::newRow("overlong UTF-8") << QByteArray("{\"type\":\"tab\",\"t\":\"\xc0\xaf\"}") << false;
    // These three bytes would decode to U+D800, half of a surrogate pair and not a character.
    QTest::newRow("encoded surrogate")
        << QByteArray("{\"type\":\"tab\",\"t\":\"\xed\xa0\x80\"}") << false;
    QTest::newRow("cut inside a character")
        << QByteArray("{\"type\":\"tab\",\"t\":\"\xe2\x80") << false;
    // The object takes 14 bytes and the zero is the 15th. The length is given so that the zero is
    // part of the body.
    QTest::newRow("nul byte") << QByteArray("{\"type\":\"tab\"}\0", 15) << false;
    // Deep nesting must neither exhaust the stack nor count as JSON past the bound.
    QTest::newRow("very deep nesting") << QByteArray(R"({"type":"tab","a":)")
            + QByteArray(100000, '[') + QByteArray(100000, ']')
            + "}" << false;
}

void TabReportTest::matches()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, isTab);
    QCOMPARE(TabReport::matches(std::string_view(body.constData(), size_t(body.size()))), isTab);
}

QTEST_GUILESS_MAIN(TabReportTest)
#include "TabReportTest.moc"
