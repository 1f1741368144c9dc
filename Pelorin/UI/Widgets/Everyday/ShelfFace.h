#pragma once

#include "Pelorin/UI/Kit/CardPlace.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class FileShelf;
class QQuickItem;

// What the shelf card and its details show of the shelf, and what they do to it. The card shows
// only the entries whose file is still there (looked at again on every change and every
// `refresh`); the details list the shelf as it is. Each entry is a map: url, path, name (with its
// extension), baseName (without), folder (its folder's own name), icon (the icon theme's picture
// of its kind), hasIcon, and symbol (drawn where there is no such picture). Also the card's drop state: `targeted` while a drag of files from
// elsewhere hovers over it. Main thread only.
class ShelfFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* shelf READ shelfObject WRITE setShelf NOTIFY shelfChanged)
    Q_PROPERTY(QVariantList files READ files NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // "+N" past the four icons of a large card; empty up to four files.
    Q_PROPERTY(QString more READ more NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool targeted READ targeted NOTIFY targetedChanged)
    // Where the card stands: what the desktop can show of a drag's picture follows from it. None:
    // the picture is drawn as where no compositor blends it.
    Q_PROPERTY(CardPlace* place READ place WRITE setPlace NOTIFY placeChanged)

public:
    explicit ShelfFace(QObject* parent = nullptr);
    ~ShelfFace() override;

    QObject* shelfObject() const;
    void setShelf(QObject* shelf);

    QVariantList files() const { return m_files; }
    int count() const { return int(m_files.size()); }
    QString help() const { return helpText(count()); }
    QString title() const { return titleText(count()); }
    QString subtitle() const;
    QString more() const { return moreText(count()); }
    QVariantList rows() const { return m_rows; }
    bool targeted() const { return m_targeted; }
    CardPlace* place() const { return m_place; }
    void setPlace(CardPlace* place);

    // The card's hover text for `count` files.
    static QString helpText(int count);
    // "Drop files", "1 file", "<count> files".
    static QString titleText(int count);
    // "+<count − 4>" from five files on; empty below.
    static QString moreText(int count);
    // An entry as the views read it.
    static QVariantMap entry(const QUrl& url);
    // The icon theme's picture of the file's kind (a folder's for a folder).
    static QIcon icon(const QString& path);
    // What a drag of the file carries as "text/uri-list".
    Q_INVOKABLE static QString uriList(const QUrl& url);

    // Looks again at which shelved files are there.
    Q_INVOKABLE void refresh();

    // A drag hovers over the card; a drag that started on the card doesn't mark it.
    Q_INVOKABLE void dragEntered();
    // The drag left the card or ended over it.
    Q_INVOKABLE void dragLeft();
    // A drag of one of the card's files starts.
    Q_INVOKABLE void dragStarted();
    // Carries the file out from `source` as a drag, with its kind's picture, until it ends.
    Q_INVOKABLE void dragOut(const QUrl& url, QQuickItem* source);
    // Items dropped on the card: shelved when they are files. Always taken.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);

    // The details: open, show in the file manager, take off, clear, and forget what is gone.
    Q_INVOKABLE void open(const QUrl& url);
    Q_INVOKABLE void reveal(const QUrl& url);
    Q_INVOKABLE void remove(const QUrl& url);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void prune();
    // A row's menu under the pointer: "Open", "Show in File Manager"; in the dark style when
    // `dark`.
    Q_INVOKABLE void popupMenu(const QUrl& url, bool dark = false);

Q_SIGNALS:
    void shelfChanged();
    void changed();
    void targetedChanged();
    void placeChanged();

private:
    void setTargeted(bool targeted);

    QPointer<FileShelf> m_shelf;
    QPointer<CardPlace> m_place;
    QMetaObject::Connection m_watch;
    QVariantList m_files;
    QVariantList m_rows;
    bool m_targeted = false;
    bool m_draggingOut = false;
};
