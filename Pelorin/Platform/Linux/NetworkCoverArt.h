#pragma once

#include "Pelorin/Platform/CoverArt.h"

#include <memory>

class QNetworkAccessManager;
class SerialQueue;

// Covers from files (read on the queue "app.pelorin.coverart") and over https with Qt Network:
// 10 s per transfer, redirects only to https, answers over 2 MiB dropped; only regular files
// are read (never a FIFO or a device), and none over 8 MiB.
class NetworkCoverArt final : public CoverArt {
public:
    NetworkCoverArt();
    ~NetworkCoverArt() override;

    void picture(const QUrl& url, int side, QObject* context, std::function<void(QImage)> reply) override;
    void fetch(const QUrl& url, std::function<QVariant(const QByteArray&)> parse, QObject* context,
               std::function<void(QVariant)> reply) override;

    // A picture from its bytes, scaled to at most `side` pixels; null when it isn't one.
    static QImage decode(const QByteArray& bytes, int side);

private:
    void get(const QUrl& url, QObject* context, std::function<void(std::optional<QByteArray>)> reply);

    std::unique_ptr<SerialQueue> m_queue;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
