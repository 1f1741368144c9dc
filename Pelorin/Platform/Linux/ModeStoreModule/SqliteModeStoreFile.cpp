#include "Pelorin/Platform/Linux/ModeStoreModule/SqliteModeStoreFile.h"

#include <QSet>

#include <sqlite3.h>

namespace {

// As long as a save waits for another program that holds the file.
constexpr int busyTimeoutMs = 5000;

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

const char* const selectTables =
    R"(SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\_%' ESCAPE '\')";

} // namespace

// One prepared statement, finalized when it goes.
class SqliteModeStoreFile::Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isPrepared() const { return m_statement != nullptr; }

    // SQLITE_ROW, SQLITE_DONE or the error.
    int step() { return sqlite3_step(m_statement); }
    // Ready to run again, with new values.
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    // A text is bound as a text even when empty: a null one would bind as SQL NULL, which the
    // NOT NULL columns refuse.
    bool bind(const char* name, const QByteArray& utf8)
    {
        return sqlite3_bind_text(m_statement, index(name), utf8.isNull() ? "" : utf8.constData(),
                                 static_cast<int>(utf8.size()), SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    bool bind(const char* name, const QString& text) { return bind(name, text.toUtf8()); }
    bool bind(const char* name, int value)
    {
        return sqlite3_bind_int(m_statement, index(name), value) == SQLITE_OK;
    }
    bool bind(const char* name, double value)
    {
        return sqlite3_bind_double(m_statement, index(name), value) == SQLITE_OK;
    }

    QByteArray bytes(int column)
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QByteArray(data, sqlite3_column_bytes(m_statement, column));
    }
    // A text column; NULL reads as a null text.
    QByteArray text(int column)
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QByteArray(data, sqlite3_column_bytes(m_statement, column));
    }
    int integer(int column) { return sqlite3_column_int(m_statement, column); }

    Value value(int column)
    {
        Value value;
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            value.type = Value::Type::integer;
            value.integer = sqlite3_column_int64(m_statement, column);
            break;
        case SQLITE_FLOAT:
            value.type = Value::Type::real;
            value.real = sqlite3_column_double(m_statement, column);
            break;
        case SQLITE_TEXT:
            value.type = Value::Type::text;
            value.bytes = text(column);
            break;
        case SQLITE_BLOB:
            value.type = Value::Type::blob;
            value.bytes = bytes(column);
            break;
        default:
            break;
        }
        return value;
    }

private:
    int index(const char* name) const { return sqlite3_bind_parameter_index(m_statement, name); }

    sqlite3_stmt* m_statement = nullptr;
};

SqliteModeStoreFile::~SqliteModeStoreFile()
{
    close();
}

void SqliteModeStoreFile::close()
{
    sqlite3_close(m_db);
    m_db = nullptr;
}

bool SqliteModeStoreFile::failed(QString* error) const
{
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
    return false;
}

bool SqliteModeStoreFile::open(const QString& path, QString* error)
{
    close();
    const QByteArray name = path.isEmpty() ? QByteArray(":memory:") : path.toUtf8();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        failed(error);
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    return true;
}

bool SqliteModeStoreFile::exec(const char* sql, QString* error)
{
    Statement statement(m_db, sql);
    if (!statement.isPrepared())
        return failed(error);
    const int status = statement.step();
    return status == SQLITE_DONE || status == SQLITE_ROW || failed(error);
}

bool SqliteModeStoreFile::texts(const char* sql, int column, QStringList* values, QString* error)
{
    Statement statement(m_db, sql);
    if (!statement.isPrepared())
        return failed(error);
    values->clear();
    int status = SQLITE_ROW;
    while ((status = statement.step()) == SQLITE_ROW)
        values->append(QString::fromUtf8(statement.text(column)));
    return status == SQLITE_DONE || failed(error);
}

bool SqliteModeStoreFile::userVersion(int* version, QString* error)
{
    Statement statement(m_db, "PRAGMA user_version");
    if (!statement.isPrepared() || statement.step() != SQLITE_ROW)
        return failed(error);
    *version = statement.integer(0);
    return true;
}

