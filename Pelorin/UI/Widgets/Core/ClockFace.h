#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the clock card and its popover show of a moment, in the local time zone and the user's
// locale: the digital time, the dates, the dial's hands, the arc of the day and the world clock.
class ClockFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The time's digits and its period ("AM", "PM"; empty on a 24-hour clock).
    Q_INVOKABLE static QString time(const QDateTime& now);
    Q_INVOKABLE static QString period(const QDateTime& now);
    // The card's eyebrow: weekday, day and short month in the locale's order ("Monday, Mar 2").
    Q_INVOKABLE static QString eyebrowDate(const QDateTime& now);
    // The popover's title: weekday, day and month ("Monday, March 2").
    Q_INVOKABLE static QString titleDate(const QDateTime& now);
    // The card's tooltip: the whole date, no time.
    Q_INVOKABLE static QString help(const QDateTime& now);
    // The popover's large time, to the second.
    Q_INVOKABLE static QString longTime(const QDateTime& now);
    // The dial's hands in degrees clockwise from 12: { hour, minute, second }.
    Q_INVOKABLE static QVariantMap hands(const QDateTime& now);
    // The arc of the day from 6:30 to 18:30: { day, progress }; at night progress is 0.
    Q_INVOKABLE static QVariantMap dayArc(const QDateTime& now);
    // The sun's centre on an arc drawn in a `width` × `height` frame.
    Q_INVOKABLE static QPointF sun(double width, double height, double progress);
    // The large card's rows: the first `count` places of the world clock, { name, time }.
    Q_INVOKABLE static QVariantList placeTimes(const QDateTime& now, int count);
    // The popover's rows: every place of the world clock, { name, zone, offset, time }.
    Q_INVOKABLE static QVariantList worldClock(const QDateTime& now);

    // The same with the zone and locale given.
    static QVariantList worldClock(const QDateTime& now, const QTimeZone& local,
                                   const QLocale& locale);
    static QString eyebrowDate(const QDateTime& now, const QLocale& locale);
    static QString titleDate(const QDateTime& now, const QLocale& locale);
    static QString longTime(const QDateTime& now, const QLocale& locale);
    static QVariantMap hands(const QTime& time);
    static QVariantMap dayArc(const QTime& time);
};
