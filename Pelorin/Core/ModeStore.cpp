#include "Pelorin/Core/ModeStore.h"

#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

PELORIN_LOGGING_CATEGORY(lcModeStore, "ModeStore")

namespace {

// Layout of the StoredMode table, recorded in PRAGMA user_version.
constexpr int schemaVersion = 1;

const QString tableName = QStringLiteral("StoredMode");

// "order" is a keyword in SQL, hence the quotes.
const char* const createTable = R"(CREATE TABLE StoredMode (
    id TEXT NOT NULL PRIMARY KEY,
    "order" INTEGER NOT NULL,
    name TEXT NOT NULL,
    symbol TEXT NOT NULL,
    tint TEXT NOT NULL,
    apps TEXT NOT NULL,
    sites TEXT NOT NULL,
    entryDelay REAL NOT NULL,
    widgets TEXT NOT NULL DEFAULT '[]',
    dailyBudget REAL NOT NULL DEFAULT 0
))";

const char* const insertRecord = R"(INSERT INTO StoredMode
    (id, "order", name, symbol, tint, apps, sites, entryDelay, widgets, dailyBudget)
    VALUES (:id, :order, :name, :symbol, :tint, :apps, :sites, :entryDelay, :widgets,
            :dailyBudget))";

// Every field but the id.
const char* const updateRecord = R"(UPDATE StoredMode SET
    "order" = :order, name = :name, symbol = :symbol, tint = :tint, apps = :apps, sites = :sites,
    entryDelay = :entryDelay, widgets = :widgets, dailyBudget = :dailyBudget
    WHERE id = :id)";

const char* const selectRecords = R"(SELECT
    id, name, symbol, tint, apps, sites, entryDelay, widgets, dailyBudget
    FROM StoredMode ORDER BY "order", rowid)";

const QStringList& columns()
{
    static const QStringList names{
        QStringLiteral("id"),          QStringLiteral("order"),      QStringLiteral("name"),
        QStringLiteral("symbol"),      QStringLiteral("tint"),       QStringLiteral("apps"),
        QStringLiteral("sites"),       QStringLiteral("entryDelay"), QStringLiteral("widgets"),
        QStringLiteral("dailyBudget"),
    };
    return names;
}

QString toJson(const QStringList& strings)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(strings)).toJson(QJsonDocument::Compact));
}

// A JSON array of strings; nothing for anything else.
std::optional<QStringList> stringsFromJson(const QVariant& value)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue& element : document.array()) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

std::optional<double> number(const QVariant& value)
{
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok ? std::optional<double>(result) : std::nullopt;
}

QStringList widgetTexts(const QList<WidgetItem>& widgets)
{
    QStringList texts;
    texts.reserve(widgets.size());
    for (const WidgetItem& item : widgets)
        texts.append(item.storedText());
    return texts;
}

// A null QString binds as SQL NULL, which the NOT NULL columns refuse: an empty text is bound
// as an empty text.
QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

void bindFields(QSqlQuery& query, const Mode& mode, int order)
{
    query.bindValue(QStringLiteral(":id"), text(mode.id));
    query.bindValue(QStringLiteral(":order"), order);
    query.bindValue(QStringLiteral(":name"), text(mode.name));
    query.bindValue(QStringLiteral(":symbol"), text(mode.symbol));
    query.bindValue(QStringLiteral(":tint"), mode.tint.rawValue());
    query.bindValue(QStringLiteral(":apps"), toJson(mode.apps));
    query.bindValue(QStringLiteral(":sites"), toJson(mode.sites));
    query.bindValue(QStringLiteral(":entryDelay"), mode.entryDelay);
    query.bindValue(QStringLiteral(":widgets"), toJson(widgetTexts(mode.widgets)));
    query.bindValue(QStringLiteral(":dailyBudget"), mode.dailyBudget);
}

} // namespace

// The SQLite side of the store, used only by jobs of the store's queue.
//
// A SQL connection belongs to the thread that made it, and the jobs of a file's store may run on
// any thread of the shared pool: each job opens the file, checks it and closes it again (a few
// statements, far less than the write itself). A store in memory lives as long as its
// connection, so it keeps it, on a thread of its own.
class ModeStore::Database {
public:
    Database(bool inMemory, const QString& path, const QString& connection)
        : m_inMemory(inMemory), m_path(path), m_connection(connection)
    {
        if (!m_inMemory && m_path.isEmpty()) {
            qCWarning(lcModeStore) << "No folder for the mode store; modes are kept in memory only";
            m_state = State::closed;
            return;
        }
        if (!m_inMemory)
            QDir().mkpath(QFileInfo(m_path).absolutePath()); // a failure shows when opening
        m_state = open() ? State::ready : State::unreadable;
    }

