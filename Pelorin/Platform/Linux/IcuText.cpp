/*
 * Formats numbers through ICU's C interface and turns Qt locales into the ids it takes. One status
 * runs through the ICU calls in number, which do nothing once it holds a failure.
 */
#include "Pelorin/Platform/Linux/IcuText.h"

#include <unicode/unumberformatter.h>

#include <array>
#include <memory>

namespace {

struct FormatterClose {
    void operator()(UNumberFormatter* formatter) const { unumf_close(formatter); }
};
struct ResultClose {
    void operator()(UFormattedNumber* result) const { unumf_closeResult(result); }
};

} // namespace

QByteArray IcuText::localeId(const QLocale& locale)
{
    // The name of this locale is "C", so its id is given by hand; other locales have names such as
    // "de_DE", which ICU takes as they are.
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("en_US_POSIX");
    return locale.name().toLatin1();
}

std::optional<QString> IcuText::number(const std::variant<double, QByteArray>& value,
                                       const QString& skeleton, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UNumberFormatter, FormatterClose> formatter(
        unumf_openForSkeletonAndLocale(reinterpret_cast<const UChar*>(skeleton.utf16()),
                                       int32_t(skeleton.size()), localeId(locale).constData(),
                                       &status));
    const std::unique_ptr<UFormattedNumber, ResultClose> result(unumf_openResult(&status));
    if (U_FAILURE(status))
        return std::nullopt;
    if (const double* real = std::get_if<double>(&value)) {
        unumf_formatDouble(formatter.get(), *real, result.get(), &status);
    } else {
        const QByteArray& digits = std::get<QByteArray>(value);
        unumf_formatDecimal(formatter.get(), digits.constData(), int32_t(digits.size()), result.get(),
                            &status);
    }
    std::array<UChar, 128> buffer{};
    const int32_t length =
        unumf_resultToString(result.get(), buffer.data(), int32_t(buffer.size()), &status);
    // A text of exactly 128 units fills the buffer without its terminator, which ICU reports only
    // as a warning. Hence the check of the length: 127 units pass, 128 give nothing.
    if (U_FAILURE(status) || length < 0 || length >= int32_t(buffer.size()))
        return std::nullopt;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}
