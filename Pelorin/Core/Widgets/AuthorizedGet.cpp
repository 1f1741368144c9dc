#include "Pelorin/Core/Widgets/AuthorizedGet.h"

#include <QRegularExpression>

QString AuthorizedGet::titleOf(WidgetAccounts::Service service)
{
    return WidgetAccounts::title(service);
}

std::optional<FeedError> AuthorizedGet::check(const HttpClient::Response& response,
                                              const QString& title)
{
    if (!response.answered())
        return FeedError{};
    if (response.status == 200)
        return std::nullopt;
    if (response.status == 401 || response.status == 403)
        return FeedError{title + QStringLiteral(" didn't accept the key"), true};
    return FeedError{title + QStringLiteral(" answered ") + QString::number(response.status)};
}

void AuthorizedGet::send(const QUrl& url, const QString& key, const QByteArray& accept,
                         HttpClient::Reply reply) const
{
    HttpClient::Request request = ServiceRequest::keyed("GET", url, "Bearer " + key.toUtf8());
    request.headers.append({"Accept", accept});
    m_http.send(request, std::move(reply));
}

std::optional<QDateTime> AuthorizedGet::timestamp(const QString& text)
{
    // Extended form: date, "T", time with optional fraction, and a zone designator ("Z" or an
    // offset written with or without a colon).
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?"
        "(Z|[+-]\\d{2}:?\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QString fraction = match.captured(7);
    const int msecs = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt(), msecs);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    const QString zone = match.captured(8);
    if (zone != QLatin1String("Z")) {
        QString digits = zone.mid(1);
        digits.remove(u':');
        const int hours = digits.left(2).toInt();
        const int minutes = digits.mid(2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

QDateTime AuthorizedGet::timestamp(JsonDecoder& json, const QJsonObject& object,
                                   QLatin1StringView key)
{
    const QString text = json.text(object, key);
    if (!json.ok())
        return {};
    const std::optional<QDateTime> value = timestamp(text);
    if (!value)
        json.fail(QStringLiteral("Bad date ") + text);
    return value.value_or(QDateTime());
}

std::optional<QDateTime> AuthorizedGet::optionalTimestamp(JsonDecoder& json,
                                                          const QJsonObject& object,
                                                          QLatin1StringView key)
{
    const std::optional<QString> text = json.optionalText(object, key);
    if (!text)
        return std::nullopt;
    const std::optional<QDateTime> value = timestamp(*text);
    if (!value)
        json.fail(QStringLiteral("Bad date ") + *text);
    return value;
}
