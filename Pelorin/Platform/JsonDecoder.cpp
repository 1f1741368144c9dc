/*
 * Reads typed fields out of a JSON answer and remembers the first thing that was wrong with it.
 * The field readers go through `member`, which gives nothing once `ok()` is false, so a caller can
 * read a whole structure and check for failure once at the end. Until then an empty or zero result
 * may stand for a failure. `webAddress` and `integerText` stand apart: they give nothing for bad
 * text and record no failure themselves.
 */
#include "Pelorin/Platform/JsonDecoder.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

JsonDecoder::JsonDecoder(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        fail(QStringLiteral("not JSON: %1 at %2").arg(error.errorString()).arg(error.offset));
        return;
    }
    if (document.isObject())
        m_root = document.object();
    else if (document.isArray())
        m_root = document.array();
    else
        fail(QStringLiteral("no JSON document"));
}

// Keeps the first reason only, since later ones may just follow from it.
void JsonDecoder::fail(const QString& why)
{
    if (m_failure.isEmpty())
        m_failure = why;
}

// Asking for the wrong kind of root is itself a failure, so a caller can't try `rootObject` and
// then fall back to `rootArray`.
QJsonObject JsonDecoder::rootObject()
{
    if (ok() && !m_root.isObject())
        fail(QStringLiteral("the answer is not an object"));
    return ok() ? m_root.toObject() : QJsonObject();
}

QJsonArray JsonDecoder::rootArray()
{
    if (ok() && !m_root.isArray())
        fail(QStringLiteral("the answer is not an array"));
    return ok() ? m_root.toArray() : QJsonArray();
}

// A null member counts as absent. Nothing comes back both for absence and after an earlier
// failure; only a `required` absence records a new one.
std::optional<QJsonValue> JsonDecoder::member(const QJsonObject& object, QLatin1StringView key,
                                              bool required)
{
    if (!ok())
        return std::nullopt;
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            fail(QStringLiteral("\"%1\" is missing").arg(key));
        return std::nullopt;
    }
    return value;
}

QString JsonDecoder::text(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<QString> value = optionalText(object, key);
    // `optionalText` gives nothing for an absent key without recording it, so this second look is
    // there for its failure message. After a wrong type the failure is already recorded, and
    // `member` returns at once. The other required readers built on an optional one work the same
    // way.
    if (!value)
        member(object, key, true);
    return value.value_or(QString());
}

std::optional<QString> JsonDecoder::optionalText(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<QJsonValue> value = member(object, key, false);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        fail(QStringLiteral("\"%1\" is not a string").arg(key));
        return std::nullopt;
    }
    return value->toString();
}

qint64 JsonDecoder::integer(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<qint64> value = optionalInteger(object, key);
    if (!value)
        member(object, key, true);
    return value.value_or(0);
}

std::optional<qint64> JsonDecoder::optionalInteger(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<QJsonValue> value = member(object, key, false);
    if (!value)
        return std::nullopt;
    // Whole numbers within 64 bits are kept as integers by the parser, so they stay exact; a
    // number with a fraction, or one out of range, is no integer.
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 integer = value->toInteger(sentinel);
    // `toInteger` returns its argument when the value is no integer. For 1.5 the two calls give
    // the sentinel and 0, so it is refused; a genuine lowest 64-bit number gives itself both times
    // and passes. `isDouble` is true for each JSON number, whole or not, and turns away strings.
    if (!value->isDouble() || (integer == sentinel && value->toInteger(0) == 0)) {
        fail(QStringLiteral("\"%1\" is not an integer").arg(key));
        return std::nullopt;
    }
    return integer;
}

bool JsonDecoder::boolean(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<QJsonValue> value = member(object, key, true);
    if (!value)
        return false;
    // No conversion: 1 and "true" are failures.
    if (!value->isBool()) {
        fail(QStringLiteral("\"%1\" is not true or false").arg(key));
        return false;
    }
    return value->toBool();
}

double JsonDecoder::number(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<QJsonValue> value = member(object, key, true);
    if (!value)
        return 0;
    // Whole numbers pass as well, but beyond 2^53 they may be rounded in the double.
    if (!value->isDouble()) {
        fail(QStringLiteral("\"%1\" is not a number").arg(key));
        return 0;
    }
    return value->toDouble();
}

QUrl JsonDecoder::url(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<QUrl> value = optionalUrl(object, key);
    if (!value)
        member(object, key, true);
    return value.value_or(QUrl());
}

std::optional<QUrl> JsonDecoder::optionalUrl(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<QString> text = optionalText(object, key);
    if (!text)
        return std::nullopt;
    std::optional<QUrl> url = webAddress(*text);
    // A string that is present but empty fails here, while an absent or null one is simply none.
    if (!url)
        fail(QStringLiteral("\"%1\" is not a web address").arg(key));
    return url;
}

QJsonObject JsonDecoder::object(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<QJsonObject> value = optionalObject(object, key);
    if (!value)
        member(object, key, true);
    return value.value_or(QJsonObject());
}

std::optional<QJsonObject> JsonDecoder::optionalObject(const QJsonObject& object,
                                                       QLatin1StringView key)
{
    const std::optional<QJsonValue> value = member(object, key, false);
    if (!value)
        return std::nullopt;
    if (!value->isObject()) {
        fail(QStringLiteral("\"%1\" is not an object").arg(key));
        return std::nullopt;
    }
    return value->toObject();
}

QJsonArray JsonDecoder::array(const QJsonObject& object, QLatin1StringView key)
{
    // An empty array that is present is accepted; only an absent one is missing.
    const std::optional<QJsonArray> value = optionalArray(object, key);
    if (!value)
        member(object, key, true);
    return value.value_or(QJsonArray());
}

std::optional<QJsonArray> JsonDecoder::optionalArray(const QJsonObject& object,
                                                     QLatin1StringView key)
{
    const std::optional<QJsonValue> value = member(object, key, false);
    if (!value)
        return std::nullopt;
    if (!value->isArray()) {
        fail(QStringLiteral("\"%1\" is not an array").arg(key));
        return std::nullopt;
    }
    return value->toArray();
}

// All or nothing: two objects followed by a number give an empty list and a failure, not the first
// two. `what` only names the array in the message.
QList<QJsonObject> JsonDecoder::objects(const QJsonArray& array, QLatin1StringView what)
{
    QList<QJsonObject> result;
    if (!ok())
        return result;
    result.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject()) {
            fail(QStringLiteral("an element of \"%1\" is not an object").arg(what));
            return {};
        }
        result.append(element.toObject());
    }
    return result;
}

std::optional<QUrl> JsonDecoder::webAddress(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // Needs a scheme and a host, so a bare path or a mail address link is refused. Which scheme it
    // is isn't looked at.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// Takes an optional sign and then ASCII digits only; spaces, separators and a lone sign give
// nothing. Leading zeros are fine: 007 is 7.
std::optional<qint64> JsonDecoder::integerText(QStringView text)
{
    qsizetype start = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        start = 1;
    }
    if (start == text.size())
        return std::nullopt;
    // Accumulated as a negative number, which reaches one further than a positive one.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tests before multiplying, as signed overflow is undefined. Division rounds toward zero,
        // which gives the smallest `value` that still has room for `digit`. With
        // -922337203685477580 so far, an 8 just reaches the lowest number, while for a 9 the bound
        // is -922337203685477579 and the text is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a minus sign accumulates to the lowest number, which has no
        // positive counterpart to negate to.
        if (value == lowest)
            return std::nullopt;
        return -value;
    }
    return value;
}
