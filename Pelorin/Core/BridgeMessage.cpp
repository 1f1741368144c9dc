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
    if (const QJsonValue url = object.value(QLatin1String("url")); url.isString()) {
        // An empty text names no page at all.
        message.url = readAddress(url.toString());
        message.urlUnreadable = !message.url && !url.toString().trimmed().isEmpty();
    }
    message.title = object.value(QLatin1String("title")).toString();
    return message;
}

std::optional<QUrl> BridgeMessage::readAddress(const QString& text)
{
    // The page's address as the browser navigates to it. A stricter reading than the browser's
    // would take an address it refuses for no address at all, and one that reads the authority
    // differently (a backslash is a slash to a browser, not to QUrl) would judge another host.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    QString address;
    address.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            address.append(c);
    }
    if (address.isEmpty())
        return std::nullopt;

    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    const QString scheme = colon > 0 ? address.left(colon).toLower() : QString();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        qsizetype stop = address.size();
        for (const QChar mark : {QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype at = address.indexOf(mark, colon + 1);
            if (at >= 0 && at < stop)
                stop = at;
        }
        for (qsizetype i = colon + 1; i < stop; ++i) {
            if (address.at(i) == QLatin1Char('\\'))
                address[i] = QLatin1Char('/');
        }
        qsizetype host = colon + 1;
        while (host < address.size() && address.at(host) == QLatin1Char('/'))
            ++host;
        address.replace(colon + 1, host - colon - 1, QStringLiteral("//"));
    }

    const QUrl url(address, QUrl::TolerantMode);
    // A browser reports where a tab is as a whole address, scheme first.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    // A browser goes to no http or https address without a host.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && url.host(QUrl::FullyEncoded).isEmpty())
        return std::nullopt;
    return url;
}
