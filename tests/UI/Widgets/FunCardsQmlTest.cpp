/*
 * Checks the coin, daily line, garden and photo cards as they are drawn in a real dock view, by
 * comparing item texts, visibility and sizes with the state behind them. Each test builds its own
 * Dock, changes the models or clicks a card, and then reads the QML items back by name. Time comes
 * from the rig's stepped clock, so a pause, a midnight or ten minutes pass at once when a test
 * advances it. The photo test alone waits in real time, and it drives a second view that shares
 * the card's frame.
 */
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Widgets/CardShellModel.h"
#include "Pelorin/UI/Widgets/Fun/PhotoFace.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in statically, so its plugin has to be named here; otherwise the linker
// may drop it and the views would not find their types.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

Q_DECLARE_METATYPE(WidgetSize)
Q_DECLARE_METATYPE(DailyLine::Kind)

namespace {

// Everything but the cards is fixed, so two docks in these tests differ only in the widgets they
// are given.
Mode withWidgets(const QList<WidgetItem>& widgets)
{
    Mode mode;
    mode.id = QStringLiteral("work");
    mode.name = QStringLiteral("Work");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::purple;
    mode.widgets = widgets;
    return mode;
}

// The dock with the given cards, over the dock's parts, in a window of the offscreen platform.
struct Dock {
    // The members are initialised in the order of their declaration, so the rig exists before its
    // parts go to the dock. The icon provider is installed before the view is shown, because the
    // QML may ask for icons as soon as it loads.
    explicit Dock(const QList<WidgetItem>& widgets)
        : rig({withWidgets(widgets)}), edge(Preferences::DockPosition::bottom),
          dock(rig.parts(), edge)
    {
        AppIconProvider::install(view.engine(), rig.workspace);
        item = view.show(QStringLiteral("DockView.qml"),
                         {{QStringLiteral("dock"), QVariant::fromValue(&dock)}}, QSize(1280, 800));
    }

    // The item named `name` in the card of `kind`.
    QQuickItem* in(const QString& kind, const QString& name) const
    {
        // The search goes to the card first and then inside it, since several cards use the same
        // item names, such as "smallFace". The result is null when either the card or the item is
        // missing.
        QQuickItem* card = QmlViewRig::find(item, QStringLiteral("card:") + kind);
        return card ? QmlViewRig::find(card, name) : nullptr;
    }
    QString text(const QString& kind, const QString& name) const
    {
        QQuickItem* found = in(kind, name);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    // isVisible() also takes the parents into account, so an item inside a hidden face counts as
    // not shown. False stands for a missing item as well; use in() where the difference matters.
    bool shows(const QString& kind, const QString& name) const
    {
        QQuickItem* found = in(kind, name);
        return found && found->isVisible();
    }
    // The shell is the parent of the card's tile. It carries the "help" text and is the item the
    // tests click.
    QQuickItem* shell(const QString& kind) const
    {
        QQuickItem* tile = in(kind, QStringLiteral("cardTile"));
        return tile ? tile->parentItem() : nullptr;
    }

    // Keep this order: the dock is built from the rig and the edge, and the view, whose QML refers
    // to the dock, is destroyed before all three.
    DockRig rig;
    DockEdge edge;
    DockViewModel dock;
    QmlViewRig view;
    QQuickItem* item = nullptr;
};

} // namespace

// The fun cards in the dock: each face in its sizes, the decide card rolling on a click, the
// daily card's line of the day, and the garden growing as the budget counts focus time.
class FunCardsQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to separate places, so the run leaves the user's own
    // settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // QML reports a broken binding or a missing property only as a warning, so any warning fails
    // the test. The pattern is dropped after each test function, which is why it is set here and
    // not once in initTestCase().
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void faces_data()
    {
        QTest::addColumn<WidgetSize>("size");
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("rollButton");
        // The streamed value has to be of the column's exact type, as QtTest does not convert it.
        QTest::newRow("small") << WidgetSize(WidgetSize::small) << true << false;
        QTest::newRow("medium") << WidgetSize(WidgetSize::medium) << false << false;
        QTest::newRow("large") << WidgetSize(WidgetSize::large) << false << true;
    }
    void faces()
    {
        QFETCH(WidgetSize, size);
        QFETCH(bool, small);
        QFETCH(bool, rollButton);
        Dock dock({{DockWidget::decide, size}, {DockWidget::daily, size}, {DockWidget::garden, size}});
        // Both faces must exist before their visibility is compared, or a missing item would pass
        // as a hidden one.
        QVERIFY(dock.in("decide", "smallFace") && dock.in("daily", "smallFace"));

        // Decide: a fresh coin.
        QCOMPARE(dock.shows("decide", "smallFace"), small);
        QCOMPARE(dock.shows("decide", "wideFace"), !small);
        QCOMPARE(dock.shows("decide", "rollButton"), rollButton);
        QCOMPARE(dock.text("decide", "coinLetter"), QString("H"));
        // The small face has room for the kind alone, in "caption"; the wide one tells what a
        // click does, in "mainText".
        QCOMPARE(dock.text("decide", small ? "caption" : "mainText"),
                 small ? QString("Coin") : QString("Click to flip"));
        QCOMPARE(dock.shell("decide")->property("help").toString(), QString("Coin: click to flip"));

        // Daily: today's word.
        DailyLine& daily = dock.rig.widgets.daily();
        // The expected line is asked for at the rig's own time, so the test holds on whatever date
        // the clock starts.
        const DailyLine::Line line = daily.line(dock.rig.platform.clock.now());
        QCOMPARE(dock.text("daily", small ? "smallLineText" : "lineText"), line.text);
        QCOMPARE(dock.shows("daily", "smallLineText"), small);
        QCOMPARE(dock.shows("daily", "lineDetail"), !small);
        QCOMPARE(dock.shell("daily")->property("help").toString(),
                 line.text + QString(" \u2014 ") + *line.detail);

        // Garden: a seed; the small card shows the plant alone.
        QCOMPARE(dock.shows("garden", "stageName"), !small);
        // The text is read whether or not the item is visible, so on the small card the hidden
        // stage name must still be there and filled in.
        QCOMPARE(dock.text("garden", "stageName"), QString("Seed"));
        QCOMPARE(dock.text("garden", "nextLine"), QString("10m to sprout"));
        QCOMPARE(dock.shows("garden", "progressBar"), size == WidgetSize::large);
        QVERIFY(dock.shows("garden", "seed"));
        QCOMPARE(dock.shell("garden")->property("help").toString(),
                 QString("Seed · 0 min focused today"));
        // With no focus time yet the fill is still 4 wide, not 0, so the bar shows a beginning.
        if (size == WidgetSize::large)
            QCOMPARE(dock.in("garden", "progressFill")->width(), 4.0);
    }

