#include "Pelorin/Core/BridgeMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    constexpr qint64 outOfRange = std::numeric_limits<qint64>::min();
    const qint64 whole = value.toInteger(outOfRange);
    if (whole == outOfRange)
        return std::nullopt;
    return whole;
}

// One element that isn't a whole number within 32 bits spoils the whole list.
QList<qint32> pidList(const QJsonValue& value)
{
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    QList<qint32> pids;
    pids.reserve(array.size());
    for (const QJsonValue& element : array) {
        const std::optional<qint64> pid = wholeNumber(element);
        if (!pid || *pid < std::numeric_limits<qint32>::min()
            || *pid > std::numeric_limits<qint32>::max())
            return {};
        pids.append(qint32(*pid));
    }
    return pids;
}

std::optional<QUrl> address(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<BridgeMessage> BridgeMessage::parse(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(QLatin1String("type"));
    if (!type.isString())
        return std::nullopt;

    BridgeMessage message;
    const QString name = type.toString();
    if (name == QLatin1String("hello")) {
        message.type = Type::hello;
        message.pids = pidList(object.value(QLatin1String("pids")));
        return message;
    }
    if (name != QLatin1String("tab") && name != QLatin1String("ask"))
        return std::nullopt;

    const std::optional<qint64> tabID = wholeNumber(object.value(QLatin1String("tabId")));
    if (!tabID)
        return std::nullopt;
    message.tabID = *tabID;
    if (name == QLatin1String("ask")) {
        message.type = Type::ask;
        return message;
    }
    message.type = Type::tab;
    message.url = address(object.value(QLatin1String("url")));
    message.title = object.value(QLatin1String("title")).toString();
    return message;
}
