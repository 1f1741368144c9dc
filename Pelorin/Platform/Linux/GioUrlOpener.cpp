/*
 * Hands an address to GIO's asynchronous launch and reports the outcome through a callback. The
 * callback travels as a heap copy in GIO's user data from launchDefault to launched, which frees
 * it.
 */
#include "Pelorin/Platform/Linux/GioUrlOpener.h"

#include "Pelorin/Platform/Log.h"

#include <QTimer>

#include <gio/gio.h>

#include <memory>

PELORIN_LOGGING_CATEGORY(lcUrlOpener, "GioUrlOpener")

namespace {

void launched(GObject*, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
    g_autoptr(GError) error = nullptr;
    const bool ok = g_app_info_launch_default_for_uri_finish(result, &error);
    if (!ok)
        qCInfo(lcUrlOpener) << "Couldn't open an address:"
                            << Log::priv(QString::fromUtf8(error ? error->message : ""));
    if (*done)
        (*done)(ok);
}

} // namespace

void GioUrlOpener::launchDefault(const QByteArray& uri, std::function<void(bool launched)> done)
{
    auto* data = new std::function<void(bool)>(std::move(done));
    g_app_info_launch_default_for_uri_async(uri.constData(), nullptr, nullptr, launched, data);
}

void GioUrlOpener::open(const QUrl& url, std::function<void(bool opened)> done)
{
    if (!url.isValid()) {
        // Put off to the event loop, so that the answer comes after open has returned, as it does
        // for a real launch.
        if (done)
            QTimer::singleShot(0, [done = std::move(done)] { done(false); });
        return;
    }
    launchDefault(url.toEncoded(), std::move(done));
}
