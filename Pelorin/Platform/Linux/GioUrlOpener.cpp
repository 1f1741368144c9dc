#include "Pelorin/Platform/Linux/GioUrlOpener.h"

#include "Pelorin/Platform/Log.h"

#include <gio/gio.h>

PELORIN_LOGGING_CATEGORY(lcUrlOpener, "GioUrlOpener")

namespace {

void launched(GObject*, GAsyncResult* result, gpointer)
{
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
        qCInfo(lcUrlOpener) << "Couldn't open an address:"
                            << Log::priv(QString::fromUtf8(error ? error->message : ""));
        g_clear_error(&error);
    }
}

} // namespace

void GioUrlOpener::open(const QUrl& url)
{
    if (!url.isValid())
        return;
    const QByteArray uri = url.toEncoded();
    g_app_info_launch_default_for_uri_async(uri.constData(), nullptr, nullptr, launched, nullptr);
}
