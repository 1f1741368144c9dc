#include "Pelorin/Platform/WebOrigin.h"

#include <QHostAddress>

namespace {

bool isLoopback(const QString& host)
{
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

int effectivePort(const QString& scheme, int port)
{
    if (port != -1)
        return port;
    return scheme == QLatin1String("https") ? 443 : 80;
}

} // namespace

WebOrigin::WebOrigin(QString scheme, QString host, int port)
    : m_scheme(std::move(scheme)), m_host(std::move(host)), m_port(port)
{
}

std::optional<WebOrigin> WebOrigin::make(const QString& scheme, const QString& host, int port)
{
    const QString lowerScheme = scheme.toLower();
    const QString lowerHost = host.toLower();
    if (lowerHost.isEmpty() || port < -1 || port > 65535)
        return std::nullopt;
    // The host must stand alone: no user, path, query or second port hidden in it.
    QUrl probe;
    probe.setScheme(lowerScheme);
    probe.setHost(lowerHost, QUrl::StrictMode);
    if (!probe.isValid() || probe.host() != lowerHost)
        return std::nullopt;
    if (lowerScheme == QLatin1String("https"))
        return WebOrigin(lowerScheme, lowerHost, port);
    if (lowerScheme == QLatin1String("http") && isLoopback(lowerHost))
        return WebOrigin(lowerScheme, lowerHost, port);
    return std::nullopt;
}

std::optional<WebOrigin> WebOrigin::of(const QUrl& url)
{
    if (!url.isValid() || !url.userInfo().isEmpty())
        return std::nullopt;
    return make(url.scheme(), url.host(), url.port());
}

WebOrigin WebOrigin::https(const QString& host)
{
    const std::optional<WebOrigin> origin = make(QStringLiteral("https"), host);
    Q_ASSERT(origin);
    return origin.value_or(WebOrigin(QStringLiteral("https"), QStringLiteral("invalid"), -1));
}

QUrl WebOrigin::url(const QString& path, const QUrlQuery& query) const
{
    QUrl url;
    url.setScheme(m_scheme);
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

bool WebOrigin::holds(const QUrl& url) const
{
    return url.isValid() && url.scheme().toLower() == m_scheme
           && url.host().toLower() == m_host
           && effectivePort(m_scheme, url.port()) == effectivePort(m_scheme, m_port)
           && url.userInfo().isEmpty();
}
