/*
 * Checks the helpers that turn widget state into words, symbol names and sizes, and a plant layout
 * object, without opening a window. Many checks come in pairs: Qt Test calls the slot ending in
 * _data first, then runs the slot of the same name once per row, where QFETCH reads that row's
 * columns by name. The tables hold inputs and expected values and the paired slots hold the calls,
 * so a changed wording or threshold is mostly a table edit. Rows share no state, since each run
 * passes its inputs in or builds its own object.
 */
#include "Pelorin/UI/Widgets/Fun/DailyFace.h"
#include "Pelorin/UI/Widgets/Fun/DecideFace.h"
#include "Pelorin/UI/Widgets/Fun/GardenFace.h"
#include "Pelorin/UI/Widgets/Fun/PhotoFace.h"
#include "Pelorin/UI/Widgets/Fun/Growth.h"
#include "Pelorin/UI/Widgets/Fun/PlantLayout.h"

#include <QTest>

#include <optional>

using DecideKind = Decider::Kind;
using DailyKind = DailyLine::Kind;
using Seconds = QHash<QString, double>;

// QTest columns keep their values in QVariant, which needs these types known to the meta-type
// system. The macro specializes a Qt template, so it has to stay at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(Decider::Kind)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Builds a mode whose name repeats its id. The focus minutes tests pass a budget of 0 for a mode
// that counts and a positive one for a mode that does not.
Mode mode(const QString& id, double budget)
{
    Mode found;
    found.id = id;
    found.name = id;
    found.dailyBudget = budget;
    return found;
}
} // namespace

