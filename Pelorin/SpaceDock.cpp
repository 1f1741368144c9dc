#include "Pelorin/SpaceDock.h"

size_t qHash(const SpaceDock& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.space, key.display);
}
