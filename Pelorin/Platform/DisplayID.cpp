#include "Pelorin/Platform/DisplayID.h"

#include <QScreen>

std::optional<quint32> DisplayID::of(const QScreen* screen)
{
    if (!screen || screen->name().isEmpty())
        return std::nullopt;
    // FNV-1a of the output name: stable, unlike Qt's seeded hashes.
    quint32 hash = 2166136261u;
    for (const char byte : screen->name().toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash == 0 ? 1 : hash;
}
