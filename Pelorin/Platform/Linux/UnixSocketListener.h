#pragma once

#include "Pelorin/Platform/LocalListener.h"

#include <QByteArray>

#include <sys/types.h>

class QSocketNotifier;

// A Unix-domain stream socket listening on the main thread. The socket file is made with mode
// 0600 inside a folder that is checked to be the user's own, not a link, and mode 0700, and is
// removed when the listener ends (a clean quit leaves none behind).
class UnixSocketListener final : public LocalListener {
    Q_OBJECT
public:
    explicit UnixSocketListener(QObject* parent = nullptr);
    ~UnixSocketListener() override;

    bool listen(const QString& path) override;

private:
    void acceptPending();
    bool refuseOne();
    void stop();

    int m_fd = -1;
    // Kept open so that one descriptor can be freed when the process runs out of them.
    int m_spare = -1;
    QSocketNotifier* m_notifier = nullptr;
    // The socket file made last, told apart from one made in its place by its file number.
    QByteArray m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
