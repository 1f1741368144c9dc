#pragma once

#include <QObject>

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;

// GIO's shared connection to the session bus, which GIO, the keyring and the Trash use. GIO
// ends a program whose session bus goes away (it raises SIGTERM); Pelorin instead goes on
// without what the bus offers and says so in the log. Made before anything else uses GIO.
class GioSessionBus final : public QObject {
    Q_OBJECT
public:
    explicit GioSessionBus(QObject* parent = nullptr);
    ~GioSessionBus() override;

    // The connection was made and has since closed.
    bool isLost() const { return m_lost; }

    // For the callbacks of GIO.
    void take(GDBusConnection* connection);
    void closed();

Q_SIGNALS:
    void lost();

private:
    GCancellable* m_cancellable = nullptr;
    GDBusConnection* m_connection = nullptr;
    unsigned long m_closedHandler = 0;
    bool m_lost = false;
};
