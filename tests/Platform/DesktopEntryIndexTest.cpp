/*
 * Checks the index of installed applications that tells which desktop entry a window belongs to.
 * main() builds a private tree of data folders and points GIO at it, initTestCase() fills it with
 * entries and waits for the first reading, and the tests then query that index or build their own
 * over the same folder. Readings are announced by the changed signal, so tests wait for it before
 * they look at a snapshot. The entries added along the way stay in the folder for the tests that
 * follow, so the order of the slots matters.
 */
#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"

#include "Pelorin/Platform/Linux/SystemClock.h"

#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gio/gio.h>

#include <atomic>

#include <stdio.h>

using Facts = DesktopEntryIndex::WindowFacts;

namespace {

// One id used in the web app's entry id, command line, window class and icon, so that the fixtures
// and the expected matches can't drift apart.
const QString webAppID = QStringLiteral("abcdefghijklmnopabcdefghijklmnop");

// Entries as they come on Debian: a browser and one of its web apps sharing its program, apps
// found by StartupWMClass, by id, by the id's last part and by name, and two entries of one
// program told apart by which is shown.
const QList<std::pair<QString, QString>>& fixtures()
{
    static const QList<std::pair<QString, QString>> entries{
        {"firefox-esr", "Name=Firefox ESR\nExec=@BIN@/firefox-esr %u\nIcon=firefox-esr\n"},
        {"chromium", "Name=Chromium\nExec=@BIN@/chromium %U\nIcon=chromium\n"},
        {"chrome-" + webAppID + "-Default",
         "Name=Calendar\nExec=@BIN@/chromium --profile-directory=Default --app-id=" + webAppID
             + "\nStartupWMClass=crx_" + webAppID + "\nIcon=chrome-" + webAppID + "-Default\n"},
        {"org.gnome.TextEditor", "Name=Text Editor\nExec=@BIN@/gnome-text-editor %U\n"},
        {"gimp",
         "Name=GNU Image Manipulation Program\nExec=@BIN@/gimp-2.10 "
         "%U\nStartupWMClass=gimp-2.10\n"},
        {"org.inkscape.Inkscape", "Name=Inkscape\nExec=@BIN@/inkscape %F\n"},
        {"calc", "Name=Calculator\nName[de]=Taschenrechner\nExec=@BIN@/calc-app\n"},
        {"code", "Name=Visual Studio Code\nExec=@BIN@/code %F\nStartupWMClass=Code\n"},
        {"code-url-handler",
         "Name=Visual Studio Code - URL Handler\nExec=@BIN@/code --open-url "
         "%U\nStartupWMClass=Code\n"
         "NoDisplay=true\n"},
        {"launched", "Name=Launched Tool\nExec=@BIN@/run\n"},
    };
    return entries;
}

// GIO lists only entries whose program exists: each gets a stand-in in `bin`.
void writeEntry(const QString& folder, const QString& bin, const QString& id, QString body)
{
    body.replace("@BIN@", bin);
    // Takes the program out of the body: the text after "Exec=", up to the line's end, up to the
    // first space. "Exec=/t/bin/gimp-2.10 %U" gives "/t/bin/gimp-2.10". A quoted path or one with
    // spaces would be cut short.
    const QString exec = body.section("Exec=", 1).section('\n', 0, 0).section(' ', 0, 0);
    QFile program(exec);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    QVERIFY(program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QFile file(folder + "/" + id + ".desktop");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Adds the group header and type that all entries share, so the bodies start at their Name
    // line.
    file.write(("[Desktop Entry]\nType=Application\n" + body).toUtf8());
}

} // namespace

// Gets its folders from main(), as they must be in place before GIO is first used. Qt Test runs
// the slots in the order they are declared: entries() compares with the fixtures alone and so has
// to come before the slot that adds "newcomer".
class DesktopEntryIndexTest : public QObject {
    Q_OBJECT

public:
    DesktopEntryIndexTest(const QString& applications, const QString& bin)
        : m_applications(applications), m_bin(bin)
    {
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const auto& [id, body] : fixtures())
            writeEntry(m_applications, m_bin, id, body);
        m_index = std::make_unique<DesktopEntryIndex>();
        // The spy is attached after the constructor, so this relies on the first reading being
        // announced later, from the event loop. The long limit only matters when that fails.
        QSignalSpy ready(m_index.get(), &DesktopEntryIndex::changed);
        QVERIFY(ready.wait(10000));
        QVERIFY(m_index->isReady());
    }

