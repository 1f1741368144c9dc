#include "Pelorin/Platform/SameOriginRedirectPolicy.h"

#include "Pelorin/Platform/WebOrigin.h"

std::optional<SameOriginRedirectPolicy::Step>
SameOriginRedirectPolicy::next(const QUrl& first, const QUrl& current, const QByteArray& method,
                               int hops, int status, const QByteArray& location)
{
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return std::nullopt;
    if (hops >= maxHops || location.isEmpty())
        return std::nullopt;
    const QUrl target = current.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    const std::optional<WebOrigin> origin = WebOrigin::of(first);
    if (!target.isValid() || !origin || !origin->holds(target))
        return std::nullopt;
    Step step{target, method, true};
    if (status == 303 || ((status == 301 || status == 302) && method != "GET" && method != "HEAD")) {
        step.method = "GET";
        step.keepsBody = false;
    }
    return step;
}
