#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Models/Mode.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

Mode sample()
{
    return Mode {
        QStringLiteral("m"), QStringLiteral("Mode"), QStringLiteral("pencil"), Tint::teal,
        {QStringLiteral("a.app"), QStringLiteral("b.app")},
        {QStringLiteral("example.com"), QStringLiteral("example.org")},
        5,
        {{DockWidget::clock, WidgetSize::small}, {DockWidget::note, WidgetSize::large}},
        600,
    };
}

QString widgetTexts(const QList<WidgetItem>& items)
{
    QStringList texts;
    for (const WidgetItem& item : items)
        texts.append(item.storedText());
    return texts.join(QLatin1Char(' '));
}

// The elements of `list` that are also in `of`, in `list`'s order.
QStringList keptOf(const QStringList& list, const QStringList& of)
{
    QStringList kept;
    for (const QString& s : list) {
        if (of.contains(s))
            kept.append(s);
    }
    return kept;
}

} // namespace

class ModeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("hex");
        QTest::newRow("amber") << "amber" << QColor::fromRgbF(0.96f, 0.65f, 0.14f) << "#f4a523";
        QTest::newRow("coral") << "coral" << QColor::fromRgbF(1.0f, 0.42f, 0.36f) << "#ff6b5b";
        QTest::newRow("pink") << "pink" << QColor::fromRgbF(0.93f, 0.36f, 0.62f) << "#ed5b9e";
        QTest::newRow("purple") << "purple" << QColor::fromRgbF(0.6f, 0.42f, 0.95f) << "#996bf2";
        QTest::newRow("blue") << "blue" << QColor::fromRgbF(0.24f, 0.52f, 0.98f) << "#3d84f9";
        QTest::newRow("teal") << "teal" << QColor::fromRgbF(0.16f, 0.71f, 0.75f) << "#28b5bf";
        QTest::newRow("green") << "green" << QColor::fromRgbF(0.3f, 0.72f, 0.38f) << "#4cb760";
        QTest::newRow("graphite") << "graphite" << QColor::fromRgbF(0.5f, 0.52f, 0.56f) << "#7f848e";
    }

    void tints()
    {
        QFETCH(QString, name);
        const std::optional<Tint> tint = Tint::fromRawValue(name);
        QVERIFY(tint);
        QCOMPARE(tint->rawValue(), name);
        QTEST(tint->color(), "color");
        QCOMPARE(tint->color().alphaF(), 1.0f);
        // Truncated, not rounded: amber's red 244.8 is f4, graphite's red 127.5 is 7f.
        QTEST(tint->hex(), "hex");
    }

    void tintDeclarationOrder()
    {
        QStringList names;
        for (Tint tint : Tint::allCases())
            names.append(tint.rawValue());
        QCOMPARE(names, QStringLiteral("amber coral pink purple blue teal green graphite").split(QLatin1Char(' ')));
        QCOMPARE(qHash(Tint(Tint::amber)), qHash(QStringLiteral("amber")));
    }

    void tintFromRawValueRejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("capitalised") << "Amber";
        QTest::newRow("upper case") << "GRAPHITE";
        QTest::newRow("leading blank") << " amber";
        QTest::newRow("trailing blank") << "amber ";
        QTest::newRow("empty") << "";
        QTest::newRow("hex") << "#f4a523";
        QTest::newRow("other colour") << "red";
    }

    void tintFromRawValueRejects()
    {
        QFETCH(QString, text);
        QCOMPARE(Tint::fromRawValue(text), std::nullopt);
    }

    void site_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("sites");
        QTest::addColumn<bool>("matches");
        const QStringList github {QStringLiteral("github.com")};
        QTest::newRow("empty list") << "github.com" << QStringList() << false;
        QTest::newRow("equal") << "github.com" << github << true;
        QTest::newRow("one label deeper") << "gist.github.com" << github << true;
        QTest::newRow("two labels deeper") << "a.b.github.com" << github << true;
        QTest::newRow("same letters, no dot") << "notgithub.com" << github << false;
        QTest::newRow("upper-case host") << "GitHub.com" << github << false;
        QTest::newRow("www not special") << "github.com" << QStringList {QStringLiteral("www.github.com")} << false;
        QTest::newRow("www host") << "www.github.com" << github << true;
        QTest::newRow("site longer than host") << "hub.com" << github << false;
        QTest::newRow("suffix only") << "github.com.evil.net" << github << false;
        QTest::newRow("bare dot prefix") << ".github.com" << github << true;
        QTest::newRow("later site") << "en.wikipedia.org"
                                    << QStringList {QStringLiteral("x.com"), QStringLiteral("wikipedia.org")} << true;
        QTest::newRow("no match in list") << "example.com"
                                          << QStringList {QStringLiteral("x.com"), QStringLiteral("wikipedia.org")} << false;
        QTest::newRow("blank not trimmed") << "github.com " << github << false;
        QTest::newRow("localhost") << "localhost" << QStringList {QStringLiteral("localhost")} << true;
    }

    void site()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, sites);
        QTEST(Mode::site(host, sites), "matches");
    }

    void equality_data()
    {
        QTest::addColumn<int>("field");
        for (int field = 0; field < 10; ++field)
            QTest::addRow("field %d", field) << field;
    }

    void equality()
    {
        QFETCH(int, field);
        const Mode a = sample();
        Mode b = sample();
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(qHash(a, 7), qHash(b, 7));
        switch (field) {
        case 0: b.id = QStringLiteral("n"); break;
        case 1: b.name = QStringLiteral("mode"); break;
        case 2: b.symbol = QStringLiteral("hammer"); break;
        case 3: b.tint = Tint::blue; break;
        case 4: std::swap(b.apps[0], b.apps[1]); break; // order matters
        case 5: b.sites.append(QStringLiteral("example.net")); break;
        case 6: b.entryDelay = 5.5; break;
        case 7: b.widgets[0].size = WidgetSize::medium; break; // one widget's size
        case 8: std::swap(b.widgets[0], b.widgets[1]); break;
        case 9: b.dailyBudget = 0; break;
        }
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
    }

    void hashKeepsListBoundaries()
    {
        // Moving an element from one list to the next must change the hash.
        Mode a = sample();
        Mode b = sample();
        a.apps = {QStringLiteral("x")};
        a.sites = {};
        b.apps = {};
        b.sites = {QStringLiteral("x")};
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
        QCOMPARE(QSet<Mode>({sample(), sample(), a, b}).size(), 3);
    }

    void templates_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("tint");
        QTest::addColumn<double>("entryDelay");
        QTest::addColumn<double>("dailyBudget");
        QTest::addColumn<QString>("widgets");
        QTest::addColumn<QStringList>("givenApps");
        QTest::addColumn<int>("siteCount");
        QTest::newRow("writing") << "writing" << "Writing" << "pencil" << "amber" << 0.0 << 0.0
            << "timer:medium wordCount:small note:medium"
            << QStringList {"com.google.Chrome", "notion.id", "com.apple.Notes", "md.obsidian",
                            "com.apple.iWork.Pages", "com.microsoft.Word", "com.ulyssesapp.mac",
                            "com.apple.TextEdit", "com.openai.chat"}
            << 7;
        QTest::newRow("building") << "building" << "Building" << "hammer" << "blue" << 0.0 << 0.0
            << "github:medium clipboard:small nowPlaying:medium"
            << QStringList {"com.apple.dt.Xcode", "com.todesktop.230313mzl4w4u92", "dev.zed.Zed",
                            "com.microsoft.VSCode", "com.apple.Terminal", "com.mitchellh.ghostty",
                            "com.googlecode.iterm2", "com.github.GitHubClient",
                            "com.anthropic.claudefordesktop", "com.google.Chrome"}
            << 10;
        QTest::newRow("social") << "social" << "Social" << "bubble.left.and.bubble.right" << "coral"
            << 15.0 << 900.0 << "nowPlaying:large"
            << QStringList {"com.tinyspeck.slackmacgap", "com.hnc.Discord", "com.apple.MobileSMS",
                            "net.whatsapp.WhatsApp", "ru.keepcoder.Telegram", "com.apple.mail",
                            "com.apple.FaceTime"}
            << 13;
        QTest::newRow("meeting") << "meeting" << "Meeting" << "video" << "teal" << 0.0 << 0.0
            << "calendar:large onAir:small note:medium"
            << QStringList {"us.zoom.xos", "com.microsoft.teams2", "com.apple.FaceTime", "com.apple.iCal",
                            "com.apple.Notes", "com.loom.desktop"}
            << 5;
        QTest::newRow("design") << "design" << "Design" << "paintbrush" << "pink" << 0.0 << 0.0
            << "note:medium nowPlaying:medium"
            << QStringList {"com.figma.Desktop", "com.bohemiancoding.sketch3", "com.adobe.Photoshop",
                            "com.adobe.illustrator", "com.pixelmatorteam.pixelmator.x",
                            "com.apple.freeform", "com.apple.iWork.Keynote", "com.apple.Preview"}
            << 5;
        QTest::newRow("study") << "study" << "Study" << "graduationcap" << "purple" << 0.0 << 0.0
            << "timer:medium note:medium"
            << QStringList {"com.apple.iBooksX", "com.apple.Notes", "notion.id", "md.obsidian",
                            "com.apple.Preview", "net.ankiweb.dtop", "com.apple.Dictionary",
                            "com.apple.reminders"}
            << 6;
        QTest::newRow("founder") << "founder" << "Founder" << "briefcase" << "green" << 0.0 << 0.0
            << "revenue:large calendar:medium note:small"
            << QStringList {"com.apple.mail", "com.superhuman.electron", "com.apple.iCal", "notion.id",
                            "com.linear", "com.apple.iWork.Numbers", "com.microsoft.Excel",
                            "com.apple.iWork.Keynote"}
            << 5;
    }

    void templates()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, givenApps);
        QFETCH(int, siteCount);
        const int index = QStringList({"writing", "building", "social", "meeting", "design", "study", "founder"})
                              .indexOf(id);
        QCOMPARE(Mode::templates().size(), 7);
        const Mode& mode = Mode::templates().at(index);
        QCOMPARE(mode.id, id);
        QTEST(mode.name, "name");
        QTEST(mode.symbol, "symbol");
        QTEST(mode.tint.rawValue(), "tint");
        QTEST(mode.entryDelay, "entryDelay");
        QTEST(mode.dailyBudget, "dailyBudget");
        QTEST(widgetTexts(mode.widgets), "widgets");

        // The given app ids keep their order, each once; every other id is a Linux id of an
        // app given before it.
        QCOMPARE(keptOf(mode.apps, givenApps), givenApps);
        QCOMPARE(QSet<QString>(mode.apps.cbegin(), mode.apps.cend()).size(), mode.apps.size());
        QStringList linuxSoFar;
        for (const QString& app : mode.apps) {
            if (givenApps.contains(app))
                linuxSoFar += LinuxAppIds::forBundleID(app);
            else
                QVERIFY2(linuxSoFar.contains(app), qPrintable(app));
        }
        QCOMPARE(mode.apps, LinuxAppIds::expanded(givenApps));

        QCOMPARE(mode.sites.size(), siteCount);
        QCOMPARE(QSet<QString>(mode.sites.cbegin(), mode.sites.cend()).size(), siteCount);
        static const QRegularExpression host(QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)*$"));
        for (const QString& site : mode.sites) {
            QVERIFY2(host.match(site).hasMatch(), qPrintable(site));
            QVERIFY2(!site.startsWith(QLatin1String("www.")), qPrintable(site));
        }
    }

    void templateTableShape()
    {
        QStringList ids;
        for (const Mode& mode : Mode::templates())
            ids.append(mode.id);
        QCOMPARE(ids, QStringLiteral("writing building social meeting design study founder").split(QLatin1Char(' ')));
        QCOMPARE(Mode::writing(), Mode::templates().at(0));
        QCOMPARE(Mode::building(), Mode::templates().at(1));
        QCOMPARE(Mode::social(), Mode::templates().at(2));
        QCOMPARE(Mode::meeting(), Mode::templates().at(3));
        QCOMPARE(Mode::design(), Mode::templates().at(4));
        QCOMPARE(Mode::study(), Mode::templates().at(5));
        QCOMPARE(Mode::founder(), Mode::templates().at(6));
        QCOMPARE(Mode::starterTemplates(), Mode::templates().mid(0, 3));
        QCOMPARE(Mode::starterTemplates(), QList<Mode>({Mode::writing(), Mode::building(), Mode::social()}));
        QVERIFY(Mode::building().sites.contains(QStringLiteral("localhost")));
        // Only Social waits and has a budget.
        for (const Mode& mode : Mode::templates()) {
            const bool social = mode.id == QLatin1String("social");
            QCOMPARE(mode.entryDelay, social ? 15.0 : 0.0);
            QCOMPARE(mode.dailyBudget, social ? 900.0 : 0.0);
        }
        // Made once: the same objects every time.
        QCOMPARE(&Mode::templates(), &Mode::templates());
        QCOMPARE(&Mode::writing(), &Mode::templates().at(0));
    }

    void sharedApps()
    {
        const QStringList given {"com.apple.finder", "com.apple.systempreferences", "com.apple.ActivityMonitor",
                                 "com.apple.Safari", "com.google.Chrome", "company.thebrowser.Browser",
                                 "org.mozilla.firefox", "com.brave.Browser", "com.microsoft.edgemac",
                                 "com.vivaldi.Vivaldi", "org.chromium.Chromium"};
        const QSet<QString>& shared = Mode::sharedApps();
        QSet<QString> expected(given.cbegin(), given.cend());
        for (const QString& app : given) {
            QVERIFY2(shared.contains(app), qPrintable(app));
            for (const QString& id : LinuxAppIds::forBundleID(app))
                expected.insert(id);
        }
        QCOMPARE(shared, expected);
        for (const char* linux : {"firefox-esr", "chromium", "google-chrome", "org.gnome.Nautilus",
                                  "gnome-system-monitor", "org.gnome.Settings"})
            QVERIFY2(shared.contains(QLatin1String(linux)), linux);
        QVERIFY(!shared.contains(QStringLiteral("code")));
    }
};

QTEST_GUILESS_MAIN(ModeTest)
#include "ModeTest.moc"
