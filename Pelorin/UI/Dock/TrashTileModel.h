#pragma once

#include "Pelorin/UI/Dock/StackTilePart.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What the dock's Trash tile shows and does: a full or empty Trash, opening it on a click,
// taking files dropped on it into the Trash, and a menu to open or empty it. Main thread only.
class TrashTileModel : public StackTilePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isFull READ isFull NOTIFY isFullChanged)
    // The icon theme's picture of a full or an empty Trash.
    Q_PROPERTY(QString iconName READ iconName NOTIFY isFullChanged)
    Q_PROPERTY(QIcon icon READ icon NOTIFY isFullChanged)
    Q_PROPERTY(bool hasIcon READ hasIcon NOTIFY isFullChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY isFullChanged)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)

public:
    explicit TrashTileModel(QObject* parent = nullptr);
    // For tests: the parts a dock would hand over.
    explicit TrashTileModel(const DockParts& parts, QObject* parent = nullptr);

    bool isFull() const;
    QString iconName() const;
    QIcon icon() const;
    bool hasIcon() const { return !icon().isNull(); }
    QString accessibleName() const;
    QString toolTip() const;

    // Shows the Trash in the file manager.
    Q_INVOKABLE void open();
    // Empties the Trash once the user confirms.
    Q_INVOKABLE void empty();
    // Whether a drag carrying these URLs would be taken: any local file among them.
    Q_INVOKABLE bool accepts(const QList<QUrl>& urls) const;
    // Moves the dropped local files into the Trash (anything else is left alone); true when
    // there was one, so that the drop counts as taken.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);
    // "Open", then "Empty Trash…", both always there.
    QList<MenuRow> menuRows() const override;

    // The local files among `urls`, in their order.
    static QList<QUrl> fileUrls(const QList<QUrl>& urls);

Q_SIGNALS:
    void isFullChanged();

protected:
    void partsChanged() override;

private:
    QMetaObject::Connection m_fullConnection;
};
