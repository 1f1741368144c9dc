#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QVariant>

#include <functional>

// Song covers: a picture read from a local file or fetched over https, and small https answers
// (a catalogue search), all off the main thread and bounded in size. Any other scheme answers
// nothing. Answers come on `context`'s thread, never once it is gone.
class CoverArt {
public:
    virtual ~CoverArt() = default;

    // The picture at `url` (file or https), scaled to at most `side` pixels, or a null image.
    virtual void picture(const QUrl& url, int side, QObject* context, std::function<void(QImage)> reply) = 0;
    // The body of an https answer, handed to `parse` off the main thread; what `parse` gives is
    // the answer (an invalid value when the fetch failed).
    virtual void fetch(const QUrl& url, std::function<QVariant(const QByteArray&)> parse, QObject* context,
                       std::function<void(QVariant)> reply) = 0;
};
