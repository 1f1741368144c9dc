// The docks that keep their hide settings in GSettings, on their real schemas (Plank's, installed
// with it, and the GNOME dock extension's, which scripts/setup unpacks for the tests) and the
// keyfile backend in a config folder of the test's own. With Plank running on the session's
// screen, a replaced dock no longer shows when the pointer rests at its edge, and comes back as
// the user had it.

#include "Pelorin/Platform/Linux/GSettingsSystemDock.h"
#include "Pelorin/Core/DockEdgeGuard.h"
#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/SteppedClock.h"
#include "Support/ToolCheck.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gio/gio.h>

namespace {

// This schema has no fixed path, so each Plank dock is opened with a path of its own; the GNOME
// one below is opened by its id alone. GLib ends the process when asked to open an id that isn't
// installed, so main looks both up first.
const char* const plankSchema = "net.launchpad.plank.dock.settings";
const char* const gnomeSchema = "org.gnome.shell.extensions.dash-to-dock";
// Names must match the schema exactly: GLib treats a key the schema doesn't have as a programming
// error and aborts. A key added here needs its hidden value in plankHidden too, since the tests
// compare whole maps.
const QStringList plankKeys{QStringLiteral("hide-mode"), QStringLiteral("unhide-delay")};
const QStringList gnomeKeys{QStringLiteral("dock-fixed"), QStringLiteral("intellihide"),
                            QStringLiteral("autohide"), QStringLiteral("show-delay"),
                            QStringLiteral("require-pressure-to-show")};

// GLib reads XDG_CONFIG_HOME, the backend and the schema folders once, before the first use.
QTemporaryDir* folder()
{
    // Made on the first call, which main does before it sets the environment, and deleted with its
    // content when the process ends.
    static QTemporaryDir dir;
    return &dir;
}

using SettingsPtr = std::unique_ptr<GSettings, decltype(&g_object_unref)>;

// "plank:<name>" or "dash-to-dock".
SettingsPtr settingsOf(const QString& dock)
{
    // Any name but this one is taken for a Plank dock, without a check of its prefix.
    if (dock == QLatin1String("dash-to-dock"))
        return {g_settings_new(gnomeSchema), &g_object_unref};
    // Six characters are "plank:", so "plank:dock1" gives "/net/launchpad/plank/docks/dock1/".
    // GSettings wants the slash at both ends.
    const QByteArray path = "/net/launchpad/plank/docks/" + dock.mid(6).toUtf8() + "/";
    return {g_settings_new_with_path(plankSchema, path.constData()), &g_object_unref};
}

// Each hide setting of the dock as the user has it ("" when none of the user's own), by key.
QMap<QString, QString> userValues(const QString& dock)
{
    const SettingsPtr settings = settingsOf(dock);
    QMap<QString, QString> values;
    for (const QString& key : dock.startsWith(QLatin1String("plank")) ? plankKeys : gnomeKeys) {
        // Null when the user has set nothing, where g_settings_get_value would give the schema's
        // default. This tells a key put back by a reset from one that had the default's value
        // written to it.
        g_autoptr(GVariant) value = g_settings_get_user_value(settings.get(), key.toUtf8());
        // FALSE leaves out type prefixes, so a string reads 'auto' with its quotes, a double
        // 1000.0 and an integer plain 300.
        g_autofree gchar* text = value ? g_variant_print(value, FALSE) : nullptr;
        values.insert(key, QString::fromUtf8(text ? text : ""));
    }
    return values;
}

// "dock key value" lines, the value in GVariant text.
void setUserValues(const QStringList& lines)
{
    for (const QString& line : lines) {
        // The value can't hold a space, as the line must split into exactly three parts.
        const QStringList parts = line.split(QLatin1Char(' '));
        QVERIFY(parts.size() == 3);
        const SettingsPtr settings = settingsOf(parts[0]);
        g_autoptr(GSettingsSchema) schema = nullptr;
        // The value's type is taken from the schema, so that "300" is parsed as the very integer
        // type the key has and "0.5" as a double; GSettings refuses a value of another type.
        g_object_get(settings.get(), "settings-schema", &schema, nullptr);
        g_autoptr(GSettingsSchemaKey) key =
            g_settings_schema_get_key(schema, parts[1].toUtf8().constData());
        GVariant* value = g_variant_parse(g_settings_schema_key_get_value_type(key),
                                          parts[2].toUtf8().constData(), nullptr, nullptr, nullptr);
        // A failed check here leaves this helper, not the test that called it: the failure is
        // recorded, but the caller runs on.
        QVERIFY2(value, qPrintable(line));
        QVERIFY(g_settings_set_value(settings.get(), parts[1].toUtf8().constData(), value));
    }
}

void setPlankDocks(const QStringList& names)
{
    g_autoptr(GSettings) plank = g_settings_new("net.launchpad.plank");
    // Keeps the bytes alive that `list` points to. Growing this list may move the QByteArray
    // objects, but not the text they hold on the heap, so the pointers taken earlier stay good.
    QList<QByteArray> utf8;
    QList<const gchar*> list;
    for (const QString& name : names) {
        utf8.append(name.toUtf8());
        list.append(utf8.last().constData());
    }
    // GLib finds the end of the string array by this null.
    list.append(nullptr);
    g_settings_set_strv(plank, "enabled-docks", list.constData());
}

void resetEverything()
{
    g_autoptr(GSettings) plank = g_settings_new("net.launchpad.plank");
    g_settings_reset(plank, "enabled-docks");
    // The docks whose settings the tests change. A test that writes to another dock must add it
    // here, or its values carry over to the next test.
    for (const QString& dock : {QStringLiteral("plank:dock1"), QStringLiteral("plank:bottom-2"),
                                QStringLiteral("dash-to-dock")}) {
        const SettingsPtr settings = settingsOf(dock);
        for (const QString& key : dock.startsWith(QLatin1String("plank")) ? plankKeys : gnomeKeys)
            g_settings_reset(settings.get(), key.toUtf8());
    }
}

// What a hidden dock's keys hold, in the text userValues gives, so that the maps can be compared
// as they are: quotes around strings, "1000.0" for a double.
const QMap<QString, QString> plankHidden{{"hide-mode", "'auto'"}, {"unhide-delay", "1000000"}};
const QMap<QString, QString> gnomeHidden{{"dock-fixed", "false"},
                                         {"intellihide", "false"},
                                         {"autohide", "true"},
                                         {"show-delay", "1000.0"},
                                         {"require-pressure-to-show", "false"}};

// How much of the bottom middle of the screen, where Plank's dock shows, is drawn (0 to 1).
double drawnAtTheBottom()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // On a 1920 by 1080 screen at the origin this is 300 by 80 pixels from (809, 999), as
    // center().x() is 959 and bottom() is 1079.
    const QRect area(screen->geometry().center().x() - 150, screen->geometry().bottom() - 80, 300,
                     80);
    const QImage image = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    qint64 lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        // A pixel counts as drawn when its grey value is over 40 of 255, so the test counts on a
        // dark, nearly black background behind the dock.
        for (int x = 0; x < image.width(); ++x)
            lit += qGray(image.pixel(x, y)) > 40 ? 1 : 0;
    }
    // A screen that can't be grabbed gives a null image, which counts as nothing drawn and must
    // not lead to a division by zero.
    return image.isNull() ? 0 : double(lit) / (image.width() * image.height());
}

