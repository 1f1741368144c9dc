/*
 * Checks the catalogue of dock widget kinds, then the sizes and the stored items built on it.
 * Expected orders, names, categories and colours stand here as literals, so a change to one of
 * them has to be made on both sides. Qt Test runs each slot separately, handing it the rows of the
 * slot with the same name plus _data where there is one, and the slots share no state. Lists of
 * kinds are turned into raw values before they are compared, so a failure shows names.
 */
#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/WidgetItem.h"
#include "Pelorin/Models/WidgetSize.h"

#include <QSet>
#include <QTest>

namespace {

// Keeps order and duplicates, so a comparison of the result also notices a kind that is misplaced
// or listed twice.
QStringList names(const QList<DockWidget>& kinds)
{
    QStringList result;
    for (DockWidget kind : kinds)
        result.append(kind.rawValue());
    return result;
}

// QColor holds each component in 16 bits, so an expected colour goes through the same rounding as
// a tested one: 0.62 is held as 40632 of 65535. Alpha stays at its default, fully opaque.
QColor rgb(float r, float g, float b)
{
    return QColor::fromRgbF(r, g, b);
}

} // namespace

class DockWidgetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void allCasesInCatalogueOrder()
    {
        // The blanks at the line ends inside the literal matter: without the one after "system",
        // the joined text would hold "systemcountdown" as a single name.
        const QStringList expected = QStringLiteral(
            "timer clock calendar nowPlaying clipboard note github wordCount revenue system "
            "countdown weather toggles shortcuts reminders batteries shelf onAir today intention "
            "aiUsage deploys linear sentry garden photo sky decide daily ticker").split(QLatin1Char(' '));
        QCOMPARE(names(DockWidget::allCases()), expected);
        // The enum's number is also the position in the catalogue: timer is 0 and ticker 29. A
        // kind added to the enum needs the same place in the list.
        for (qsizetype i = 0; i < DockWidget::allCases().size(); ++i)
            QCOMPARE(int(DockWidget::allCases().at(i).value()), int(i));
    }

    void rawValueRoundTrip()
    {
        QSet<DockWidget> seen;
        for (DockWidget kind : DockWidget::allCases()) {
            // Comparing optionals makes a text that isn't read back a plain failure, with no empty
            // optional dereferenced.
            QCOMPARE(DockWidget::fromRawValue(kind.rawValue()), std::optional(kind));
            seen.insert(kind);
        }
        // Two kinds that compared equal would merge in the set and leave fewer than 30.
        QCOMPARE(seen.size(), 30);
    }

    void fromRawValueRejects_data()
    {
        // Near misses of real names: the reader has to match the whole text, with no trimming, no
        // case folding and no lookup by title.
        QTest::addColumn<QString>("text");
        QTest::newRow("other case") << "NowPlaying";
        QTest::newRow("lower case") << "nowplaying";
        QTest::newRow("empty") << "";
        QTest::newRow("title") << "Focus Timer";
        QTest::newRow("leading blank") << " timer";
        QTest::newRow("trailing blank") << "timer ";
        // Taking the size off is the work of WidgetItem::fromStoredText; the kind's own reader
        // refuses the joined form.
        QTest::newRow("stored item text") << "timer:medium";
    }

    void fromRawValueRejects()
    {
        QFETCH(QString, text);
        QCOMPARE(DockWidget::fromRawValue(text), std::nullopt);
    }

    // The catalogue and the dock tell kinds apart by their texts.
    void catalogueTextsTellKindsApart()
    {
        QSet<QString> titles;
        QSet<QString> shortTitles;
        for (DockWidget kind : DockWidget::allCases()) {
            titles.insert(kind.title());
            shortTitles.insert(kind.shortTitle());
            // Equal length is allowed, because a kind without a short title of its own gives its
            // title here. The size counts UTF-16 units, not the width on screen.
            QVERIFY2(kind.shortTitle().size() <= kind.title().size(), qPrintable(kind.rawValue()));
            QCOMPARE(kind.title().trimmed(), kind.title());
            QCOMPARE(kind.detail().trimmed(), kind.detail());
        }
        QCOMPARE(titles.size(), DockWidget::allCases().size());
        QCOMPARE(shortTitles.size(), DockWidget::allCases().size());
    }

    void ownShortTitlesOnlyForTen()
    {
        QStringList own;
        for (DockWidget kind : DockWidget::allCases()) {
            QVERIFY(!kind.title().isEmpty());
            QVERIFY(!kind.symbol().isEmpty());
            QVERIFY(!kind.detail().isEmpty());
            // A short title equal to the title counts as none of its own. Names are gathered in
            // catalogue order, so the expected list has to follow that order too.
            if (kind.shortTitle() != kind.title())
                own.append(kind.rawValue());
        }
        QCOMPARE(own, QStringLiteral("calendar nowPlaying revenue toggles shelf today aiUsage garden photo daily")
                          .split(QLatin1Char(' ')));
    }

    void detailsSpeakLinux()
    {
        for (DockWidget kind : DockWidget::allCases()) {
            // The search is case-sensitive and looks inside words: "Mac" also refuses a detail
            // with "Machine", but lets "machine" pass.
            for (const char* word : {"Mac", "Apple", "AirPods", "Finder", "System Settings"})
                QVERIFY2(!kind.detail().contains(QLatin1String(word)), qPrintable(kind.rawValue()));
        }
    }

    void categories_data()
    {
        // The category travels as its enum number, which the test uses twice: cast back to the
        // category, and as its expected position in allCategories().
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kinds");
        using C = DockWidget::Category;
        // Within a row the kinds stand in catalogue order, not sorted by name, since the lists are
        // compared element by element.
        QTest::newRow("focus") << int(C::focus) << "Focus" << "timer note wordCount today intention";
        QTest::newRow("time") << int(C::time) << "Time & Calendar" << "clock calendar countdown reminders sky";
        QTest::newRow("everyday") << int(C::everyday) << "Everyday" << "weather shortcuts shelf";
        QTest::newRow("fun") << int(C::fun) << "Fun" << "garden photo decide daily";
        QTest::newRow("media") << int(C::media) << "Media" << "nowPlaying";
        QTest::newRow("building") << int(C::building) << "Building"
                                  << "clipboard github aiUsage deploys linear sentry";
        QTest::newRow("business") << int(C::business) << "Business" << "revenue ticker";
        QTest::newRow("system") << int(C::system) << "System" << "system toggles batteries onAir";
    }

    void categories()
    {
        QFETCH(int, category);
        QFETCH(QString, name);
        QFETCH(QString, kinds);
        const auto c = static_cast<DockWidget::Category>(category);
        // indexOf gives -1 for a category that isn't listed, so a missing one fails here as well
        // as a misplaced one.
        QCOMPARE(DockWidget::allCategories().indexOf(c), qsizetype(category));
        QCOMPARE(DockWidget::rawValue(c), name);
        QCOMPARE(DockWidget::categoryFromRawValue(name), std::optional(c));
        QCOMPARE(names(DockWidget::kinds(c)), kinds.split(QLatin1Char(' ')));
        // The opposite direction: a kind listed under a category must name that category itself.
        for (DockWidget kind : DockWidget::kinds(c))
            QCOMPARE(kind.category(), c);
    }

    void everyKindInExactlyOneCategory()
    {
        QCOMPARE(DockWidget::allCategories().size(), 8);
        QList<DockWidget> grouped;
        for (DockWidget::Category c : DockWidget::allCategories())
            grouped += DockWidget::kinds(c);
        // Both counts are needed. With timer grouped twice and sky not at all, the list would
        // still hold 30 entries, but the set only 29.
        QCOMPARE(grouped.size(), 30);
        QCOMPARE(QSet<DockWidget>(grouped.cbegin(), grouped.cend()).size(), 30);
    }

    void categoryFromRawValueRejects_data()
    {
        QTest::addColumn<QString>("text");
        // A category's raw value is its full text, "Time & Calendar", and not the enum's name as
        // it is for kinds. Neither the enum name nor a part of the text is read.
        QTest::newRow("case name") << "time";
        QTest::newRow("other case") << "focus";
        QTest::newRow("partial") << "Time";
        QTest::newRow("amp spelled") << "Time and Calendar";
        QTest::newRow("empty") << "";
    }

    void categoryFromRawValueRejects()
    {
        QFETCH(QString, text);
        QCOMPARE(DockWidget::categoryFromRawValue(text), std::nullopt);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("accent");
        const QColor white = rgb(1, 1, 1);
        QTest::newRow("timer") << "timer" << rgb(1.0f, 0.62f, 0.2f) << rgb(0.98f, 0.36f, 0.24f)
                               << white << rgb(1.0f, 0.38f, 0.36f);
        QTest::newRow("calendar") << "calendar" << rgb(0.99f, 0.99f, 0.99f) << rgb(0.93f, 0.93f, 0.93f)
                                  << rgb(0.1f, 0.1f, 0.1f) << rgb(1.0f, 0.33f, 0.33f);
        QTest::newRow("note") << "note" << rgb(1.0f, 0.9f, 0.48f) << rgb(1.0f, 0.8f, 0.3f)
                              << rgb(0.25f, 0.2f, 0.05f) << rgb(1.0f, 0.8f, 0.2f);
        QTest::newRow("deploys") << "deploys" << rgb(0.16f, 0.16f, 0.16f) << rgb(0.04f, 0.04f, 0.04f)
                                 << white << rgb(0.85f, 0.85f, 0.85f);
        QTest::newRow("sky") << "sky" << rgb(0.3f, 0.55f, 0.95f) << rgb(0.55f, 0.4f, 0.85f)
                             << white << rgb(1.0f, 0.75f, 0.3f);
        QTest::newRow("daily") << "daily" << rgb(0.99f, 0.96f, 0.88f) << rgb(0.95f, 0.9f, 0.78f)
                               << rgb(0.25f, 0.2f, 0.12f) << rgb(0.8f, 0.55f, 0.2f);
        QTest::newRow("ticker") << "ticker" << rgb(0.1f, 0.16f, 0.2f) << rgb(0.04f, 0.08f, 0.1f)
                                << white << rgb(0.3f, 0.85f, 0.6f);
    }

    void colours()
    {
        QFETCH(QString, kind);
        // value() throws when a row names an unknown kind, so a mistyped row can't go on with an
        // empty optional.
        const DockWidget widget = DockWidget::fromRawValue(kind).value();
        // QTEST takes the expected value from the column named in its second argument, so these
        // names must match those in colours_data().
        QTEST(widget.palette().top, "top");
        QTEST(widget.palette().bottom, "bottom");
        QTEST(widget.palette().ink, "ink");
        QTEST(widget.accent(), "accent");
    }

    void onlyFourLightCardsHaveDarkInk()
    {
        QStringList darkInk;
        for (DockWidget kind : DockWidget::allCases()) {
            const DockWidget::Palette p = kind.palette();
            for (const QColor& c : {p.top, p.bottom, p.ink, kind.accent()}) {
                QVERIFY(c.isValid());
                QCOMPARE(c, c.toRgb()); // held as RGB (equality compares the colour model too)
                QCOMPARE(c.alphaF(), 1.0f);
            }
            // Whatever isn't pure white counts as dark, so even a slightly grey ink would add its
            // kind to the list.
            if (p.ink != QColor::fromRgbF(1, 1, 1))
                darkInk.append(kind.rawValue());
        }
        QCOMPARE(darkInk, QStringLiteral("calendar note reminders daily").split(QLatin1Char(' ')));
    }

    void widgetSizes()
    {
        QStringList stored;
        for (WidgetSize size : WidgetSize::allCases()) {
            stored.append(size.rawValue());
            QCOMPARE(WidgetSize::fromRawValue(size.rawValue()), std::optional(size));
        }
        // Smallest first; the texts are what a stored item holds after its colon.
        QCOMPARE(stored, QStringList({"small", "medium", "large"}));
        QCOMPARE(WidgetSize::fromRawValue(QStringLiteral("Small")), std::nullopt);
        QCOMPARE(WidgetSize::fromRawValue(QString()), std::nullopt);
    }

    void itemIdentityIsItsKind()
    {
        const WidgetItem small {DockWidget::timer, WidgetSize::small};
        const WidgetItem large {DockWidget::timer, WidgetSize::large};
        QVERIFY(small != large);
        // The id is the kind alone, while equality and the set below look at the size too. Two
        // sizes of one widget therefore share an id without being equal.
        QCOMPARE(small.id(), large.id());
        QCOMPARE(small.id(), DockWidget(DockWidget::timer));
        // The round brackets keep the comma inside the braces from splitting the macro's argument.
        QVERIFY(small != WidgetItem({DockWidget::clock, WidgetSize::small}));
        QCOMPARE(qHash(small), qHash(WidgetItem {DockWidget::timer, WidgetSize::small}));
        // The second small merges with the first, and large stays apart: a set of items doesn't by
        // itself hold a kind to one entry.
        QCOMPARE(QSet<WidgetItem>({small, large, small}).size(), 2);
    }

    // The rows fix how damaged text is read. Empty pieces are skipped, the first piece left is the
    // kind, the second the size, and further ones are ignored. An unknown kind loses the item, but
    // a missing or unknown size becomes medium: "timer::large" gives timer and large, "timer:huge"
    // gives timer and medium.
    void itemFromStoredText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("size");
        QTest::newRow("kind and size") << "timer:large" << true << "timer" << "large";
        QTest::newRow("no size") << "timer" << true << "timer" << "medium";
        QTest::newRow("unknown size") << "timer:huge" << true << "timer" << "medium";
        QTest::newRow("empty piece") << "timer::large" << true << "timer" << "large";
        QTest::newRow("extra piece") << "timer:large:extra" << true << "timer" << "large";
        // With the empty piece skipped, "medium" moves into the kind's place, where it names no
        // kind.
        QTest::newRow("no kind") << ":medium" << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
        QTest::newRow("only colons") << ":::" << false << "" << "";
        QTest::newRow("size in other case") << "clock:Small" << true << "clock" << "medium";
        QTest::newRow("kind in other case") << "Timer:small" << false << "" << "";
        QTest::newRow("leading colon") << ":note:small" << true << "note" << "small";
        QTest::newRow("camel-case kind") << "nowPlaying:small" << true << "nowPlaying" << "small";
    }

    void itemFromStoredText()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(QString, kind);
        QFETCH(QString, size);
        const std::optional<WidgetItem> item = WidgetItem::fromStoredText(text);
        QCOMPARE(item.has_value(), read);
        // For a refused text the kind and size columns are only fillers, so they aren't compared.
        if (item) {
            QCOMPARE(item->kind.rawValue(), kind);
            QCOMPARE(item->size.rawValue(), size);
        }
    }

    void itemStoredTextRoundTrip()
    {
        // The exact texts are fixed first: the round trip below would still pass if writer and
        // reader changed their format together, though items saved earlier could no longer be
        // read.
        QCOMPARE(WidgetItem({DockWidget::clock, WidgetSize::small}).storedText(), QStringLiteral("clock:small"));
        QCOMPARE(WidgetItem({DockWidget::note, WidgetSize::large}).storedText(), QStringLiteral("note:large"));
        for (DockWidget kind : DockWidget::allCases()) {
            for (WidgetSize size : WidgetSize::allCases()) {
                const WidgetItem item {kind, size};
                QCOMPARE(WidgetItem::fromStoredText(item.storedText()), std::optional(item));
            }
        }
    }
};

// Starts a QCoreApplication only, so the tests need no display; QColor is a plain value and works
// without one. The moc include must follow, because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(DockWidgetTest)
#include "DockWidgetTest.moc"
