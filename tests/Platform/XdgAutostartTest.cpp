/*
 * Runs XdgAutostart against real files in a temporary home and checks the entries it leaves there.
 * initTestCase() redirects the home and fixes m_path, and init() empties the autostart folder, so
 * each data row starts without an entry. The tests then create an entry through setEnabled() or by
 * hand, and read it back through XdgAutostart or GLib. Exec values are decoded by GLib's own
 * parsers, so an escaping mistake can't cancel itself out.
 */
#include "Pelorin/Platform/Linux/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <glib.h>

#include <optional>

namespace {

// The program a desktop-entry launcher would start for `exec` (a raw Exec value as it stands in
// the file): the string escapes undone by the key-file parser, %% turned back into %, then the
// quoting undone by the shell-style parser, as GIO does.
std::optional<QString> launchedProgram(const QByteArray& exec)
{
    GKeyFile* file = g_key_file_new();
    const QByteArray text = "[Desktop Entry]\nExec=" + exec + "\n";
    std::optional<QString> program;
    if (g_key_file_load_from_data(file, text.constData(), text.size(), G_KEY_FILE_NONE, nullptr)) {
        // A missing Exec gives null, which becomes an empty byte array; the shell parser refuses
        // an empty string, so the result is nullopt.
        gchar* value = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        // Must follow the key-file unescaping and come before the split into words, the reverse of
        // the order in which the layers were added.
        const QByteArray expanded = QByteArray(value).replace("%%", "%");
        g_free(value);
        gint argc = 0;
        gchar** argv = nullptr;
        if (g_shell_parse_argv(expanded.constData(), &argc, &argv, nullptr)) {
            // An Exec with arguments, or a path with an unquoted blank, splits into several words
            // and counts as no program.
            if (argc == 1)
                program = QString::fromUtf8(argv[0]);
            g_strfreev(argv);
        }
    }
    g_key_file_free(file);
    return program;
}

void writeFile(const QString& path, const QByteArray& contents)
{
    // init() removes the folder, so it has to be made again before the file can be opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QVERIFY leaves by a plain return, so this helper has to return void.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // QSaveFile writes to a temporary file; nothing appears at the path until the commit.
    QVERIFY(file.commit());
}

// Turns launch at login on or off and waits for the state read back.
bool change(XdgAutostart& autostart, bool on)
{
    // Empty means not answered yet, which a plain bool couldn't tell from an answer of false.
    std::optional<bool> answer;
    autostart.setEnabled(on, [&](bool enabled) { answer = enabled; });
    // Runs the event loop while waiting. Giving up aborts the program, since QVERIFY can't return
    // from a bool function and a late callback would write to a local that is gone.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }))
        qFatal("no answer");
    return *answer;
}

} // namespace

class XdgAutostartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void execQuoting_data();
    void execQuoting();
    void roundTripsThroughTheFile();
    void disabledByHand_data();
    void disabledByHand();
    void unwritableFolderReadsOff();
    void installedProgramTakesOverABuildTreeEntry_data();
    void installedProgramTakesOverABuildTreeEntry();

private:
    // Deleted with the test object, together with the entries written below it.
    QTemporaryDir m_home;
    QString m_path;
};

void XdgAutostartTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Has to be set before the path is asked for. Test mode then makes QStandardPaths ignore an
    // XDG_CONFIG_HOME from the developer's session.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    m_path = XdgAutostart::standardFilePath();
    // Guards the real home: init() deletes this file's folder recursively, and Qt Test runs no
    // test function once initTestCase() has failed.
    QVERIFY(m_path.startsWith(m_home.path()));
    QVERIFY(m_path.endsWith(QStringLiteral("/autostart/app.pelorin.Pelorin.desktop")));
}

void XdgAutostartTest::init()
{
    QDir(QFileInfo(m_path).absolutePath()).removeRecursively();
}