    // On the small card no line is broken inside a word: every word of the list stands on one
    // line within the card, every prompt and quote within it in at most three.
    void smallDailyKeepsWordsWhole_data()
    {
        QTest::addColumn<DailyLine::Kind>("kind");
        QTest::newRow("words") << DailyLine::Kind::word;
        QTest::newRow("prompts") << DailyLine::Kind::prompt;
        QTest::newRow("quotes") << DailyLine::Kind::quote;
    }
    void smallDailyKeepsWordsWhole()
    {
        QFETCH(DailyLine::Kind, kind);
        Dock dock({{DockWidget::daily, WidgetSize::small}});
        DailyLine& daily = dock.rig.widgets.daily();
        daily.setKind(kind);
        // The item is looked up once and kept, as next() is expected to change its text and not to
        // replace it.
        QQuickItem* text = dock.in("daily", "smallLineText");
        QVERIFY(text);
        const qsizetype count = DailyLine::lines(kind).size();
        // The line is checked before next() is called, so the one shown at the start counts too,
        // and as many steps as the list has lines cover it if next() goes through them one by one.
        for (qsizetype i = 0; i < count; ++i) {
            const QString shown = text->property("text").toString();
            const int lines = text->property("lineCount").toInt();
            QVERIFY2(kind == DailyLine::Kind::word ? lines == 1 : lines <= 3,
                     qPrintable(QStringLiteral("\"%1\" takes %2 lines").arg(shown).arg(lines)));
            // The line count does not reveal a long word that stays whole but runs out of the
            // card, so the width is checked as well. The half unit allows for rounding.
            QVERIFY2(text->property("contentWidth").toDouble() <= text->width() + 0.5,
                     qPrintable(QStringLiteral("\"%1\" is wider than the card").arg(shown)));
            daily.next();
        }
    }

