/*
 * Holds the settings as one JSON object in memory and mirrors the whole of it to a file. Typed
 * reads look only at `m_values`; setters end in `put` or `remove`, which change it, schedule a
 * write and then emit `changed`. `writeNow` turns the object into bytes before posting them, so
 * the work on the queue touches no member. `m_unsaved` says that a change hasn't been posted yet,
 * `m_writeScheduled` that a queued `writeNow` call is on its way.
 */
#include "Pelorin/Platform/Defaults.h"

#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

PELORIN_LOGGING_CATEGORY(lcDefaults, "Defaults")

namespace {

// Data is kept readable where it is JSON itself ({"$json": …}), otherwise as base64 ({"$data": …}).
const QString jsonTag = QStringLiteral("$json");
const QString dataTag = QStringLiteral("$data");

// The brackets let a bare value such as 5 parse as a one-element array. {"a":1} comes back byte
// for byte and stays JSON; {"a": 1} would lose its space, and 1,2 gives two elements, so both
// become base64, as do empty bytes.
QJsonValue encodeData(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument asJson = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error == QJsonParseError::NoError && asJson.isArray() && asJson.array().size() == 1) {
        const QJsonValue inner = asJson.array().first();
        // Only when it reads back as the very same bytes.
        if (QJsonDocument(QJsonArray{inner}).toJson(QJsonDocument::Compact) == "[" + bytes + "]")
            return QJsonObject{{jsonTag, inner}};
    }
    return QJsonObject{{dataTag, QString::fromLatin1(bytes.toBase64())}};
}

std::optional<QByteArray> decodeData(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // A stored dictionary that merely has a tag among other keys is not data.
    if (object.size() != 1)
        return std::nullopt;
    if (object.contains(jsonTag)) {
        const QByteArray wrapped = QJsonDocument(QJsonArray{object.value(jsonTag)}).toJson(QJsonDocument::Compact);
        // Takes off the brackets `encodeData` added: [5] gives 5.
        return wrapped.mid(1, wrapped.size() - 2);
    }
    if (object.contains(dataTag) && object.value(dataTag).isString()) {
        // Malformed base64 gives nothing rather than the part that could be decoded.
        auto result = QByteArray::fromBase64Encoding(object.value(dataTag).toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        if (result)
            return *result;
    }
    return std::nullopt;
}

} // namespace

QJsonValue Defaults::dataEntry(const QByteArray& bytes)
{
    return encodeData(bytes);
}

std::optional<QByteArray> Defaults::dataFromEntry(const QJsonValue& value)
{
    return decodeData(value);
}

Defaults::Defaults(const QString& filePath, QObject* parent) : QObject(parent), m_path(filePath)
{
    m_laterWrite.setSingleShot(true);
    m_laterWrite.setInterval(std::chrono::minutes(1));
    connect(&m_laterWrite, &QTimer::timeout, this, &Defaults::writeNow);
    // Without a path there is no queue, which `scheduleWrite` and `sync` take to mean memory only.
    if (!m_path.isEmpty()) {
        m_queue = std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.defaults"));
        load();
    }
}

Defaults::~Defaults()
{
    // A queued `writeNow` call is dropped with the object, so waiting changes have to go out here.
    sync();
}

QString Defaults::standardFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Pelorin/app.pelorin.Pelorin.json");
}

void Defaults::load()
{
    QFile file(m_path);
    // No file yet is no error: the store starts empty, and the first change creates it.
    if (!file.exists())
        return;
    QJsonParseError error{};
    QJsonDocument document;
    const bool opened = file.open(QIODevice::ReadOnly);
    if (opened)
        document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    // Valid JSON with another root, such as an array, counts as unreadable too.
    if (opened && error.error == QJsonParseError::NoError && document.isObject()) {
        m_values = document.object();
        return;
    }
    // Unreadable: keep this run in memory and put the file out of harm's way.
    const QString aside = m_path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // `QFile::rename` doesn't overwrite, so a name already in use also ends in the branch that
    // stops writing.
    if (QFile::rename(m_path, aside)) {
        qCWarning(lcDefaults) << "Settings file could not be read; set aside as" << Log::priv(aside);
    } else {
        m_writable = false;
        qCWarning(lcDefaults) << "Settings file could not be read or set aside; changes stay in memory";
    }
}

bool Defaults::contains(const QString& key) const
{
    return m_values.contains(key);
}

