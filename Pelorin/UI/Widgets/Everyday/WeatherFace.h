#pragma once

#include "Pelorin/Core/Widgets/WeatherFeed.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the weather card and its popover show of the hub's `WeatherFeed`: the place, the
// current conditions and the coming hours as texts, and the city search. Recomputed whenever
// the feed's place, report, error or loading changes (`changed`).
class WeatherFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(WidgetContext* context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    Q_PROPERTY(bool hasPlace READ hasPlace NOTIFY changed)
    // The place's name, or "Weather" without a place.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // The set-up face's words while there is no report: the feed's error or "Loading…".
    Q_PROPERTY(QString setupText READ setupText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString temperature READ temperature NOTIFY changed)
    Q_PROPERTY(int code READ code NOTIFY changed)
    Q_PROPERTY(bool isDay READ isDay NOTIFY changed)
    // "Partly cloudy · feels like 17°".
    Q_PROPERTY(QString conditionLine READ conditionLine NOTIFY changed)
    Q_PROPERTY(QString high READ high NOTIFY changed)
    Q_PROPERTY(QString low READ low NOTIFY changed)
    // The medium card's line: "H 21°  L 12°".
    Q_PROPERTY(QString highLow READ highLow NOTIFY changed)
    // Every hour of the report: { key, shortHour, hour, code, isDay, temperature }.
    Q_PROPERTY(QVariantList hours READ hours NOTIFY changed)
    Q_PROPERTY(QString creditTitle READ creditTitle CONSTANT)

public:
    explicit WeatherFace(QObject* parent = nullptr);

    // Rounded halves away from zero, then the degree sign: 21.5 gives "22°", -0.4 gives "0°".
    static QString degrees(double temperature);
    // The hour field alone as the locale writes it, in `zone`: with the narrow period ("9p")
    // or the abbreviated one ("9 PM") in 12-hour locales.
    static QString hourText(const QDateTime& time, bool narrow, const QLocale& locale,
                            const QTimeZone& zone);
    // The card's tooltip for a place and a report.
    static QString helpFor(const std::optional<WeatherFeed::Place>& place,
                           const std::optional<WeatherFeed::Report>& report);

    QObject* feed() const { return m_feed; }
    void setFeed(QObject* feed);
    WidgetContext* context() const { return m_context; }
    void setContext(WidgetContext* context);

    bool hasReport() const { return report() != nullptr; }
    bool hasPlace() const { return m_feed && m_feed->place(); }
    QString title() const;
    QString help() const;
    QString setupText() const;
    QString errorText() const;
    bool isLoading() const { return m_feed && m_feed->isLoading(); }
    QString temperature() const;
    int code() const;
    bool isDay() const;
    QString conditionLine() const;
    QString high() const;
    QString low() const;
    QString highLow() const;
    QVariantList hours() const;
    QString creditTitle() const { return QStringLiteral("Weather by open-meteo.com"); }

    // Asks the feed for a forecast: unforced when the popover opens, forced by its button; not
    // from a preview.
    Q_INVOKABLE void refresh(bool force) const;
    // Looks for the typed city (the feed trims it); `cityAnswered` tells what came of it: no
    // notice when it was found, else the line for under the field.
    Q_INVOKABLE void change(const QString& typed);
    // Opens the forecast service's home page in the user's browser; not from a preview.
    Q_INVOKABLE void openCredit() const;

Q_SIGNALS:
    void feedChanged();
    void contextChanged();
    void changed();
    void cityAnswered(const QString& typed, const QString& notice);

private:
    const WeatherFeed::Report* report() const;

    bool isPreview() const { return m_context && m_context->isPreview(); }

    QPointer<WeatherFeed> m_feed;
    QPointer<WidgetContext> m_context;
    QList<QMetaObject::Connection> m_watches;
};
