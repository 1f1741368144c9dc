/*
 * Sorts what a drag carries into files and apps, and decides what a drop of them does. `offers` is
 * the quick test on formats and URLs, `items` builds the list, and `walk` turns such a list into a
 * plan. No state is kept between them. Both `offers` and `items` judge URLs by `openable`, so they
 * agree on which ones count.
 */
#include "Pelorin/UI/Dock/DockDrop.h"

#include <algorithm>

namespace {

const QString uriList = QStringLiteral("text/uri-list");

bool openable(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (url.isLocalFile())
        return !url.toLocalFile().isEmpty();
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

const QString DockDrop::appType = QStringLiteral("application/x-pelorin-app");

QList<DockDrop> DockDrop::items(const QStringList& formats, const QList<QUrl>& urls,
                                const QByteArray& appData)
{
    QList<DockDrop> items;
    bool urlsTaken = false;
    bool appTaken = false;
    for (const QString& format : formats) {
        // The flag makes a URL format listed twice count once, or every file would be added again.
        if (format == uriList && !urlsTaken) {
            urlsTaken = true;
            for (const QUrl& url : urls) {
                if (openable(url))
                    items.append(fileItem(url));
            }
        } else if (format == appType && !appTaken) {
            appTaken = true;
            const QString id = QString::fromUtf8(appData).trimmed();
            if (!id.isEmpty())
                items.append(appItem(id));
        }
    }
    return items;
}

bool DockDrop::offers(const QStringList& formats, const QList<QUrl>& urls, bool inMode)
{
    if (inMode && formats.contains(appType))
        return true;
    if (!formats.contains(uriList))
        return false;
    return std::any_of(urls.cbegin(), urls.cend(), openable);
}

DockDrop::Plan DockDrop::walk(const QList<DockDrop>& items, bool inMode, double along,
                              double iconSize)
{
    Plan plan;
    bool handled = false;
    for (const DockDrop& item : items) {
        switch (item.kind) {
        case Kind::app:
            // Files set `handled` too: a file followed by an app only opens the file, while an app
            // followed by a file does both.
            if (handled || !inMode)
                break;
            plan.move = item.app;
            // With icons of 48, a drop at 24 goes before and one at 25 goes after.
            plan.after = along > iconSize * 0.5;
            handled = true;
            break;
        case Kind::file:
            plan.open.append(item.url);
            handled = true;
            break;
        }
    }
    return plan;
}