    ~Database() { close(); }

    // Closes a file's connection at the end of a job; the next job opens it again.
    void endJob()
    {
        if (!m_inMemory)
            close();
    }

    LoadResult load()
    {
        if (m_state == State::ready && !attach())
            return unreadable(QStringLiteral("it could not be opened again"));
        if (m_state != State::ready)
            return {std::nullopt, true};
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        if (!query.exec(QString::fromLatin1(selectRecords)))
            return unreadable(query.lastError().text());
        QList<Mode> modes;
        while (query.next()) {
            const auto apps = stringsFromJson(query.value(4));
            const auto sites = stringsFromJson(query.value(5));
            const auto widgets = stringsFromJson(query.value(7));
            const auto entryDelay = number(query.value(6));
            const auto dailyBudget = number(query.value(8));
            if (!apps || !sites || !widgets || !entryDelay || !dailyBudget)
                return unreadable(QStringLiteral("a record has fields of the wrong form"));
            Mode mode;
            mode.id = query.value(0).toString();
            mode.name = query.value(1).toString();
            mode.symbol = query.value(2).toString();
            mode.tint = Tint::fromRawValue(query.value(3).toString()).value_or(Tint::graphite);
            mode.apps = *apps;
            mode.sites = *sites;
            mode.entryDelay = *entryDelay;
            for (const QString& text : *widgets) {
                if (const auto item = WidgetItem::fromStoredText(text))
                    mode.widgets.append(*item);
            }
            mode.dailyBudget = *dailyBudget;
            modes.append(mode);
        }
        if (query.lastError().isValid())
            return unreadable(query.lastError().text());
        if (modes.isEmpty())
            return {};
        return {modes, false};
    }

    void save(const QList<Mode>& modes)
    {
        if (m_state == State::ready && !attach()) {
            // Most likely for a moment (another program holds the file): the file stays, and
            // the next save writes every mode again.
            qCWarning(lcModeStore) << "Could not open the mode store to save the modes";
            return;
        }
        if (m_state == State::unreadable && !startAfresh())
            m_state = State::closed;
        if (m_state != State::ready)
            return;
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.transaction()) {
            qCWarning(lcModeStore) << "Could not save the modes:" << db.lastError().text();
            return;
        }
        if (!write(db, modes) || !db.commit()) {
            qCWarning(lcModeStore) << "Could not save the modes:" << db.lastError().text();
            db.rollback();
        }
    }