bool SqliteModeStoreFile::tables(QStringList* names, QString* error)
{
    return texts(selectTables, 0, names, error);
}

bool SqliteModeStoreFile::columns(QStringList* names, QString* error)
{
    return texts("PRAGMA table_info(StoredMode)", 1, names, error);
}

bool SqliteModeStoreFile::create(QString* error)
{
    if (!exec("BEGIN", error))
        return false;
    const QByteArray setVersion = "PRAGMA user_version = " + QByteArray::number(schemaVersion);
    if (exec(createTable, error) && exec(setVersion.constData(), error) && exec("COMMIT", error))
        return true;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool SqliteModeStoreFile::read(QList<Row>* rows, QString* error)
{
    Statement statement(m_db, selectRecords);
    if (!statement.isPrepared())
        return failed(error);
    rows->clear();
    int status = SQLITE_ROW;
    while ((status = statement.step()) == SQLITE_ROW) {
        Row row;
        row.id = statement.value(0);
        row.name = statement.value(1);
        row.symbol = statement.value(2);
        row.tint = statement.value(3);
        row.apps = statement.value(4);
        row.sites = statement.value(5);
        row.entryDelay = statement.value(6);
        row.widgets = statement.value(7);
        row.dailyBudget = statement.value(8);
        rows->append(row);
    }
    return status == SQLITE_DONE || failed(error);
}

ModeStoreFile::Written SqliteModeStoreFile::write(const QList<Record>& records, QString* error)
{
    if (!exec("BEGIN", error))
        return Written::notBegun;
    Written written = writeRecords(records, error);
    if (written == Written::done && !exec("COMMIT", error))
        written = Written::failed;
    if (written != Written::done)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return written;
}

ModeStoreFile::Written SqliteModeStoreFile::writeRecords(const QList<Record>& records,
                                                          QString* error)
{
    QSet<QByteArray> stored;
    {
        Statement ids(m_db, "SELECT id FROM StoredMode");
        if (!ids.isPrepared()) {
            failed(error);
            return Written::failed;
        }
        int status = SQLITE_ROW;
        while ((status = ids.step()) == SQLITE_ROW)
            stored.insert(ids.text(0));
        if (status != SQLITE_DONE) {
            failed(error);
            return Written::failed;
        }
    }

    Statement insert(m_db, insertRecord);
    Statement update(m_db, updateRecord);
    if (!insert.isPrepared() || !update.isPrepared()) {
        failed(error);
        return Written::failed;
    }
    QSet<QByteArray> written;
    for (int order = 0; order < records.size(); ++order) {
        const Record& record = records.at(order);
        const QByteArray id = record.id.toUtf8();
        Statement& statement = stored.contains(id) || written.contains(id) ? update : insert;
        statement.reset();
        const bool bound = statement.bind(":id", id) && statement.bind(":order", order)
            && statement.bind(":name", record.name) && statement.bind(":symbol", record.symbol)
            && statement.bind(":tint", record.tint) && statement.bind(":apps", record.apps)
            && statement.bind(":sites", record.sites)
            && statement.bind(":entryDelay", record.entryDelay)
            && statement.bind(":widgets", record.widgets)
            && statement.bind(":dailyBudget", record.dailyBudget);
        if (!bound || statement.step() != SQLITE_DONE) {
            failed(error);
            return Written::recordRefused;
        }
        written.insert(id);
    }

    Statement remove(m_db, "DELETE FROM StoredMode WHERE id = :id");
    if (!remove.isPrepared()) {
        failed(error);
        return Written::failed;
    }
    for (const QByteArray& id : std::as_const(stored)) {
        if (written.contains(id))
            continue;
        remove.reset();
        if (!remove.bind(":id", id) || remove.step() != SQLITE_DONE) {
            failed(error);
            return Written::failed;
        }
    }
    return Written::done;
}

ModeStoreFile* pelorin_mode_store_file(int interfaceVersion)
{
    if (interfaceVersion != ModeStoreFile::interfaceVersion)
        return nullptr;
    return new SqliteModeStoreFile;
}
