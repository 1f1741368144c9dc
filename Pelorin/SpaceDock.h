#pragma once

#include <QHashFunctions>
#include <QtGlobal>

#include <cstddef>
#include <functional>

// The key of a dock panel that stays on one desktop: that desktop and the display it is on.
struct SpaceDock {
    quint64 space = 0;
    quint32 display = 0;

    friend bool operator==(const SpaceDock&, const SpaceDock&) = default;
};

size_t qHash(const SpaceDock& key, size_t seed = 0) noexcept;

template <>
struct std::hash<SpaceDock> {
    size_t operator()(const SpaceDock& key) const noexcept { return qHash(key); }
};
