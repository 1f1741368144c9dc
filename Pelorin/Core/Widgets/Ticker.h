#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class HttpClient;

// The ticker widget's quotes: up to four market symbols ("AAPL", "^GSPC", "BTC-USD"), each
// loaded from the public stock-chart service one after another, every 300 s while a ticker card
// shows. A symbol that fails keeps its last quote and is named in the failure text. Needs no key.
// Main thread only.
class Ticker final : public SwitchedFeed {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QStringList symbols READ symbols NOTIFY symbolsChanged)

public:
    struct Quote {
        // As the answer names it.
        QString symbol;
        // The short name, else the symbol.
        QString name;
        double price = 0;
        double previous = 0;
        QString currency;
        // The day's 15-minute closes, empty intervals left out.
        QList<double> points;

        bool operator==(const Quote&) const = default;
    };

    static constexpr double pollInterval = 300;
    static constexpr double pollTolerance = 30;
    static constexpr int maxSymbols = 4;
    static constexpr double requestTimeout = 60;

    static WebOrigin defaultOrigin();
    static const QStringList& defaultSymbols();

    // The chart request of one symbol, the symbol encoded as one piece of path (a slash stays a
    // slash); none when no valid address comes of it.
    static std::optional<QUrl> chartUrl(const WebOrigin& origin, const QString& symbol);
    // The quote of a chart answer; none when it does not decode or holds no result.
    static std::optional<Quote> parse(const QByteArray& body);
    // A typed list made a list of symbols: blanks and tabs trimmed, upper case, no empty or
    // repeated entries, at most four.
    static QStringList cleaned(const QStringList& list);

    Ticker(Defaults& defaults, Clock& clock, HttpClient& http, WebOrigin origin,
           QObject* parent = nullptr);
    ~Ticker() override;

    const QStringList& symbols() const { return m_symbols; }
    const QList<Quote>& quotes() const { return m_quotes; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool isLoading() const { return m_isLoading; }

    // Cleans, stores and shows `list`; quotes of symbols no longer listed go at once; then a pass.
    void setSymbols(const QStringList& list);
    // A pass over the symbols, unless one runs.
    void refresh();

Q_SIGNALS:
    void symbolsChanged();
    void quotesChanged();
    void errorChanged();
    void isLoadingChanged();

protected:
    void start() override;
    void stop() override;

private:
    struct Pass;

    void fetch(const QString& symbol, std::function<void(std::optional<Quote>)> done);
    void step(const std::shared_ptr<Pass>& pass);
    void finish(const std::shared_ptr<Pass>& pass);

    void assignSymbols(const QStringList& symbols);
    void setQuotes(const QList<Quote>& quotes);
    void setError(const std::optional<QString>& error);
    void setIsLoading(bool loading);

    Defaults& m_defaults;
    Clock& m_clock;
    HttpClient& m_http;
    WebOrigin m_origin;

    QStringList m_symbols;
    QList<Quote> m_quotes;
    std::optional<QString> m_error;
    bool m_isLoading = false;
    Clock::Handle m_timer;
};
