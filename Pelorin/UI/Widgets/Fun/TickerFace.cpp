/*
 * Turns a ticker's quotes into texts and rows for the card. The static helpers work from their
 * arguments alone, and the getters run them afresh over the feed's current quotes on each read, so
 * no text is cached here. setFeed ties four ticker signals to the single signal changed, which
 * makes bindings read again. refresh and save go the other way, into the ticker, and do nothing
 * without a feed or in a preview.
 */
#include "Pelorin/UI/Widgets/Fun/TickerFace.h"

#include "Pelorin/Platform/CurrencyFormat.h"
#include "Pelorin/Platform/NumberSkeleton.h"

#include <cmath>

const QColor TickerFace::cardRising = QColor::fromRgbF(0.25f, 0.82f, 0.5f);
const QColor TickerFace::cardFalling = QColor::fromRgbF(1.0f, 0.38f, 0.38f);

TickerFace::TickerFace(QObject* parent) : QObject(parent) {}

QString TickerFace::price(double value, const QString& currency, bool compact,
                          const QLocale& locale)
{
    // Any other text adds no currency token. The tokens appended below start with a space, which
    // trimmed() then takes off the front.
    QString skeleton = CurrencyFormat::isIsoCode(currency) ? QStringLiteral("currency/") + currency : QString();
    // The signed value is compared, so a negative one gets four digits as well: 0.1234 takes .0000
    // and 12.5 takes .00.
    if (compact)
        skeleton += QStringLiteral(" compact-short @###");
    else
        skeleton += value < 1 ? QStringLiteral(" .0000") : QStringLiteral(" .00");
    if (const std::optional<QString> text =
            NumberSkeleton::format(value, skeleton.trimmed(), locale))
        return *text;
    // Reached when the skeleton gives no text: a plain number without currency, locale or short
    // form.
    return QString::number(value, 'f', value < 1 ? 4 : 2);
}

QString TickerFace::change(double fraction, const QLocale& locale)
{
    // Zero takes the rising arrow; NaN fails the comparison and takes the falling one. The arrow
    // carries the sign, so the size is formatted without it.
    const bool rising = fraction >= 0;
    const QString prefix = rising ? QStringLiteral("\u25B2 ") : QStringLiteral("\u25BC ");
    const double size = std::fabs(fraction);
    const std::optional<QString> text =
        NumberSkeleton::format(size, QStringLiteral("percent scale/100 .00"), locale);
    return prefix + text.value_or(QString::number(size * 100, 'f', 2) + QLatin1Char('%'));
}

double TickerFace::move(const Ticker::Quote& quote)
{
    // 102 against 100 gives 0.02, a fraction that change() writes as a percentage.
    return quote.previous != 0 ? (quote.price - quote.previous) / quote.previous : 0;
}

QString TickerFace::shortSymbol(const QString& symbol)
{
    // remove edits in place, hence the copy; it takes the text out wherever it stands, not just at
    // the end.
    return QString(symbol).remove(QStringLiteral("-USD"));
}

QStringList TickerFace::pieces(const QString& draft)
{
    // The space after a comma stays: "BTC-USD, ETH-USD" gives "BTC-USD" and " ETH-USD".
    return draft.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString TickerFace::helpFor(const QList<Ticker::Quote>& quotes, const QLocale& locale)
{
    QStringList parts;
    for (const Ticker::Quote& quote : quotes)
        parts.append(quote.symbol + QLatin1Char(' ')
                     + price(quote.price, quote.currency, false, locale) + QLatin1Char(' ')
                     + change(move(quote), locale));
    return parts.join(QStringLiteral(" \u00B7 "));
}

void TickerFace::setFeed(QObject* feed)
{
    // An object that is not a Ticker casts to null and so clears the feed.
    Ticker* ticker = qobject_cast<Ticker*>(feed);
    if (ticker == m_feed)
        return;
    // Without this a replaced ticker would still set off changed here.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_feed = ticker;
    if (ticker) {
        // The braced list needs one type, so these signals must keep the same signature.
        for (auto signal : {&Ticker::quotesChanged, &Ticker::symbolsChanged, &Ticker::errorChanged,
                            &Ticker::isLoadingChanged})
            m_watches.append(connect(ticker, signal, this, &TickerFace::changed));
    }
    Q_EMIT feedChanged();
    Q_EMIT changed();
}

void TickerFace::setContext(WidgetContext* context)
{
    if (context == m_context)
        return;
    // The context decides only whether refresh and save act, not what the texts say, so changed is
    // not emitted.
    m_context = context;
    Q_EMIT contextChanged();
}

QVariantList TickerFace::quotes() const
{
    QVariantList rows;
    if (!m_feed)
        return rows;
    for (const Ticker::Quote& quote : m_feed->quotes()) {
        QVariantList points;
        for (double point : quote.points)
            points.append(point);
        // The text and the rising flag both test this one value with >= 0, so they agree.
        const double moved = move(quote);
        rows.append(QVariantMap{
            {QStringLiteral("symbol"), quote.symbol},
            {QStringLiteral("shortSymbol"), shortSymbol(quote.symbol)},
            {QStringLiteral("name"), quote.name},
            {QStringLiteral("price"), price(quote.price, quote.currency, false)},
            {QStringLiteral("compactPrice"), price(quote.price, quote.currency, true)},
            {QStringLiteral("change"), change(moved)},
            // A move that is not a number counts as a fall.
            {QStringLiteral("rising"), moved >= 0},
            {QStringLiteral("points"), points},
        });
    }
    return rows;
}

QString TickerFace::help() const
{
    return m_feed ? helpFor(m_feed->quotes()) : QString();
}

QString TickerFace::setupText() const
{
    // An error comes before loading, so a new pass does not hide it while the ticker still reports
    // it.
    if (!errorText().isEmpty())
        return errorText();
    if (isLoading())
        return QStringLiteral("Loading\u2026");
    return QStringLiteral("Add a symbol");
}

QString TickerFace::symbolsText() const
{
    return m_feed ? m_feed->symbols().join(QStringLiteral(", ")) : QString();
}

void TickerFace::refresh() const
{
    if (m_feed && !isPreview())
        m_feed->refresh();
}

void TickerFace::save(const QString& draft) const
{
    if (m_feed && !isPreview())
        m_feed->setSymbols(pieces(draft));
}
