#pragma once

#include "Pelorin/Platform/WebOrigin.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <optional>

class Clock;
class Defaults;
class HttpClient;

// Today's exchange rates of the revenue widget: how many units of each currency one US dollar
// buys, keyed by lower-case ISO 4217 code. The table is kept in the user defaults with the day it
// was fetched ("exchangeRates", "exchangeRatesDay"), so the keyless rate service is asked at
// most once a day while it answers well; every failure is silent and leaves the table as it was.
// Main thread only.
class ExchangeRates final : public QObject {
    Q_OBJECT
public:
    using Table = QHash<QString, double>;

    static inline const QString ratesKey = QStringLiteral("exchangeRates");
    static inline const QString dayKey = QStringLiteral("exchangeRatesDay");

    // The shipped program's origin of the rate service.
    static WebOrigin defaultOrigin();

    ExchangeRates(HttpClient& http, WebOrigin origin, Defaults& defaults, Clock& clock,
                  QTimeZone zone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);

    // Absent until a table is restored or fetched; every value is finite and above 0.
    const std::optional<Table>& rates() const { return m_rates; }

    // Restores the stored table when none is held yet; unless it was fetched today, asks the
    // service for a fresh one and returns at once. The answer, when good, replaces the table.
    void load();

    // The day a table fetched now belongs to: "2026-03-09" in the user's time zone.
    QString today() const;
    // The rates of an answer body: its "rates" member, a map of numbers (any other member is
    // ignored), keys lower-cased, values that are not finite and above 0 dropped. None when the
    // body doesn't read so or its map is empty.
    static std::optional<Table> parse(const QByteArray& body);

Q_SIGNALS:
    // Announced only when the new table differs from the one held.
    void ratesChanged();

private:
    void restore();
    void store(const Table& table, const QString& day);

    HttpClient& m_http;
    WebOrigin m_origin;
    Defaults& m_defaults;
    Clock& m_clock;
    QTimeZone m_zone;
    std::optional<Table> m_rates;
};
