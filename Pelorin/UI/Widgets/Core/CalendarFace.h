#pragma once

#include "Pelorin/Core/Widgets/CalendarFeed.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the calendar card and its popover show at a moment (`now`, which the card moves every
// 30 seconds): the date tile, the next events with their countdowns, the join link of a call about
// to begin, the day strip from 08:00 to 20:00 and the popover's rows. Main thread only.
class CalendarFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* calendar READ calendarObject WRITE setCalendar NOTIFY calendarChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY changed)
    // Where the card is: its links open through the place's platform, never from a preview.
    Q_PROPERTY(WidgetContext* context MEMBER m_context NOTIFY contextChanged)

    // "notAsked", "granted" or "denied".
    Q_PROPERTY(QString access READ access NOTIFY changed)
    // The set-up face's action for the access, empty once granted.
    Q_PROPERTY(QString setupAction READ setupAction NOTIFY changed)
    // The date tile: the weekday abbreviated in capitals over the day of the month.
    Q_PROPERTY(QString weekdayShort READ weekdayShort NOTIFY changed)
    Q_PROPERTY(QString dayOfMonth READ dayOfMonth NOTIFY changed)
    Q_PROPERTY(QString weekday READ weekday NOTIFY changed)
    // An event is under way or still to come.
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // The call link of the next event when it runs or starts within 10 minutes; empty otherwise.
    Q_PROPERTY(QString joinLink READ joinLink NOTIFY changed)
    // The strip: today's events as { from, to, color } fractions of 08:00–20:00, and now.
    Q_PROPERTY(QVariantList strip READ strip NOTIFY changed)
    Q_PROPERTY(double nowPosition READ nowPosition NOTIFY changed)
    // The events not over, as { id, title, when, range, color }: the card shows the first one or two.
    Q_PROPERTY(QVariantList events READ events NOTIFY changed)
    // The popover: every event as { id, title, range, color, link, host }.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    // How far ahead a call's link is offered on the card.
    static constexpr qint64 joinAheadSeconds = 600;

    explicit CalendarFace(QObject* parent = nullptr);
    ~CalendarFace() override;

    QObject* calendarObject() const;
    void setCalendar(QObject* calendar);
    QDateTime now() const;
    void setNow(const QDateTime& now);

    QString access() const;
    QString setupAction() const;
    QString weekdayShort() const;
    QString dayOfMonth() const;
    QString weekday() const;
    bool hasNext() const;
    QString help() const;
    QString joinLink() const;
    QVariantList strip() const;
    double nowPosition() const { return position(now(), now()); }
    QVariantList rows() const;
    QVariantList events() const { return shown(CalendarFeed::maximumCount); }

    // The card's columns: the first `count` events not over, as { id, title, when, range, color }.
    Q_INVOKABLE QVariantList shown(int count) const;
    // Asks the calendar for access (the popover's button).
    Q_INVOKABLE void requestAccess();
    // Reads the calendar again (the card's details opening).
    Q_INVOKABLE void refresh();
    // Opens a call link; only http and https links open.
    Q_INVOKABLE void join(const QString& link) const;

    // The eyebrow above an event: "Now", "In 5 min", "Later today" or "Tomorrow".
    static QString whenText(const CalendarFeed::Event& event, const QDateTime& now);
    // The call link offered for `next` at `now`.
    static std::optional<QUrl> joinLink(const std::optional<CalendarFeed::Event>& next,
                                        const QDateTime& now);
    // Where a moment falls on the strip of now's day from 08:00 to 20:00, 0 to 1.
    static double position(const QDateTime& at, const QDateTime& now);
    // "9:00 AM – 9:30 AM", led by "Tomorrow, " for the popover when it starts tomorrow.
    static QString timeRange(const CalendarFeed::Event& event, const QDateTime& now,
                             bool withDay);

Q_SIGNALS:
    void calendarChanged();
    void contextChanged();
    void changed();

private:
    QPointer<CalendarFeed> m_calendar;
    QList<QMetaObject::Connection> m_watches;
    QDateTime m_now;
    QPointer<WidgetContext> m_context;
};
