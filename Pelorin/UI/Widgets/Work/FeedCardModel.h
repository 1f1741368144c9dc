#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Pelorin/Core/Widgets/PolledFeed.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

// What a web feed's card and popover show, worked out in one place for the views: the face to
// draw, the set-up face's words, the tooltip, the popover's notice and refresh control. Each
// kind's card model adds its own rows and figures. Recomputed whenever the feed or the keys
// change (`changed`).
class FeedCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made as the card model of one kind")
    Q_PROPERTY(QObject* feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(WidgetContext* context READ context WRITE setContext NOTIFY contextChanged)
    // "setup" or "data".
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(QString setupText READ setupText NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // "setup" (no key: the set-up prompt), "error" (the error text and a check button) or "".
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The popover header's control: "spinner", "button" or "".
    Q_PROPERTY(QString refreshControl READ refreshControl NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)

public:
    explicit FeedCardModel(QObject* parent = nullptr);
    ~FeedCardModel() override;

    QObject* feed() const;
    void setFeed(QObject* feed);
    WidgetContext* context() const { return m_context; }
    void setContext(WidgetContext* context);

    virtual QString face() const;
    virtual QString setupText() const;
    virtual QString help() const = 0;
    virtual QString notice() const;
    QString errorText() const;
    virtual QString refreshControl() const;
    bool hasValue() const;

    // Asks the feed for a fetch (unforced: the feed's own guard decides).
    Q_INVOKABLE void refresh(bool force) const;
    // Opens a record's page in the user's browser; only web addresses, nothing in a preview.
    Q_INVOKABLE void open(const QUrl& url) const;
    Q_INVOKABLE void openSettings() const;
    // The status colours the web cards draw with, by name: "green", "red", "yellow", "orange",
    // "purple", "gray"; grey for any other name.
    Q_INVOKABLE static QColor systemColor(const QString& name);

Q_SIGNALS:
    void feedChanged();
    void contextChanged();
    void changed();

protected:
    PolledFeed* polled() const { return m_feed; }
    // The set-up face's words while the feed holds nothing: connect, the keyring's trouble, the
    // feed's failure or "Loading…".
    static QString waitingText(const PolledFeed& feed);
    // The popover's notice for the feed: "setup", "error" or "".
    static QString waitingNotice(const PolledFeed& feed, bool hasValue);
    // The data face shows while the feed holds a value; an empty value may ask otherwise.
    virtual bool showsData() const;
    // The set-up words while data is held but says nothing (an empty list).
    virtual QString emptyText() const { return {}; }

private:
    QPointer<PolledFeed> m_feed;
    QPointer<WidgetContext> m_context;
    QList<QMetaObject::Connection> m_watches;
};
