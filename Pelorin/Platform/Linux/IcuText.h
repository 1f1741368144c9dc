#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <optional>
#include <variant>

// What the formats built on ICU share.
namespace IcuText {

// ICU's locale id for a Qt locale; the C locale reads as plain English.
QByteArray localeId(const QLocale& locale);

// `value` in ICU's number `skeleton` for `locale`: a double, or the exact digits of a decimal
// ("-1234.50"). None when ICU can't format it.
std::optional<QString> number(const std::variant<double, QByteArray>& value, const QString& skeleton,
                              const QLocale& locale);

} // namespace IcuText
