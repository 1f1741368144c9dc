#include "Pelorin/Core/Shortcut.h"

#include <cmath>
#include <limits>

namespace {

const QString keyCodeKey = QStringLiteral("keyCode");
const QString modifiersKey = QStringLiteral("modifiers");
const QString keyKey = QStringLiteral("key");

std::optional<int> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

QJsonObject Shortcut::toJson() const
{
    return QJsonObject{{keyCodeKey, keyCode}, {modifiersKey, modifiers}, {keyKey, key}};
}

std::optional<Shortcut> Shortcut::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto code = integer(object.value(keyCodeKey));
    const auto mask = integer(object.value(modifiersKey));
    const QJsonValue text = object.value(keyKey);
    if (!code || !mask || !text.isString())
        return std::nullopt;
    return Shortcut{*code, *mask, text.toString()};
}

QString Shortcut::symbols(int mask)
{
    QString text;
    if (mask & controlKey)
        text += QStringLiteral("⌃");
    if (mask & optionKey)
        text += QStringLiteral("⌥");
    if (mask & shiftKey)
        text += QStringLiteral("⇧");
    if (mask & cmdKey)
        text += QStringLiteral("⌘");
    return text;
}
