#pragma once

#include "Pelorin/Platform/DesktopIcons.h"

#include <QList>
#include <QPointer>

#include <functional>

// A desktop-icons switch a test scripts: calls wait until the test settles them; a write changes
// `hidden` as it is settled.
class FakeDesktopIcons final : public DesktopIcons {
public:
    QString unavailableReason() const override { return reason; }
    void read(QObject* context, ReadReply reply) override;
    void setHidden(bool hidden, QObject* context, WriteReply reply) override;

    // Answers every waiting call, in order.
    void settle();
    int pendingCount() const { return int(m_pending.size()); }

    // Empty: the desktop has a switch.
    QString reason;
    bool hidden = false;
    // Off: writes fail and change nothing; reads still answer.
    bool writable = true;
    QList<bool> writes;

private:
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_pending;
};