bool plankShows()
{
    // Of 300 by 80 pixels, 24000 in all, more than 480 must be lit, so a few stray bright pixels
    // don't count as the dock.
    return drawnAtTheBottom() > 0.02;
}

QPoint bottomEdge()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect's bottom() is the last row inside the screen, 1079 for a height of 1080, so the
    // pointer lands on the edge itself.
    return {screen.center().x(), screen.bottom()};
}

} // namespace

// The tests write the user's values with GSettings directly, let the code under test change them,
// and read them back the same way, so a mistake in its own reading can't hide one in its writing.
// The stored settings are shared by all of them, and the reset before each run is what keeps them
// independent.
class GSettingsSystemDockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each data row as well, so rows start from the schemas' defaults too.
    void init() { resetEverything(); }
    void cleanupTestCase() { resetEverything(); }
    void hidingAndPuttingBackKeepsEachDocksOwnValues_data();
    void hidingAndPuttingBackKeepsEachDocksOwnValues();
    void valuesThatDontFitTheSettingAreLeftOut();
    void theLateReadFindsTheDocksLeftHidden_data();
    void theLateReadFindsTheDocksLeftHidden();
    void plankNoLongerShowsAtItsEdge();
    void theEdgeGuardAsksOnceWhereThePointerCantBeHeld();
};

