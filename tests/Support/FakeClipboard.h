#pragma once

#include "Pelorin/Platform/Clipboard.h"

#include <QList>
#include <QPointer>

#include <utility>

// A clipboard that a test fills: `copy` puts a copy of another program on it (and tells of it
// while watched); each `read` waits until `answer`, which reads what is on it then.
class FakeClipboard final : public Clipboard {
    Q_OBJECT
public:
    void setWatching(bool on) override { watching = on; }

    void read(MayRead mayRead, QObject* context,
              std::function<void(std::optional<QString>)> reply) override
    {
        ++reads;
        m_pending.append({std::move(mayRead), QPointer<QObject>(context), std::move(reply)});
    }

    void setText(const QString& value) override
    {
        offer = Offer{{QStringLiteral("UTF8_STRING")}, {}};
        text = value;
        ++written;
    }

    // Another program's copy: its types, its text (none for an image) and its hint.
    void copy(const std::optional<QString>& value,
              const QStringList& types = {QStringLiteral("UTF8_STRING")},
              const QByteArray& hint = {})
    {
        offer = Offer{types, hint};
        text = value;
        if (watching)
            Q_EMIT changed();
    }

    // Answers every read made so far with what the clipboard holds now.
    void answer()
    {
        const auto pending = std::exchange(m_pending, {});
        for (const Pending& read : pending) {
            if (read.context)
                read.reply(read.mayRead(offer) ? text : std::nullopt);
        }
    }

    int pending() const { return int(m_pending.size()); }

    Offer offer;
    std::optional<QString> text;
    bool watching = false;
    int reads = 0;
    int written = 0;

private:
    struct Pending {
        MayRead mayRead;
        QPointer<QObject> context;
        std::function<void(std::optional<QString>)> reply;
    };
    QList<Pending> m_pending;
};
