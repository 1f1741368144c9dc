#pragma once

#include "Pelorin/Core/Widgets/Sky.h"
#include "Pelorin/Core/Widgets/WeatherFeed.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

// What the sky card and its popover show for the weather feed's place at the minute `now`: the
// next sunrise or sunset and the time left, the sun's place on its arc, the backdrop colours,
// the moon, and the day's sun times. Recomputed when `now` or the place changes (`changed`).
class SkyFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY changed)
    Q_PROPERTY(bool hasPlace READ hasPlace NOTIFY changed)
    Q_PROPERTY(QString placeName READ placeName NOTIFY changed)
    Q_PROPERTY(bool hasSun READ hasSun NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // Without a place: "Finding your city…" until a search for it failed, then why it failed
    // (the weather's own message). Empty with a place.
    Q_PROPERTY(QString placeText READ placeText NOTIFY changed)
    // Without a sun: `placeText` while there is no place, else the moon's name.
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // The next event: "Sunrise" or "Sunset", its symbol, its short time, and "in 2h 5m".
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY changed)
    Q_PROPERTY(QString nextSymbol READ nextSymbol NOTIFY changed)
    Q_PROPERTY(QString nextTime READ nextTime NOTIFY changed)
    Q_PROPERTY(QString nextIn READ nextIn NOTIFY changed)
    Q_PROPERTY(QString moonSymbol READ moonSymbol NOTIFY changed)
    Q_PROPERTY(QString moonName READ moonName NOTIFY changed)
    // "42%".
    Q_PROPERTY(QString moonPercent READ moonPercent NOTIFY changed)
    // "42% lit · full moon Jan 26".
    Q_PROPERTY(QString moonLine READ moonLine NOTIFY changed)
    Q_PROPERTY(QColor backdropTop READ backdropTop NOTIFY changed)
    Q_PROPERTY(QColor backdropBottom READ backdropBottom NOTIFY changed)
    // The sun's share of its way from rise to set (0 to 1), and whether it is up.
    Q_PROPERTY(double arcProgress READ arcProgress NOTIFY changed)
    Q_PROPERTY(bool sunUp READ sunUp NOTIFY changed)
    // The popover's rows: the day's sunrise, sunset and daylight.
    Q_PROPERTY(QString sunrise READ sunrise NOTIFY changed)
    Q_PROPERTY(QString sunset READ sunset NOTIFY changed)
    Q_PROPERTY(QString daylight READ daylight NOTIFY changed)

public:
    struct Event {
        QString title;
        QDateTime time;
        QString symbol;

        bool operator==(const Event&) const = default;
    };

    explicit SkyFace(QObject* parent = nullptr);

    // The next sunrise or sunset after `now`; after sunset, tomorrow's sunrise at the place, or
    // today's a day later where tomorrow has none.
    static Event next(const Sky::Sun& sun, const QDateTime& now, double latitude, double longitude);
    // The backdrop's top and bottom colours: night, the sunrise or sunset glow within 45
    // minutes of either, or day.
    static std::pair<QColor, QColor> backdrop(const std::optional<Sky::Sun>& sun,
                                              const QDateTime& now);
    static double progress(const Sky::Sun& sun, const QDateTime& now);
    // The lit share as a whole percent, halves away from zero.
    static int percent(double lit);
    // A time as the locale writes it briefly ("7:42 PM"), in `zone`.
    static QString shortTime(const QDateTime& time, const QLocale& locale, const QTimeZone& zone);
    static QString help(const std::optional<Sky::Sun>& sun, const QDateTime& now, double latitude,
                        double longitude, const QLocale& locale, const QTimeZone& zone);

    QObject* feed() const { return m_feed; }
    void setFeed(QObject* feed);
    QDateTime now() const { return m_now.isValid() ? m_now : QDateTime::currentDateTimeUtc(); }
    void setNow(const QDateTime& now);

    bool hasPlace() const { return place().has_value(); }
    QString placeName() const;
    bool hasSun() const { return sun().has_value(); }
    QString help() const;
    QString placeText() const;
    QString caption() const;
    QString nextTitle() const;
    QString nextSymbol() const;
    QString nextTime() const;
    QString nextIn() const;
    QString moonSymbol() const;
    QString moonName() const;
    QString moonPercent() const;
    QString moonLine() const;
    QColor backdropTop() const { return backdrop(sun(), now()).first; }
    QColor backdropBottom() const { return backdrop(sun(), now()).second; }
    double arcProgress() const;
    bool sunUp() const;
    QString sunrise() const;
    QString sunset() const;
    QString daylight() const;

    // Sets the weather's city from the popover, as the weather card's own field does;
    // `cityAnswered` tells what came of it: no notice when it was found.
    Q_INVOKABLE void change(const QString& typed);

Q_SIGNALS:
    void feedChanged();
    void changed();
    void cityAnswered(const QString& typed, const QString& notice);

private:
    std::optional<WeatherFeed::Place> place() const;
    std::optional<Sky::Sun> sun() const;
    std::optional<Event> nextEvent() const;

    QPointer<WeatherFeed> m_feed;
    QList<QMetaObject::Connection> m_watches;
    QDateTime m_now;
};
