#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

#include <memory>
#include <optional>

class SerialQueue;

// The user defaults: a typed key-value store kept as one JSON file
// ($XDG_CONFIG_HOME/Pelorin/app.pelorin.Pelorin.json).
//
// Values are booleans, numbers, text, data, or lists and dictionaries of those. A typed read
// gives nothing both for an absent key and for a value of another type; `contains` tells the
// two apart. Changes are written atomically on a background queue, coalesced per main-loop turn;
// a change made `later` (a running tally set every few seconds) waits up to a minute for the next
// write, so that counting time doesn't rewrite the file every few seconds. Destruction and `sync`
// write whatever waits.
// A file that can't be read is set aside (renamed with the date) and never overwritten; when it
// can't even be set aside, nothing of this run is written.
class Defaults : public QObject {
    Q_OBJECT
public:
    // `filePath` empty: kept in memory only.
    explicit Defaults(const QString& filePath, QObject* parent = nullptr);
    ~Defaults() override;

    static QString standardFilePath();
    // The stored form of a data value, for data kept inside a dictionary value, and back (none
    // when `value` is not stored data).
    static QJsonValue dataEntry(const QByteArray& bytes);
    static std::optional<QByteArray> dataFromEntry(const QJsonValue& value);

    QString filePath() const { return m_path; }

    bool contains(const QString& key) const;
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<double> numberValue(const QString& key) const;
    // A number without a fractional part that fits 64 bits.
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    // The raw stored value (lists and dictionaries); undefined when absent.
    QJsonValue value(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setNumber(const QString& key, double value);
    void setInteger(const QString& key, qint64 value);
    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);
    enum class Write { promptly, later };
    void setValue(const QString& key, const QJsonValue& value, Write write = Write::promptly);
    void remove(const QString& key);

    // Writes pending changes now and waits for the write to finish.
    void sync();
    // How long a change made `later` may wait to be written (a minute unless set).
    void setLaterWriteDelay(std::chrono::milliseconds delay);

Q_SIGNALS:
    void changed(const QString& key);

private:
    void load();
    void put(const QString& key, const QJsonValue& value, Write write = Write::promptly);
    void scheduleWrite(Write write);
    void writeNow();

    QString m_path;
    QJsonObject m_values;
    bool m_writable = true;
    bool m_writeScheduled = false;
    // Changes not yet handed to the queue.
    bool m_unsaved = false;
    QTimer m_laterWrite;
    std::unique_ptr<SerialQueue> m_queue;
};
