#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

// Which redirects a request that carries a key may follow: only those that stay on the origin
// (scheme, host and port) of the request's first address, and at most `maxHops` of them. A
// redirect anywhere else is not followed; its answer is the request's answer.
class SameOriginRedirectPolicy {
public:
    static constexpr int maxHops = 5;

    struct Step {
        QUrl url;
        // 301, 302 and 303 turn into a GET without a body; 307 and 308 keep both.
        QByteArray method;
        bool keepsBody = true;

        bool operator==(const Step&) const = default;
    };

    // The next request after an answer with `status` and `location` to a request with `method`
    // for `current`, which started at `first` and has been redirected `hops` times; none when the
    // answer is the final one (not a redirect, or one that may not be followed).
    static std::optional<Step> next(const QUrl& first, const QUrl& current, const QByteArray& method,
                                    int hops, int status, const QByteArray& location);
};
