#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

// Strict reading of a web service's JSON answer into records. A required member that is
// absent, null or of another type fails the whole answer; an optional one may be absent or null
// but not of another type. Integers stay exact over the whole 64-bit range; a web address must
// parse strictly as an absolute address. The first failure sticks: reads after it give empty
// values, and the caller checks `ok()` once at the end.
class JsonDecoder {
public:
    // Parses `data` as one JSON document (an object or an array; trailing text fails).
    explicit JsonDecoder(const QByteArray& data);

    bool ok() const { return m_failure.isEmpty(); }
    // What failed first, for a log line; empty while all is well.
    QString failure() const { return m_failure; }
    void fail(const QString& why);

    // The document's top level as an object or an array; fails when it is the other one.
    QJsonObject rootObject();
    QJsonArray rootArray();

    QString text(const QJsonObject& object, QLatin1StringView key);
    std::optional<QString> optionalText(const QJsonObject& object, QLatin1StringView key);
    // A JSON number that is a whole number within the signed 64-bit range.
    qint64 integer(const QJsonObject& object, QLatin1StringView key);
    std::optional<qint64> optionalInteger(const QJsonObject& object, QLatin1StringView key);
    // true or false.
    bool boolean(const QJsonObject& object, QLatin1StringView key);
    // Any JSON number.
    double number(const QJsonObject& object, QLatin1StringView key);
    // A string that parses as an absolute web address.
    QUrl url(const QJsonObject& object, QLatin1StringView key);
    std::optional<QUrl> optionalUrl(const QJsonObject& object, QLatin1StringView key);
    QJsonObject object(const QJsonObject& object, QLatin1StringView key);
    std::optional<QJsonObject> optionalObject(const QJsonObject& object, QLatin1StringView key);
    QJsonArray array(const QJsonObject& object, QLatin1StringView key);
    std::optional<QJsonArray> optionalArray(const QJsonObject& object, QLatin1StringView key);
    // The elements of `array`, each of which must be an object.
    QList<QJsonObject> objects(const QJsonArray& array, QLatin1StringView what);

    // `text` as an absolute web address, or none.
    static std::optional<QUrl> webAddress(const QString& text);
    // `text` as a decimal integer: an optional "+" or "-", then only the digits 0 to 9, within
    // the signed 64-bit range; none otherwise (blanks, a decimal point, an empty text).
    static std::optional<qint64> integerText(QStringView text);

private:
    // The member, or none (after failing) when it is absent or null and required.
    std::optional<QJsonValue> member(const QJsonObject& object, QLatin1StringView key,
                                     bool required);

    QJsonValue m_root;
    QString m_failure;
};
