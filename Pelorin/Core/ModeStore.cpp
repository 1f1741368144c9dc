#include "Pelorin/Core/ModeStore.h"

#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Linux/ModeStoreFileModule.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QVariant>

PELORIN_LOGGING_CATEGORY(lcModeStore, "ModeStore")

namespace {

constexpr int schemaVersion = ModeStoreFile::schemaVersion;

const QString tableName = QStringLiteral("StoredMode");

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

// A field as Qt reads it, so that a record of another program's making reads as it always has
// (a number where a text belongs reads as its text, a text holding a number as that number).
QVariant variant(const ModeStoreFile::Value& value)
{
    using Type = ModeStoreFile::Value::Type;
    switch (value.type) {
    case Type::integer:
        return QVariant(value.integer);
    case Type::real:
        return QVariant(value.real);
    case Type::text:
        return QVariant(QString::fromUtf8(value.bytes));
    case Type::blob:
        return QVariant(value.bytes);
    case Type::null:
        break;
    }
    return QVariant();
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

// A null text would be stored as SQL NULL, which the NOT NULL columns refuse: an empty text is
// stored as an empty text.
QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

ModeStoreFile::Record record(const Mode& mode)
{
    ModeStoreFile::Record record;
    record.id = text(mode.id);
    record.name = text(mode.name);
    record.symbol = text(mode.symbol);
    record.tint = mode.tint.rawValue();
    record.apps = toJson(mode.apps);
    record.sites = toJson(mode.sites);
    record.entryDelay = mode.entryDelay;
    record.widgets = toJson(widgetTexts(mode.widgets));
    record.dailyBudget = mode.dailyBudget;
    return record;
}

} // namespace

// The file side of the store, used only by jobs of the store's queue.
//
// Each job of a file's store opens the file, checks it and closes it again (a few statements, far
// less than the write itself), so that nothing of SQLite is held between jobs; the module goes too
// when no job of the store is left. A store in memory lives as long as its connection, so it keeps
// both.
class ModeStore::Database {
public:
    Database(bool inMemory, const QString& path, const QStringList& modulePaths)
        : m_inMemory(inMemory), m_path(path),
          m_module(modulePaths.isEmpty() ? ModeStoreFileModule::defaultPaths() : modulePaths)
    {
    }

    // The first job: checks the file (or lays down the table).
    void start()
    {
        if (!m_inMemory && m_path.isEmpty()) {
            qCWarning(lcModeStore) << "No folder for the mode store; modes are kept in memory only";
            m_state = State::closed;
            return;
        }
        if (!m_inMemory)
            QDir().mkpath(QFileInfo(m_path).absolutePath()); // a failure shows when opening
        m_state = State::unchecked;
        settle();
    }

    // Closes a file's connection at the end of a job, and the module after the last job; the
    // next job opens them again.
    void endJob(bool last)
    {
        if (m_inMemory)
            return;
        close();
        if (last)
            m_module.unload();
    }

    static LoadResult failedLoad()
    {
        LoadResult result;
        result.failed = true;
        return result;
    }

