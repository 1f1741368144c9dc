#pragma once

#include "Pelorin/Platform/FocusedText.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <utility>

// Text areas that a test sets up per app: `focus` gives an app's focused text area (none: its
// focus is elsewhere) and tells of it while watched; `hidden` apps show nothing to assistive
// tools; each `read` waits until `answer`, which reads what the app holds then.
class FakeFocusedText final : public FocusedText {
    Q_OBJECT
public:
    bool isAvailable() const override { return available; }
    void setWatching(bool on) override { watching = on; }
    void setStandingBy(bool on) override { standingBy = on; }

    void read(qint32 pid, int limit, QObject* context, std::function<void(Read)> reply) override
    {
        ++reads;
        lastLimit = limit;
        m_pending.append({pid, QPointer<QObject>(context), std::move(reply)});
    }

    // The app's focused text area now holds `content` (none: the focus left it).
    void focus(qint32 pid, const std::optional<Content>& content)
    {
        areas.insert(pid, content);
        if (watching)
            Q_EMIT changed();
    }

    void setAvailable(bool on)
    {
        available = on;
        if (watching)
            Q_EMIT changed();
    }

    // Answers every read made so far with what the apps hold now.
    void answer()
    {
        const auto pending = std::exchange(m_pending, {});
        for (const Pending& read : pending) {
            if (!read.context)
                continue;
            const bool accessible = !hidden.contains(read.pid);
            read.reply(Read{available,
                            available && accessible ? areas.value(read.pid) : std::nullopt,
                            accessible});
        }
    }

    int pending() const { return int(m_pending.size()); }

    QHash<qint32, std::optional<Content>> areas;
    // Apps that show nothing to assistive tools.
    QSet<qint32> hidden;
    bool available = true;
    bool watching = false;
    bool standingBy = false;
    int reads = 0;
    int lastLimit = 0;

private:
    struct Pending {
        qint32 pid;
        QPointer<QObject> context;
        std::function<void(Read)> reply;
    };
    QList<Pending> m_pending;
};
