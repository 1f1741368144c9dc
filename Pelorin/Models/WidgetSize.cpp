/*
 * Maps the sizes to their stored names; parsing and hashing both build on rawValue(), so the
 * switch is the only place that spells them.
 */
#include "Pelorin/Models/WidgetSize.h"

#include <QHash>

QString WidgetSize::rawValue() const
{
    switch (m_case) {
    case small:
        return QStringLiteral("small");
    case medium:
        return QStringLiteral("medium");
    case large:
        return QStringLiteral("large");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

std::optional<WidgetSize> WidgetSize::fromRawValue(const QString& name)
{
    for (WidgetSize size : allCases()) {
        if (size.rawValue() == name)
            return size;
    }
    return std::nullopt;
}

const QList<WidgetSize>& WidgetSize::allCases()
{
    // fromRawValue() searches this list, so a size left out couldn't be read back.
    static const QList<WidgetSize> cases {small, medium, large};
    return cases;
}

size_t qHash(WidgetSize size, size_t seed) noexcept
{
    return qHash(size.rawValue(), seed);
}
