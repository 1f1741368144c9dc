#pragma once

#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

// Where a web service lives: scheme, host and port. A keyed request goes only to its service's
// origin, so every web client is made with one. The shipped program passes the services' own
// https origins; tests pass a loopback server's.
class WebOrigin {
public:
    // An https origin of `host` (a name, no path), or a plain http one on this machine's
    // loopback interface (127.0.0.1, ::1 or "localhost") for a test server. Any other origin,
    // an http one elsewhere included, is refused.
    static std::optional<WebOrigin> make(const QString& scheme, const QString& host, int port = -1);
    // The origin of `url` under the same rule.
    static std::optional<WebOrigin> of(const QUrl& url);
    // The https origin of `host`; `host` must be a plain host name.
    static WebOrigin https(const QString& host);

    QString scheme() const { return m_scheme; }
    QString host() const { return m_host; }
    // -1 for the scheme's default.
    int port() const { return m_port; }

    // `path` (beginning with "/") and `query` on this origin.
    QUrl url(const QString& path, const QUrlQuery& query = {}) const;
    // Whether `url` lies on this origin (the default port and the written one compare equal).
    bool holds(const QUrl& url) const;

    bool operator==(const WebOrigin&) const = default;

private:
    WebOrigin(QString scheme, QString host, int port);

    QString m_scheme;
    QString m_host;
    int m_port = -1;
};