private:
    enum class State {
        ready,      // open and readable
        unreadable, // the file is not one we can read: set it aside before writing
        closed,     // nothing can be saved in this run
    };

    // Opens the file again for this job, on this thread; a store in memory is always open.
    bool attach()
    {
        if (m_inMemory || QSqlDatabase::contains(m_connection))
            return true;
        if (open())
            return true;
        close();
        return false;
    }

    LoadResult unreadable(const QString& reason)
    {
        qCWarning(lcModeStore) << "The mode store could not be read:" << reason;
        m_state = State::unreadable;
        return {std::nullopt, true};
    }

    // Opens the connection and checks (or lays down) the table; false when the file isn't a store
    // of ours that we can read.
    bool open()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_inMemory ? QStringLiteral(":memory:") : m_path);
        if (!db.open()) {
            qCWarning(lcModeStore) << "Could not open the mode store:" << db.lastError().text();
            return false;
        }
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            qCWarning(lcModeStore)
                << "The mode store could not be read:" << query.lastError().text();
            return false;
        }
        const int version = query.value(0).toInt();
        if (version > schemaVersion) {
            qCWarning(lcModeStore) << "The mode store was written by a newer version:" << version;
            return false;
        }
        if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                       "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))) {
            qCWarning(lcModeStore)
                << "The mode store could not be read:" << query.lastError().text();
            return false;
        }
        QStringList tables;
        while (query.next())
            tables.append(query.value(0).toString());
        if (tables.isEmpty())
            return createSchema(db);
        if (!tables.contains(tableName)) {
            qCWarning(lcModeStore) << "The mode store holds other tables than its own";
            return false;
        }
        if (!query.exec(QStringLiteral("PRAGMA table_info(StoredMode)"))) {
            qCWarning(lcModeStore)
                << "The mode store could not be read:" << query.lastError().text();
            return false;
        }
        QSet<QString> present;
        while (query.next())
            present.insert(query.value(1).toString());
        for (const QString& column : columns()) {
            if (!present.contains(column)) {
                qCWarning(lcModeStore) << "The mode store's table has another layout";
                return false;
            }
        }
        return true;
    }

    bool createSchema(QSqlDatabase& db)
    {
        if (!db.transaction())
            return false;
        QSqlQuery query(db);
        if (!query.exec(QString::fromLatin1(createTable))
            || !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion))
            || !db.commit()) {
            qCWarning(lcModeStore)
                << "Could not create the mode store:" << query.lastError().text();
            db.rollback();
            return false;
        }
        return true;
    }

    void close()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }

    // Puts the unreadable file (with SQLite's companions) aside and opens a new one in its place.
    bool startAfresh()
    {
        close();
        if (!m_inMemory && !setAside())
            return false;
        if (!open()) {
            qCWarning(lcModeStore) << "Could not make a new mode store; edits stay in memory";
            return false;
        }
        m_state = State::ready;
        return true;
    }

    bool setAside()
    {
        const QString aside = ApplicationSupport::asideName(
            m_path, {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")});
        // The main file first: a journal left behind alone would be applied to the new file.
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                      QStringLiteral("-shm")}) {
            const QString from = m_path + suffix;
            if (!QFileInfo::exists(from) && !QFileInfo(from).isSymLink())
                continue;
            if (!QFile::rename(from, aside + suffix)) {
                qCWarning(lcModeStore)
                    << "The unreadable mode store could not be set aside; edits stay in memory";
                return false;
            }
        }
        qCWarning(lcModeStore) << "The unreadable mode store was set aside as" << Log::priv(aside);
        return true;
    }

    bool write(QSqlDatabase& db, const QList<Mode>& modes)
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT id FROM StoredMode")))
            return false;
        QSet<QString> stored;
        while (query.next())
            stored.insert(query.value(0).toString());

        QSqlQuery insert(db);
        QSqlQuery update(db);
        const bool prepared = insert.prepare(QString::fromLatin1(insertRecord))
            && update.prepare(QString::fromLatin1(updateRecord));
        if (!prepared)
            return false;
        QSet<QString> written;
        for (int order = 0; order < modes.size(); ++order) {
            const Mode& mode = modes.at(order);
            QSqlQuery& statement =
                stored.contains(mode.id) || written.contains(mode.id) ? update : insert;
            bindFields(statement, mode, order);
            if (!statement.exec()) {
                qCWarning(lcModeStore) << "A mode could not be written:" << statement.lastError().text();
                return false;
            }
            written.insert(mode.id);
        }

        QSqlQuery remove(db);
        if (!remove.prepare(QStringLiteral("DELETE FROM StoredMode WHERE id = :id")))
            return false;
        for (const QString& id : std::as_const(stored)) {
            if (written.contains(id))
                continue;
            remove.bindValue(QStringLiteral(":id"), id);
            if (!remove.exec())
                return false;
        }
        return true;
    }

    const bool m_inMemory;
    const QString m_path;
    const QString m_connection;
    State m_state = State::closed;
};

ModeStore::ModeStore(bool inMemory, const QString& path)
    : m_path(inMemory             ? QString()
                 : path.isEmpty() ? ApplicationSupport::filePath(QStringLiteral("Modes.store"))
                                  : path),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.modestore"),
                                            inMemory ? SerialQueue::Threading::dedicated
                                                     : SerialQueue::Threading::pooled))
{
    static std::atomic<int> serial{0};
    const QString connection = QStringLiteral("app.pelorin.modestore-%1").arg(++serial);
    m_queue->post([this, inMemory, path = m_path, connection] {
        m_database = std::make_unique<Database>(inMemory, path, connection);
        m_database->endJob();
    });
}

ModeStore::~ModeStore()
{
    m_queue->runAndWait([this] { m_database.reset(); });
}

ModeStore::LoadResult ModeStore::load()
{
    LoadResult result;
    m_queue->runAndWait([this, &result] {
        result = m_database->load();
        m_database->endJob();
    });
    return result;
}

void ModeStore::save(const QList<Mode>& modes)
{
    m_queue->post([this, modes] {
        m_database->save(modes);
        m_database->endJob();
    });
}

void ModeStore::flush()
{
    m_queue->waitForIdle();
}
