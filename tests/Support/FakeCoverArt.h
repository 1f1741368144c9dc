#pragma once

#include "Pelorin/Platform/CoverArt.h"

#include <QList>
#include <QPointer>

// Covers that a test hands out: every request is recorded and waits for its answer.
class FakeCoverArt final : public CoverArt {
public:
    struct PictureRequest {
        QUrl url;
        int side = 0;
        QPointer<QObject> context;
        std::function<void(QImage)> reply;
    };
    struct FetchRequest {
        QUrl url;
        std::function<QVariant(const QByteArray&)> parse;
        QPointer<QObject> context;
        std::function<void(QVariant)> reply;
    };

    void picture(const QUrl& url, int side, QObject* context, std::function<void(QImage)> reply) override
    {
        pictures.append({url, side, context, std::move(reply)});
    }
    void fetch(const QUrl& url, std::function<QVariant(const QByteArray&)> parse, QObject* context,
               std::function<void(QVariant)> reply) override
    {
        fetches.append({url, std::move(parse), context, std::move(reply)});
    }

    // Answers picture request `index` (a null image: the load failed).
    void answerPicture(int index, const QImage& image)
    {
        const PictureRequest& request = pictures.at(index);
        if (request.context)
            request.reply(image);
    }
    // Answers fetch request `index` with a body (none: the fetch failed).
    void answerFetch(int index, const std::optional<QByteArray>& body)
    {
        const FetchRequest& request = fetches.at(index);
        if (request.context)
            request.reply(body ? request.parse(*body) : QVariant());
    }

    QList<PictureRequest> pictures;
    QList<FetchRequest> fetches;
};
