#include "Pelorin/Core/ModeStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

Mode makeMode(const QString& id, Tint tint = Tint::blue)
{
    Mode mode;
    mode.id = id;
    mode.name = id.toUpper();
    mode.symbol = QStringLiteral("star");
    mode.tint = tint;
    mode.apps = {id + QStringLiteral(".app"), QStringLiteral("shared.app")};
    mode.sites = {id + QStringLiteral(".example")};
    mode.entryDelay = 2.5;
    mode.widgets = {WidgetItem{DockWidget::timer, WidgetSize::large}};
    mode.dailyBudget = 600;
    return mode;
}

QStringList ids(const std::optional<QList<Mode>>& modes)
{
    QStringList result;
    if (modes) {
        for (const Mode& mode : *modes)
            result.append(mode.id);
    }
    return result;
}

// Runs statements on the file through a connection of the test's own.
QList<QVariantList> sql(const QString& path, const QStringList& statements)
{
    QList<QVariantList> rows;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        if (!db.open())
            qWarning() << db.lastError().text();
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                qWarning() << statement << query.lastError().text();
            rows.clear();
            while (query.next()) {
                QVariantList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row.append(query.value(i));
                rows.append(row);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return rows;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray sqliteLibrary = QByteArrayLiteral("/libsqlite3.so");
const QByteArray storeModule = QByteArrayLiteral("/pelorin-modestore.so");

// Whether a library whose path holds `name` is mapped into this process.
bool mapped(const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// The store's log lines while it lives, each with whether SQLite was mapped when it was written:
// the store logs from its jobs, so this is what a job had mapped.
class JobLog {
public:
    JobLog() { s_previous = qInstallMessageHandler(&record); }
    ~JobLog() { qInstallMessageHandler(s_previous); }

    static QList<std::pair<QString, bool>> lines()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (QByteArrayView(context.category) == "app.pelorin.Pelorin.ModeStore") {
            QMutexLocker lock(&s_mutex);
            s_lines.append({message, mapped(sqliteLibrary)});
        }
        s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QList<std::pair<QString, bool>> s_lines;
};

} // namespace

class ModeStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A home of this run's own, so that the support folder is ours alone.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("Modes.store"));
    }

    // SQLite is mapped while the store works, and not at rest: its module is closed when the
    // store's queue has nothing left, and loaded again for the next job. (First of the tests: Qt's
    // SQLite driver, which the fixtures below use, keeps SQLite mapped once loaded.)
    void sqliteIsMappedOnlyWhileTheStoreWorks()
    {
        QVERIFY2(!mapped(sqliteLibrary), "SQLite is mapped before any store was made");
        {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(2048, '\x5a'));
        }
        const JobLog log;
        {
            ModeStore store(false, m_path);
            QVERIFY(store.load().failed);
            QVERIFY(!mapped(sqliteLibrary));
            QVERIFY(!mapped(storeModule));
            store.save({makeMode(QStringLiteral("a"))}); // sets the unreadable file aside
            store.flush();
            QVERIFY(!mapped(sqliteLibrary));
            QVERIFY(!mapped(storeModule));
            QCOMPARE(ids(store.load().modes), QStringList{QStringLiteral("a")});
            QVERIFY(!mapped(sqliteLibrary));
        }
        const auto lines = JobLog::lines();
        const auto line = [&lines](const QString& start) {
            for (const auto& [message, sqliteMapped] : lines) {
                if (message.startsWith(start))
                    return std::optional<bool>(sqliteMapped);
            }
            return std::optional<bool>();
        };
        // From the first job, which checked the file, and from the save.
        QCOMPARE(line(QStringLiteral("The mode store could not be read")), std::optional(true));
        QCOMPARE(line(QStringLiteral("The unreadable mode store was set aside")),
                 std::optional(true));

        {
            // A store in memory keeps its records in SQLite as long as it lives.
            ModeStore memory(true);
            memory.save({makeMode(QStringLiteral("b"))});
            memory.flush();
            QVERIFY(mapped(sqliteLibrary));
            QCOMPARE(ids(memory.load().modes), QStringList{QStringLiteral("b")});
        }
        QVERIFY(!mapped(sqliteLibrary));
        QVERIFY(!mapped(storeModule));
    }

    // Without its module the store reads as failed, never as empty, and its file is left as it
    // is: neither set aside nor written.
    void storeWithoutModuleFails_data()
    {
        QTest::addColumn<QByteArray>("moduleBytes"); // empty: no file at all
        QTest::newRow("no module") << QByteArray();
        QTest::newRow("not a library") << QByteArray("#!/bin/sh\n");
    }

    void storeWithoutModuleFails()
    {
        QFETCH(QByteArray, moduleBytes);
        const QList<Mode> modes{makeMode(QStringLiteral("a")), makeMode(QStringLiteral("b"))};
        ModeStore(false, m_path).save(modes);
        const QByteArray original = contents(m_path);
        const QString module = m_dir->filePath(QStringLiteral("pelorin-modestore.so"));
        if (!moduleBytes.isEmpty()) {
            QFile file(module);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(moduleBytes);
        }
        {
            const QRegularExpression why(QStringLiteral("its module can't be loaded"));
            for (int job = 0; job < 3; ++job) // the check, the load and the save
                QTest::ignoreMessage(QtWarningMsg, why);
            QTest::ignoreMessage(QtWarningMsg, "Could not open the mode store to save the modes");
            ModeStore store(false, m_path, {module});
            const auto loaded = store.load();
            QVERIFY(loaded.failed);
            QVERIFY(!loaded.modes);
            store.save({makeMode(QStringLiteral("c"))});
            store.flush();
        }
        QCOMPARE(contents(m_path), original);
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("Modes.store.*")}, QDir::Files),
                 QStringList{});
        QCOMPARE(ModeStore(false, m_path).load().modes, modes);
    }

    void emptyStoreLoadsNothing()
    {
        ModeStore memory(true);
        auto loaded = memory.load();
        QVERIFY(!loaded.modes);
        QVERIFY(!loaded.failed);

        ModeStore onDisk(false, m_path);
        loaded = onDisk.load();
        QVERIFY(!loaded.modes);
        QVERIFY(!loaded.failed);

        // Saving an empty list leaves an empty store, not an empty list.
        onDisk.save({});
        onDisk.flush();
        QVERIFY(!onDisk.load().modes);
    }

    void placement()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Pelorin");
        QVERIFY(folder.startsWith(m_home.path()));
        {
            ModeStore store(true);
            QVERIFY(store.path().isEmpty());
            store.save({makeMode(QStringLiteral("a"))});
            store.flush();
            QCOMPARE(ids(store.load().modes), QStringList{QStringLiteral("a")});
            ModeStore other(true); // a store of its own
            QVERIFY(!other.load().modes);
        }
        QVERIFY(!QFileInfo::exists(folder));

        {
            ModeStore store(false);
            QCOMPARE(store.path(), folder + QStringLiteral("/Modes.store"));
            store.save({makeMode(QStringLiteral("a"))});
        }
        QCOMPARE(ids(ModeStore(false).load().modes), QStringList{QStringLiteral("a")});
    }

    void saveKeepsOrderAndDeletesWhatIsGone()
    {
        ModeStore store(false, m_path);
        const Mode a = makeMode(QStringLiteral("a"));
        const Mode b = makeMode(QStringLiteral("b"));
        const Mode c = makeMode(QStringLiteral("c"));
        store.save({a, b, c});
        store.flush();
        QCOMPARE(store.load().modes, (QList<Mode>{a, b, c}));

        store.save({c, b, a});
        store.flush();
        QCOMPARE(store.load().modes, (QList<Mode>{c, b, a}));
        const auto rows =
            sql(m_path, {QStringLiteral(R"(SELECT id, "order" FROM StoredMode ORDER BY id)")});
        QCOMPARE(rows,
                 (QList<QVariantList>{{QStringLiteral("a"), 2},
                                      {QStringLiteral("b"), 1},
                                      {QStringLiteral("c"), 0}}));

        store.save({c, a});
        store.flush();
        QCOMPARE(store.load().modes, (QList<Mode>{c, a}));
        QCOMPARE(sql(m_path, {QStringLiteral("SELECT count(*) FROM StoredMode")}).value(0).value(0),
                 2);
    }

    void roundTripThroughFile()
    {
        QList<Mode> modes = Mode::templates();
        Mode odd = makeMode(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), Tint::graphite);
        odd.name = QStringLiteral("Ünïcode \"quoted\" 'name'; DROP TABLE StoredMode;");
        odd.apps = {};
        odd.widgets = {WidgetItem{DockWidget::clock, WidgetSize::small},
                       WidgetItem{DockWidget::note, WidgetSize::large}};
        odd.dailyBudget = -1;
        modes.append(odd);
        {
            ModeStore store(false, m_path);
            store.save(modes); // not flushed: closing the store finishes it
        }
        ModeStore reopened(false, m_path);
        const auto loaded = reopened.load();
        QVERIFY(!loaded.failed);
        QCOMPARE(loaded.modes, modes);

        const auto rows = sql(m_path,
                              {QStringLiteral("SELECT tint, widgets, apps FROM StoredMode WHERE id "
                                              "= 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F'")});
        QCOMPARE(rows.value(0).value(0).toString(), QStringLiteral("graphite"));
        QCOMPARE(rows.value(0).value(1).toString(),
                 QStringLiteral(R"(["clock:small","note:large"])"));
        QCOMPARE(rows.value(0).value(2).toString(), QStringLiteral("[]"));
        QCOMPARE(sql(m_path, {QStringLiteral("PRAGMA user_version")}).value(0).value(0), 1);
    }

    // Each job of a file's store opens the file for itself: no connection is left between jobs
    // (nor the module that makes them), and a file removed meanwhile is made again with every
    // mode rather than the saves going to the removed one.
    void fileIsOpenedForEachJob()
    {
        const QList<Mode> modes{makeMode(QStringLiteral("a")), makeMode(QStringLiteral("b"))};
        ModeStore store(false, m_path);
        store.save(modes);
        store.flush();
        QVERIFY(!mapped(storeModule));
        QCOMPARE(ModeStore(false, m_path).load().modes, modes);

        QVERIFY(QFile::remove(m_path));
        store.save(modes);
        store.flush();
        QVERIFY(!mapped(storeModule));
        QCOMPARE(ModeStore(false, m_path).load().modes, modes);
    }

    void emptyTextsAreSaved()
    {
        // A mode fresh from the editor may have no symbol or name yet; it is saved all the same.
        Mode bare = makeMode(QStringLiteral("bare"));
        bare.symbol = QString();
        bare.name = QString();
        const Mode other = makeMode(QStringLiteral("other"));
        {
            QTest::failOnWarning(QRegularExpression(QStringLiteral("Could not save")));
            ModeStore store(false, m_path);
            store.save({bare, other});
        }
        const auto loaded = ModeStore(false, m_path).load();
        QVERIFY(!loaded.failed);
        QCOMPARE(loaded.modes, (QList<Mode>{bare, other}));
    }

    void schemaDefaultsFillOlderRecords()
    {
        ModeStore(false, m_path).load(); // lays down the table
        sql(m_path, {QStringLiteral(R"(INSERT INTO StoredMode
            (id, "order", name, symbol, tint, apps, sites, entryDelay)
            VALUES ('old', 0, 'Old', 'star', 'teal', '["x"]', '[]', 4))")});
        ModeStore store(false, m_path);
        const auto loaded = store.load();
        QVERIFY(loaded.modes);
        QCOMPARE(loaded.modes->size(), 1);
        const Mode& old = loaded.modes->first();
        QCOMPARE(old.tint, Tint(Tint::teal));
        QCOMPARE(old.apps, QStringList{QStringLiteral("x")});
        QCOMPARE(old.entryDelay, 4.0);
        QVERIFY(old.widgets.isEmpty());
        QCOMPARE(old.dailyBudget, 0.0);
    }

    void unknownTintLoadsGraphite()
    {
        {
            ModeStore store(false, m_path);
            store.save({makeMode(QStringLiteral("a"), Tint::amber),
                        makeMode(QStringLiteral("b"), Tint::pink)});
        }
        sql(m_path,
            {QStringLiteral("UPDATE StoredMode SET tint = 'Amber' WHERE id = 'a'"),
             QStringLiteral("UPDATE StoredMode SET tint = 'magenta' WHERE id = 'b'")});
        ModeStore store(false, m_path);
        const auto loaded = store.load();
        QVERIFY(loaded.modes);
        QCOMPARE(loaded.modes->at(0).tint, Tint(Tint::graphite));
        QCOMPARE(loaded.modes->at(1).tint, Tint(Tint::graphite));
    }

    void widgetTextsOnLoad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<WidgetItem>>("expected");
        const auto timer = [](WidgetSize::Case size) {
            return QList<WidgetItem>{WidgetItem{DockWidget::timer, size}};
        };
        QTest::newRow("kind and size") << "timer:large" << timer(WidgetSize::large);
        QTest::newRow("no size") << "timer" << timer(WidgetSize::medium);
        QTest::newRow("unknown size") << "timer:huge" << timer(WidgetSize::medium);
        QTest::newRow("empty piece") << "timer::large" << timer(WidgetSize::large);
        QTest::newRow("extra piece") << "timer:large:extra" << timer(WidgetSize::large);
        QTest::newRow("no kind") << ":medium" << QList<WidgetItem>{};
        QTest::newRow("empty") << "" << QList<WidgetItem>{};
        QTest::newRow("size in other case")
            << "clock:Small"
            << QList<WidgetItem>{WidgetItem{DockWidget::clock, WidgetSize::medium}};
        QTest::newRow("kind in other case") << "Timer:small" << QList<WidgetItem>{};
    }

    void widgetTextsOnLoad()
    {
        QFETCH(QString, text);
        QFETCH(QList<WidgetItem>, expected);
        {
            ModeStore store(false, m_path);
            store.save({makeMode(QStringLiteral("a"))});
        }
        // Between two kept items, so that order and dropping both show.
        const QByteArray json = QJsonDocument(QJsonArray{QStringLiteral("note:small"), text,
                                                         QStringLiteral("clock:large")})
                                    .toJson(QJsonDocument::Compact);
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(m_path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.prepare(QStringLiteral("UPDATE StoredMode SET widgets = ?")));
            query.addBindValue(QString::fromUtf8(json));
            QVERIFY(query.exec());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));

        ModeStore store(false, m_path);
        const auto loaded = store.load();
        QVERIFY(loaded.modes);
        const QList<WidgetItem> widgets =
            QList<WidgetItem>{WidgetItem{DockWidget::note, WidgetSize::small}} + expected
            + QList<WidgetItem>{WidgetItem{DockWidget::clock, WidgetSize::large}};
        QCOMPARE(loaded.modes->first().widgets, widgets);
    }

    // A store that can't be read is reported as such, is left alone until the first save, and is
    // then set aside (never overwritten) before a new one takes its place.
    void unreadableStoreIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("statements");
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i)
            garbage.append(static_cast<char>((i * 7919) % 251));
        QTest::newRow("garbage bytes") << garbage << QStringList{};
        QTest::newRow("text file") << QByteArray("id,name\nwriting,Writing\n") << QStringList{};
        QTest::newRow("other table layout")
            << QByteArray()
            << QStringList{
                   QStringLiteral(
                       "CREATE TABLE StoredMode (id TEXT, title TEXT, position INTEGER)"),
                   QStringLiteral("INSERT INTO StoredMode VALUES ('writing', 'Writing', 0)")};
        QTest::newRow("someone else's tables")
            << QByteArray()
            << QStringList{QStringLiteral("CREATE TABLE notes (id TEXT, body TEXT)"),
                           QStringLiteral("INSERT INTO notes VALUES ('1', 'keep me')")};
        QTest::newRow("newer layout")
            << QByteArray()
            << QStringList{QStringLiteral("CREATE TABLE StoredMode (id TEXT, future BLOB)"),
                           QStringLiteral("PRAGMA user_version = 7")};
        QTest::newRow("record of the wrong form")
            << QByteArray()
            << QStringList{
                   QStringLiteral(R"(CREATE TABLE StoredMode (id, "order", name, symbol, tint,
                   apps, sites, entryDelay, widgets, dailyBudget))"),
                   QStringLiteral(R"(INSERT INTO StoredMode VALUES ('a', 0, 'A', 'star',
                   'blue', 'not json', '[]', 0, '[]', 0))")};
    }

    void unreadableStoreIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, statements);
        if (!statements.isEmpty()) {
            sql(m_path, statements);
        } else {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const QByteArray original = contents(m_path);
        QVERIFY(!original.isEmpty());

        const Mode a = makeMode(QStringLiteral("a"));
        {
            ModeStore store(false, m_path);
            const auto loaded = store.load();
            QVERIFY(loaded.failed);
            QVERIFY(!loaded.modes);
        }
        QCOMPARE(contents(m_path), original); // reading alone changes nothing

        ModeStore store(false, m_path);
        QVERIFY(store.load().failed);
        store.save({a});
        store.flush();
        store.save({a, makeMode(QStringLiteral("b"))}); // a later save writes into the new file
        store.flush();

        const QStringList aside =
            QDir(m_dir->path())
                .entryList({QStringLiteral("Modes.store.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral(R"(^Modes\.store\.unreadable-\d{8}-\d{6}$)"))
                    .match(aside.first())
                    .hasMatch());
        QCOMPARE(contents(m_dir->filePath(aside.first())), original);

        ModeStore reopened(false, m_path);
        const auto loaded = reopened.load();
        QVERIFY(!loaded.failed);
        QCOMPARE(ids(loaded.modes), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // A file far larger than any user's modes is not read at all; it is set aside at the first
    // save like any other unreadable store.
    void oversizedStoreIsNotRead()
    {
        {
            ModeStore store(false, m_path);
            store.save({makeMode(QStringLiteral("a"))});
        }
        {
            QFile file(m_path);
            QVERIFY(file.resize(ModeStore::maximumFileBytes + 1)); // sparse: no disk taken
        }
        ModeStore store(false, m_path);
        QVERIFY(store.load().failed);
        store.save({makeMode(QStringLiteral("b"))});
        store.flush();
        QCOMPARE(QDir(m_dir->path())
                     .entryList({QStringLiteral("Modes.store.unreadable-*")}, QDir::Files)
                     .size(),
                 1);
        QCOMPARE(ids(store.load().modes), QStringList{QStringLiteral("b")});
    }

    void unreadableStoreWithoutEditsStaysPut()
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, '\x5a'));
        file.close();
        for (int run = 0; run < 2; ++run) {
            ModeStore store(false, m_path);
            QVERIFY(store.load().failed);
        }
        QCOMPARE(contents(m_path), QByteArray(2048, '\x5a'));
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("Modes.store.*")}, QDir::Files),
                 QStringList{});
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(ModeStoreTest)
#include "ModeStoreTest.moc"
