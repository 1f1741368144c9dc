// pelorin-drag-source: a window that starts a drag (XDND) when the first mouse button is pressed
// on it, so that tests can drop things on the real program the way a file manager or another
// dock item would.
//
//   pelorin-drag-source [--url URL]... [--app ID] [--text TEXT] [--take uris]
//
// The drag carries the URLs (text/uri-list), the app id as "application/x-pelorin-app" and the
// text as plain text, each only when given, offered for copying. Once its window is shown it
// prints "ready"; after each drag it prints "dropped <action>" ("ignore" when no one took it).
// With "--take uris" the window takes drops of URLs, as a file manager's folder would, and prints
// "received" and each URL, space-separated, on one line.

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source final : public QWidget {
public:
    QList<QUrl> urls;
    QString app;
    QString text;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        QStringList received;
        for (const QUrl& url : event->mimeData()->urls())
            received.append(QString::fromLatin1(url.toEncoded()));
        std::printf("received %s\n", qPrintable(received.join(QLatin1Char(' '))));
        std::fflush(stdout);
        event->acceptProposedAction();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || (urls.isEmpty() && app.isEmpty() && text.isEmpty()))
            return;
        auto* data = new QMimeData;
        if (!urls.isEmpty())
            data->setUrls(urls);
        if (!app.isEmpty())
            data->setData(QStringLiteral("application/x-pelorin-app"), app.toUtf8());
        if (!text.isEmpty())
            data->setText(text);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
        std::printf("dropped %s\n",
                    action == Qt::CopyAction       ? "copy"
                        : action == Qt::MoveAction ? "move"
                                                   : "ignore");
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Source source;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& value = arguments.at(i + 1);
        if (arguments.at(i) == QLatin1String("--url"))
            source.urls.append(QUrl(value));
        else if (arguments.at(i) == QLatin1String("--app"))
            source.app = value;
        else if (arguments.at(i) == QLatin1String("--text"))
            source.text = value;
        else if (arguments.at(i) == QLatin1String("--take") && value == QLatin1String("uris"))
            source.setAcceptDrops(true);
    }
    source.setWindowTitle(QStringLiteral("Drag Source"));
    source.resize(120, 120);
    source.move(40, 40);
    source.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
