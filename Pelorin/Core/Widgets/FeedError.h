#pragma once

#include <QString>

// The failure of a web feed that carries a finished sentence for the user, shown unchanged:
// "Vercel didn't accept the key", "Linear sent no data", or a sentence the service itself sent.
struct FeedError {
    QString message;
    // The service refused the key (it answered 401 or 403).
    bool refusedKey = false;

    bool operator==(const FeedError&) const = default;
};
