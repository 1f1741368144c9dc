#pragma once

#include "Pelorin/Core/Widgets/RevenueFeed.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include <QColor>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the revenue card and its popover show of the revenue feed, worked out in one place: the
// headline in the compact and the full form, the eyebrow, the sales count, the running total for
// the chart, and the popover's split by currency, latest purchases and one line per service.
// Recomputed whenever the feed or the keys change (`changed`).
class RevenueCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(WidgetContext* context READ context WRITE setContext NOTIFY contextChanged)
    // "setup" (no payment service connected) or "data".
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(QString setupText READ setupText NOTIFY changed)
    Q_PROPERTY(QString help READ help CONSTANT)
    // The headline: compact on the small card, full on the others.
    Q_PROPERTY(QString smallAmount READ smallAmount NOTIFY changed)
    Q_PROPERTY(QString amount READ amount NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    // The sales count once a service answered; before, nothing; after failures only, the
    // first failure's message ("Couldn't reach Stripe"), since a count that isn't known is not 0.
    Q_PROPERTY(QString salesText READ salesText NOTIFY changed)
    // The running total by hour, as numbers for the chart.
    Q_PROPERTY(QVariantList chart READ chart NOTIFY changed)
    // The popover header's control: "spinner", "button" or "".
    Q_PROPERTY(QString refreshControl READ refreshControl NOTIFY changed)
    // The popover's headline ("≈ " when converted), or "" while nothing was taken.
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    // The takings per currency, when there are two or more.
    Q_PROPERTY(QString split READ split NOTIFY changed)
    // The three newest sales: { buyer, detail, amount }.
    Q_PROPERTY(QVariantList purchases READ purchases NOTIFY changed)
    // One row per connected service: { name, state ("pending", "error", "empty", "takings"), text }.
    Q_PROPERTY(QVariantList services READ services NOTIFY changed)

public:
    explicit RevenueCardModel(QObject* parent = nullptr);
    ~RevenueCardModel() override;

    QObject* feed() const;
    void setFeed(QObject* feed);
    WidgetContext* context() const { return m_context; }
    void setContext(WidgetContext* context);

    QString face() const;
    // "Connect Stripe", or the keyring's trouble while it can't be read.
    QString setupText() const;
    static QString help() { return QStringLiteral("Revenue today"); }
    QString smallAmount() const;
    QString amount() const;
    QString eyebrow() const;
    QString salesText() const;
    QVariantList chart() const;
    QString refreshControl() const;
    QString headline() const;
    QString split() const;
    QVariantList purchases() const;
    QVariantList services() const;

    // The headline text: "–" for none, "≈" before a converted figure.
    static QString headlineText(const std::optional<RevenueFeed::Headline>& headline, bool compact,
                                const QLocale& locale = QLocale());
    // "1 sale", "0 sales", "12 sales".
    static QString salesText(qint64 sales);

    // Asks the feed for a fetch (unforced: the feed's own guard decides); none in a preview.
    Q_INVOKABLE void refresh(bool force) const;
    Q_INVOKABLE void openSettings() const;
    // The status colours the popover draws with, by name ("green", "red").
    Q_INVOKABLE static QColor systemColor(const QString& name);

Q_SIGNALS:
    void feedChanged();
    void contextChanged();
    void changed();

private:
    QPointer<RevenueFeed> m_feed;
    QPointer<WidgetContext> m_context;
    QList<QMetaObject::Connection> m_watches;
};
