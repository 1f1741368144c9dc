/*
 * Formats a number by an ICU skeleton and locale, leaving the work to IcuText.
 */
#include "Pelorin/Platform/NumberSkeleton.h"

#include "Pelorin/Platform/Linux/IcuText.h"

std::optional<QString> NumberSkeleton::format(double value, const QString& skeleton,
                                              const QLocale& locale)
{
    return IcuText::number(value, skeleton, locale);
}
