#pragma once

#include "Pelorin/Platform/HttpClient.h"

#include <QNetworkAccessManager>
#include <QObject>

// HTTP over Qt Network. No cookies, no cache of answers; plain http only where the caller's
// origin allows it (loopback test servers). Keyed requests follow redirects by hand, within
// their origin only (SameOriginRedirectPolicy); other requests follow up to five redirects that
// don't step down from https to http.
class QtNetworkHttpClient final : public QObject, public HttpClient {
    Q_OBJECT
public:
    // `timeoutCap` > 0 shortens every longer time-out to it.
    explicit QtNetworkHttpClient(double timeoutCap = 0, QObject* parent = nullptr);
    ~QtNetworkHttpClient() override;

    void send(const Request& request, Reply reply) override;

private:
    struct Exchange;

    void start(const std::shared_ptr<Exchange>& exchange);

    QNetworkAccessManager m_network;
    double m_timeoutCap;
};