    // A click rolls: "…" for the pause, then the outcome; the die shows its face.
    void decideRollsOnAClick()
    {
        Dock dock({{DockWidget::decide, WidgetSize::medium}});
        Decider& decider = dock.rig.widgets.decider();
        decider.setKind(Decider::Kind::dice);
        QCOMPARE(dock.text("decide", "mainText"), QString("Click to roll"));
        // Before the first roll the die shows a five as its picture, although there is no outcome
        // yet.
        QCOMPARE(dock.in("decide", "dieFace")->property("name").toString(), QString("die.face.5.fill"));

        dock.view.click(dock.shell("decide"));
        // The roll is counted at the click itself, while its outcome comes only after the pause.
        QCOMPARE(decider.rolls(), 1);
        QCOMPARE(dock.text("decide", "mainText"), QString("\u2026"));
        // Advancing the stepped clock ends the pause at once, without real waiting.
        dock.rig.platform.clock.advance(Decider::rollPause);
        // No outcome becomes 0, which fails the range check below. A roll of 3 must give the text
        // "3" and the symbol "die.face.3.fill".
        const int face = decider.number().value_or(0);
        QVERIFY(face >= 1 && face <= 6);
        QCOMPARE(dock.text("decide", "mainText"), QString::number(face));
        QCOMPARE(dock.in("decide", "dieFace")->property("name").toString(),
                 QString("die.face.%1.fill").arg(face));

        // Another kind drops the outcome of the last one, so the card invites a click again.
        decider.setKind(Decider::Kind::yesNo);
        QCOMPARE(dock.text("decide", "mainText"), QString("Click to roll"));
    }

    // Another line shows at once; the next day's line within a minute of midnight.
    void dailyFollowsSkipsAndDays()
    {
        Dock dock({{DockWidget::daily, WidgetSize::large}});
        DailyLine& daily = dock.rig.widgets.daily();
        SteppedClock& clock = dock.rig.platform.clock;
        daily.next();
        QCOMPARE(dock.text("daily", "lineText"), daily.line(clock.now()).text);
        daily.setKind(DailyLine::Kind::quote);
        const DailyLine::Line quote = daily.line(clock.now());
        // Quotes are shown in curly quotation marks with a dash before the detail, while the word
        // above is shown bare.
        QCOMPARE(dock.text("daily", "lineText"), QString("\u201C%1\u201D").arg(quote.text));
        QCOMPARE(dock.text("daily", "lineDetail"), QString("\u2014 ") + *quote.detail);

        const QDateTime midnight(clock.now().date().addDays(1), QTime(0, 0), Qt::LocalTime);
        // From 22:00:00 this advances 7200 + 60 seconds, to 00:01:00 of the next day, which leaves
        // the card its minute to notice the change.
        clock.advance(clock.now().secsTo(midnight) + 60);
        QCOMPARE(dock.text("daily", "lineText"),
                 QString("\u201C%1\u201D").arg(daily.line(clock.now()).text));
        // The expected text above is computed anew, so it would also match if the line had never
        // changed; this makes sure that it did.
        QVERIFY(daily.line(clock.now()) != quote);
    }

    // Ten minutes in a mode without a budget grow the seed into a sprout.
    void gardenGrowsWithFocus()
    {
        Dock dock({{DockWidget::garden, WidgetSize::medium}});
        // The budget asks this callback which mode is running, so it is set before any time
        // passes.
        dock.rig.budget.current = [&] { return std::optional<Mode>(dock.rig.engine.current()); };
        // 595 seconds are 9 min 55 s. The 5 seconds left are rounded up to "1m", so the card does
        // not promise a sprout in 0 minutes.
        dock.rig.platform.clock.advance(595);
        QCOMPARE(dock.text("garden", "stageName"), QString("Seed"));
        QCOMPARE(dock.text("garden", "nextLine"), QString("1m to sprout"));
        dock.rig.platform.clock.advance(5);
        QCOMPARE(dock.text("garden", "stageName"), QString("Sprout"));
        // At 600 seconds the count starts towards the next stage: 20 more minutes, so a seedling
        // comes at 30 minutes in all.
        QCOMPARE(dock.text("garden", "nextLine"), QString("20m to seedling"));
        QVERIFY(!dock.shows("garden", "seed"));
        QCOMPARE(dock.shell("garden")->property("help").toString(),
                 QString("Sprout · 10 min focused today"));
    }