// The rules of the fun widgets' faces: the garden's stages, focus minutes and texts, where its
// plant puts its parts, the decide card's words, and the daily line's texts.
class FunWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The toNext column is the share of the current stage already passed. At 45 minutes the stage
    // began at 30 and the next begins at 60, so it is (45 - 30) / (60 - 30) = 0.5, with 15 minutes
    // left. A threshold belongs to the stage it opens: 9 is still stage 0, 10 is stage 1.
    void growth_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("stage");
        QTest::addColumn<double>("toNext");
        QTest::addColumn<QString>("next");
        QTest::newRow("0") << 0 << 0 << 0.0 << "10m to sprout";
        QTest::newRow("9") << 9 << 0 << 0.9 << "1m to sprout";
        QTest::newRow("10") << 10 << 1 << 0.0 << "20m to seedling";
        QTest::newRow("45") << 45 << 2 << 0.5 << "15m to budding";
        QTest::newRow("60") << 60 << 3 << 0.0 << "60m to in bloom";
        QTest::newRow("239") << 239 << 4 << 119.0 / 120 << "1m to full bloom";
        // The last stage has no next one to measure against, so toNext stays at 1 and the text
        // stops counting down, however many minutes follow.
        QTest::newRow("240") << 240 << 5 << 1.0 << "Fully grown today";
        QTest::newRow("10000") << 10000 << 5 << 1.0 << "Fully grown today";
        // The stage is held at 0 but the fraction is not clamped: -5 of the first 10 minutes gives
        // -0.5, and the countdown grows to 10 + 5 = 15.
        QTest::newRow("negative") << -5 << 0 << -0.5 << "15m to sprout";
    }
    void growth()
    {
        QFETCH(int, minutes);
        QFETCH(int, stage);
        QFETCH(double, toNext);
        QFETCH(QString, next);
        const Growth::At at = Growth::at(minutes);
        QCOMPARE(at.stage, stage);
        QCOMPARE(at.toNext, toNext);
        // The countdown text is checked from the same minutes as the stage, so the two cannot
        // drift apart. It puts the stage name in lower case, as in "60m to in bloom".
        QCOMPARE(GardenFace::nextLine(minutes), next);
    }

    // Pins the order, names and thresholds of the stages together; the growth rows above depend on
    // these same limits.
    void stages()
    {
        QStringList names;
        QStringList starts;
        for (const Growth::Stage& stage : Growth::stages()) {
            names << stage.name;
            // Stages store minutes while span takes seconds, hence the factor of 60. The first
            // stage is written as "start" because span would give "0m" for it.
            starts << (stage.minutes == 0 ? QString("start") : GardenFace::span(stage.minutes * 60.0));
        }
        QCOMPARE(names, (QStringList{"Seed", "Sprout", "Seedling", "Budding", "In bloom", "Full bloom"}));
        QCOMPARE(starts, (QStringList{"start", "10m", "30m", "1h 0m", "2h 0m", "4h 0m"}));
    }

    // Part minutes are dropped, not rounded: 3599 seconds is 59m. From 3600 on, hours appear and
    // the minutes stay even when zero, and hours do not roll over into days, so 90000 seconds is
    // 25h 0m.
    void span_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0m";
        QTest::newRow("59.9") << 59.9 << "0m";
        QTest::newRow("3599") << 3599.0 << "59m";
        QTest::newRow("3600") << 3600.0 << "1h 0m";
        QTest::newRow("3900") << 3900.0 << "1h 5m";
        QTest::newRow("5400") << 5400.0 << "1h 30m";
        QTest::newRow("90000") << 90000.0 << "25h 0m";
        QTest::newRow("negative") << -120.0 << "0m";
        // Converting NaN to an integer is undefined in C++, so this input must be caught before
        // any such conversion.
        QTest::newRow("not a number") << qQNaN() << "0m";
    }
    void span()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(GardenFace::span(seconds), text);
    }

    // Only modes without a budget count, their seconds added before the division.
    void focusMinutes_data()
    {
        QTest::addColumn<QList<Mode>>("modes");
        QTest::addColumn<Seconds>("inMode");
        QTest::addColumn<int>("minutes");
        // Two modes without a budget and one with, shared by the rows below so that only the
        // recorded seconds differ.
        const QList<Mode> modes{mode("work", 0), mode("write", 0), mode("social", 1800)};
        QTest::newRow("nothing yet") << modes << Seconds{} << 0;
        QTest::newRow("599 s") << modes << Seconds{{"work", 599}} << 9;
        QTest::newRow("600 s") << modes << Seconds{{"work", 600}} << 10;
        // 90 + 90 = 180 seconds makes 3 minutes. Dividing each mode first would drop 30 seconds
        // twice and give 2.
        QTest::newRow("two modes of 90 s") << modes << Seconds{{"work", 90}, {"write", 90}} << 3;
        QTest::newRow("budgeted time never counts")
            << modes << Seconds{{"social", 7200}, {"work", 60}} << 1;
        // The sum follows the list of modes, so seconds stored under an id that is no longer in
        // the list are left out.
        QTest::newRow("a mode that is gone") << modes << Seconds{{"old", 6000}} << 0;
        QTest::newRow("no budget-free mode") << QList<Mode>{mode("social", 60)}
                                             << Seconds{{"social", 6000}} << 0;
    }
    void focusMinutes()
    {
        QFETCH(QList<Mode>, modes);
        QFETCH(Seconds, inMode);
        QFETCH(int, minutes);
        QCOMPARE(GardenFace::minutes(modes, inMode), minutes);
    }

    // One row per stage. The seed shows only at stage 0 and the bud only at stage 3; from stage 4
    // a bloom with a size above zero takes the bud's place.
    void plantLayout_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("growth");
        QTest::addColumn<bool>("seed");
        QTest::addColumn<int>("leafPairs");
        QTest::addColumn<bool>("bud");
        QTest::addColumn<double>("bloom");
        QTest::newRow("seed") << 0 << 0.5 << 0.06 << true << 0 << false << 0.0;
        QTest::newRow("sprout") << 1 << 0.0 << 0.25 << false << 1 << false << 0.0;
        QTest::newRow("seedling") << 2 << 0.5 << 0.51 << false << 2 << false << 0.0;
        QTest::newRow("budding") << 3 << 0.0 << 0.62 << false << 3 << true << 0.0;
        QTest::newRow("in bloom, nearly full") << 4 << 0.99 << 0.8588 << false << 4 << false << 28.0;
        // Growth stays at 0.84 although progress is 0.7, since the last stage has nothing left to
        // grow toward.
        QTest::newRow("full bloom ignores progress") << 5 << 0.7 << 0.84 << false << 4 << false << 36.0;
    }
    void plantLayout()
    {
        QFETCH(int, stage);
        QFETCH(double, progress);
        QFETCH(double, growth);
        QFETCH(bool, seed);
        QFETCH(int, leafPairs);
        QFETCH(bool, bud);
        QFETCH(double, bloom);
        PlantLayout layout;
        layout.setWidth(100);
        layout.setHeight(200);
        layout.setStage(stage);
        layout.setProgress(progress);
        // The soil line lies at 70% of the height and the pot takes the rest: 140 + 60 = 200.
        QCOMPARE(layout.soilY(), 140.0);
        QCOMPARE(layout.potHeight(), 60.0);
        QVERIFY(qAbs(layout.growth() - growth) < 1e-9);
        // y runs downward, so growth is subtracted from the soil line. At full bloom the stem top
        // is 140 - 0.92 * 140 * 0.84 = 31.808. The small tolerance absorbs rounding in these
        // products.
        QVERIFY(qAbs(layout.stemTop() - (140 - 0.92 * 140 * growth)) < 1e-9);
        QCOMPARE(layout.showsSeed(), seed);
        QCOMPARE(layout.leafPairs(), leafPairs);
        QCOMPARE(layout.showsBud(), bud);
        QCOMPARE(layout.bloomSize(), bloom);
    }

    // Leaves rise toward their tips, each pair higher and smaller; the stem keeps a width.
    void leavesAndStem()
    {
        PlantLayout layout;
        layout.setWidth(100);
        layout.setHeight(100);
        layout.setStage(4);
        // The first argument is the pair, counted from 0 at the bottom, and the second the side,
        // -1 for left and 1 for right. Stage 4 has four pairs, so index 3 is the topmost.
        const QVariantMap lowLeft = layout.leaf(0, -1);
        const QVariantMap lowRight = layout.leaf(0, 1);
        const QVariantMap high = layout.leaf(3, 1);
        QCOMPARE(lowLeft.value("length").toDouble(), 20.0);
        QCOMPARE(lowLeft.value("thickness").toDouble(), 9.0);
        QCOMPARE(lowLeft.value("angle").toDouble(), 28.0);
        QCOMPARE(lowRight.value("angle").toDouble(), -28.0);
        // A leaf's x lies 0.48 of its length from the stem in the middle: 50 - 9.6 = 40.4 on the
        // left, 59.6 on the right. The angles mirror each other in sign too.
        QCOMPARE(lowLeft.value("x").toDouble(), 50 - 0.48 * 20);
        QCOMPARE(lowRight.value("x").toDouble(), 50 + 0.48 * 20);
        QVERIFY(high.value("y").toDouble() < lowRight.value("y").toDouble());
        QCOMPARE(high.value("length").toDouble(), 14.0);
        QCOMPARE(layout.stemWidth(), 3.5);
        layout.setWidth(10);
        // In proportion to the 3.5 at width 100, a width of 10 would give 0.35, so this value
        // proves the lower limit.
        QCOMPARE(layout.stemWidth(), 1.5);
        // A stage past the last is held to 5 by the setter, so the getter never hands back 9.
        layout.setStage(9);
        QCOMPARE(layout.stage(), 5);
    }

    // The decide card's words for each kind and state.
    void decideTexts_data()
    {
        QTest::addColumn<DecideKind>("kind");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::addColumn<bool>("rolling");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("outcome");
        const std::optional<QString> none;
        QTest::newRow("fresh coin") << DecideKind::coin << none << false << "Coin: click to flip" << "Coin"
                                    << "Click to flip" << "";
        QTest::newRow("fresh dice") << DecideKind::dice << none << false << "Dice: click to roll" << ""
                                    << "Click to roll" << "";
        QTest::newRow("fresh yes or no") << DecideKind::yesNo << none << false
                                         << "Yes / No: click to roll" << "Yes / No" << "Click to roll" << "";
        QTest::newRow("fresh list") << DecideKind::list << none << false << "Pick one: click to roll"
                                    << "Pick one" << "Click to roll" << "";
        // A result is already present here, yet the ellipsis hides it until the roll ends. The
        // help text depends on the kind alone and stays the same.
        QTest::newRow("rolling") << DecideKind::coin << std::optional<QString>("Heads") << true
                                 << "Coin: click to flip" << "\u2026" << "\u2026" << "\u2026";
        // Dice keep an empty caption even while rolling, unlike the coin above.
        QTest::newRow("rolling dice") << DecideKind::dice << std::optional<QString>("4") << true
                                      << "Dice: click to roll" << "" << "\u2026" << "\u2026";
        // A result that is really a hint goes through the same path as a drawn option and is shown
        // word for word.
        QTest::newRow("an outcome") << DecideKind::list << std::optional<QString>("Add options") << false
                                    << "Pick one: click to roll" << "Add options" << "Add options"
                                    << "Add options";
    }
    void decideTexts()
    {
        QFETCH(DecideKind, kind);
        QFETCH(std::optional<QString>, result);
        QFETCH(bool, rolling);
        QFETCH(QString, help);
        QFETCH(QString, caption);
        QFETCH(QString, main);
        QFETCH(QString, outcome);
        QCOMPARE(DecideFace::help(kind), help);
        QCOMPARE(DecideFace::caption(kind, result, rolling), caption);
        QCOMPARE(DecideFace::mainText(kind, result, rolling), main);
        QCOMPARE(DecideFace::outcome(result, rolling), outcome);
        QCOMPARE(DecideFace::button(kind), kind == DecideKind::coin ? QString("Flip") : QString("Roll"));
    }

    // Without a result the token still needs a picture: H for the coin, the five for the die,
    // thumbs up for yes or no.
    void decideToken()
    {
        QCOMPARE(DecideFace::coinLetter(std::nullopt), QString("H"));
        QCOMPARE(DecideFace::coinLetter(QString("Tails")), QString("T"));
        QCOMPARE(DecideFace::coinLetter(QString("Heads")), QString("H"));
        // The match is case-sensitive: only the exact word "Tails" gives T here, and other input
        // falls back to H.
        QCOMPARE(DecideFace::coinLetter(QString("tails")), QString("H"));
        QCOMPARE(DecideFace::dieSymbol(std::nullopt), QString("die.face.5.fill"));
        QCOMPARE(DecideFace::dieSymbol(2), QString("die.face.2.fill"));
        QCOMPARE(DecideFace::dieSymbol(6), QString("die.face.6.fill"));
        QCOMPARE(DecideFace::tokenSymbol(DecideKind::yesNo, QString("No")), QString("hand.thumbsdown.fill"));
        QCOMPARE(DecideFace::tokenSymbol(DecideKind::yesNo, QString("Yes")), QString("hand.thumbsup.fill"));
        QCOMPARE(DecideFace::tokenSymbol(DecideKind::yesNo, std::nullopt), QString("hand.thumbsup.fill"));
        // The kind is decided before the result, so a list option that happens to read "No" gets
        // no thumbs down.
        QCOMPARE(DecideFace::tokenSymbol(DecideKind::list, QString("No")), QString("sparkles"));
    }

    // The daily line as the faces show, hover and copy it.
    void dailyTexts()
    {
        // The second field is optional. A prompt has none, which must drop the dash as well as the
        // detail.
        const DailyLine::Line word{"Sonder", QString("A feeling")};
        const DailyLine::Line prompt{"What now?", std::nullopt};
        const DailyLine::Line quote{"Rest is not idleness.", QString("John Lubbock")};
        QCOMPARE(DailyFace::joined(word), QString("Sonder \u2014 A feeling"));
        QCOMPARE(DailyFace::joined(prompt), QString("What now?"));
        QCOMPARE(DailyFace::joined(quote), QString("Rest is not idleness. \u2014 John Lubbock"));
        // Quotation marks are added only to the shown quote; the joined form above leaves them
        // out.
        QCOMPARE(DailyFace::shownText(DailyKind::quote, quote), QString("\u201CRest is not idleness.\u201D"));
        QCOMPARE(DailyFace::shownText(DailyKind::word, word), QString("Sonder"));
        QCOMPARE(DailyFace::shownDetail(DailyKind::quote, quote), QString("\u2014 John Lubbock"));
        QCOMPARE(DailyFace::shownDetail(DailyKind::word, word), QString("A feeling"));
        QCOMPARE(DailyFace::shownDetail(DailyKind::prompt, prompt), QString());
        QCOMPARE(DailyFace::caption(DailyKind::word), QString("Word of the day"));
        QCOMPARE(DailyFace::segment("quote"), QString("Quote"));
    }

    // Both sizes give 11 at height 40, but at 80 the small card stops at 12 while the medium one
    // goes on to 13.6.
    void dailyLineSize_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("small");
        QTest::addColumn<double>("size");
        QTest::newRow("40 small") << 40.0 << true << 11.0;
        QTest::newRow("40 medium") << 40.0 << false << 11.0;
        QTest::newRow("80 small") << 80.0 << true << 12.0;
        QTest::newRow("80 medium") << 80.0 << false << 13.6;
        // Never under the smallest text a card draws.
        QTest::newRow("20") << 20.0 << false << 9.0;
    }
    void dailyLineSize()
    {
        QFETCH(double, height);
        QFETCH(bool, small);
        QFETCH(double, size);
        QVERIFY(qAbs(DailyFace::lineSize(height, small) - size) < 1e-9);
    }
    // The photo card's words as the frame moves from no folder to a picture.
    void photoTexts_data()
    {
        QTest::addColumn<bool>("hasFolder");
        QTest::addColumn<bool>("hasImage");
        QTest::addColumn<int>("count");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("note");
        const std::optional<QString> none;
        QTest::newRow("no folder") << false << false << 0 << none << "Pick a folder of pictures"
                                   << "Pick a folder" << "";
        QTest::newRow("folder without pictures")
            << true << false << 0 << none << "Photo. Click for the next one" << "No pictures there"
            << "No pictures in this folder";
        // Same flags as the row before; only the count tells a folder still loading from one that
        // is empty.
        QTest::newRow("folder listed, picture on its way")
            << true << false << 3 << none << "Photo. Click for the next one" << "Loading\u2026"
            << "Loading\u2026";
        QTest::newRow("picture shown")
            << true << true << 3 << std::optional<QString>("my.holiday")
            << "my.holiday. Click for the next one" << "" << "";
        // The name drives the help text and the image flag drives the other two, so a kept name
        // does not suppress the loading words.
        QTest::newRow("stopped: name kept, picture gone")
            << true << false << 3 << std::optional<QString>("beach")
            << "beach. Click for the next one" << "Loading\u2026" << "Loading\u2026";
    }
    void photoTexts()
    {
        QFETCH(bool, hasFolder);
        QFETCH(bool, hasImage);
        QFETCH(int, count);
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, help);
        QFETCH(QString, setup);
        QFETCH(QString, note);
        QCOMPARE(PhotoFace::help(hasFolder, name), help);
        QCOMPARE(PhotoFace::setupAction(hasFolder, hasImage, count), setup);
        QCOMPARE(PhotoFace::note(hasFolder, hasImage, count), note);
        // The folder's name is passed in both cases but used only when there is a folder.
        QCOMPARE(PhotoFace::title(QStringLiteral("Holidays"), hasFolder),
                 hasFolder ? QString("Holidays") : QString("Photo Frame"));
    }

    // The smaller of the two scale factors wins. For 640 by 320 in a box of 262 by 200 they are
    // 0.409 and 0.625, so the width limits and the height becomes 131. For 480 by 640 the height
    // limits, giving 150 by 200.
    void photoPreviewFits_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("fitted");
        QTest::newRow("wide: the popover's width") << QSize(640, 320) << QSizeF(262, 131);
        QTest::newRow("tall: 200 high") << QSize(480, 640) << QSizeF(150, 200);
        QTest::newRow("small: grown to fit") << QSize(100, 50) << QSizeF(262, 131);
        // A default QSize is invalid, with both sides -1, and must come back as an invalid QSizeF
        // instead of being scaled.
        QTest::newRow("none") << QSize() << QSizeF();
    }
    void photoPreviewFits()
    {
        QFETCH(QSize, picture);
        QFETCH(QSizeF, fitted);
        QCOMPARE(PhotoFace::fitted(picture, 262, 200), fitted);
    }
};

// Runs on QCoreApplication, so the tests need no display. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(FunWidgetsTest)
#include "FunWidgetsTest.moc"