std::optional<bool> Defaults::boolValue(const QString& key) const
{
    const QJsonValue v = m_values.value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<double> Defaults::numberValue(const QString& key) const
{
    const QJsonValue v = m_values.value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<qint64> Defaults::integerValue(const QString& key) const
{
    const auto number = numberValue(key);
    // 9.0e15 lies just below 2^53, so a whole number let through is exact as a double. 12 passes;
    // 12.5 and 1e16 give nothing.
    if (!number || std::trunc(*number) != *number || std::fabs(*number) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(*number);
}

std::optional<QString> Defaults::stringValue(const QString& key) const
{
    const QJsonValue v = m_values.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<QByteArray> Defaults::dataValue(const QString& key) const
{
    return decodeData(m_values.value(key));
}

QJsonValue Defaults::value(const QString& key) const
{
    return m_values.value(key);
}

void Defaults::setBool(const QString& key, bool value)
{
    put(key, value);
}

void Defaults::setNumber(const QString& key, double value)
{
    // JSON has no infinity or NaN; they are stored as 0.
    put(key, std::isfinite(value) ? QJsonValue(value) : QJsonValue(0.0));
}

void Defaults::setInteger(const QString& key, qint64 value)
{
    put(key, QJsonValue(value));
}

void Defaults::setString(const QString& key, const QString& value)
{
    put(key, value);
}

void Defaults::setData(const QString& key, const QByteArray& value)
{
    put(key, encodeData(value));
}

void Defaults::setValue(const QString& key, const QJsonValue& value, Write write)
{
    // Null can't be stored as a value: it removes the key, and that removal is written promptly
    // whatever `write` says.
    if (value.isUndefined() || value.isNull())
        remove(key);
    else
        put(key, value, write);
}

void Defaults::remove(const QString& key)
{
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    scheduleWrite(Write::promptly);
    Q_EMIT changed(key);
}

void Defaults::put(const QString& key, const QJsonValue& value, Write write)
{
    // Setting an equal value causes neither a write nor a signal.
    if (m_values.value(key) == value && m_values.contains(key))
        return;
    // Stored before the signal, so that a slot reading the key sees the new value.
    m_values.insert(key, value);
    scheduleWrite(write);
    Q_EMIT changed(key);
}

void Defaults::scheduleWrite(Write write)
{
    if (!m_queue || !m_writable)
        return;
    m_unsaved = true;
    // The write on its way takes the whole object, this change included.
    if (m_writeScheduled)
        return;
    if (write == Write::later) {
        // A running timer is not restarted: with changes every 5 seconds, a restart would put the
        // write off for as long as they keep coming.
        if (!m_laterWrite.isActive())
            m_laterWrite.start();
        return;
    }
    m_writeScheduled = true;
    // Runs once control is back in the event loop, so ten changes in one turn make one write.
    QMetaObject::invokeMethod(this, [this] { writeNow(); }, Qt::QueuedConnection);
}

void Defaults::setLaterWriteDelay(std::chrono::milliseconds delay)
{
    m_laterWrite.setInterval(delay);
}

void Defaults::writeNow()
{
    // Reached from the queued call, the timer and `sync`. Whichever comes first writes; the others
    // then find `m_unsaved` false and do nothing.
    m_writeScheduled = false;
    // The file is written whole: what waited to be written later goes with it.
    m_laterWrite.stop();
    if (!m_unsaved)
        return;
    // Cleared on posting, not on success: a failed write is only logged, and its changes go out
    // with the next one, which again holds everything.
    m_unsaved = false;
    const QByteArray bytes = QJsonDocument(m_values).toJson(QJsonDocument::Indented);
    m_queue->post([path = m_path, bytes] {
        // The settings hold usage figures and choices that are nobody else's business: the file
        // and its folder are the user's alone, as Pelorin's data folder is.
        constexpr auto ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        constexpr auto ownerFile = QFile::ReadOwner | QFile::WriteOwner;
        // Masks out the extra bits Qt reports for the current user, which would make the
        // comparison below differ each time.
        constexpr auto everyone = ownerFolder | QFile::ReadGroup | QFile::WriteGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QString folder = QFileInfo(path).absolutePath();
        QDir().mkpath(folder);
        // Only when it differs: setting a folder's mode, even to the one it has, is reported to
        // whoever watches the folder above it (the desktop's list of apps watches the config
        // folder and reads every app again), and the settings are written every few seconds.
        if ((QFile::permissions(folder) & everyone) != ownerFolder)
            QFile::setPermissions(folder, ownerFolder);
        // `QSaveFile` writes a temporary file and replaces the real one only in `commit`. The
        // first step that fails skips the rest, leaving the old file whole, and the mode is set
        // before any content is written.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerFile)
            || file.write(bytes) != bytes.size() || !file.commit())
            qCWarning(lcDefaults) << "Could not write the settings file:" << file.errorString();
    });
}

void Defaults::sync()
{
    // Posting comes first; waiting first would miss the changes still held here.
    writeNow();
    if (m_queue)
        m_queue->waitForIdle();
}
