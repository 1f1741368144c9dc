#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The mode store's SQLite file, one connection to it: the statements ModeStore runs, and nothing
// of its rules. It lives in a module of its own (pelorin-modestore.so, on libsqlite3) that the
// store loads for its jobs and closes again when it has none left, so that a dock at rest maps no
// database library (see ModeStoreFileModule).
//
// Whatever crosses from the module is plain data that Qt Core owns (texts, bytes, numbers), so
// nothing the module made outlives it but the connection object itself, which goes before it.
// The calls run on the store's worker, one at a time; each answers false with `error` (SQLite's
// own text) when SQLite refused.
class ModeStoreFile {
public:
    // Raised with any change to this class, so that a module of another build is refused.
    static constexpr int interfaceVersion = 1;
    // Layout of the StoredMode table, recorded in PRAGMA user_version.
    static constexpr int schemaVersion = 1;

    // A field as SQLite holds it.
    struct Value {
        enum class Type { null, integer, real, text, blob };
        Type type = Type::null;
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes; // a text in UTF-8, or a blob
    };

    // One record as read, in the order of the table's "order" and then of insertion. Apps,
    // sites and widgets are JSON arrays of strings in their text.
    struct Row {
        Value id;
        Value name;
        Value symbol;
        Value tint;
        Value apps;
        Value sites;
        Value entryDelay;
        Value widgets;
        Value dailyBudget;
    };

    // One record to write; its "order" is its place in the list written.
    struct Record {
        QString id;
        QString name;
        QString symbol;
        QString tint;
        QString apps;
        QString sites;
        double entryDelay = 0;
        QString widgets;
        double dailyBudget = 0;
    };

    // How a write ended.
    enum class Written {
        done,
        notBegun,      // no transaction could be started; nothing changed
        recordRefused, // a record was refused; nothing changed
        failed,        // another statement or the commit failed; nothing changed
    };

    virtual ~ModeStoreFile() = default;

    // Opens the file at `path` (made when missing), or a private database in memory when `path`
    // is empty.
    virtual bool open(const QString& path, QString* error) = 0;
    // PRAGMA user_version.
    virtual bool userVersion(int* version, QString* error) = 0;
    // The file's own tables (not SQLite's).
    virtual bool tables(QStringList* names, QString* error) = 0;
    // The columns of StoredMode.
    virtual bool columns(QStringList* names, QString* error) = 0;
    // Lays down the StoredMode table and its version, in one transaction.
    virtual bool create(QString* error) = 0;
    // Every record, in order.
    virtual bool read(QList<Row>* rows, QString* error) = 0;
    // Makes the table hold exactly `records`, in this order, in one transaction: records whose
    // id is stored are updated, the others inserted, and those not among them deleted.
    virtual Written write(const QList<Record>& records, QString* error) = 0;
};

// The module's one entry point: a new, unopened connection, or nullptr when the module was built
// for another `interfaceVersion`. The caller deletes it before closing the module.
using ModeStoreFileFactory = ModeStoreFile* (*)(int interfaceVersion);
#define PELORIN_MODE_STORE_FILE_FACTORY "pelorin_mode_store_file"
