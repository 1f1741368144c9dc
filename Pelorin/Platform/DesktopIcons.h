#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The session's own switch for the icons its desktop draws, where the desktop keeps one. Every
// call answers later, once, on `context`'s thread (never once `context` is gone); none blocks.
class DesktopIcons {
public:
    // Whether the icons are hidden; none when the switch couldn't be read.
    using ReadReply = std::function<void(std::optional<bool> hidden)>;
    // Whether the desktop took the change.
    using WriteReply = std::function<void(bool done)>;

    virtual ~DesktopIcons() = default;

    // Why this session has no switch for its icons; empty when it has one.
    virtual QString unavailableReason() const = 0;
    virtual void read(QObject* context, ReadReply reply) = 0;
    virtual void setHidden(bool hidden, QObject* context, WriteReply reply) = 0;
};
