#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One item dropped on an app button: a URL to open with the button's app, or an app button of
// the dock dragged there to be placed next to it.
struct DockDrop {
    enum class Kind { file, app };

    // The MIME type of a dragged app button; its data is the app's id in UTF-8. Plain text from
    // elsewhere is never taken for an app.
    static const QString appType;

    Kind kind = Kind::file;
    QUrl url;    // a file
    QString app; // an app's id

    bool operator==(const DockDrop&) const = default;

    static DockDrop fileItem(const QUrl& url) { return DockDrop{Kind::file, url, {}}; }
    static DockDrop appItem(const QString& id) { return DockDrop{Kind::app, {}, id}; }

    // The items a drag carries, in the order of its `formats`: each URL that can be opened (a
    // local file, or a web address) and the app of a dragged app button (`appData`). Anything
    // else, plain text included, gives no item.
    static QList<DockDrop> items(const QStringList& formats, const QList<QUrl>& urls,
                                 const QByteArray& appData);
    // Whether a drag with these formats could give anything to take.
    static bool offers(const QStringList& formats, const QList<QUrl>& urls, bool inMode);

    // What a drop of `items` on an app button asks for.
    struct Plan {
        // The app to place next to the button's app, and whether after it.
        std::optional<QString> move;
        bool after = false;
        // What to open with the button's app, in item order.
        QList<QUrl> open;
        bool operator==(const Plan&) const = default;
    };
    // Walks the items in order: every file is opened; the first app, when nothing came before it
    // and the button's app is in the current mode (`inMode`), moves next to the button's app,
    // after it when the drop point lies more than half `iconSize` along the dock (`along`: x in a
    // bottom dock, y in a side dock), else before it. Later apps are ignored.
    static Plan walk(const QList<DockDrop>& items, bool inMode, double along, double iconSize);
};