void XdgAutostartTest::execQuoting_data()
{
    QTest::addColumn<QString>("program");
    // The text as it stands in the file, with two layers of escaping: first the quoting of the
    // argument, then the key file's string escapes. The C++ literals add a third.
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/pelorin"
                           << "/usr/bin/pelorin";
    QTest::newRow("blank") << "/opt/My Apps/pelorin"
                           << "\"/opt/My Apps/pelorin\"";
    // In the file this is a\\"b: the key-file parser makes it a\"b, and the shell parser a"b.
    QTest::newRow("double quote") << "/tmp/a\"b/pelorin"
                                  << "\"/tmp/a\\\\\"b/pelorin\"";
    QTest::newRow("single quote") << "/home/it's/pelorin"
                                  << "\"/home/it's/pelorin\"";
    // A percent sign is doubled but doesn't call for quotes.
    QTest::newRow("percent") << "/opt/100%/pelorin"
                             << "/opt/100%%/pelorin";
    QTest::newRow("percent field code look-alike") << "/opt/%f x/pelorin"
                                                   << "\"/opt/%%f x/pelorin\"";
    QTest::newRow("dollar and backtick") << "/tmp/$HOME`id`/pelorin"
                                         << "\"/tmp/\\\\$HOME\\\\`id\\\\`/pelorin\"";
    // One backslash becomes two by quoting and four by the string escapes.
    QTest::newRow("backslash") << "/tmp/a\\b/pelorin"
                               << "\"/tmp/a\\\\\\\\b/pelorin\"";
    // These need only the string escape, so a single backslash stands in the file. A raw line
    // break would end the Exec line.
    QTest::newRow("line break and tab") << "/tmp/a\nb\tc"
                                        << "\"/tmp/a\\nb\\tc\"";
    // Reserved characters need the quotes around them, but no backslash inside.
    QTest::newRow("shell characters") << "/tmp/a;b|c&d>e<f*g?h#i(j)~k"
                                      << "\"/tmp/a;b|c&d>e<f*g?h#i(j)~k\"";
    QTest::newRow("equals and non-ASCII") << "/opt/ünï=1/pelorin"
                                          << "/opt/ünï=1/pelorin";
}

void XdgAutostartTest::execQuoting()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const QString value = XdgAutostart::execValue(program);
    // The first check pins the exact text, the second proves that a launcher gets the program back
    // from it.
    QCOMPARE(value, exec);
    QCOMPARE(launchedProgram(value.toUtf8()), program);
}

void XdgAutostartTest::roundTripsThroughTheFile()
{
    const QString program = QStringLiteral("/opt/Pelorin \"beta\" 100%/bin/pelorin");
    XdgAutostart autostart(program);
    QVERIFY(!autostart.isEnabled());

    QVERIFY(change(autostart, true));
    QVERIFY(autostart.isEnabled());
    // A fresh object can know the state only from the file.
    QVERIFY(XdgAutostart(program).isEnabled());

    GKeyFile* file = g_key_file_new();
    QVERIFY(g_key_file_load_from_file(file, QFile::encodeName(m_path).constData(), G_KEY_FILE_NONE,
                                      nullptr));
    gchar* type = g_key_file_get_string(file, "Desktop Entry", "Type", nullptr);
    // Read raw, unlike the other two, because launchedProgram() undoes the string escapes itself.
    gchar* exec = g_key_file_get_value(file, "Desktop Entry", "Exec", nullptr);
    gchar* tryExec = g_key_file_get_string(file, "Desktop Entry", "TryExec", nullptr);
    // Copied so that all GLib memory is freed before the comparisons, which return from the
    // function when they fail.
    const QByteArray typeText(type);
    const QByteArray execText(exec);
    const QString tryExecText = QString::fromUtf8(tryExec);
    g_free(type);
    g_free(exec);
    g_free(tryExec);
    g_key_file_free(file);
    QCOMPARE(typeText, QByteArray("Application"));
    QCOMPARE(launchedProgram(execText), program);
    // A session starts the entry only while the program is there.
    QCOMPARE(tryExecText, program);

    // On again rewrites the same file.
    QVERIFY(change(autostart, true));
    QVERIFY(!change(autostart, false));
    QVERIFY(!QFile::exists(m_path));
    QVERIFY(!autostart.isEnabled());
    // Off again is harmless.
    QVERIFY(!change(autostart, false));
}

void XdgAutostartTest::disabledByHand_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("enabled");
    const QByteArray head =
        "[Desktop Entry]\nType=Application\nName=Pelorin\nExec=/usr/bin/pelorin\n";
    QTest::newRow("as written") << head << true;
    QTest::newRow("Hidden=true") << head + "Hidden=true\n" << false;
    QTest::newRow("Hidden=false") << head + "Hidden=false\n" << true;
    QTest::newRow("GNOME switch off") << head + "X-GNOME-Autostart-enabled=false\n" << false;
    QTest::newRow("GNOME switch on") << head + "X-GNOME-Autostart-enabled=true\n" << true;
    // A value that is no boolean counts as if the key weren't there.
    QTest::newRow("unreadable switch") << head + "Hidden=maybe\n" << true;
    QTest::newRow("no entry group") << QByteArray("[Other]\nExec=/usr/bin/pelorin\n") << false;
    QTest::newRow("not a key file") << QByteArray("\x01\x02 garbage") << false;
    // The file exists here, with nothing in it.
    QTest::newRow("empty") << QByteArray() << false;
}