    // The photo card from no folder to a picture: the set-up face and its click asking for a
    // folder, then the picture with its name on the larger cards, and the details following.
    void photoCardAndDetails_data()
    {
        QTest::addColumn<WidgetSize>("size");
        QTest::newRow("small") << WidgetSize(WidgetSize::small);
        QTest::newRow("medium") << WidgetSize(WidgetSize::medium);
        QTest::newRow("large") << WidgetSize(WidgetSize::large);
    }
    void photoCardAndDetails()
    {
        QFETCH(WidgetSize, size);
        const bool small = size == WidgetSize::small;
        Dock dock({{DockWidget::photo, size}});
        PhotoFrame& frame = dock.rig.widgets.photo();
        frame.setIsActive(true);
        // The details get the same frame as the card in the dock, so both must follow one state.
        // The face is declared before the view that uses it and so outlives it.
        PhotoFace face;
        face.setFrame(&frame);
        QmlViewRig details;
        QQuickItem* popover = details.show(QStringLiteral("PhotoPopover.qml"),
                                           {{QStringLiteral("frame"), QVariant::fromValue(&frame)},
                                            {QStringLiteral("face"), QVariant::fromValue(&face)}},
                                           QSize(262, 320));
        QVERIFY(popover);
        const auto popoverShows = [&](const char* name) {
            QQuickItem* item = QmlViewRig::find(popover, QString::fromLatin1(name));
            return item && item->isVisible();
        };
        // Unlike popoverShows, this takes only names that are present in the popover.
        const auto popoverText = [&](const char* name) {
            return QmlViewRig::find(popover, QString::fromLatin1(name))->property("text").toString();
        };

        QVERIFY(dock.shows("photo", "photoSetup"));
        QCOMPARE(dock.text("photo", small ? "smallSetupAction" : "setupAction"), QString("Pick a folder"));
        QCOMPARE(dock.shell("photo")->property("help").toString(), QString("Pick a folder of pictures"));
        QCOMPARE(popoverText("headerTitle"), QString("Photo Frame"));
        QCOMPARE(popoverText("photoFolderButton"), QString("Pick a Folder\u2026"));
        QVERIFY(!popoverShows("photoPreview") && !popoverShows("photoNote"));
        QVERIFY(!popoverShows("photoNextButton") && !popoverShows("photoRevealButton"));

        // A click asks for a folder; one with a picture is chosen.
        dock.view.click(dock.shell("photo"));
        FakeFolderPicker& picker = dock.rig.platform.folderPicker;
        QCOMPARE(picker.picks.size(), 1);
        QTemporaryDir folder;
        // The picture is twice as wide as high, which the preview size below depends on. The dot
        // inside "my.beach" checks that only the last suffix is cut from the name.
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(folder.filePath(QStringLiteral("my.beach.png")), "PNG"));
        picker.answer(QUrl::fromLocalFile(folder.path()));

        // The picture arrives in real time and not by the stepped clock, so the check is retried.
        // The message tells how far it got if it never appears.
        QTRY_VERIFY2(dock.shows("photo", "photoBackdrop"),
                     qPrintable(QStringLiteral("active %1, count %2, image %3, found %4")
                                    .arg(frame.isActive())
                                    .arg(frame.count())
                                    .arg(frame.image().has_value())
                                    .arg(dock.in("photo", "photoBackdrop") != nullptr)));
        QVERIFY(!dock.shows("photo", "photoSetup"));
        QCOMPARE(dock.shows("photo", "photoCaption"), !small);
        QCOMPARE(dock.text("photo", "photoCaption"), QString("my.beach"));
        QCOMPARE(dock.shell("photo")->property("help").toString(),
                 QString("my.beach. Click for the next one"));
        QCOMPARE(popoverText("headerTitle"), QFileInfo(folder.path()).fileName());
        QCOMPARE(popoverText("photoName"), QString("my.beach"));
        QCOMPARE(popoverText("photoFolderButton"), QString("Change Folder\u2026"));
        QVERIFY(popoverShows("photoNextButton") && popoverShows("photoRevealButton"));
        QQuickItem* preview = QmlViewRig::find(popover, QStringLiteral("photoPreviewPicture"));
        // The preview fills the popover's width of 262 and keeps the 64 by 32 shape: 262 * 32 / 64
        // = 131.
        QCOMPARE(QSizeF(preview->width(), preview->height()), QSizeF(262, 131));
        details.draw();

        // A click on the card, and Return in the details, show the next (here the same) picture.
        QSignalSpy pictures(&frame, &PhotoFrame::imageChanged);
        dock.view.click(dock.shell("photo"));
        QTRY_COMPARE(pictures.count(), 1);
        QTest::keyClick(details.window(), Qt::Key_Return);
        QTRY_COMPARE(pictures.count(), 2);
        // With a folder chosen, the click moved to the next picture and did not ask for a folder
        // again.
        QVERIFY(picker.picks.isEmpty());
    }
};

// The macro supplies main() with the application object the views need. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(FunCardsQmlTest)
#include "FunCardsQmlTest.moc"
