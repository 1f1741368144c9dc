#pragma once

#include "Pelorin/Core/Widgets/FeedError.h"

#include <optional>
#include <utility>

// What one service fetch came to: a value, or a failure of one of three kinds that the feed
// words differently (a FeedError's own sentence; an answer that did not decode; no answer).
template <typename T>
struct FeedOutcome {
    enum class Kind { value, feedError, decoding, transport };

    Kind kind = Kind::transport;
    std::optional<T> value;
    // Set for Kind::feedError.
    FeedError error;

    static FeedOutcome success(T value) { return {Kind::value, std::move(value), {}}; }
    static FeedOutcome failure(FeedError error) { return {Kind::feedError, std::nullopt, error}; }
    static FeedOutcome undecodable() { return {Kind::decoding, std::nullopt, {}}; }
    static FeedOutcome unreachable() { return {Kind::transport, std::nullopt, {}}; }

    // The same failure for another value type.
    template <typename U>
    FeedOutcome<U> failureAs() const
    {
        return {typename FeedOutcome<U>::Kind(int(kind)), std::nullopt, error};
    }

    bool ok() const { return kind == Kind::value; }
};