    LoadResult load()
    {
        if (!settle())
            return failedLoad();
        if (m_state == State::ready && !attach())
            return unreadable(QStringLiteral("it could not be opened again"));
        if (m_state != State::ready)
            return failedLoad();
        // Every record is read at once: a file far larger than any user's modes isn't read.
        if (!m_inMemory && QFileInfo(m_path).size() > maximumFileBytes)
            return unreadable(QStringLiteral("it is larger than %1 bytes").arg(maximumFileBytes));
        QList<ModeStoreFile::Row> rows;
        QString error;
        if (!file()->read(&rows, &error))
            return unreadable(error);
        QList<Mode> modes;
        for (const ModeStoreFile::Row& row : std::as_const(rows)) {
            const auto apps = stringsFromJson(variant(row.apps));
            const auto sites = stringsFromJson(variant(row.sites));
            const auto widgets = stringsFromJson(variant(row.widgets));
            const auto entryDelay = number(variant(row.entryDelay));
            const auto dailyBudget = number(variant(row.dailyBudget));
            if (!apps || !sites || !widgets || !entryDelay || !dailyBudget)
                return unreadable(QStringLiteral("a record has fields of the wrong form"));
            Mode mode;
            mode.id = variant(row.id).toString();
            mode.name = variant(row.name).toString();
            mode.symbol = variant(row.symbol).toString();
            mode.tint = Tint::fromRawValue(variant(row.tint).toString()).value_or(Tint::graphite);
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
        m_modesLeftOut.clear();
        m_appsLeftOut.clear();
        if (modes.isEmpty())
            return {};
        LoadResult result;
        if (modes.size() > maximumModes) {
            result.modesSaved = int(modes.size());
            m_modesLeftOut = modes.mid(maximumModes);
            modes.resize(maximumModes);
            qCWarning(lcModeStore) << "The mode store holds" << result.modesSaved
                                   << "modes: the first" << maximumModes << "are used";
        }
        for (Mode& mode : modes) {
            if (mode.apps.size() <= maximumApps)
                continue;
            m_appsLeftOut.insert(mode.id, mode.apps.mid(maximumApps));
            mode.apps.resize(maximumApps);
            result.appsCutIn.append(mode.name);
        }
        if (!result.appsCutIn.isEmpty())
            qCWarning(lcModeStore)
                << result.appsCutIn.size() << "modes hold more than" << maximumApps
                << "apps: the first" << maximumApps << "of each are used";
        result.modes = modes;
        return result;
    }

    void save(const QList<Mode>& modes)
    {
        if (!settle() || (m_state == State::ready && !attach())) {
            // Most likely for a moment (another program holds the file): the file stays, and
            // the next save writes every mode again.
            qCWarning(lcModeStore) << "Could not open the mode store to save the modes";
            return;
        }
        if (m_state == State::unreadable && !startAfresh())
            m_state = State::closed;
        if (m_state != State::ready)
            return;
        QList<ModeStoreFile::Record> records;
        records.reserve(modes.size() + m_modesLeftOut.size());
        QSet<QString> ids;
        for (Mode mode : modes) {
            // The apps left out follow the mode's own, less those it holds again by now.
            if (const auto left = m_appsLeftOut.constFind(mode.id); left != m_appsLeftOut.cend()) {
                const QSet<QString> held(mode.apps.cbegin(), mode.apps.cend());
                for (const QString& app : *left) {
                    if (!held.contains(app))
                        mode.apps.append(app);
                }
            }
            ids.insert(mode.id);
            records.append(record(mode));
        }
        for (const Mode& mode : std::as_const(m_modesLeftOut)) {
            if (!ids.contains(mode.id)) {
                ids.insert(mode.id);
                records.append(record(mode));
            }
        }
        QString error;
        switch (file()->write(records, &error)) {
        case ModeStoreFile::Written::done:
            return;
        case ModeStoreFile::Written::recordRefused:
            qCWarning(lcModeStore) << "A mode could not be written:" << error;
            qCWarning(lcModeStore) << "Could not save the modes";
            return;
        case ModeStoreFile::Written::notBegun:
        case ModeStoreFile::Written::failed:
            qCWarning(lcModeStore) << "Could not save the modes:" << error;
            return;
        }
    }

private:
    enum class State {
        unchecked,  // not checked yet: the module could not be loaded
        ready,      // open and readable
        unreadable, // the file is not one we can read: set it aside before writing
        closed,     // nothing can be saved in this run
    };

    ModeStoreFile* file() const { return m_module.file(); }

    // Loads the module for this job, and checks the file when that could not be done before;
    // false when the module can't be loaded. The file is left as it is then: its state is
    // unknown, not unreadable.
    bool settle()
    {
        if (m_state == State::closed)
            return true;
        QString problem;
        if (!m_module.load(&problem)) {
            qCWarning(lcModeStore).noquote()
                << "The mode store can't be used: its module can't be loaded:"
                << Log::priv(problem);
            return false;
        }
        if (m_state == State::unchecked)
            m_state = open() ? State::ready : State::unreadable;
        return true;
    }

    // Opens the file again for this job; a store in memory is always open.
    bool attach() { return file() || open(); }

    LoadResult unreadable(const QString& reason)
    {
        qCWarning(lcModeStore) << "The mode store could not be read:" << reason;
        m_state = State::unreadable;
        return failedLoad();
    }

    // Opens the connection and checks (or lays down) the table; false, with no connection left,
    // when the file isn't a store of ours that we can read. The module is loaded.
    bool open()
    {
        if (ModeStoreFile* db = m_module.connect(); db && check(db))
            return true;
        close();
        return false;
    }

    bool check(ModeStoreFile* db)
    {
        QString error;
        if (!db->open(m_inMemory ? QString() : m_path, &error)) {
            qCWarning(lcModeStore) << "Could not open the mode store:" << error;
            return false;
        }
        int version = 0;
        if (!db->userVersion(&version, &error)) {
            qCWarning(lcModeStore) << "The mode store could not be read:" << error;
            return false;
        }
        if (version > schemaVersion) {
            qCWarning(lcModeStore) << "The mode store was written by a newer version:" << version;
            return false;
        }
        QStringList tables;
        if (!db->tables(&tables, &error)) {
            qCWarning(lcModeStore) << "The mode store could not be read:" << error;
            return false;
        }
        if (tables.isEmpty()) {
            if (db->create(&error))
                return true;
            qCWarning(lcModeStore) << "Could not create the mode store:" << error;
            return false;
        }
        if (!tables.contains(tableName)) {
            qCWarning(lcModeStore) << "The mode store holds other tables than its own";
            return false;
        }
        QStringList present;
        if (!db->columns(&present, &error)) {
            qCWarning(lcModeStore) << "The mode store could not be read:" << error;
            return false;
        }
        for (const QString& column : columns()) {
            if (!present.contains(column)) {
                qCWarning(lcModeStore) << "The mode store's table has another layout";
                return false;
            }
        }
        return true;
    }

    void close() { m_module.disconnect(); }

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

    const bool m_inMemory;
    const QString m_path;
    // What the first reading left out, written back by every save: the modes past the bound in
    // their order, and by mode id the apps past the bound.
    QList<Mode> m_modesLeftOut;
    QHash<QString, QStringList> m_appsLeftOut;
    ModeStoreFileModule m_module; // the connection lives in it
    State m_state = State::closed;
};

ModeStore::ModeStore(bool inMemory, const QString& path, const QStringList& modulePaths)
    : m_path(inMemory             ? QString()
                 : path.isEmpty() ? ApplicationSupport::filePath(QStringLiteral("Modes.store"))
                                  : path),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.modestore"),
                                            inMemory ? SerialQueue::Threading::dedicated
                                                     : SerialQueue::Threading::pooled)),
      m_database(std::make_unique<Database>(inMemory, m_path, modulePaths))
{
    post([](Database& database) { database.start(); });
}

ModeStore::~ModeStore()
{
    m_queue->runAndWait([this] { m_database.reset(); });
}

std::function<void()> ModeStore::counted(std::function<void(Database&)> job)
{
    m_jobs.fetch_add(1);
    return [this, job = std::move(job)] {
        job(*m_database);
        m_database->endJob(m_jobs.fetch_sub(1) == 1);
    };
}

void ModeStore::post(std::function<void(Database&)> job)
{
    m_queue->post(counted(std::move(job)));
}

void ModeStore::runAndWait(const std::function<void(Database&)>& job)
{
    m_queue->runAndWait(counted(job));
}

ModeStore::LoadResult ModeStore::load()
{
    LoadResult result;
    runAndWait([&result](Database& database) { result = database.load(); });
    return result;
}

void ModeStore::save(const QList<Mode>& modes)
{
    post([modes](Database& database) { database.save(modes); });
}

void ModeStore::flush()
{
    m_queue->waitForIdle();
}