void GSettingsSystemDockTest::hidingAndPuttingBackKeepsEachDocksOwnValues_data()
{
    QTest::addColumn<QStringList>("plankDocks"); // empty: Plank's default
    QTest::addColumn<QStringList>("userValues");
    // The exact JSON text. QJsonObject sorts its keys, so "dash-to-dock" comes before
    // "plank:bottom-2", and that before "plank:dock1", whatever order the docks were found in.
    QTest::addColumn<QByteArray>("saved");

    // Keys the user never set, such as autohide here, are missing from the saved text; that is how
    // they are known to need a reset later.
    QTest::newRow("values of the user's own")
        << QStringList{}
        << QStringList{"plank:dock1 hide-mode 'dodge-active'", "plank:dock1 unhide-delay 300",
                       "dash-to-dock dock-fixed true", "dash-to-dock intellihide false",
                       "dash-to-dock show-delay 0.5"}
        << QByteArray(R"({"dash-to-dock":{"dock-fixed":true,"intellihide":false,)"
                      R"("show-delay":0.5},"plank:dock1":{"hide-mode":"dodge-active",)"
                      R"("unhide-delay":300}})");
    // A dock without values of its own is still saved, as an empty object, so it is on record as
    // one to put back.
    QTest::newRow("defaults only")
        << QStringList{} << QStringList{} << QByteArray(R"({"dash-to-dock":{},"plank:dock1":{}})");
    QTest::newRow("two Plank docks")
        << QStringList{"dock1", "bottom-2"} << QStringList{"plank:bottom-2 hide-mode 'none'"}
        << QByteArray(
               R"({"dash-to-dock":{},"plank:bottom-2":{"hide-mode":"none"},"plank:dock1":{}})");
}

void GSettingsSystemDockTest::hidingAndPuttingBackKeepsEachDocksOwnValues()
{
    QFETCH(QStringList, plankDocks);
    // This local hides the helper function of the same name, hence `::userValues` below.
    QFETCH(QStringList, userValues);
    QFETCH(QByteArray, saved);

    if (!plankDocks.isEmpty())
        setPlankDocks(plankDocks);
    setUserValues(userValues);
    QStringList docks{QStringLiteral("dash-to-dock")};
    // With enabled-docks left at its default, Plank's one dock is "dock1".
    for (const QString& name : plankDocks.isEmpty() ? QStringList{"dock1"} : plankDocks)
        docks.append(QStringLiteral("plank:") + name);
    QMap<QString, QMap<QString, QString>> before;
    for (const QString& dock : docks)
        before.insert(dock, ::userValues(dock));

    Defaults defaults(QString{});
    SteppedClock clock;
    GSettingsSystemDock systemDock;
    DockReplacement replacement(systemDock, defaults, clock);
    // No event loop runs and the clock isn't advanced before the checks, so both the saving and
    // the hiding must be done when this returns.
    replacement.set(true);
    QCOMPARE(defaults.dataValue(QStringLiteral("savedDockSettings")), saved);
    for (const QString& dock : docks)
        QCOMPARE(::userValues(dock),
                 dock == QLatin1String("dash-to-dock") ? gnomeHidden : plankHidden);

    // `before` holds "" for keys the user hadn't set, so these must be reset: writing the
    // default's value would leave a value of the user's own and fail the comparison.
    replacement.set(false);
    for (const QString& dock : docks)
        QCOMPARE(::userValues(dock), before.value(dock));
    QVERIFY(!defaults.contains(QStringLiteral("savedDockSettings")));
}

