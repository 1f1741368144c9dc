#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the reminders card, its rows and its details show, from the feed's access and items (as
// the feed gives them to QML) and the minute the views are at.
class RemindersFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The card's hover text: "Reminders", or the first three titles joined with " · ".
    Q_INVOKABLE static QString help(const QVariantList& items);
    // The set-up face's instruction while access isn't granted.
    Q_INVOKABLE static QString setupAction(const QString& access, const QString& size);
    // The popover's explanation and button while access isn't granted.
    Q_INVOKABLE static QString setupMessage(const QString& access);
    Q_INVOKABLE static QString setupButton(const QString& access);
    // "Reminders" with nothing to do, else "To do · 4".
    Q_INVOKABLE static QString eyebrow(int count);
    // How many rows a face of `size` shows.
    Q_INVOKABLE static int rowCount(const QString& size);
    // The item is past due at `now`: a timed one after its time, a day's one after its day.
    Q_INVOKABLE static bool isOverdue(const QVariantMap& item, const QDateTime& now);
    // "Overdue", the due time of a timed item ("9:30 AM"), or nothing.
    Q_INVOKABLE static QString dueText(const QVariantMap& item, const QDateTime& now);
    // The tick's accessible name: "Mark Buy milk as done".
    Q_INVOKABLE static QString markLabel(const QString& title);
};