    void entries()
    {
        const auto snapshot = m_index->snapshot();
        // The entry with NoDisplay is indexed as well, only marked as not shown, because its
        // windows may still have to be recognised.
        QCOMPARE(snapshot->entries().size(), fixtures().size());
        const DesktopEntryIndex::Entry* calc = snapshot->entry("calc");
        QVERIFY(calc);
        QCOMPARE(calc->name, QStringLiteral("Taschenrechner")); // LANGUAGE=de
        QCOMPARE(calc->executable, m_bin + "/calc-app");
        QCOMPARE(calc->filename, m_applications + "/calc.desktop");
        // Compares pointers: looking up by file and by id must lead to the same entry in the
        // snapshot, not to two equal ones.
        QCOMPARE(snapshot->entryAt(m_applications + "/calc.desktop"), calc);
        QVERIFY(calc->shown);
        QVERIFY(!snapshot->entry("code-url-handler")->shown);
        QCOMPARE(snapshot->entry("firefox-esr")->icon, QStringLiteral("firefox-esr"));
    }

    void matching_data()
    {
        // Many rows hold clues that disagree, to fix which one wins. In the first, class and
        // program both point to GIMP, yet the GTK application id decides.
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<QString>("expected");
        const QString webApp = "chrome-" + webAppID + "-Default";
        // gtkApplicationId, wmInstance, wmClass, executable, launchedDesktopFile
        QTest::newRow("GTK application id")
            << Facts{"org.gnome.TextEditor", "gimp-2.10", "Gimp-2.10", "/usr/bin/gimp-2.10", ""}
            << "org.gnome.TextEditor";
        // An id that no entry has doesn't end the search; the window class is tried next and finds
        // gimp.
        QTest::newRow("unknown GTK id falls through")
            << Facts{"org.example.Unknown", "gimp-2.10", "Gimp-2.10", "", ""} << "gimp";
        // Class and program both name the browser; only the instance equals the web app's
        // StartupWMClass, and it has to win over them.
        QTest::newRow("web app by StartupWMClass, not its browser")
            << Facts{"", "crx_" + webAppID, "Chromium", "/usr/lib/chromium/chromium", ""} << webApp;
        QTest::newRow("the browser itself by id")
            << Facts{"", "chromium", "Chromium", "/usr/lib/chromium/chromium", ""} << "chromium";
        QTest::newRow("StartupWMClass") << Facts{"", "gimp-2.10", "Gimp-2.10", "", ""} << "gimp";
        QTest::newRow("StartupWMClass ignoring case")
            << Facts{"", "GIMP-2.10", "Gimp", "", ""} << "gimp";
        // Two entries declare the class Code. The URL handler has NoDisplay, so the shown one is
        // taken.
        QTest::newRow("StartupWMClass shared: the shown entry")
            << Facts{"", "code", "Code", "/usr/share/code/code", ""} << "code";
        // No entry answers to Navigator, so the match must come from the class, which equals the
        // entry's id.
        QTest::newRow("class against id")
            << Facts{"", "Navigator", "firefox-esr", "", ""} << "firefox-esr";
        QTest::newRow("class against the id's last part")
            << Facts{"", "inkscape", "Inkscape", "", ""} << "org.inkscape.Inkscape";
        QTest::newRow("class against the untranslated name")
            << Facts{"", "calc", "Calculator", "", ""} << "calc";
        // The class is written in lower case and the name is not, so names are compared without
        // regard to case.
        QTest::newRow("class against the translated name")
            << Facts{"", "x", "taschenrechner", "", ""} << "calc";
        // The running program lies in another folder than the one in the entry's Exec line, so
        // only the file names can agree.
        QTest::newRow("program") << Facts{"", "unknown", "Unknown",
                                          "/usr/lib/firefox-esr/firefox-esr", ""}
                                 << "firefox-esr";
        // The web app's entry starts chromium too. Only one of the two has the program's name as
        // its id, and that one is chosen.
        QTest::newRow("program shared: the entry named after it")
            << Facts{"", "unknown", "Unknown", "/usr/bin/chromium", ""} << "chromium";
        // A script's window shows just its interpreter, which no entry names. The file it was
        // launched from is the one clue left.
        QTest::newRow("launched from an entry")
            << Facts{"", "python3", "Python3", "/usr/bin/python3.11",
                     m_applications + "/launched.desktop"}
            << "launched";
        // A launch file outside the index gives no match, rather than an id made up from its name.
        QTest::newRow("launched from an unknown entry")
            << Facts{"", "x", "X", "", "/nowhere/other.desktop"} << QString();
        QTest::newRow("no fit") << Facts{"", "xclock", "XClock", "/usr/bin/xclock", ""}
                                << QString();
        QTest::newRow("nothing known") << Facts{} << QString();
    }

