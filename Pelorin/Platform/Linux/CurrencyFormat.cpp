#include "Pelorin/Platform/CurrencyFormat.h"

#include <unicode/unumberformatter.h>
#include <unicode/ustring.h>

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

// Only the three letters of an ISO code may go into the pattern.
bool isIsoCode(const QString& code)
{
    if (code.size() != 3)
        return false;
    for (const QChar c : code) {
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}

} // namespace

QString CurrencyFormat::format(const QString& decimal, const QString& isoCode, bool compact,
                               const QLocale& locale)
{
    // A code that can't name a currency is shown after the plain number, as ICU shows unknown ones.
    const QString code = isIsoCode(isoCode) ? isoCode : QString();
    QString skeleton = code.isEmpty() ? QString() : QStringLiteral("currency/") + code;
    if (compact)
        skeleton += QStringLiteral(" compact-short @##");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UNumberFormatter, FormatterClose> formatter(unumf_openForSkeletonAndLocale(
        reinterpret_cast<const UChar*>(skeleton.utf16()), int32_t(skeleton.size()),
        icuLocale(locale).constData(), &status));
    std::unique_ptr<UFormattedNumber, ResultClose> result(unumf_openResult(&status));
    const QByteArray digits = decimal.toLatin1();
    unumf_formatDecimal(formatter.get(), digits.constData(), int32_t(digits.size()), result.get(),
                        &status);
    UChar buffer[128];
    const int32_t length = unumf_resultToString(result.get(), buffer, 128, &status);
    if (U_FAILURE(status) || length > 128)
        return code.isEmpty() ? decimal : code + u' ' + decimal;
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
    if (code.isEmpty() && !isoCode.isEmpty())
        text = isoCode + u' ' + text;
    return text;
}