void XdgAutostartTest::disabledByHand()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, enabled);
    writeFile(m_path, contents);
    XdgAutostart autostart(QStringLiteral("/usr/bin/pelorin"));
    QCOMPARE(autostart.isEnabled(), enabled);

    // Turning it on replaces whatever was there.
    QVERIFY(change(autostart, true));
}

void XdgAutostartTest::unwritableFolderReadsOff()
{
    // A file where the autostart folder should be: nothing can be written there.
    const QString folder = QFileInfo(m_path).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    writeFile(folder, "not a folder");
    XdgAutostart autostart(QStringLiteral("/usr/bin/pelorin"));
    // The answer is the state read back, not the state asked for.
    QVERIFY(!change(autostart, true));
    QVERIFY(!autostart.isEnabled());
    // init() removes only a directory, so this file would stay in the way of the next test.
    QFile::remove(folder);
}

void XdgAutostartTest::installedProgramTakesOverABuildTreeEntry_data()
{
    // Like startsAfter, relative to the temporary root, which is known only when the row runs.
    QTest::addColumn<QString>("running");
    QTest::addColumn<QByteArray>("entry"); // @ROOT@ stands for the folder of the programs
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<QString>("startsAfter"); // empty: no entry
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Pelorin\n";
    const QString installed = QStringLiteral("usr/bin/pelorin");
    const QString built = QStringLiteral("build/bin/pelorin");
    QTest::newRow("a build tree's") << installed << head + "Exec=@ROOT@/build/bin/pelorin\n"
                                    << true << installed;
    // No gone/bin is created, so this entry names a program that doesn't exist.
    QTest::newRow("a removed program's") << installed << head + "Exec=@ROOT@/gone/bin/pelorin\n"
                                         << true << installed;
    // launchedProgram() accepts a single word only, so the rewritten entry must have lost the
    // arguments.
    QTest::newRow("quoted, with arguments")
        << installed << head + "Exec=\"@ROOT@/build/bin/pelorin\" --settings-page dock\n"
        << true << installed;
    QTest::newRow("its own") << installed << head + "Exec=@ROOT@/usr/bin/pelorin\n"
                             << false << installed;
    QTest::newRow("another installed copy's") << installed << head + "Exec=@ROOT@/opt/bin/pelorin\n"
                                              << false << QStringLiteral("opt/bin/pelorin");
    // The Exec alone would be taken over, as in the first row; Hidden=true keeps the entry as it
    // is.
    QTest::newRow("switched off by hand")
        << installed << head + "Exec=@ROOT@/build/bin/pelorin\nHidden=true\n"
        << false << built;
    QTest::newRow("running from a build tree") << built << head + "Exec=@ROOT@/usr/bin/pelorin\n"
                                               << false << installed;
    // Taking over must not create an entry where the user has none.
    QTest::newRow("no entry") << installed << QByteArray() << false << QString();
}

void XdgAutostartTest::installedProgramTakesOverABuildTreeEntry()
{
    QFETCH(QString, running);
    QFETCH(QByteArray, entry);
    QFETCH(bool, rewritten);
    QFETCH(QString, startsAfter);
    // Installed programs have their modules' folder beside them; a build tree's don't.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const char* folder :
         {"usr/bin", "usr/lib/pelorin", "opt/bin", "opt/lib/pelorin", "build/bin"})
        QVERIFY(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
    for (const char* program : {"usr/bin/pelorin", "opt/bin/pelorin", "build/bin/pelorin"})
        writeFile(root.filePath(QString::fromLatin1(program)), "");
    // Without contents no file is written at all, unlike the empty file in disabledByHand().
    if (!entry.isEmpty())
        writeFile(m_path, QByteArray(entry).replace("@ROOT@", QFile::encodeName(root.path())));

    QCOMPARE(XdgAutostart::takeOver(m_path, root.filePath(running)), rewritten);
    if (startsAfter.isEmpty()) {
        QVERIFY(!QFile::exists(m_path));
        return;
    }
    GKeyFile* file = g_key_file_new();
    QVERIFY(g_key_file_load_from_file(file, QFile::encodeName(m_path).constData(), G_KEY_FILE_NONE,
                                      nullptr));
    gchar* exec = g_key_file_get_value(file, "Desktop Entry", "Exec", nullptr);
    // The conversion to QByteArray copies the text, so it may be freed right after.
    const std::optional<QString> starts = launchedProgram(exec);
    g_free(exec);
    g_key_file_free(file);
    QCOMPARE(starts, root.filePath(startsAfter));
}

QTEST_GUILESS_MAIN(XdgAutostartTest)
#include "XdgAutostartTest.moc"
