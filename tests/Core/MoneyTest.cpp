// Minor units per currency, the way back from major units, and money texts per locale.

#include "Pelorin/Core/Widgets/Money.h"

#include <QTest>

#include <limits>

// Qt Test runs the function ending in _data first, then calls the slot of the same name once per
// row. QFETCH finds a column by name and type, so a column has to change in both functions
// together.
class MoneyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void majorUnits_data();
    void majorUnits();
    void minorUnits_data();
    void minorUnits();
    void formatMoney_data();
    void formatMoney();
    void compactMoney_data();
    void compactMoney();
};

void MoneyTest::majorUnits_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("perMajor");
    // Codes in capitals and in small letters must give the same result, so this row and the next
    // differ in the code alone.
    QTest::newRow("JPY upper case") << qint64(1234) << "JPY" << "1234" << qint64(1);
    QTest::newRow("jpy") << qint64(1234) << "jpy" << "1234" << qint64(1);
    QTest::newRow("xpf, last of zero places") << qint64(7) << "xpf" << "7" << qint64(1);
    QTest::newRow("kwd") << qint64(1234) << "kwd" << "1.234" << qint64(1000);
    QTest::newRow("kwd 12345") << qint64(12345) << "KWD" << "12.345" << qint64(1000);
    // Less than one major unit: 5 / 1000 is 0 with remainder 5, and the remainder is padded to
    // 005.
    QTest::newRow("tnd small") << qint64(5) << "tnd" << "0.005" << qint64(1000);
    QTest::newRow("usd") << qint64(1234) << "usd" << "12.34" << qint64(100);
    // A code that isn't known, even an empty one, counts as having 100 minor units and so two
    // places.
    QTest::newRow("unknown code") << qint64(1234) << "abc" << "12.34" << qint64(100);
    QTest::newRow("empty code") << qint64(1234) << "" << "12.34" << qint64(100);
    QTest::newRow("negative eur") << qint64(-500) << "eur" << "-5.00" << qint64(100);
    // In whole numbers -1 / 100 is 0, which carries no sign, so the minus has to come from the
    // amount itself.
    QTest::newRow("one cent") << qint64(-1) << "usd" << "-0.01" << qint64(100);
    // The lowest qint64 has no positive counterpart in 64 signed bits, so negating it before
    // splitting off the digits would overflow.
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "usd"
                            << "-92233720368547758.08" << qint64(100);
}

void MoneyTest::majorUnits()
{
    QFETCH(qint64, amount);
    QFETCH(QString, currency);
    QFETCH(QString, text);
    QFETCH(qint64, perMajor);
    QCOMPARE(Money::majorText(amount, currency), text);
    QCOMPARE(Money::minorPerMajor(currency), perMajor);
    // QCOMPARE on doubles is a relative comparison, so the lowest amount passes although a double
    // can't hold all of its digits.
    QCOMPARE(Money::majorUnits(amount, currency), text.toDouble());
    QCOMPARE(Money::minorUnits(1, currency), perMajor);
}

void MoneyTest::minorUnits_data()
{
    QTest::addColumn<double>("major");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<qint64>("minor");
    // Halves go away from zero in both directions: 2.5 becomes 3 and -2.5 becomes -3. Rounding to
    // even would give 2 and -2.
    QTest::newRow("half up in jpy") << 2.5 << "jpy" << qint64(3);
    QTest::newRow("half down in jpy") << -2.5 << "jpy" << qint64(-3);
    QTest::newRow("bhd") << 0.125 << "bhd" << qint64(125);
    QTest::newRow("eur") << 25.0 << "eur" << qint64(2500);
    QTest::newRow("cents round") << 12.344 << "usd" << qint64(1234);
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these inputs
    // need results of their own: 0 for NaN, the nearer limit for the two that follow.
    QTest::newRow("not a number") << std::nan("") << "usd" << qint64(0);
    QTest::newRow("too large") << 1e300 << "usd" << std::numeric_limits<qint64>::max();
    QTest::newRow("too small") << -1e300 << "usd" << std::numeric_limits<qint64>::min();
}

void MoneyTest::minorUnits()
{
    QFETCH(double, major);
    QFETCH(QString, currency);
    QFETCH(qint64, minor);
    QCOMPARE(Money::minorUnits(major, currency), minor);
}

void MoneyTest::formatMoney_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("usd in en_US") << qint64(12345) << "usd" << "en_US" << "$123.45";
    QTest::newRow("USD the same") << qint64(12345) << "USD" << "en_US" << "$123.45";
    QTest::newRow("thousands") << qint64(123456789) << "usd" << "en_US" << "$1,234,567.89";
    QTest::newRow("yen has no cents") << qint64(12345) << "jpy" << "en_US" << "¥12,345";
    // The code stands in place of a symbol, followed by a no-break space (U+00A0); an ordinary
    // space in the expected text would fail.
    QTest::newRow("dinar has three digits") << qint64(1234) << "kwd" << "en_US" << "KWD\u00a01.234";
    QTest::newRow("eur in de_DE") << qint64(-500) << "eur" << "de_DE" << "-5,00\u00a0€";
    QTest::newRow("unknown code") << qint64(1234) << "xyz" << "en_US" << "XYZ\u00a012.34";
    // A two-letter code is also put in capitals, but here an ordinary space follows it.
    QTest::newRow("odd code") << qint64(1234) << "us" << "en_US" << "US 12.34";
    // The exact decimal reaches the formatter: no binary rounding in the last digit.
    QTest::newRow("large exact") << qint64(9007199254740993) << "usd" << "en_US"
                                 << "$90,071,992,547,409.93";
}

void MoneyTest::formatMoney()
{
    QFETCH(qint64, amount);
    QFETCH(QString, currency);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    // The locale is passed in, so the result doesn't depend on the machine's settings; false asks
    // for the full text.
    QCOMPARE(Money::formatMoney(amount, currency, false, QLocale(locale)), text);
}

void MoneyTest::compactMoney_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // 456789 cents are 4567.89 dollars, shortened to three digits: 4.57K.
    QTest::newRow("thousands") << qint64(456789) << "usd" << "en_US" << "$4.57K";
    QTest::newRow("small stays whole") << qint64(500) << "usd" << "en_US" << "$5";
    QTest::newRow("millions in de_DE") << qint64(123456700) << "eur" << "de_DE"
                                       << "1,23\u00a0Mio.\u00a0€";
    // Yen has no minor units, so 2500000 is 2.5 million and not 25 thousand.
    QTest::newRow("yen") << qint64(2500000) << "JPY" << "en_US" << "¥2.5M";
}

void MoneyTest::compactMoney()
{
    QFETCH(qint64, amount);
    QFETCH(QString, currency);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(Money::formatMoney(amount, currency, true, QLocale(locale)), text);
}

QTEST_GUILESS_MAIN(MoneyTest)
#include "MoneyTest.moc"
