/*
 * Keeps each tint's name and sRGB components in one table row, found by the enumerator's number.
 * Stored names, colours and hex text all come from that row, and parsing and hashing then work
 * through the name.
 */
#include "Pelorin/Models/Tint.h"

#include <QHash>

#include <array>

namespace {

struct TintRow {
    const char* name;
    float red;
    float green;
    float blue;
};

// In declaration order.
constexpr std::array<TintRow, 8> kTints {{
    {"amber", 0.96f, 0.65f, 0.14f},
    {"coral", 1.0f, 0.42f, 0.36f},
    {"pink", 0.93f, 0.36f, 0.62f},
    {"purple", 0.6f, 0.42f, 0.95f},
    {"blue", 0.24f, 0.52f, 0.98f},
    {"teal", 0.16f, 0.71f, 0.75f},
    {"green", 0.3f, 0.72f, 0.38f},
    {"graphite", 0.5f, 0.52f, 0.56f},
}};

// The index isn't checked: enumerators count from 0 without gaps, so a new case needs its row at
// the same position.
const TintRow& row(Tint tint)
{
    return kTints[static_cast<size_t>(tint.value())];
}

// One 16-bit channel scaled to 0…255, cut toward zero.
int truncatedByte(quint16 channel)
{
    // The product fits in 32 bits (65535 * 255 is 16711425), and only a full 65535 gives 255:
    // 65534 gives 254.
    return int(quint32(channel) * 255u / 65535u);
}

} // namespace

QString Tint::rawValue() const
{
    return QString::fromLatin1(row(*this).name);
}

std::optional<Tint> Tint::fromRawValue(const QString& name)
{
    for (Tint tint : allCases()) {
        if (tint.rawValue() == name)
            return tint;
    }
    return std::nullopt;
}

const QList<Tint>& Tint::allCases()
{
    static const QList<Tint> cases {amber, coral, pink, purple, blue, teal, green, graphite};
    return cases;
}

QColor Tint::color() const
{
    const TintRow& r = row(*this);
    return QColor::fromRgbF(r.red, r.green, r.blue);
}

QString Tint::hex() const
{
    // toRgb() gives an invalid colour when the conversion is impossible.
    const QColor rgb = color().toRgb();
    if (!rgb.isValid())
        return QStringLiteral("#808080");
    const QRgba64 c = rgb.rgba64();
    // Amber's blue, 0.14, is held as 9175 of 65535 and becomes 35, written 23; rounding would give
    // 24.
    return QString::asprintf("#%02x%02x%02x", truncatedByte(c.red()), truncatedByte(c.green()),
                             truncatedByte(c.blue()));
}

size_t qHash(Tint tint, size_t seed) noexcept
{
    return qHash(tint.rawValue(), seed);
}
