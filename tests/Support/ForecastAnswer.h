#pragma once

#include <QByteArray>
#include <QtGlobal>

// The forecast service's answer for a place, `now` in seconds since the epoch: partly cloudy by
// day at 18.6 degrees (feels like 16.5), the day from 11.5 to 21.4, and the seven hours after
// `now` at 11 to 17 degrees, rain and sun in turn (rain first).
inline QByteArray forecastAnswer(qint64 now)
{
    QByteArray hours = "[";
    QByteArray temperatures = "[";
    QByteArray codes = "[";
    QByteArray days = "[";
    for (int i = 1; i <= 7; ++i) {
        const char* comma = i > 1 ? "," : "";
        hours += comma + QByteArray::number(now + 3600 * i);
        temperatures += comma + QByteArray::number(10 + i);
        codes += comma + QByteArray(i % 2 ? "61" : "0");
        days += comma + QByteArray("1");
    }
    return R"({"current":{"temperature_2m":18.6,"apparent_temperature":16.5,)"
           R"("weather_code":2,"is_day":1},"hourly":{"time":)"
        + hours + "]," + R"("temperature_2m":)" + temperatures + "]," + R"("weather_code":)" + codes
        + "]," + R"("is_day":)" + days + "]},"
        + R"("daily":{"temperature_2m_max":[21.4],"temperature_2m_min":[11.5]}})";
}