void GSettingsSystemDockTest::valuesThatDontFitTheSettingAreLeftOut()
{
    // 'window-dodge' differs from the default and from the hidden value, so staying unchanged
    // shows that the bad mode was neither written nor turned into a reset.
    setUserValues({"plank:dock1 hide-mode 'window-dodge'"});
    GSettingsSystemDock systemDock;
    systemDock.write(
        SystemDock::Settings{{{"plank:dock1", {{"hide-mode", "sometimes"}, {"unhide-delay", -5}}},
                              {"plank:../dock1", {{"hide-mode", "auto"}}},
                              {"another-dock", {{"autohide", true}}}}});
    // A mode Plank doesn't know and a negative delay are not written; a name that isn't a plain
    // dock name names no dock.
    QCOMPARE(userValues("plank:dock1"),
             (QMap<QString, QString>{{"hide-mode", "'window-dodge'"}, {"unhide-delay", ""}}));
    QCOMPARE(systemDock.read().docks.keys(), (QStringList{"dash-to-dock", "plank:dock1"}));
}

void GSettingsSystemDockTest::theLateReadFindsTheDocksLeftHidden_data()
{
    QTest::addColumn<bool>("withTool");
    QTest::newRow("through the gsettings tool") << true;
    QTest::newRow("without it, in this process") << false;
}

// The start-up look for docks a lost run left hidden: read off the main thread, it finds the
// same docks as the values read here.
void GSettingsSystemDockTest::theLateReadFindsTheDocksLeftHidden()
{
    QFETCH(bool, withTool);
    PELORIN_REQUIRE(!withTool || ToolCheck::onPath(QStringLiteral("gsettings")),
                    "gsettings is not installed");
    setPlankDocks({QStringLiteral("dock1"), QStringLiteral("bottom-2")});
    // Just dock1 has all its hiding values. bottom-2 has another mode, and dash-to-dock has one of
    // its five keys at the hiding value, which isn't enough to count as left hidden.
    setUserValues({"plank:dock1 hide-mode 'auto'", "plank:dock1 unhide-delay 1000000",
                   "plank:bottom-2 hide-mode 'none'", "dash-to-dock show-delay 1000.0"});
    // An empty path stands for no tool, which is how the second row gets the reading done in this
    // process.
    GSettingsSystemDock systemDock(withTool ? QStandardPaths::findExecutable(QStringLiteral("gsettings"))
                                            : QString());
    // Empty until the callback has run. It is declared before `context`, so it outlives it when
    // the test ends early.
    std::optional<std::pair<SystemDock::Settings, SystemDock::Settings>> answer;
    QObject context;
    systemDock.readLater(&context, [&](const SystemDock::Settings& current,
                                       const SystemDock::Settings& hiding) {
        answer.emplace(current, hiding);
    });
    // Runs the event loop while it waits, which the answer needs to reach this thread.
    QTRY_VERIFY(answer);
    QCOMPARE(answer->second, systemDock.hidingValues());
    QCOMPARE(answer->first.docks.keys(), systemDock.read().docks.keys());
    QCOMPARE(DockReplacement::hiddenDocks(answer->first, answer->second),
             QStringList{QStringLiteral("plank:dock1")});
    // Values come as JSON, so the mode is plain none, without the quotes of GVariant text.
    QCOMPARE(answer->first.docks.value(QStringLiteral("plank:bottom-2")).value(QStringLiteral("hide-mode")),
             QJsonValue(QStringLiteral("none")));
}