    void matching()
    {
        QFETCH(Facts, facts);
        QFETCH(QString, expected);
        const std::optional<QString> id = m_index->match(facts);
        // Rows that expect no match hold an empty string, so an absent result is turned into one
        // for the comparison.
        QCOMPARE(id.value_or(QString()), expected);
        // The index remembers its answers while the snapshot is asked directly here; the two must
        // agree, including on no match.
        QCOMPARE(m_index->snapshot()->match(facts), id);
    }

    void newEntriesAreReadAgain()
    {
        const Facts facts{"", "newcomer", "Newcomer", "", ""};
        // Asked before the entry exists, so that the index has a miss to remember. Without this
        // the last check couldn't show that a new reading clears it.
        QCOMPARE(m_index->match(facts), std::nullopt);
        QSignalSpy changed(m_index.get(), &DesktopEntryIndex::changed);
        writeEntry(m_applications, m_bin, "newcomer", "Name=Newcomer\nExec=@BIN@/newcomer\n");
        QVERIFY(changed.wait(15000));
        // The remembered miss went with the old reading.
        QCOMPARE(m_index->match(facts), std::optional<QString>("newcomer"));
    }

    // Installing a package or starting a few apps brings bursts of reports: one reading each
    // burst, not one per report.
    void reportsOfChangesAreGatheredIntoOneReading()
    {
        SteppedClock clock;
        // The reader holds its own share of the counter, so it stays valid as long as the reader
        // does, and being atomic it can be raised from another thread.
        auto reads = std::make_shared<std::atomic<int>>(0);
        DesktopEntryIndex index(clock, [reads] {
            ++*reads;
            return DesktopEntryIndex::Snapshot::read();
        });
        QSignalSpy changed(&index, &DesktopEntryIndex::changed);
        QVERIFY(changed.wait(10000));
        QCOMPARE(reads->load(), 1);

        // GIO hands out one monitor per main context, so signals emitted on it here reach the
        // index as if GIO had seen a change. The call returns a reference, released at the end of
        // the test.
        GAppInfoMonitor* monitor = g_app_info_monitor_get();
        const auto report = [monitor](int times) {
            for (int i = 0; i < times; ++i)
                g_signal_emit_by_name(monitor, "changed");
        };
        report(9);
        clock.advance(DesktopEntryIndex::settleTime / 2);
        report(1);
        // Now 0.01 s short of the settle time, counted from the first burst. The next step of 0.02
        // s passes it and the reading starts, so the report in the middle neither restarts the
        // wait nor adds a reading.
        clock.advance(DesktopEntryIndex::settleTime / 2 - 0.01);
        // The stepped clock stands still, but a reading begun too early would need real time to
        // finish and show up in the counts.
        QTest::qWait(100);
        QCOMPARE(reads->load(), 1);
        QCOMPARE(changed.size(), 1);
        clock.advance(0.02);
        QVERIFY(changed.wait(10000));
        QCOMPARE(reads->load(), 2);

        // A report after that reading brings another one.
        report(1);
        clock.advance(DesktopEntryIndex::settleTime);
        QVERIFY(changed.wait(10000));
        QCOMPARE(reads->load(), 3);
        // Once the burst has been dealt with no timer may be left behind.
        QCOMPARE(clock.scheduledCount(), 0);
        g_object_unref(monitor);
    }

    // A change in the folder parses only the entry files that changed, and the reports of
    // changes go on coming after such readings.
    void changesReadOnlyTheEntriesThatChanged()
    {
        // The scanner outlives the single readings, and it is what remembers the files already
        // parsed. A new one for each reading would parse them all again.
        auto scanner = std::make_shared<DesktopEntryIndex::Scanner>();
        DesktopEntryIndex index(SystemClock::shared(), [scanner] { return scanner->read(); });
        QSignalSpy changed(&index, &DesktopEntryIndex::changed);
        QVERIFY(changed.wait(10000));
        // Counted from the folder and not from the fixtures, because an earlier test has added an
        // entry.
        const int files = QDir(m_applications).entryList({"*.desktop"}, QDir::Files).size();
        QCOMPARE(scanner->parsedFiles(), files);

        placeEntry("arrival", "Name=Arrival\nExec=@BIN@/arrival\n");
        QVERIFY(changed.wait(15000));
        // The count runs on over all readings: one more means that only the new file was parsed,
        // though the snapshot holds all of them.
        QCOMPARE(scanner->parsedFiles(), files + 1);
        QCOMPARE(int(index.snapshot()->entries().size()), files + 1);

        placeEntry("arrival", "Name=Arrival Renamed\nExec=@BIN@/arrival\n");
        QVERIFY(changed.wait(15000));
        // Same name, new content: the file is parsed again, so the scanner doesn't go by the path
        // alone.
        QCOMPARE(scanner->parsedFiles(), files + 2);
        QVERIFY(index.snapshot()->entry("arrival"));
        QCOMPARE(index.snapshot()->entry("arrival")->name, QStringLiteral("Arrival Renamed"));

        QVERIFY(QFile::remove(m_applications + "/arrival.desktop"));
        QVERIFY(changed.wait(15000));
        // A removal parses nothing, yet the entry has to leave the snapshot.
        QCOMPARE(scanner->parsedFiles(), files + 2);
        QVERIFY(!index.snapshot()->entry("arrival"));
    }

