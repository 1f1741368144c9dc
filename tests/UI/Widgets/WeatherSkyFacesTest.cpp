// The weather and sky cards' texts and rules: temperatures, symbol colours, the tooltip, the
// city search as the popover drives it, and the sky's next event, backdrop, arc and moon line.

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/SkeletonFormat.h"
#include "Pelorin/UI/Widgets/Everyday/WeatherFace.h"
#include "Pelorin/UI/Widgets/Everyday/WeatherSymbols.h"
#include "Pelorin/UI/Widgets/Fun/SkyFace.h"
#include "Support/FakeHttpClient.h"
#include "Support/ForecastAnswer.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

using Place = WeatherFeed::Place;
using Report = WeatherFeed::Report;

// QTest keeps each data column by its registered type, so std::optional<Report> must be a known
// metatype for help_data to add it as a column and for help to fetch it. The fetched type must
// match the column's type exactly.
Q_DECLARE_METATYPE(std::optional<Report>)
Q_DECLARE_METATYPE(std::optional<Sky::Sun>)

namespace {

// Builds moments in UTC, so the expected instants don't shift with the time zone of the machine
// that runs the tests.
QDateTime utc(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// A weather feed on in-memory settings in Berlin's time zone, answered by the test.
struct Weather {
    Defaults defaults{QString()};
    SteppedClock clock;
    FakeHttpClient http;
    // Declared last because members are built in declaration order: the settings, clock and HTTP
    // client it is given must exist first, and they are destroyed after it. The time zone comes
    // from a lambda that returns a fixed name, so the machine's own zone doesn't enter into it.
    WeatherFeed feed{defaults,
                     clock,
                     http,
                     WeatherFeed::defaultForecastOrigin(),
                     WeatherFeed::defaultGeocodingOrigin(),
                     false,
                     [] { return QStringLiteral("Europe/Berlin"); }};
};

// A city search reply with one match. Tests hand it to the fake HTTP client after change() to give
// the feed a place; the request that follows it is the forecast's.
const QByteArray lisbonAnswer =
    R"({"results":[{"name":"Lisbon","latitude":38.72,"longitude":-9.13}]})";

} // namespace

class WeatherSkyFacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs this with degrees() by name and runs degrees() once for each row. Halves round
    // away from zero on both sides: 21.5 gives 22 and -2.5 gives -3.
    void degrees_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half up") << 21.5 << QStringLiteral("22°");
        // A value that rounds to zero from below loses its sign: formatting -0.4 directly with no
        // decimals would give "-0".
        QTest::newRow("small negative is zero") << -0.4 << QStringLiteral("0°");
        QTest::newRow("just under a half below zero") << -0.49 << QStringLiteral("0°");
        QTest::newRow("negative") << -7.2 << QStringLiteral("-7°");
        QTest::newRow("positive half") << 0.5 << QStringLiteral("1°");
        // Tells rounding away from zero apart from adding a half and taking the floor, which would
        // turn -0.5 into 0 and -2.5 into -2.
        QTest::newRow("negative half away from zero") << -0.5 << QStringLiteral("-1°");
        QTest::newRow("negative two and a half") << -2.5 << QStringLiteral("-3°");
        QTest::newRow("rounds to a hundred") << 99.999 << QStringLiteral("100°");
    }

    void degrees()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(WeatherFace::degrees(value), text);
    }

    // The rows name colours instead of holding them, since the ink is chosen in the test itself.
    // symbolColours() turns the names into colours; "snow" is a blend and gets its own comparison
    // there.
    void symbolColours_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("isDay");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        const QString sun = QStringLiteral("sun");
        const QString rain = QStringLiteral("rain");
        const QString ink = QStringLiteral("ink");
        const QString faint = QStringLiteral("ink at 0.6");
        QTest::newRow("clear by day") << 0 << true << "sun.max.fill" << sun << sun;
        QTest::newRow("clear at night") << 0 << false << "moon.stars.fill" << ink << faint;
        // Code 80 gives a different symbol by day and at night, and the second colour follows the
        // symbol: the sun's for the one with a sun in it, the rain's for the one with a moon.
        QTest::newRow("showers by day") << 80 << true << "cloud.sun.rain.fill" << ink << sun;
        QTest::newRow("showers at night") << 80 << false << "cloud.moon.rain.fill" << ink << rain;
        QTest::newRow("storm") << 95 << true << "cloud.bolt.rain.fill" << ink << rain;
        QTest::newRow("snow") << 71 << true << "cloud.snow.fill" << ink << "snow";
        QTest::newRow("heavy snow") << 75 << true << "snowflake" << ink << "snow";
        // A code with no entry gets the plain cloud, whether it lies between known codes, as 4
        // does, or past them, as 100 does.
        QTest::newRow("unknown code") << 4 << true << "cloud.fill" << ink << faint;
        QTest::newRow("code beyond the table") << 100 << false << "cloud.fill" << ink << faint;
    }

    void symbolColours()
    {
        QFETCH(int, code);
        QFETCH(bool, isDay);
        QFETCH(QString, symbol);
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        // An ink unlike the fixed colours, so a part drawn in ink can't be mistaken for one drawn
        // in the sun's or the rain's colour.
        const QColor ink(20, 30, 40);
        QColor faint = ink;
        faint.setAlphaF(0.6f);
        const QColor snow = QColor::fromRgbF(0.72f, 0.86f, 1.0f);
        // value() gives an invalid colour for a name that isn't here, so a misspelt name in a row
        // fails the comparison with a real colour.
        const QHash<QString, QColor> named{{QStringLiteral("sun"), WeatherSymbols::sun},
                                           {QStringLiteral("rain"), WeatherSymbols::rain},
                                           {QStringLiteral("ink"), ink},
                                           {QStringLiteral("ink at 0.6"), faint}};
        QCOMPARE(WeatherSymbols::symbol(code, isDay), symbol);
        const QList<QColor> colors = WeatherSymbols::palette(symbol, ink);
        // Checked before the indexing below: a failed QCOMPARE leaves the function, so a shorter
        // list ends the test here and is never read past its end.
        QCOMPARE(colors.size(), 3);
        QCOMPARE(colors[0], named.value(primary));
        // The blend is compared channel by channel with a tolerance of 0.01, since mixing and
        // QColor's integer channels can move a value slightly from the decimals written above.
        if (secondary == QLatin1String("snow")) {
            // White and the rain colour, mostly white.
            QVERIFY(qAbs(colors[1].redF() - snow.redF()) < 0.01);
            QVERIFY(qAbs(colors[1].greenF() - snow.greenF()) < 0.01);
            QCOMPARE(colors[1].blueF(), 1.0f);
        } else {
            QCOMPARE(colors[1], named.value(secondary));
        }
        // The third colour is the rain's for each row, also for symbols without rain in them.
        QCOMPARE(colors[2], WeatherSymbols::rain);
    }

    void help_data()
    {
        QTest::addColumn<bool>("hasPlace");
        QTest::addColumn<std::optional<Report>>("report");
        QTest::addColumn<QString>("help");
        // One report serves the rows: 18.6 shows as 19°, and code 2 reads "Partly cloudy". The
        // copy differs only in its code, so the last row shows that an unknown code changes the
        // words to a dash and leaves the temperature alone.
        Report partly;
        partly.temperature = 18.6;
        partly.code = 2;
        partly.isDay = true;
        Report unknown = partly;
        unknown.code = 4;
        QTest::newRow("no report") << true << std::optional<Report>() << "Weather";
        // The place and the report are both needed: with either one missing the tooltip falls back
        // to the plain "Weather".
        QTest::newRow("no place") << false << std::optional<Report>(partly) << "Weather";
        QTest::newRow("place and report")
            << true << std::optional<Report>(partly) << "Lisbon: Partly cloudy, 19°";
        QTest::newRow("code outside the table")
            << true << std::optional<Report>(unknown) << "Lisbon: —, 19°";
    }

    void help()
    {
        QFETCH(bool, hasPlace);
        QFETCH(std::optional<Report>, report);
        QFETCH(QString, help);
        // The place is built from a flag, so only the report needs a metatype for its column.
        const std::optional<Place> place = hasPlace
            ? std::optional<Place>(Place{QStringLiteral("Lisbon"), 38.72, -9.13})
            : std::nullopt;
        QCOMPARE(WeatherFace::helpFor(place, report), help);
    }

    // The hour of a forecast entry: alone, with the locale's period where it keeps a 12-hour
    // clock, narrow on the card.
    void hourText_data()
    {
        // The test passes 21:30 for each row, and the half hour is dropped, not rounded up: the
        // rows expect 9 PM or 21, never 10 or 22.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<QString>("text");
        // U+202F is the narrow no-break space between the hour and the period. The narrow form
        // keeps that space and shortens only the period, "PM" to "p".
        QTest::newRow("US, popover") << "en_US" << false << QString::fromUtf8("9\u202FPM");
        QTest::newRow("US, card") << "en_US" << true << QString::fromUtf8("9\u202Fp");
        QTest::newRow("Germany") << "de_DE" << false << "21 Uhr";
        QTest::newRow("Britain") << "en_GB" << false << "21";
    }

    void hourText()
    {
        QFETCH(QString, locale);
        QFETCH(bool, narrow);
        QFETCH(QString, text);
        // The zone is passed in explicitly, so 21:30 UTC stays hour 21 on a machine in another
        // zone.
        QCOMPARE(WeatherFace::hourText(utc(2026, 3, 2, 21, 30), narrow, QLocale(locale),
                                       QTimeZone("UTC")),
                 text);
    }

    // The popover's city search: a found name (blanks around it) is answered with no notice
    // and loads its forecast; a blank name, one not found, or a search that failed is answered
    // with the line that says why, the name as typed.
    void changeAnswersWithTheTypedText()
    {
        Weather weather;
        WeatherFace face;
        face.setFeed(&weather.feed);
        // cityAnswered carries two arguments, the text as typed and the notice; an empty notice
        // means the city was found.
        QSignalSpy answers(&face, &WeatherFace::cityAnswered);

        // A blank name is answered inside change() itself: the signal has been counted before any
        // event loop runs, and no request is sent.
        face.change(QStringLiteral("   "));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.last(),
                 (QVariantList{QStringLiteral("   "), QString::fromUtf8("Couldn't find “   ”.")}));
        QVERIFY(weather.http.sent.isEmpty());

        face.change(QStringLiteral("Atlantis"));
        // A valid reply without a "results" list means that no city matched, which is a different
        // notice from the one for a search that failed.
        weather.http.answer(200, R"({"generationtime_ms":0.2})");
        QTRY_COMPARE(answers.size(), 2);
        QCOMPARE(answers.last(),
                 (QVariantList{QStringLiteral("Atlantis"),
                               QString::fromUtf8("Couldn't find “Atlantis”.")}));
        QVERIFY(!face.hasPlace());
        QCOMPARE(face.title(), QStringLiteral("Weather"));

        // The blanks are ignored for the search, yet the answer further down carries the text
        // exactly as typed, blanks included, so whoever asked can match it to what was entered.
        face.change(QStringLiteral("  Lisbon "));
        weather.http.answer(200, lisbonAnswer);
        // The place is set as soon as the search is answered, but cityAnswered waits for the
        // forecast: the count is still 2 here while the face is loading.
        QTRY_VERIFY(face.hasPlace());
        QCOMPARE(face.title(), QStringLiteral("Lisbon"));
        QCOMPARE(answers.size(), 2);
        QVERIFY(face.isLoading());
        QCOMPARE(face.setupText(), QStringLiteral("Loading…"));
        // A forecast that fails doesn't turn a found city into one not found. The third answer
        // still has an empty notice, and the error shows on the face instead.
        weather.http.answer(500);
        QTRY_COMPARE(answers.size(), 3);
        QCOMPARE(answers.last(), (QVariantList{QStringLiteral("  Lisbon "), QString()}));
        // No report came: the card's set-up face shows the feed's error.
        QVERIFY(!face.hasReport());
        QCOMPARE(face.setupText(), WeatherFeed::cantReach());
    }

    // A search that got no answer, or one it couldn't read, blames neither the city nor the
    // place: it says what happened, and the place stays as it was.
    void failedSearchSaysWhy_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no connection")
            << false << QByteArray()
            << QString::fromUtf8("Couldn't look for “Lisbon”: Can't reach Open\u2011Meteo.");
        QTest::newRow("not JSON")
            << true << QByteArray("<html>Bad Gateway</html>")
            << QString::fromUtf8(
                   "Couldn't look for “Lisbon”: Open\u2011Meteo sent something unexpected.");
    }

    void failedSearchSaysWhy()
    {
        QFETCH(bool, answered);
        QFETCH(QByteArray, body);
        Weather weather;
        // Both faces hang on one feed, so the two cards are held to the same notice for the same
        // failure.
        WeatherFace weatherFace;
        weatherFace.setFeed(&weather.feed);
        SkyFace skyFace;
        skyFace.setFeed(&weather.feed);
        QSignalSpy weatherAnswers(&weatherFace, &WeatherFace::cityAnswered);
        QSignalSpy skyAnswers(&skyFace, &SkyFace::cityAnswered);

        // Plays the row's failure for the request that is waiting: either a 200 with a body that
        // isn't JSON, or no answer at all.
        const auto reply = [&] {
            if (answered)
                weather.http.answer(200, body);
            else
                weather.http.fail();
        };
        // Each search gets its reply before the next one starts, so a reply can't go to the other
        // face's search.
        weatherFace.change(QStringLiteral("Lisbon"));
        reply();
        skyFace.change(QStringLiteral("Lisbon"));
        reply();
        QTRY_COMPARE(weatherAnswers.size(), 1);
        QTRY_COMPARE(skyAnswers.size(), 1);
        // QTEST compares with the current row's "notice" column directly, which is why that column
        // isn't fetched above. Argument 1 of the signal is the notice.
        QTEST(weatherAnswers.last().at(1).toString(), "notice");
        QTEST(skyAnswers.last().at(1).toString(), "notice");
        // A failed search sets no place. Both faces are asked, since they read it from the same
        // feed.
        QVERIFY(!weatherFace.hasPlace());
        QVERIFY(!skyFace.hasPlace());
    }

    void reportTexts()
    {
        Weather weather;
        WeatherFace face;
        face.setFeed(&weather.feed);
        QSignalSpy changes(&face, &WeatherFace::changed);
        face.change(QStringLiteral("Lisbon"));
        weather.http.answer(200, lisbonAnswer);
        // The forecast is requested only once the search's answer has come through the event loop.
        // Waiting for that request makes sure the next answer goes to the forecast.
        QTRY_COMPARE(weather.http.requests.size(), 1);
        // The forecast is stamped with the feed's own clock and not the machine's, so its hours
        // fit the time that the feed takes as now.
        weather.http.answer(200, forecastAnswer(weather.clock.now().toSecsSinceEpoch()));
        QTRY_VERIFY(face.hasReport());
        QVERIFY(changes.size() > 0);
        // The texts are the rounded forms of the fake forecast's figures, read through the face's
        // own getters as the card reads them.
        QCOMPARE(face.temperature(), QStringLiteral("19°"));
        QCOMPARE(face.conditionLine(), QStringLiteral("Partly cloudy · feels like 17°"));
        QCOMPARE(face.highLow(), QStringLiteral("H 21°  L 12°"));
        QCOMPARE(face.help(), QStringLiteral("Lisbon: Partly cloudy, 19°"));
        const QVariantList rows = face.hours();
        // The size is checked before first() is used, which needs a list that isn't empty.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows.first().toMap().value(QStringLiteral("temperature")).toString(),
                 QStringLiteral("11°"));
        QCOMPARE(rows.first().toMap().value(QStringLiteral("code")).toInt(), 61);

        // A failed refresh keeps the report: the card goes on showing it.
        weather.feed.refresh(true);
        weather.http.fail();
        // Waits until the error is there before looking at the report. Without the wait the checks
        // below would pass merely because the failure hadn't arrived yet.
        QTRY_COMPARE(weather.feed.errorText(), WeatherFeed::cantReach());
        QVERIFY(face.hasReport());
        QCOMPARE(face.temperature(), QStringLiteral("19°"));
    }

    // The next sun event, and the backdrop's phase, at moments around a day's sun.
    void nextEventAndBackdrop_data()
    {
        // The phase is a name that the test turns into the backdrop's first colour, so a row says
        // which part of the day it expects and not which shade.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("phase");
        // London, 21 June 2024: rise 03:43:10, set 20:21:28 (UTC), to the millisecond.
        const Sky::Sun day = *Sky::sun(utc(2024, 6, 21, 12, 0), 51.5, -0.13);
        const QDateTime rise = day.rise;
        const QDateTime set = day.set;
        // Ties the rows to a known sunrise. The other times are taken from the calculation itself,
        // so without this an error in it would move both sides alike. Whole seconds are compared
        // because the rise carries milliseconds.
        QCOMPARE(rise.toSecsSinceEpoch(), utc(2024, 6, 21, 3, 43, 10).toSecsSinceEpoch());
        // An hour after sunset plus 86400 seconds lands on the evening of 22 June, so this is the
        // sunrise of the day after.
        const QDateTime tomorrowRise = Sky::sun(set.addSecs(3600 + 86400), 51.5, -0.13)->rise;
        // 2700 seconds is 45 minutes. At exactly that distance, 02:58:10 for a rise at 03:43:10,
        // it is still night; one second later, in the next row, the glow has begun.
        QTest::newRow("long before sunrise") << rise.addSecs(-2700) << "Sunrise" << rise << "night";
        QTest::newRow("in the glow before sunrise")
            << rise.addSecs(-2699) << "Sunrise" << rise << "sunrise";
        // The moment of sunrise already counts as past: the next event is the sunset, while the
        // backdrop keeps its sunrise colours.
        QTest::newRow("at sunrise") << rise << "Sunset" << set << "sunrise";
        QTest::newRow("midday") << utc(2024, 6, 21, 12, 0) << "Sunset" << set << "day";
        // Ten minutes after sunset the day has no event left, so the next one comes from the
        // following day, though the sky still glows.
        QTest::newRow("in the glow after sunset")
            << set.addSecs(600) << "Sunrise" << tomorrowRise << "sunset";
        QTest::newRow("late evening") << set.addSecs(3600) << "Sunrise" << tomorrowRise << "night";
    }

    void nextEventAndBackdrop()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, title);
        QFETCH(QDateTime, time);
        QFETCH(QString, phase);
        // The sun is worked out from the row's own moment, as a caller would do it, so the rows
        // also check that moments late at night and early in the morning land on the right day.
        const std::optional<Sky::Sun> sun = Sky::sun(now, 51.5, -0.13);
        QVERIFY(sun);
        // The coordinates go along because after sunset next() needs the following day's sun,
        // which the sun passed in doesn't hold.
        const SkyFace::Event event = SkyFace::next(*sun, now, 51.5, -0.13);
        QCOMPARE(event.title, title);
        QCOMPARE(event.time.toSecsSinceEpoch(), time.toSecsSinceEpoch());
        QCOMPARE(event.symbol,
                 title == QLatin1String("Sunrise") ? QStringLiteral("sunrise.fill")
                                                   : QStringLiteral("sunset.fill"));
        // The first colour of the backdrop is different in each phase, so comparing that one is
        // enough to tell the phases apart.
        const QHash<QString, QColor> tops{
            {QStringLiteral("night"), QColor::fromRgbF(0.05f, 0.07f, 0.20f)},
            {QStringLiteral("sunrise"), QColor::fromRgbF(0.35f, 0.45f, 0.80f)},
            {QStringLiteral("sunset"), QColor::fromRgbF(0.36f, 0.27f, 0.62f)},
            {QStringLiteral("day"), QColor::fromRgbF(0.24f, 0.55f, 0.95f)}};
        QCOMPARE(SkyFace::backdrop(sun, now).first, tops.value(phase));
    }

    // After sunset where the next day has no sun (polar day begins), the next sunrise is the
    // day's own a day later; without any sun the backdrop is night.
    void polarEdges()
    {
        // A day made up by hand, from 00:30 to 23:00, so that 23:30 is after sunset whatever the
        // calculation gives for this latitude.
        const Sky::Sun sun{utc(2024, 5, 1, 0, 30), utc(2024, 5, 1, 23, 0)};
        const QDateTime now = utc(2024, 5, 1, 23, 30);
        const SkyFace::Event event = SkyFace::next(sun, now, 78, 15);
        // Makes sure the case is the one meant: if the next day had a sun at 78° north, next()
        // would have used it and the fallback wouldn't be tested.
        QVERIFY(!Sky::sun(now.addSecs(86400), 78, 15));
        // The fallback is the same clock time one day on: a rise at 00:30 on 1 May gives 00:30 on
        // 2 May.
        QCOMPARE(event.time, sun.rise.addSecs(86400));
        QCOMPARE(SkyFace::backdrop(std::nullopt, now).first, QColor::fromRgbF(0.05f, 0.07f, 0.20f));
    }

    // Progress is the elapsed share of the daylight, held between 0 and 1. With a rise at 6:00 and
    // a set at 18:00, noon is 6 of 12 hours, or 0.5; 23:00 would be 17 of 12 and stops at 1, and
    // 1:00 would be below zero and stops at 0. The 0.125 used for the percentage is exact in
    // binary, so it is a true half.
    void arcAndPercent()
    {
        const Sky::Sun sun{utc(2024, 6, 21, 6, 0), utc(2024, 6, 21, 18, 0)};
        QCOMPARE(SkyFace::progress(sun, sun.rise), 0.0);
        QCOMPARE(SkyFace::progress(sun, utc(2024, 6, 21, 12, 0)), 0.5);
        QCOMPARE(SkyFace::progress(sun, utc(2024, 6, 21, 23, 0)), 1.0);
        QCOMPARE(SkyFace::progress(sun, utc(2024, 6, 21, 1, 0)), 0.0);
        // Halves away from zero.
        QCOMPARE(SkyFace::percent(0.125), 13);
        QCOMPARE(SkyFace::percent(0.0), 0);
        QCOMPARE(SkyFace::percent(1.0), 100);
    }

    // The card follows the weather's place: "Finding your city…" until there is one or the
    // search for it failed, then why it failed; then the next event, the time left and the moon
    // line, once the city is set from the popover.
    void followsThePlace()
    {
        Weather weather;
        SkyFace face;
        face.setFeed(&weather.feed);
        // The face has its own moment, apart from the feed's clock; fixing it makes the next event
        // and the moon line below predictable.
        face.setNow(utc(2024, 6, 21, 12, 0));
        QVERIFY(!face.hasPlace());
        QVERIFY(!face.hasSun());
        QCOMPARE(face.caption(), QStringLiteral("Finding your city…"));
        QCOMPARE(face.placeName(), QStringLiteral("Sky"));
        // With no sun to tell of, the tooltip is the moon's name alone, since the moon needs no
        // place.
        QCOMPARE(face.help(), Sky::moon(face.now()).name);

        // No connection: the time zone's city can't be looked up.
        QSignalSpy changes(&face, &SkyFace::changed);
        // Starts the lookup of the time zone's city. Until its request is answered the caption
        // must not change, which the next line checks before the failure is sent.
        weather.feed.refresh(true);
        QCOMPARE(face.caption(), QStringLiteral("Finding your city…"));
        weather.http.fail();
        QTRY_COMPARE(face.caption(), WeatherFeed::cantReach());
        QCOMPARE(face.placeText(), WeatherFeed::cantReach());
        QVERIFY(changes.size() > 0);

        // Drops the signals of the failed lookup, so that the later count speaks only for the new
        // place.
        changes.clear();
        face.change(QStringLiteral("Lisbon"));
        weather.http.answer(200, lisbonAnswer);
        QTRY_VERIFY(face.hasPlace());
        // Finding a place also clears the words of the earlier failure.
        QVERIFY(face.placeText().isEmpty());
        QVERIFY(changes.size() > 0);
        QVERIFY(face.hasSun());
        QCOMPARE(face.placeName(), QStringLiteral("Lisbon"));
        QCOMPARE(face.nextTitle(), QStringLiteral("Sunset"));
        // Only the start is compared, because the rest depends on Lisbon's exact sunset.
        QVERIFY(face.nextIn().startsWith(QStringLiteral("in ")));
        QVERIFY(face.sunUp());
        QVERIFY(face.moonLine().contains(QStringLiteral("% lit · full moon ")));
        // The next full moon after 21 June 2024 by the mean month falls in July.
        QVERIFY(face.moonLine().contains(QLocale().monthName(7, QLocale::ShortFormat))
                || QLocale().language() == QLocale::C);
    }

    // The tooltip's time is hours and minutes in every locale, the C locale's too.
    void helpTimeHasNoSeconds_data()
    {
        // The C locale is a row of its own because Qt's short time format for it includes seconds,
        // unlike those of the other two. The expected text is only the first part; the test adds
        // the moon's name.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("help");
        QTest::newRow("C") << "C"
                           << "Sunset at 19:42 \u00B7 ";
        QTest::newRow("US") << "en_US"
                            << "Sunset at 7:42 PM \u00B7 ";
        QTest::newRow("Germany") << "de_DE"
                                 << "Sunset at 19:42 \u00B7 ";
    }

    void helpTimeHasNoSeconds()
    {
        QFETCH(QString, locale);
        QFETCH(QString, help);
        const QDateTime now = utc(2024, 6, 21, 12, 0);
        // A sun made by hand, so the sunset is 19:42 exactly; at noon it is the next event. With
        // UTC passed as the zone, the tooltip shows that same time.
        const Sky::Sun sun{utc(2024, 6, 21, 5, 0), utc(2024, 6, 21, 19, 42)};
        QCOMPARE(SkyFace::help(sun, now, 51.5, -0.13, QLocale(locale), QTimeZone("UTC")),
                 help + Sky::moon(now).name);
    }

    void fullMoonDateFollowsTheLocale_data()
    {
        // One instant is written by three locales. The skeleton "MMMd" asks only for a short month
        // and a day; the order and the dots are the locale's.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // 2024-01-26 02:38 UTC, the mean full moon after New Year 2024.
        QTest::newRow("US") << "en_US"
                            << "Jan 26";
        QTest::newRow("Britain") << "en_GB"
                                 << "26 Jan";
        QTest::newRow("Germany") << "de_DE"
                                 << "26. Jan.";
    }

    void fullMoonDateFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // The search starts at New Year, so the result is the first full moon after it and not the
        // one in December.
        const QDateTime full = Sky::nextFullMoon(utc(2024, 1, 1, 0, 0));
        QCOMPARE(
            SkeletonFormat::format(full, QStringLiteral("MMMd"), QLocale(locale), QTimeZone("UTC")),
            text);
    }
};

// Runs with a QCoreApplication: the waits need its event loop, while QColor and the faces' texts
// need no window system.
QTEST_GUILESS_MAIN(WeatherSkyFacesTest)
#include "WeatherSkyFacesTest.moc"
