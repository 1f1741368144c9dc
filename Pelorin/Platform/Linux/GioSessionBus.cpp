#include "Pelorin/Platform/Linux/GioSessionBus.h"

#include "Pelorin/Platform/Log.h"

#include <QPointer>

#include <memory>

#include <gio/gio.h>

PELORIN_LOGGING_CATEGORY(lcSessionBus, "SessionBus")

namespace {

void onConnected(GObject*, GAsyncResult* result, gpointer data)
{
    // The bus object may be gone by now; the pointer says so.
    const std::unique_ptr<QPointer<GioSessionBus>> self(
        static_cast<QPointer<GioSessionBus>*>(data));
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &error);
    if (!connection) {
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            qCWarning(lcSessionBus) << "No session bus:" << error->message
                                    << "- Pelorin goes on without what it offers";
        g_clear_error(&error);
        return;
    }
    if (!*self) {
        g_object_unref(connection);
        return;
    }
    (*self)->take(connection);
}

void onClosed(GDBusConnection*, gboolean, GError*, gpointer data)
{
    static_cast<GioSessionBus*>(data)->closed();
}

} // namespace

GioSessionBus::GioSessionBus(QObject* parent) : QObject(parent), m_cancellable(g_cancellable_new())
{
    // Asked for without waiting: the shared connection exists from this call on, and whoever
    // else asks for it gets the same one.
    g_bus_get(G_BUS_TYPE_SESSION, m_cancellable, onConnected, new QPointer<GioSessionBus>(this));
}

GioSessionBus::~GioSessionBus()
{
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    if (m_connection) {
        g_signal_handler_disconnect(m_connection, m_closedHandler);
        g_object_unref(m_connection);
    }
}

void GioSessionBus::take(GDBusConnection* connection)
{
    // Kept for the life of the process, so that the shared connection stays this one.
    m_connection = connection;
    g_dbus_connection_set_exit_on_close(m_connection, FALSE);
    m_closedHandler = g_signal_connect(m_connection, "closed", G_CALLBACK(onClosed), this);
    if (g_dbus_connection_is_closed(m_connection))
        closed();
}

void GioSessionBus::closed()
{
    if (m_lost)
        return;
    m_lost = true;
    qCWarning(lcSessionBus) << "The session bus went away; Pelorin goes on without it (the "
                               "keyring, the Trash, notifications and the desktop's settings "
                               "stay unavailable until Pelorin is started again)";
    Q_EMIT lost();
}
