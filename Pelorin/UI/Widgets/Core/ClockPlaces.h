#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

// The world clock's fixed places and their offsets from the local time.
class ClockPlaces {
public:
    struct Place {
        QString name;
        QByteArray zone; // a time-zone identifier
        bool operator==(const Place&) const = default;
    };

    // San Francisco, New York, London, Berlin, Mumbai, Tokyo and Sydney, in that order.
    static const QList<Place>& places();
    // The places whose offset from UTC at `now` differs from the local zone's, in table order;
    // a place whose zone the system doesn't know stays.
    static QList<Place> nearby(const QDateTime& now, const QTimeZone& local);
    // The place's zone, or the local one when the system doesn't know it.
    static QTimeZone zone(const Place& place, const QTimeZone& local);
    // The zone's offset from the local one at `now`: "+9h", "−6h", "+4h 30m" (with a real minus
    // sign).
    static QString offsetText(const QTimeZone& zone, const QDateTime& now, const QTimeZone& local);
};
