#pragma once

#include "Pelorin/Core/Widgets/Ticker.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include <QColor>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the ticker card and its popover show of the hub's `Ticker`: each quote's prices and
// move as the locale writes them, the tooltip, the set-up words, and the symbols as typed.
// Recomputed whenever the ticker's quotes, symbols, error or loading change (`changed`).
class TickerFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(WidgetContext* context READ context WRITE setContext NOTIFY contextChanged)
    // Every quote: { symbol, shortSymbol, name, price, compactPrice, change, rising, points }.
    Q_PROPERTY(QVariantList quotes READ quotes NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString setupText READ setupText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // The watched symbols joined by ", ", as the popover's field starts.
    Q_PROPERTY(QString symbolsText READ symbolsText NOTIFY changed)

public:
    explicit TickerFace(QObject* parent = nullptr);

    static const QColor cardRising;
    static const QColor cardFalling;

    // The price in `currency` (an ISO code; any other text leaves the number bare): four
    // fraction digits below 1, else two; compact: the locale's short form with one to four
    // significant digits.
    static QString price(double value, const QString& currency, bool compact,
                         const QLocale& locale = QLocale());
    // "▲ 1.75%" for a rise (or none), "▼ 0.42%" for a fall; two fraction digits.
    static QString change(double fraction, const QLocale& locale = QLocale());
    // The move of a quote against its previous close; 0 without a previous close.
    static double move(const Ticker::Quote& quote);
    // The symbol without "-USD": "BTC-USD" reads "BTC".
    static QString shortSymbol(const QString& symbol);
    // The typed list split at its commas, empty pieces left out, nothing trimmed.
    static QStringList pieces(const QString& draft);
    static QString helpFor(const QList<Ticker::Quote>& quotes, const QLocale& locale = QLocale());

    QObject* feed() const { return m_feed; }
    void setFeed(QObject* feed);
    WidgetContext* context() const { return m_context; }
    void setContext(WidgetContext* context);

    QVariantList quotes() const;
    QString help() const;
    QString setupText() const;
    QString errorText() const { return m_feed ? m_feed->errorText() : QString(); }
    bool isLoading() const { return m_feed && m_feed->isLoading(); }
    QString symbolsText() const;

    // A pass over the symbols (the ticker ignores it while one runs); not from a preview.
    Q_INVOKABLE void refresh() const;
    // Watches the typed symbols; not from a preview.
    Q_INVOKABLE void save(const QString& draft) const;
    Q_INVOKABLE static QColor cardColor(bool rising) { return rising ? cardRising : cardFalling; }

Q_SIGNALS:
    void feedChanged();
    void contextChanged();
    void changed();

private:
    bool isPreview() const { return m_context && m_context->isPreview(); }

    QPointer<Ticker> m_feed;
    QPointer<WidgetContext> m_context;
    QList<QMetaObject::Connection> m_watches;
};
