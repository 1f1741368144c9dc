#pragma once

#include "Pelorin/Platform/Linux/ModeStoreFile.h"

#include <QtGlobal>

struct sqlite3;

// The mode store module: its file through the SQLite library itself.
//
// It hands out no texts of its own making that point into it: every string it returns is copied
// into a QString or QByteArray, so that the module can be closed while they live on.
class SqliteModeStoreFile final : public ModeStoreFile {
public:
    SqliteModeStoreFile() = default;
    ~SqliteModeStoreFile() override;

    SqliteModeStoreFile(const SqliteModeStoreFile&) = delete;
    SqliteModeStoreFile& operator=(const SqliteModeStoreFile&) = delete;

    bool open(const QString& path, QString* error) override;
    bool userVersion(int* version, QString* error) override;
    bool tables(QStringList* names, QString* error) override;
    bool columns(QStringList* names, QString* error) override;
    bool create(QString* error) override;
    bool read(QList<Row>* rows, QString* error) override;
    Written write(const QList<Record>& records, QString* error) override;

private:
    class Statement;

    void close();
    // SQLite's text for the last failure, into `error`; always false.
    bool failed(QString* error) const;
    // Runs one statement that returns no rows we need.
    bool exec(const char* sql, QString* error);
    // The first column of every row of `sql`, as texts.
    bool texts(const char* sql, int column, QStringList* values, QString* error);
    Written writeRecords(const QList<Record>& records, QString* error);

    sqlite3* m_db = nullptr;
};

// The entry point (see ModeStoreFileFactory).
extern "C" Q_DECL_EXPORT ModeStoreFile* pelorin_mode_store_file(int interfaceVersion);
