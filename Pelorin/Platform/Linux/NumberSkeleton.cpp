#include "Pelorin/Platform/NumberSkeleton.h"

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

// ICU's locale id for a Qt locale; the C locale reads as plain English.
QByteArray icuLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("en_US_POSIX");
    return locale.name().toLatin1();
}

} // namespace

std::optional<QString> NumberSkeleton::format(double value, const QString& skeleton,
                                              const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UNumberFormatter, FormatterClose> formatter(
        unumf_openForSkeletonAndLocale(reinterpret_cast<const UChar*>(skeleton.utf16()),
                                       int32_t(skeleton.size()), icuLocale(locale).constData(),
                                       &status));
    const std::unique_ptr<UFormattedNumber, ResultClose> result(unumf_openResult(&status));
    if (U_FAILURE(status))
        return std::nullopt;
    unumf_formatDouble(formatter.get(), value, result.get(), &status);
    std::array<UChar, 128> buffer{};
    const int32_t length =
        unumf_resultToString(result.get(), buffer.data(), int32_t(buffer.size()), &status);
    if (U_FAILURE(status) || length < 0 || length >= int32_t(buffer.size()))
        return std::nullopt;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}
