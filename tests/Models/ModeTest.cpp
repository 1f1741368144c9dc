/*
 * Checks the value type for a mode together with its tints, its rule for matching sites, its
 * built-in templates and the set of shared apps. The equality and hash tests start from two equal
 * samples and change one thing at a time, so a failure points at the member left out. The template
 * tests look for rules that the rest relies on, such as lower-case sites, one widget of a kind and
 * app lists already widened by LinuxAppIds.
 */
#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Models/Mode.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>

namespace {

// Values follow the order of Mode's members, so a new member in the middle has to be added here as
// well. The apps and widgets need two differing entries each, because equality() swaps them.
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

} // namespace

class ModeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tints()
    {
        QSet<QString> names;
        QSet<QRgb> colours;
        for (const Tint tint : Tint::allCases()) {
            // Stored by name: every case reads back as itself.
            QCOMPARE(Tint::fromRawValue(tint.rawValue()), std::optional(tint));
            names.insert(tint.rawValue());
            const QColor color = tint.color();
            QVERIFY(color.isValid());
            QCOMPARE(color.alphaF(), 1.0f);
            // rgb() brings each component down to 8 bits, so tints that differ by less than that
            // would merge and fail the count below.
            colours.insert(color.rgb());
        }
        QCOMPARE(names.size(), 8);
        QCOMPARE(colours.size(), 8); // told apart by colour
        // A tint hashes as its stored name does, with the same seed.
        QCOMPARE(qHash(Tint(Tint::amber)), qHash(QStringLiteral("amber")));
    }

    // The hex form leaves the process (the veil colour): each component truncated to a byte, not
    // rounded, which shows on amber's red (244.8: f4) and graphite's red (127.5: 7f).
    void tintHex_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hex");
        QTest::newRow("amber") << "amber"
                               << "#f4a523";
        QTest::newRow("coral") << "coral"
                               << "#ff6b5b";
        QTest::newRow("pink") << "pink"
                              << "#ed5b9e";
        QTest::newRow("purple") << "purple"
                                << "#996bf2";
        QTest::newRow("blue") << "blue"
                              << "#3d84f9";
        QTest::newRow("teal") << "teal"
                              << "#28b5bf";
        QTest::newRow("green") << "green"
                               << "#4cb760";
        QTest::newRow("graphite") << "graphite"
                                  << "#7f848e";
    }

    void tintHex()
    {
        QFETCH(QString, name);
        QFETCH(QString, hex);
        const std::optional<Tint> tint = Tint::fromRawValue(name);
        // QVERIFY leaves the slot on failure, so the empty optional isn't dereferenced below.
        QVERIFY(tint);
        QCOMPARE(tint->hex(), hex);
    }

    void tintFromRawValueRejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("capitalised") << "Amber";
        QTest::newRow("upper case") << "GRAPHITE";
        QTest::newRow("leading blank") << " amber";
        QTest::newRow("trailing blank") << "amber ";
        QTest::newRow("empty") << "";
        // This is amber's own hex form, which is for output only: a tint is read back by name.
        QTest::newRow("hex") << "#f4a523";
        QTest::newRow("other colour") << "red";
    }

    void tintFromRawValueRejects()
    {
        QFETCH(QString, text);
        QCOMPARE(Tint::fromRawValue(text), std::nullopt);
    }

    // A host matches when it equals a listed site or ends with a dot followed by that site.
    // "gist.github.com" ends with ".github.com" and matches; "notgithub.com" ends with the same
    // letters, but has a "t" where the dot must be.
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
        // No case folding takes place, so a host must already be in lower case to match a
        // lower-case site.
        QTest::newRow("upper-case host") << "GitHub.com" << github << false;
        QTest::newRow("www not special") << "github.com" << QStringList {QStringLiteral("www.github.com")} << false;
        QTest::newRow("www host") << "www.github.com" << github << true;
        QTest::newRow("site longer than host") << "hub.com" << github << false;
        QTest::newRow("suffix only") << "github.com.evil.net" << github << false;
        // An empty label in front of the dot is enough for the suffix rule.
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
        // Ten rows for nine members, as the widgets are changed twice: once by a size, once by
        // their order. A new member needs a case in equality() and a higher limit here.
        for (int field = 0; field < 10; ++field)
            QTest::addRow("field %d", field) << field;
    }

    void equality()
    {
        QFETCH(int, field);
        const Mode a = sample();
        Mode b = sample();
        // Without this starting point, the difference found after the switch might not come from
        // the changed member.
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // Equal modes must agree under other seeds too, since QHash and QSet may use a seed of
        // their own.
        QCOMPARE(qHash(a, 7), qHash(b, 7));
        switch (field) {
        case 0: b.id = QStringLiteral("n"); break;
        case 1: b.name = QStringLiteral("mode"); break;
        case 2: b.symbol = QStringLiteral("hammer"); break;
        case 3: b.tint = Tint::blue; break;
        case 4: std::swap(b.apps[0], b.apps[1]); break; // order matters
        case 5: b.sites.append(QStringLiteral("example.net")); break;
        // Half a step, so that a comparison or hash that cuts the delay down to a whole number is
        // noticed.
        case 6: b.entryDelay = 5.5; break;
        case 7: b.widgets[0].size = WidgetSize::medium; break; // one widget's size
        case 8: std::swap(b.widgets[0], b.widgets[1]); break;
        case 9: b.dailyBudget = 0; break;
        }
        QVERIFY(a != b);
        // Unequal values may share a hash in principle; asking for different ones here shows that
        // the changed member takes part in it.
        QVERIFY(qHash(a) != qHash(b));
    }

    void hashKeepsListBoundaries()
    {
        // Moving an element from one list to the next must change the hash.
        Mode a = sample();
        Mode b = sample();
        // Run together, the apps and sites of both modes give the same sequence, a single "x".
        // Only a hash that also marks where a list ends, for instance by its length, tells them
        // apart.
        a.apps = {QStringLiteral("x")};
        a.sites = {};
        b.apps = {};
        b.sites = {QStringLiteral("x")};
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
        // The two samples merge into one entry; a and b stay separate.
        QCOMPARE(QSet<Mode>({sample(), sample(), a, b}).size(), 3);
    }

    void templates()
    {
        QSet<QString> ids;
        // Lower-case labels joined by single dots, with no scheme, port, path or blank.
        // Mode::site() compares letters exactly, so an entry with a capital would miss a
        // lower-case host.
        static const QRegularExpression host(QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)*$"));
        for (const Mode& mode : Mode::templates()) {
            ids.insert(mode.id);
            QCOMPARE(Mode::templateWithID(mode.id), std::optional(mode));
            QVERIFY(!mode.name.isEmpty());
            QVERIFY(!mode.symbol.isEmpty());
            // Zero is allowed for the delay as well as for the budget.
            QVERIFY(mode.entryDelay >= 0);
            QVERIFY(mode.dailyBudget >= 0);

            // Each widget kind once, and in a form the mode store reads back.
            QSet<DockWidget> kinds;
            for (const WidgetItem& item : mode.widgets) {
                kinds.insert(item.kind);
                QCOMPARE(WidgetItem::fromStoredText(item.storedText()), std::optional(item));
            }
            // Item equality includes the size, so the kinds are counted instead: a small and a
            // large clock would pass as two items but give one kind.
            QCOMPARE(kinds.size(), mode.widgets.size());

            // Each app once: the bundle identifiers in their order, each followed by its Linux
            // ids (as the desktop has them) that came not before.
            QCOMPARE(QSet<QString>(mode.apps.cbegin(), mode.apps.cend()).size(), mode.apps.size());
            QStringList given;
            QStringList linuxSoFar;
            for (const QString& app : mode.apps) {
                // Undoes the expansion: an app already brought in by an earlier one is skipped,
                // the others are taken as given. If A has the id x, the list "A x B" gives "A B",
                // which expands to "A x B" again. The list "A B x" also gives "A B", so its
                // misplaced x shows up in the comparison below.
                if (linuxSoFar.contains(app))
                    continue;
                given.append(app);
                linuxSoFar += LinuxAppIds::forBundleID(app);
            }
            QCOMPARE(mode.apps, LinuxAppIds::expanded(given));

            QVERIFY(!mode.sites.isEmpty());
            QCOMPARE(QSet<QString>(mode.sites.cbegin(), mode.sites.cend()).size(),
                     mode.sites.size());
            for (const QString& site : mode.sites) {
                QVERIFY2(host.match(site).hasMatch(), qPrintable(site));
                QVERIFY2(!site.startsWith(QLatin1String("www.")), qPrintable(site));
            }
        }
        // Two templates with the same id would merge in the set.
        QCOMPARE(ids.size(), Mode::templates().size());
        QCOMPARE(Mode::templateWithID(QStringLiteral("Writing")), std::nullopt);
        QCOMPARE(Mode::templateWithID(QString()), std::nullopt);
    }

    void templateTableShape()
    {
        // The named accessors are tied to places in the table, so moving a template or putting one
        // in between breaks the ones after it. The starters are simply the first three.
        QCOMPARE(Mode::writing(), Mode::templates().at(0));
        QCOMPARE(Mode::building(), Mode::templates().at(1));
        QCOMPARE(Mode::social(), Mode::templates().at(2));
        QCOMPARE(Mode::meeting(), Mode::templates().at(3));
        QCOMPARE(Mode::design(), Mode::templates().at(4));
        QCOMPARE(Mode::study(), Mode::templates().at(5));
        QCOMPARE(Mode::founder(), Mode::templates().at(6));
        QCOMPARE(Mode::starterTemplates(), Mode::templates().mid(0, 3));
        // Made once: the same objects every time.
        QCOMPARE(&Mode::templates(), &Mode::templates());
        // Compares addresses, not values: the accessor must give a reference into the table, not
        // to a copy.
        QCOMPARE(&Mode::writing(), &Mode::templates().at(0));
    }

    // Every Linux id of a shared app is shared too, so an app is shared however its window is
    // named; ordinary apps are not.
    void sharedApps()
    {
        const QSet<QString>& shared = Mode::sharedApps();
        for (const QString& app : shared) {
            for (const QString& id : LinuxAppIds::forBundleID(app))
                QVERIFY2(shared.contains(id), qPrintable(id));
        }
        // Spot checks by literal id, since the loop above would also pass for an empty set.
        for (const char* linux : {"firefox-esr", "chromium", "google-chrome", "org.gnome.Nautilus",
                                  "gnome-system-monitor", "org.gnome.Settings"})
            QVERIFY2(shared.contains(QLatin1String(linux)), linux);
        // Ordinary programs must stay out, or they would count as shared by the modes.
        QVERIFY(!shared.contains(QStringLiteral("code")));
        QVERIFY(!shared.contains(QStringLiteral("libreoffice-writer")));
    }
};

QTEST_GUILESS_MAIN(ModeTest)
#include "ModeTest.moc"
