// The ticker card's texts: prices and moves in the locale's formats with their precision rules,
// the tooltip, the short symbol, and the typed list as the popover hands it on.

#include "Pelorin/UI/Widgets/Fun/TickerFace.h"

#include <QTest>

#include <cmath>
#include <limits>

class TickerFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ordinary prices have two decimals from 1 upwards and four below it. Compact ones keep at
    // most four significant digits and drop trailing zeros: 43210.5 becomes 43.21K and 5.0 becomes
    // 5.
    void price_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("text");
        QTest::newRow("two digits from 1") << 189.2534 << "USD" << false << "$189.25";
        QTest::newRow("four digits below 1") << 0.53214 << "USD" << false << "$0.5321";
        QTest::newRow("grouping") << 43210.5 << "USD" << false << "$43,210.50";
        QTest::newRow("euro") << 24890.1 << "EUR" << false << "€24,890.10";
        QTest::newRow("tiny, exactly four digits") << 0.00001234 << "USD" << false << "$0.0000";
        QTest::newRow("compact thousands") << 43210.5 << "USD" << true << "$43.21K";
        QTest::newRow("compact millions") << 1234567.0 << "USD" << true << "$1.235M";
        QTest::newRow("compact below a thousand") << 189.2534 << "USD" << true << "$189.3";
        QTest::newRow("compact below 1") << 0.53214 << "USD" << true << "$0.5321";
        QTest::newRow("compact whole") << 5.0 << "USD" << true << "$5";
        // Four significant digits keep the value readable here, while the fixed four decimals of
        // the ordinary format round the same price to $0.0000.
        QTest::newRow("compact tiny") << 0.00001234 << "USD" << true << "$0.00001234";
        // A currency the answer names oddly never reaches the format's pattern.
        QTest::newRow("not a currency code") << 189.2534 << "us d" << false << "189.25";
        // The currency is left out but the number still follows the two-decimal rule.
        QTest::newRow("pattern text as currency") << 5.0 << "USD .0" << false << "5.00";
    }

    void price()
    {
        QFETCH(double, value);
        QFETCH(QString, currency);
        QFETCH(bool, compact);
        QFETCH(QString, text);
        // The locale is passed in, so the expected texts don't depend on the machine's settings.
        QCOMPARE(TickerFace::price(value, currency, compact, QLocale(QStringLiteral("en_US"))),
                 text);
    }

    void change_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The value is a fraction: 0.017473 is 1.7473 percent, rounded to 1.75. The arrow carries
        // the sign, so a fall has no minus.
        QTest::newRow("rise") << 0.017473 << "▲ 1.75%";
        QTest::newRow("fall") << -0.0042 << "▼ 0.42%";
        // Zero counts as a rise.
        QTest::newRow("none") << 0.0 << "▲ 0.00%";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "▼ NaN%";
    }

    void change()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        const QString shown = TickerFace::change(value, QLocale(QStringLiteral("en_US")));
        // For NaN only the arrow is compared; the rest of the row's text is not checked.
        if (std::isnan(value))
            QVERIFY(shown.startsWith(QStringLiteral("▼ ")));
        else
            QCOMPARE(shown, text);
    }

    void quotesAndSymbols()
    {
        // The move is measured against the previous close, the fourth value: (189.25 - 186) / 186
        // = 0.01747, shown as 1.75%. For the next quote, -182.25 / 43392.75 = -0.0042 gives a fall
        // of 0.42%.
        Ticker::Quote apple{QStringLiteral("AAPL"),
                            QStringLiteral("Apple"),
                            189.25,
                            186.0,
                            QStringLiteral("USD"),
                            {}};
        Ticker::Quote bitcoin{QStringLiteral("BTC-USD"),
                              QStringLiteral("Bitcoin USD"),
                              43210.5,
                              43392.75,
                              QStringLiteral("USD"),
                              {}};
        // A previous close of 0 would mean dividing by zero, so the move has to be 0.0 and not
        // infinity.
        Ticker::Quote flat{
            QStringLiteral("X"), QStringLiteral("X"), 5, 0, QStringLiteral("USD"), {}};
        QCOMPARE(TickerFace::helpFor({apple, bitcoin}, QLocale(QStringLiteral("en_US"))),
                 QStringLiteral("AAPL $189.25 ▲ 1.75% · BTC-USD $43,210.50 ▼ 0.42%"));
        QCOMPARE(TickerFace::helpFor({}, QLocale(QStringLiteral("en_US"))), QString());
        // Without a previous close the move is none.
        QCOMPARE(TickerFace::move(flat), 0.0);
        // The part from the dash on is dropped; a symbol without one stays as it is.
        QCOMPARE(TickerFace::shortSymbol(QStringLiteral("BTC-USD")), QStringLiteral("BTC"));
        QCOMPARE(TickerFace::shortSymbol(QStringLiteral("AAPL")), QStringLiteral("AAPL"));
        // Empty pieces go; the ticker itself trims, upper-cases and drops repeats.
        QCOMPARE(TickerFace::pieces(QStringLiteral(",,aapl,,AAPL , msft")),
                 (QStringList{QStringLiteral("aapl"), QStringLiteral("AAPL "),
                              QStringLiteral(" msft")}));
        QCOMPARE(TickerFace::pieces(QString()), QStringList());
        // The two steps together: "aapl", "AAPL " and " msft" become AAPL, AAPL and MSFT, and the
        // repeat is dropped while the order is kept.
        QCOMPARE(Ticker::cleaned(TickerFace::pieces(QStringLiteral(",,aapl,,AAPL , msft"))),
                 (QStringList{QStringLiteral("AAPL"), QStringLiteral("MSFT")}));
    }
};

// Runs without a GUI application, which is enough as only texts and numbers are checked.
QTEST_GUILESS_MAIN(TickerFaceTest)
#include "TickerFaceTest.moc"
