/*
 * Turns a date into text in the field order and wording of a locale. The skeleton names only the
 * wanted fields; ICU's pattern generator makes a full pattern of it, and that pattern drives a
 * date formatter opened for the same locale and the given time zone. An invalid date, an empty
 * skeleton or a failure in ICU gives an empty string.
 */
#include "Pelorin/Platform/SkeletonFormat.h"

#include "Pelorin/Platform/Linux/IcuText.h"

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>

namespace {

struct GeneratorClose {
    void operator()(UDateTimePatternGenerator* generator) const { udatpg_close(generator); }
};
struct FormatClose {
    void operator()(UDateFormat* format) const { udat_close(format); }
};

const UChar* utf16(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

} // namespace

QString SkeletonFormat::format(const QDateTime& date, const QString& skeleton,
                               const QLocale& locale, const QTimeZone& zone)
{
    if (!date.isValid() || skeleton.isEmpty())
        return {};
    const QByteArray localeId = IcuText::localeId(locale);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UDateTimePatternGenerator, GeneratorClose> generator(
        udatpg_open(localeId.constData(), &status));
    if (U_FAILURE(status))
        return {};

    std::array<UChar, 128> pattern{};
    const int32_t patternLength =
        udatpg_getBestPattern(generator.get(), utf16(skeleton), int32_t(skeleton.size()),
                              pattern.data(), int32_t(pattern.size()), &status);
    // A pattern of exactly 128 units fits without its terminating zero, which ICU reports as a
    // warning and not as a failure, so the length is checked as well: 127 units is the longest
    // accepted.
    if (U_FAILURE(status) || patternLength <= 0 || patternLength >= int32_t(pattern.size()))
        return {};

    const QString zoneId = QString::fromUtf8(zone.isValid() ? zone.id() : QByteArray("UTC"));
    const std::unique_ptr<UDateFormat, FormatClose> formatter(
        udat_open(UDAT_PATTERN, UDAT_PATTERN, localeId.constData(), utf16(zoneId),
                  int32_t(zoneId.size()), pattern.data(), patternLength, &status));
    if (U_FAILURE(status))
        return {};

    std::array<UChar, 256> text{};
    const int32_t length = udat_format(formatter.get(), UDate(date.toMSecsSinceEpoch()),
                                       text.data(), int32_t(text.size()), nullptr, &status);
    // The same rule as for the pattern: at most 255 units, leaving room for the zero.
    if (U_FAILURE(status) || length < 0 || length >= int32_t(text.size()))
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.data()), length);
}