void GSettingsSystemDockTest::plankNoLongerShowsAtItsEdge()
{
    const QString plank = QStandardPaths::findExecutable(QStringLiteral("plank"));
    QVERIFY2(!plank.isEmpty(), "plank is not installed (scripts/setup installs it)");
    // The user's Plank hides until the pointer comes to its edge, and then shows at once.
    setUserValues({"plank:dock1 hide-mode 'auto'"});

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(plank, {});
    QVERIFY(process.waitForStarted());
    // Runs on every way out, a failed check included, and before `process` is destroyed. Plank
    // gets five seconds to quit by itself before it is killed.
    const auto stop = qScopeGuard([&process] {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    });

    const QPoint away = QGuiApplication::primaryScreen()->geometry().center();
    QCursor::setPos(bottomEdge());
    // Plank must be seen showing first, or its absence later would prove nothing. The long limit
    // covers its start.
    QTRY_VERIFY_WITH_TIMEOUT(plankShows(), 30000);
    QCursor::setPos(away);
    QTRY_VERIFY_WITH_TIMEOUT(!plankShows(), 10000);

    Defaults defaults(QString{});
    SteppedClock clock;
    GSettingsSystemDock systemDock;
    DockReplacement replacement(systemDock, defaults, clock);
    replacement.set(true);
    QTest::qWait(1000); // Plank takes its new settings from the changed file
    QCursor::setPos(bottomEdge());
    // That something doesn't happen can't be waited for, so this looks ten times, 300 ms apart:
    // about three seconds with the pointer at the edge.
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(300);
        QVERIFY2(!plankShows(), "Plank showed at its edge while Pelorin replaces it");
    }

    // Switched off: Plank is as the user had it, and shows at its edge again.
    QCursor::setPos(away);
    // The pointer has left the edge by now, so the showing below comes from a fresh arrival there
    // under the user's own settings.
    replacement.set(false);
    QCOMPARE(userValues("plank:dock1"),
             (QMap<QString, QString>{{"hide-mode", "'auto'"}, {"unhide-delay", ""}}));
    QTest::qWait(1000);
    QCursor::setPos(bottomEdge());
    QTRY_VERIFY_WITH_TIMEOUT(plankShows(), 10000);
    QCursor::setPos(away);
}

void GSettingsSystemDockTest::theEdgeGuardAsksOnceWhereThePointerCantBeHeld()
{
    GSettingsSystemDock dock;
    SteppedClock clock;
    DockEdgeGuard guard(dock, clock);
    guard.setIsOn(true);
    QVERIFY(!guard.hasFilter());
    QCOMPARE(clock.scheduledCount(), 0); // no retry every few seconds, for ever
    // The clock moves just when told to, so this passes the time without waiting and would run a
    // retry that had been scheduled.
    clock.advance(60);
    QVERIFY(!guard.hasFilter());
}

int main(int argc, char** argv)
{
    if (!folder()->isValid())
        return 1;
    const QString schemas = folder()->filePath(QStringLiteral("schemas"));
    QDir().mkpath(schemas);
    // Set in the environment, these reach the child processes as well: Plank and the gsettings
    // tool read and write the same keyfile as the tests, and the user's real settings stay out of
    // it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder()->filePath(QStringLiteral("config"))));
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(schemas));
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);

    // The GNOME dock extension's schema, compiled beside the system's.
    const QString source = QStringLiteral(PELORIN_DASH_TO_DOCK_SCHEMA);
    // Compiling must come before the first schema lookup below, as GLib builds its default source
    // once and wouldn't see a schema added later.
    if (!QFile::copy(source, schemas + QLatin1Char('/') + QFileInfo(source).fileName())
        || QProcess::execute(QStringLiteral("glib-compile-schemas"), {schemas}) != 0) {
        qCritical("No GNOME dock schema at %s (scripts/setup unpacks it)", qPrintable(source));
        return 1;
    }
    GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
    for (const char* id : {plankSchema, gnomeSchema}) {
        // Opening settings with a missing schema would abort without a word on how to get it. TRUE
        // searches the parent sources too, where the system's schemas are.
        g_autoptr(GSettingsSchema) schema =
            installed ? g_settings_schema_source_lookup(installed, id, TRUE) : nullptr;
        if (!schema) {
            qCritical("The schema %s is not installed (scripts/setup installs it)", id);
            return 1;
        }
    }
    GSettingsSystemDockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "GSettingsSystemDockTest.moc"