    // As GIO lists them: subfolders give ids joined with "-", the first folder with an id
    // decides it (a hidden entry hides it), and files past the size bound are not read.
    void scannerReadsFoldersInOrder()
    {
        QTemporaryDir root;
        const QString high = root.path() + "/high";
        const QString low = root.path() + "/low";
        QDir().mkpath(high + "/kde");
        QDir().mkpath(low);
        writeEntry(high, m_bin, "masked", "Name=Masked\nExec=@BIN@/masked\nHidden=true\n");
        writeEntry(high + "/kde", m_bin, "nested", "Name=Nested\nExec=@BIN@/nested\n");
        writeEntry(high, m_bin, "both", "Name=High\nExec=@BIN@/both\n");
        writeEntry(low, m_bin, "both", "Name=Low\nExec=@BIN@/both\n");
        writeEntry(low, m_bin, "masked", "Name=Masked Below\nExec=@BIN@/masked\n");
        writeEntry(low, m_bin, "plain", "Name=Plain\nExec=@BIN@/plain\n");
        // The comment alone is as long as the limit, so the other lines push the file past it
        // whatever the limit is.
        writeEntry(low, m_bin, "huge",
                   "Name=Huge\nExec=@BIN@/huge\nComment="
                       + QString(DesktopEntryIndex::Scanner::maximumFileSize, 'x') + "\n");
        DesktopEntryIndex::Scanner scanner({high, low});
        const auto snapshot = scanner.read();
        QStringList ids;
        for (const auto& entry : snapshot->entries())
            ids.append(entry.id);
        QCOMPARE(ids, QStringList({"both", "kde-nested", "plain"}));
        QCOMPARE(snapshot->entry("both")->name, QStringLiteral("High"));
        // Parsed are masked, nested and both from the first folder and plain from the second. The
        // second folder's both and masked are already decided by id, and huge is too large, so
        // those three stay unread.
        QCOMPARE(scanner.parsedFiles(), 4);
        // Read again unchanged: nothing parsed, and the same reading, which the index doesn't
        // announce again.
        QCOMPARE(scanner.read(), snapshot);
        QCOMPARE(scanner.parsedFiles(), 4);
    }

private:
    // Writes an entry beside the folder and moves it in, so that the folder never holds it
    // half-written.
    void placeEntry(const QString& id, const QString& body)
    {
        QTemporaryDir aside(m_bin + "/aside-XXXXXX");
        writeEntry(aside.path(), m_bin, id, body);
        const QString path = m_applications + "/" + id + ".desktop";
        // The system call replaces an existing entry in one step, which the renaming test needs;
        // QFile::rename() would refuse when the target exists.
        QVERIFY(::rename(QFile::encodeName(aside.path() + "/" + id + ".desktop").constData(),
                         QFile::encodeName(path).constData())
                == 0);
    }

    QString m_applications;
    QString m_bin;
    // Made in initTestCase() rather than in the constructor, so that the entries are on disk
    // before the first reading.
    std::unique_ptr<DesktopEntryIndex> m_index;
};

int main(int argc, char** argv)
{
    // GIO reads the data folders and languages once, on first use: set them before anything.
    QTemporaryDir data;
    const QString applications = data.path() + "/share/applications";
    QDir().mkpath(applications);
    QDir().mkpath(data.path() + "/home");
    QDir().mkpath(data.path() + "/bin");
    // Replaces the system's data folders, and the next line the user's with an empty one, so that
    // only the fixtures are listed whatever is installed on the machine.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path() + "/share"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path() + "/home"));
    qputenv("LANGUAGE", "de");
    QGuiApplication app(argc, argv);
    // Declared last and so destroyed first: the index goes while the application and the temporary
    // folder still exist.
    DesktopEntryIndexTest test(applications, data.path() + "/bin");
    return QTest::qExec(&test, argc, argv);
}
#include "DesktopEntryIndexTest.moc"
