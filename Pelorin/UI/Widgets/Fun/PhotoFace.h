#pragma once

#include "Pelorin/Core/Widgets/PhotoFrame.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the photo card and its details show of the photo frame: the tooltip, the set-up face's
// instruction until a picture shows, the caption, the details' title, note and folder button,
// and what a click on the card does.
class PhotoFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* frame READ frameObject WRITE setFrame NOTIFY changed)
    // The card is laid out small (no caption there).
    Q_PROPERTY(bool small READ small WRITE setSmall NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // The set-up face's instruction; empty once a picture shows.
    Q_PROPERTY(QString setupAction READ setupAction NOTIFY changed)
    Q_PROPERTY(bool showsCaption READ showsCaption NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The details' line in place of a picture; empty while one shows or without a folder.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString folderButton READ folderButton NOTIFY changed)
    // The current picture's size in pixels; empty while none shows.
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY changed)

public:
    explicit PhotoFace(QObject* parent = nullptr);
    ~PhotoFace() override;

    QObject* frameObject() const { return m_frame; }
    void setFrame(QObject* frame);
    bool small() const { return m_small; }
    void setSmall(bool small);

    QString help() const;
    QString setupAction() const;
    bool showsCaption() const;
    QString caption() const;
    QString title() const;
    QString note() const;
    QString folderButton() const;
    QSize pictureSize() const;

    // `picture` scaled to fit `width` by `height`; empty for an empty picture.
    Q_INVOKABLE static QSizeF fitted(const QSize& picture, double width, double height);

    // A click on the card: the next picture once a folder is chosen, else the folder chooser.
    Q_INVOKABLE void click();

    static QString help(bool hasFolder, const std::optional<QString>& name);
    static QString setupAction(bool hasFolder, bool hasImage, int count);
    static QString note(bool hasFolder, bool hasImage, int count);
    static QString title(const QString& folderName, bool hasFolder);

Q_SIGNALS:
    void changed();

private:
    bool hasFolder() const { return m_frame && m_frame->folder(); }
    bool hasImage() const { return m_frame && m_frame->image(); }
    int count() const { return m_frame ? m_frame->count() : 0; }

    QPointer<PhotoFrame> m_frame;
    bool m_small = false;
};
