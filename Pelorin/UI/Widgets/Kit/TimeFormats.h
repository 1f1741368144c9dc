#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The short texts for spans of time that the work widgets' cards and popovers show.
class TimeFormats : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A span as whole minutes ("0m", "42m") or hours and minutes ("1h 5m", "25h 30m"); there is
    // no unit of days. Parts of a minute are dropped.
    Q_INVOKABLE static QString duration(double seconds);
    // How long ago `date` was, in one unit: "now" under a minute (and for a date in the future
    // or an invalid one), then "1m" to "59m", "1h" to "23h", then days ("1d", "12d").
    Q_INVOKABLE static QString age(const QDateTime& date, const QDateTime& now);
};
